/*
 * Builds the errors a formula can end with: the bare message is kept for errorMessage(), while the
 * text handed to Exception also names the line.
 */
#include "script/ScriptErrors.h"

EScriptCompileError::EScriptCompileError(const QString& message, int line, int column, const QString& unitName)
    : Exception(QStringLiteral("Error de compilación en la línea %1: %2").arg(line).arg(message)),
      m_errorMessage(message),
      m_line(line),
      m_column(column),
      m_unitName(unitName)
{
}

QString EScriptCompileError::position() const
{
    return QStringLiteral("%1:%2").arg(m_line).arg(m_column);
}

EScriptRuntimeError::EScriptRuntimeError(const QString& message, int line)
    : Exception(QStringLiteral("Error en la fórmula, línea %1: %2").arg(line).arg(message)),
      m_errorMessage(message),
      m_line(line)
{
}

// The tag parameter just selects this overload, which passes the message on without the line
// prefix.
EScriptRuntimeError::EScriptRuntimeError(const QString& message, int line, ShownAsIs)
    : Exception(message), m_errorMessage(message), m_line(line)
{
}
