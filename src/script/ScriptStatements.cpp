/*
 * Executes a formula's statement tree. A statement's run() charges a step and calls its exec(),
 * which evaluates expressions, runs child statements and returns a flow. A flow other than Normal
 * stops the enclosing block and travels upwards: a loop consumes Break, while Exit passes through
 * it. Errors travel as C++ exceptions, which run() ties to a line and the try statements
 * intercept. The context carries the state shared by all of them.
 */
#include "script/ScriptStatements.h"

#include "script/ScriptErrors.h"

#include "common/Exceptions.h"

namespace ScriptStatementsDetail {

// Runs a loop body; true when the loop must stop, with the flow to pass on in `flow`.
bool loopBodyEnds(const ScriptStatement& body, ScriptRunContext& context, ScriptFlow& flow)
{
    const ScriptFlow result = body.run(context);
    if (result == ScriptFlow::Break) {
        flow = ScriptFlow::Normal;
        return true;
    }
    if (result == ScriptFlow::Exit) {
        flow = ScriptFlow::Exit;
        return true;
    }
    // Any other flow lets the loop go on to its next turn.
    return false;
}

// The silent abort ends the clerk's operation; no formula handles it.
bool isSilentAbort(const ScriptForeignFailure& failure)
{
    // Rethrowing is how the type inside an exception_ptr is found out.
    try {
        std::rethrow_exception(failure.error);
    } catch (const EAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Keeps an error on the context's stack while its except block runs. The destructor pops it
// however the block ends, so after a nested handler the outer error is on top again.
class HandledError
{
public:
    HandledError(ScriptRunContext& context, std::exception_ptr error) : m_context(context)
    {
        m_context.handledErrors.push_back(std::move(error));
    }
    ~HandledError() { m_context.handledErrors.pop_back(); }
    HandledError(const HandledError&) = delete;
    HandledError& operator=(const HandledError&) = delete;

private:
    ScriptRunContext& m_context;
};

} // namespace ScriptStatementsDetail

ScriptStatement::~ScriptStatement() = default;

ScriptFlow ScriptStatement::run(ScriptRunContext& context) const
{
    context.step(line);
    try {
        return exec(context);
    } catch (const EScriptRuntimeError&) {
        // Passed on untouched: wrapping it again would replace the inner statement's line with
        // that of each enclosing one.
        throw;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& error) {
        throw EScriptRuntimeError(error.message(), line);
    }
}

ScriptFlow CompoundStatement::exec(ScriptRunContext& context) const
{
    for (const auto& statement : m_statements) {
        const ScriptFlow flow = statement->run(context);
        if (flow != ScriptFlow::Normal)
            return flow;
    }
    return ScriptFlow::Normal;
}

ScriptFlow AssignStatement::exec(ScriptRunContext& context) const
{
    // The value is computed first, so an error in it leaves the target unassigned.
    m_target->assign(context, m_value->eval(context));
    return ScriptFlow::Normal;
}

ScriptFlow CallStatement::exec(ScriptRunContext& context) const
{
    m_call->eval(context);
    return ScriptFlow::Normal;
}

ScriptFlow IfStatement::exec(ScriptRunContext& context) const
{
    if (ScriptCondition(m_condition->eval(context)))
        return m_then ? m_then->run(context) : ScriptFlow::Normal;
    return m_else ? m_else->run(context) : ScriptFlow::Normal;
}

ScriptFlow CaseStatement::exec(ScriptRunContext& context) const
{
    const Variant selector = m_selector->eval(context);
    // Labels are tried in order and the first match wins; later ones are not evaluated.
    for (const ScriptCaseBranch& branch : m_branches) {
        for (const ScriptRange& label : branch.labels) {
            if (label.contains(context, selector))
                return branch.statement ? branch.statement->run(context) : ScriptFlow::Normal;
        }
    }
    return m_else ? m_else->run(context) : ScriptFlow::Normal;
}

ScriptFlow WhileStatement::exec(ScriptRunContext& context) const
{
    ScriptFlow flow = ScriptFlow::Normal;
    while (ScriptCondition(m_condition->eval(context))) {
        if (ScriptStatementsDetail::loopBodyEnds(*m_body, context, flow))
            return flow;
        // Also sets the current line back from the body to the loop, so a limit met in the
        // condition is reported here.
        context.step(line);
    }
    return flow;
}

ScriptFlow RepeatStatement::exec(ScriptRunContext& context) const
{
    ScriptFlow flow = ScriptFlow::Normal;
    // The body runs before the first test, and a Break leaves without evaluating the condition.
    do {
        if (ScriptStatementsDetail::loopBodyEnds(*m_body, context, flow))
            return flow;
        context.step(line);
    } while (!ScriptCondition(m_condition->eval(context)));
    return flow;
}

ScriptFlow ForStatement::exec(ScriptRunContext& context) const
{
    // The bounds are taken once, as Pascal does.
    const qint64 from = m_from->eval(context).toInt64();
    const qint64 to = m_to->eval(context).toInt64();
    ScriptFlow flow = ScriptFlow::Normal;
    // An empty range, such as 3 to 1 counting up, never assigns the variable.
    if (m_downTo ? from < to : from > to)
        return flow;
    // The counter is separate from the formula's variable, so assigning to that in the body does
    // not change the number of turns.
    for (qint64 value = from;; value += m_downTo ? -1 : 1) {
        m_variable->assign(context, Variant(value));
        if (ScriptStatementsDetail::loopBodyEnds(*m_body, context, flow))
            return flow;
        // Tested before counting on, so a bound at the end of the qint64 range cannot overflow.
        // For 1 to 3 the variable is assigned 1, 2, 3 and the loop leaves at 3.
        if (value == to)
            return flow;
        context.step(line);
    }
}

ScriptFlow TryExceptStatement::exec(ScriptRunContext& context) const
{
    std::exception_ptr error;
    try {
        return m_body->run(context);
    } catch (const EScriptLimitError&) {
        // Caught ahead of the other errors so that a formula cannot swallow the end of its own
        // budget.
        throw;
    } catch (const EScriptRuntimeError&) {
        error = std::current_exception();
    } catch (const ScriptForeignFailure& failure) {
        if (ScriptStatementsDetail::isSilentAbort(failure))
            throw;
        error = std::current_exception();
    }
    // The handler runs outside the catch clauses above, so an error it raises goes to the
    // enclosing statements.
    const ScriptStatementsDetail::HandledError handled(context, error);
    return m_handler->run(context);
}

ScriptFlow TryFinallyStatement::exec(ScriptRunContext& context) const
{
    ScriptFlow flow = ScriptFlow::Normal;
    try {
        flow = m_body->run(context);
    } catch (const EScriptLimitError&) {
        // The finally part is skipped here: spent steps are not given back, so its first statement
        // would exceed the budget again.
        throw;
    } catch (...) {
        // If the finally part raises an error itself, that one replaces the error under way.
        m_final->run(context);
        throw;
    }
    const ScriptFlow finalFlow = m_final->run(context);
    // A Break from the body survives a finally part that ends normally, but an Exit there
    // overrides it.
    return finalFlow != ScriptFlow::Normal ? finalFlow : flow;
}

ScriptFlow RaiseStatement::exec(ScriptRunContext& context) const
{
    if (m_message)
        throw EScriptRaisedError(m_message->eval(context).toString(), line);
    if (context.handledErrors.empty())
        throw EVariantError(QStringLiteral("'raise' sin argumentos solo puede usarse dentro de un bloque except"));
    // Raises the stored error itself, so it keeps its first line and a host failure stays a
    // ScriptForeignFailure.
    std::rethrow_exception(context.handledErrors.back());
}
