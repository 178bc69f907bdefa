/*
 * Keeps one formula's text, the variables, functions and objects the host offers it, and what its
 * last run left. Names and types go into m_environment, which the program is compiled against;
 * values, callables and objects sit in separate vectors under the same indexes, so they can change
 * without a new compilation. Compile takes a program from the cache unless m_program still fits,
 * and Execute runs it in a fresh ScriptRunContext and moves the globals out for GetVariable. Clear
 * puts the names aside in m_previous, where AddVariable and AddFunction look first. While a run is
 * on, m_running makes the methods here that would alter this state throw.
 */
#include "script/ScriptEngine.h"

#include "script/ScriptErrors.h"
#include "script/ScriptParser.h"
#include "script/ScriptProgramCache.h"
#include "script/ScriptStatements.h"

#include "common/Exceptions.h"

namespace ScriptEngineDetail {

// Linear search that ignores case and returns the first match, or -1. nameOf picks the name out of
// an entry, so pairs, declarations and plain strings share it.
template <typename List, typename Name>
int indexOfName(const List& list, const QString& name, Name nameOf)
{
    for (int i = 0; i < int(list.size()); ++i) {
        if (nameOf(list[size_t(i)]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Holds the flag at true for the life of a scope. The destructor resets it on an exception too;
// otherwise one failed formula would leave the engine refusing further work.
class RunningFlag
{
public:
    explicit RunningFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RunningFlag() { m_flag = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace ScriptEngineDetail

ScriptEngine::ScriptEngine(ScriptProgramCache* cache) : m_cache(cache ? *cache : ScriptProgramCache::shared()) {}

void ScriptEngine::checkNotRunning() const
{
    // A host function that reached back into the running engine would pull
    // the program, its functions or its variables from under the run.
    if (m_running)
        throw Exception(QStringLiteral("No se puede modificar ni iniciar una fórmula mientras otra se está ejecutando"));
}

void ScriptEngine::SetLines(const QString& text)
{
    checkNotRunning();
    m_text = text;
}

void ScriptEngine::SetUnitName(const QString& name)
{
    checkNotRunning();
    m_unitName = name;
}

void ScriptEngine::AddVariable(const QString& name, const QString& typeName, const Variant& value)
{
    checkNotRunning();
    // The position the new variable would take. It is compared with the entry at that same
    // position before the last Clear, here with exact case, unlike indexOfName.
    const size_t next = m_environment.variables.size();
    // The host adds the same variables as before the last Clear, in the same
    // order: the compiled program still fits them.
    if (next < m_previous.variables.size() && m_previous.variables[next].first == name
        && m_previous.variableTypeNames[next] == typeName) {
        const ScriptType type = m_previous.variables[next].second;
        // The conversion can throw, so it comes before the entry is moved out of m_previous. The
        // moved-from entry stays in its vector, which keeps the count that forgetPrevious
        // compares.
        m_variableValues.push_back(HostValueForScriptType(value, type));
        m_environment.variables.push_back(std::move(m_previous.variables[next]));
        m_variableTypeNames.push_back(typeName);
        return;
    }
    const auto type = ScriptTypeFromName(typeName);
    if (!type)
        throw EConvertError(QStringLiteral("Tipo de variable desconocido: '%1'").arg(typeName));
    // Converted before the lists are touched: a value that does not fit the type leaves the
    // earlier variable as it was.
    Variant converted = HostValueForScriptType(value, *type);
    const int index = ScriptEngineDetail::indexOfName(m_environment.variables, name,
                                                      [](const auto& variable) { return variable.first; });
    if (index >= 0) {
        // A new value under the same type keeps the program; a changed type does not, because the
        // program was compiled against the old one.
        m_environmentChanged = m_environmentChanged || m_environment.variables[size_t(index)].second != *type;
        m_environment.variables[size_t(index)].second = *type;
        m_variableTypeNames[size_t(index)] = typeName;
        m_variableValues[size_t(index)] = std::move(converted);
    } else {
        m_environment.variables.emplace_back(name, *type);
        m_variableTypeNames.push_back(typeName);
        m_variableValues.push_back(std::move(converted));
        m_environmentChanged = true;
    }
}

void ScriptEngine::AddFunction(const QString& declaration, ScriptHostFunction function)
{
    checkNotRunning();
    const size_t next = m_environment.functions.size();
    // The same declaration text as before the last Clear is not read again.
    if (next < m_previous.functions.size() && m_previous.functionTexts[next] == declaration) {
        // The parsed declaration is reused, but the callable is the one given now, as it may be
        // bound to other host state than before the Clear.
        m_environment.functions.push_back(std::move(m_previous.functions[next]));
        m_functionTexts.push_back(declaration);
        m_functions.push_back(std::move(function));
        return;
    }
    ScriptDeclaration parsed;
    try {
        parsed = ParseScriptDeclaration(declaration);
    } catch (const EScriptCompileError& error) {
        throw EConvertError(QStringLiteral("Declaración de función no válida \"%1\": %2").arg(declaration, error.errorMessage()));
    }
    const int index = ScriptEngineDetail::indexOfName(m_environment.functions, parsed.name,
                                                      [](const ScriptDeclaration& d) { return d.name; });
    if (index >= 0) {
        // Replaced in place so that declaration, text and callable keep one index;
        // HostCallExpression finds the callable by its position in m_functions.
        m_environment.functions[size_t(index)] = std::move(parsed);
        m_functionTexts[size_t(index)] = declaration;
        m_functions[size_t(index)] = std::move(function);
    } else {
        m_environment.functions.push_back(std::move(parsed));
        m_functionTexts.push_back(declaration);
        m_functions.push_back(std::move(function));
    }
    m_environmentChanged = true;
}

void ScriptEngine::AddObject(const QString& name, std::shared_ptr<ScriptObject> object)
{
    checkNotRunning();
    const int index = ScriptEngineDetail::indexOfName(m_environment.objects, name, [](const QString& n) { return n; });
    // Another object under a known name takes over its slot and leaves the program valid, since
    // the environment lists objects by name alone.
    if (index >= 0) {
        m_objects[size_t(index)] = Variant(std::shared_ptr<VariantObject>(std::move(object)));
    } else {
        m_environment.objects.push_back(name);
        m_objects.push_back(Variant(std::shared_ptr<VariantObject>(std::move(object))));
        m_environmentChanged = true;
    }
}

void ScriptEngine::ClearObjects()
{
    checkNotRunning();
    m_environmentChanged = m_environmentChanged || !m_environment.objects.empty();
    m_environment.objects.clear();
    m_objects.clear();
}

void ScriptEngine::Clear()
{
    checkNotRunning();
    m_text.clear();
    // Kept aside: a host that adds the same names again keeps the program.
    // Clearing twice in a row keeps what the first Clear put aside.
    if (!m_environment.variables.empty() || !m_environment.functions.empty()) {
        // Must run before the moves, as it compares the current counts with the older m_previous.
        // Example: a program compiled with three variables, Clear, two added again, Clear: 2 < 3
        // marks the environment as changed, so adding those two once more does not revive the
        // program that expects three.
        forgetPrevious();
        m_previous.variables = std::move(m_environment.variables);
        m_previous.variableTypeNames = std::move(m_variableTypeNames);
        m_previous.functions = std::move(m_environment.functions);
        m_previous.functionTexts = std::move(m_functionTexts);
    }
    m_environment.variables.clear();
    m_variableTypeNames.clear();
    m_environment.functions.clear();
    m_functionTexts.clear();
    m_variableValues.clear();
    m_functions.clear();
    m_globals.clear();
    // Without this GetVariable would go on looking names up in the program of the run before the
    // Clear.
    m_runProgram.reset();
    m_errorMessage.clear();
    m_errorPosition.clear();
    m_errorUnit.clear();
    m_errorLine = 0;
}

// Ends the comparison with the names set before the last Clear. Entries added again were matched
// one by one in AddVariable and AddFunction, so what is left to detect here is a host that added
// fewer of them than before.
void ScriptEngine::forgetPrevious()
{
    if (m_environment.variables.size() < m_previous.variables.size()
        || m_environment.functions.size() < m_previous.functions.size())
        m_environmentChanged = true;
    m_previous = {};
}

bool ScriptEngine::programFits()
{
    // From here on m_previous is empty, so names added after a Compile or Execute take the full
    // path and mark the environment as changed when they are new.
    forgetPrevious();
    return m_program && m_cache.keepsPrograms() && !m_environmentChanged && m_programText == m_text
        && m_programUnit == m_unitName;
}

bool ScriptEngine::Compile()
{
    checkNotRunning();
    m_errorMessage.clear();
    m_errorPosition.clear();
    m_errorUnit.clear();
    m_errorLine = 0;
    if (programFits())
        return true;
    try {
        // The text, unit and flag that programFits tests are updated after the program arrives, so
        // they describe the program held in m_program.
        m_program = m_cache.program(m_text, m_environment, m_unitName);
        m_programText = m_text;
        m_programUnit = m_unitName;
        m_environmentChanged = false;
        return true;
    } catch (const EScriptCompileError& error) {
        // With no program held, programFits stays false and the next Compile or Execute tries
        // again, even for the same text.
        m_program.reset();
        m_errorMessage = error.errorMessage();
        m_errorPosition = error.position();
        m_errorLine = error.line();
        m_errorUnit = error.unitName();
        return false;
    }
}

void ScriptEngine::Execute()
{
    checkNotRunning();
    if (!programFits() && !Compile())
        throw EScriptCompileError(m_errorMessage, m_errorLine, 0, m_errorUnit);
    // A local share keeps the program alive until the run ends, whatever happens to the members.
    const std::shared_ptr<const ScriptProgram> program = m_program;
    const ScriptEngineDetail::RunningFlag running(m_running);
    m_globals.clear();
    m_runProgram = program;
    ScriptRunContext context(m_limits, m_functions, m_objects);
    context.globals.resize(program->globals.size());
    try {
        // The host's variables take the first globals, in the order they were added, and the rest
        // start from their type's initial value. With two host variables and one declared by the
        // formula, globals 0 and 1 get m_variableValues and global 2 gets initialValue. This
        // depends on the program numbering its globals that way.
        for (size_t i = 0; i < program->globals.size(); ++i) {
            const ScriptGlobal& global = program->globals[i];
            context.store(context.globals[i], i < m_variableValues.size()
                                                  ? m_variableValues[i]
                                                  : context.initialValue(global.type, global.array.get()));
        }
        program->main->run(context);
    } catch (const ScriptForeignFailure& failure) {
        // The globals are kept after a failure as well, so GetVariable can show how far the
        // formula got. The wrapper is then opened and the host's own exception goes on to the
        // caller.
        m_globals = std::move(context.globals);
        std::rethrow_exception(failure.error);
    } catch (...) {
        m_globals = std::move(context.globals);
        throw;
    }
    m_globals = std::move(context.globals);
}

// False stands for a compile error alone; a failure while running leaves as an exception from
// Execute.
bool ScriptEngine::Run()
{
    if (!Compile())
        return false;
    Execute();
    return true;
}

Variant ScriptEngine::GetVariable(const QString& name) const
{
    // The last run wins over the host's values: a variable set again with AddVariable after a run
    // still reads as the formula left it until the next Execute or Clear. During a run m_globals
    // is empty, so the size test fails and the host's value is returned.
    if (m_runProgram) {
        const int index = m_runProgram->globalIndex(name);
        if (index >= 0 && size_t(index) < m_globals.size())
            return m_globals[size_t(index)];
    }
    const int index = ScriptEngineDetail::indexOfName(m_environment.variables, name,
                                                      [](const auto& variable) { return variable.first; });
    return index >= 0 ? m_variableValues[size_t(index)] : Variant();
}
