#pragma once

#include "common/Exceptions.h"

#include <QString>

// A formula that does not compile: the message, where it stopped and in which
// unit, so the module can show "Error / Line / Unit" to the administrator.
class EScriptCompileError : public Exception
{
public:
    EScriptCompileError(const QString& message, int line, int column, const QString& unitName = QString());
    const QString& errorMessage() const { return m_errorMessage; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    // "line:column", as the error position is shown.
    QString position() const;
    const QString& unitName() const { return m_unitName; }

private:
    QString m_errorMessage;
    int m_line;
    int m_column;
    QString m_unitName;
};

// A formula that failed while running; the message names the line.
class EScriptRuntimeError : public Exception
{
public:
    EScriptRuntimeError(const QString& message, int line);
    const QString& errorMessage() const { return m_errorMessage; }
    int line() const { return m_line; }

protected:
    struct ShownAsIs {};
    EScriptRuntimeError(const QString& message, int line, ShownAsIs);

private:
    QString m_errorMessage;
    int m_line;
};

// raise Exception.Create('...') in a formula: the formula's own text is what
// the clerk sees; the line stays available.
class EScriptRaisedError : public EScriptRuntimeError
{
public:
    EScriptRaisedError(const QString& message, int line) : EScriptRuntimeError(message, line, ShownAsIs()) {}
};

// The step budget or the memory cap of a run was exceeded.
class EScriptLimitError : public EScriptRuntimeError
{
public:
    using EScriptRuntimeError::EScriptRuntimeError;
};
