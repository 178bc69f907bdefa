#pragma once

#include "script/ScriptProgram.h"

#include <QString>

#include <memory>

// Compiles a formula against the names of its environment. Raises
// EScriptCompileError with the message, line and column, and the unit name.
std::shared_ptr<const ScriptProgram> CompileScript(const QString& text, const ScriptEnvironment& environment,
                                                   const QString& unitName = QString());

// Reads a routine header as the host registers it:
// "function GetSqlAsCurrency(const SqlTxt: string; ParamInt: Integer = -999): Currency".
ScriptDeclaration ParseScriptDeclaration(const QString& text);
