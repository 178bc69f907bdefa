/*
 * Holds the out-of-line part of a run's accounting: memory given back by locals, call depth, and
 * the errors for a spent budget, which report the line last set by step().
 */
#include "script/ScriptRuntime.h"

#include "script/ScriptErrors.h"

ScriptRunContext::ScriptRunContext(const ScriptLimits& limits, const std::vector<ScriptHostFunction>& hostFunctions,
                                   const std::vector<Variant>& objects)
    : hostFunctions(hostFunctions), objects(objects), m_limits(limits)
{
}

// Weighs the values as they are now and passes no element counter, so leaving a routine costs no
// steps.
void ScriptRunContext::release(const std::vector<Variant>& frame)
{
    for (const Variant& value : frame)
        m_usedBytes -= valueBytes(value);
}

void ScriptRunContext::enterCall()
{
    if (++m_callDepth > m_limits.maxCallDepth) {
        // Undone before raising, so a refused call needs no leaveCall(). With a limit of 100, the
        // 101st nested call is refused.
        --m_callDepth;
        throw EScriptLimitError(
            QStringLiteral("Se superó el límite de %1 llamadas anidadas de la fórmula").arg(m_limits.maxCallDepth),
            currentLine);
    }
}

void ScriptRunContext::stepBudgetExceeded() const
{
    throw EScriptLimitError(
        QStringLiteral("La fórmula superó el límite de %1 pasos de ejecución").arg(m_limits.maxSteps), currentLine);
}

void ScriptRunContext::memoryCapExceeded() const
{
    throw EScriptLimitError(
        QStringLiteral("La fórmula superó el límite de %1 MB de memoria").arg(m_limits.maxMemoryBytes / (1024 * 1024)),
        currentLine);
}
