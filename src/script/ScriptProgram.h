#pragma once

#include "script/ScriptTypes.h"
#include "common/Variant.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ScriptStatement;

struct ScriptParameter
{
    QString name;
    ScriptType type = ScriptType::Variant;
    bool byReference = false; // var parameters
    std::optional<Variant> defaultValue;
    std::shared_ptr<const ScriptArrayType> array; // for array parameters
};

// A routine's header: "function GetSqlAsInteger(const SqlTxt: string; ParamInt: Integer = -999): Integer".
struct ScriptDeclaration
{
    QString name;
    std::vector<ScriptParameter> parameters;
    std::optional<ScriptType> resultType; // none for a procedure
    std::shared_ptr<const ScriptArrayType> resultArray;
    int requiredCount() const;
};

// The names a formula may use besides its own, in the order they were added;
// compiled programs refer to them by position.
struct ScriptEnvironment
{
    std::vector<std::pair<QString, ScriptType>> variables;
    std::vector<ScriptDeclaration> functions;
    std::vector<QString> objects;
    // A text that differs whenever a program compiled against one environment
    // would not fit the other.
    QString signature() const;
};

struct ScriptRoutine
{
    ScriptDeclaration declaration;
    // Parameters first, then the Result slot of a function, then the locals.
    std::vector<ScriptType> slotTypes;
    std::vector<std::shared_ptr<const ScriptArrayType>> slotArrays; // beside slotTypes
    int resultSlot = -1;
    std::unique_ptr<ScriptStatement> body;
};

struct ScriptGlobal
{
    QString name;
    ScriptType type;
    std::shared_ptr<const ScriptArrayType> array;
};

// A compiled formula. Immutable: one program serves any number of runs.
struct ScriptProgram
{
    ScriptProgram();
    ~ScriptProgram();

    QString unitName;
    // The environment's variables first, then those the formula declares.
    std::vector<ScriptGlobal> globals;
    // The host functions as declared when the program was compiled.
    std::vector<ScriptDeclaration> hostDeclarations;
    std::vector<std::unique_ptr<ScriptRoutine>> routines;
    std::unique_ptr<ScriptStatement> main;

    int globalIndex(const QString& name) const;
};
