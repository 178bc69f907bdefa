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
    return false;
}

} // namespace ScriptStatementsDetail

ScriptStatement::~ScriptStatement() = default;

ScriptFlow ScriptStatement::run(ScriptRunContext& context) const
{
    context.step(line);
    try {
        return exec(context);
    } catch (const EScriptRuntimeError&) {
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
        context.step(line);
    }
    return flow;
}

ScriptFlow RepeatStatement::exec(ScriptRunContext& context) const
{
    ScriptFlow flow = ScriptFlow::Normal;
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
    if (m_downTo ? from < to : from > to)
        return flow;
    for (qint64 value = from;; value += m_downTo ? -1 : 1) {
        m_variable->assign(context, Variant(value));
        if (ScriptStatementsDetail::loopBodyEnds(*m_body, context, flow))
            return flow;
        if (value == to)
            return flow;
        context.step(line);
    }
}
