#pragma once

#include "script/ScriptEngine.h"

#include <QString>

// Runs "R := <expression>" and gives R; compile errors fail the test's expectation through the exception.
inline Variant EvaluateScriptExpression(const QString& expression, const QString& declarations = QString())
{
    ScriptEngine engine;
    engine.SetLines(QStringLiteral("var R: Variant;\n%1\nbegin\n  R := %2;\nend.").arg(declarations, expression));
    if (!engine.Compile())
        throw Exception(QStringLiteral("compile: %1 at %2").arg(engine.ErrorMsg(), engine.ErrorPos()));
    engine.Execute();
    return engine.GetVariable(QStringLiteral("R"));
}

// Runs a whole formula and gives the named variable.
inline Variant RunScriptFor(const QString& text, const QString& variable)
{
    ScriptEngine engine;
    engine.SetLines(text);
    if (!engine.Compile())
        throw Exception(QStringLiteral("compile: %1 at %2").arg(engine.ErrorMsg(), engine.ErrorPos()));
    engine.Execute();
    return engine.GetVariable(variable);
}
