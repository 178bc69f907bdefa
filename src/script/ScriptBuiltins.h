#pragma once

#include "script/ScriptRuntime.h"

#include <QString>

using ScriptBuiltinFunction = Variant (*)(ScriptRunContext& context, VariantArray& args);

// A routine every formula may call: string, date and math functions. There is
// deliberately none that reaches files, processes or the network.
struct ScriptBuiltin
{
    const char* name;
    int minArgs;
    int maxArgs;
    quint32 byReference; // bit i: argument i is a var parameter
    ScriptBuiltinFunction function;
    bool isProcedure = false; // gives no value: Inc, Dec, DecodeDate
};

// By name, without regard to case; null when there is none.
const ScriptBuiltin* FindScriptBuiltin(const QString& name);
