#pragma once

#include "script/ScriptProgram.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>

// Compiled formulas by a hash of their text, unit and environment. The module
// loads a formula's text at every evaluation, so an edited text simply hashes
// differently and compiles at once; an unchanged one is not parsed again.
class ScriptProgramCache
{
public:
    explicit ScriptProgramCache(int capacity = 128);
    static ScriptProgramCache& shared();

    // Compiles on a miss; raises EScriptCompileError (failures are not kept).
    std::shared_ptr<const ScriptProgram> program(const QString& text, const ScriptEnvironment& environment,
                                                 const QString& unitName);
    int size() const;
    void clear();

private:
    static QByteArray keyOf(const QString& text, const ScriptEnvironment& environment, const QString& unitName);

    const int m_capacity;
    mutable std::mutex m_mutex;
    QHash<QByteArray, std::shared_ptr<const ScriptProgram>> m_programs;
    QList<QByteArray> m_order; // oldest first
};
