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
    // A capacity of 0 keeps nothing: every program is compiled afresh.
    explicit ScriptProgramCache(int capacity = 128);
    static ScriptProgramCache& shared();

    // Compiles on a miss; raises EScriptCompileError (failures are not kept).
    std::shared_ptr<const ScriptProgram> program(const QString& text, const ScriptEnvironment& environment,
                                                 const QString& unitName);
    int size() const;
    // False for a cache of capacity 0, which keeps no program anywhere.
    bool keepsPrograms() const { return m_capacity > 0; }
    void clear();

private:
    static QByteArray keyOf(const QString& text, const ScriptEnvironment& environment, const QString& unitName);

    const int m_capacity;
    mutable std::mutex m_mutex;
    QHash<QByteArray, std::shared_ptr<const ScriptProgram>> m_programs;
    QList<QByteArray> m_order; // oldest first
};
