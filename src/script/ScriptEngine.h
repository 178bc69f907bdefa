#pragma once

#include "script/ScriptObject.h"
#include "script/ScriptProgram.h"
#include "script/ScriptRuntime.h"

#include <QString>

#include <memory>
#include <vector>

class ScriptProgramCache;

// Runs one stored formula at a time: the host sets the text, its variables
// and functions, compiles, executes and reads the variables the formula left.
// Published objects belong to the engine's global unit: clearing the formula
// keeps them.
class ScriptEngine
{
public:
    explicit ScriptEngine(ScriptProgramCache* cache = nullptr);

    void SetLines(const QString& text);
    const QString& Lines() const { return m_text; }
    void SetUnitName(const QString& name);
    void SetLimits(const ScriptLimits& limits) { m_limits = limits; }
    const ScriptLimits& Limits() const { return m_limits; }

    // A variable set before the run, under a script type name ("Integer",
    // "TDateTime"...); the value is converted to the type. Adding a name again
    // replaces it. Raises for an unknown type name or an unconvertible value.
    void AddVariable(const QString& name, const QString& typeName, const Variant& value);
    // A host function from its declaration text, e.g.
    // "function GetSqlAsInteger(const SqlTxt: string; ParamInt: Integer = -999): Integer".
    void AddFunction(const QString& declaration, ScriptHostFunction function);
    void AddObject(const QString& name, std::shared_ptr<ScriptObject> object);
    void ClearObjects();

    // Empties the text, the variables and the functions. A host that then sets
    // the same text, variables and functions as before (names, types and
    // declarations, in the same order) runs the program it already has.
    void Clear();

    // False on a compile error, whose details stay in the Error... accessors.
    bool Compile();
    // Runs the compiled formula. Errors of the formula raise EScriptRuntimeError
    // (EScriptLimitError past the limits) with the line; errors raised by host
    // functions leave as they were raised.
    void Execute();
    bool Run();

    // After a run: a variable the formula declared or the host set;
    // Unassigned when there is none.
    Variant GetVariable(const QString& name) const;

    const QString& ErrorMsg() const { return m_errorMessage; }
    // "line:column"
    const QString& ErrorPos() const { return m_errorPosition; }
    int ErrorLine() const { return m_errorLine; }
    const QString& ErrorUnit() const { return m_errorUnit; }

    bool Running() const { return m_running; }

private:
    void checkNotRunning() const;
    // Whether the program compiled last fits the text, names and unit now set.
    bool programFits();
    void forgetPrevious();

    // What the host had set before the last Clear, to recognise it again.
    struct PreviousEnvironment
    {
        std::vector<std::pair<QString, ScriptType>> variables;
        std::vector<QString> variableTypeNames;
        std::vector<ScriptDeclaration> functions;
        std::vector<QString> functionTexts;
    };

    ScriptProgramCache& m_cache;
    QString m_text;
    QString m_unitName;
    ScriptLimits m_limits;
    ScriptEnvironment m_environment;
    std::vector<QString> m_variableTypeNames; // as the host wrote them
    std::vector<QString> m_functionTexts;     // the declarations as the host wrote them
    PreviousEnvironment m_previous;
    bool m_environmentChanged = false; // since m_program was compiled
    std::vector<Variant> m_variableValues;
    std::vector<ScriptHostFunction> m_functions;
    std::vector<Variant> m_objects;
    std::shared_ptr<const ScriptProgram> m_program;
    QString m_programText;
    QString m_programUnit;
    std::shared_ptr<const ScriptProgram> m_runProgram; // the program of m_globals
    std::vector<Variant> m_globals; // of the last run
    QString m_errorMessage;
    QString m_errorPosition;
    QString m_errorUnit;
    int m_errorLine = 0;
    bool m_running = false;
};
