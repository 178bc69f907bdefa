/*
 * Builds a formula's statements as a tree: a node owns its child statements, and running it
 * answers a ScriptFlow that tells the node around it how to go on. Callers enter through run,
 * which is public and not virtual, while the kinds of statement differ in exec. Both are const,
 * and the state of a run is handed down in the ScriptRunContext, not kept as a field of the nodes
 * shown here.
 */
#pragma once

#include "script/ScriptExpressions.h"

#include <memory>
#include <vector>

// Jumps travel outward as return values, not as C++ exceptions. A statement that runs children
// therefore has to look at each answer: anything but Normal means that the statements after it are
// not simply the next to run.
enum class ScriptFlow : quint8 { Normal, Break, Continue, Exit };

// The const line number makes statements unassignable, and the unique_ptr members of the compound
// kinds rule out copies too. A tree is built once, from the leaves up, and handed on by moving its
// pointers.
class ScriptStatement
{
public:
    explicit ScriptStatement(int line) : line(line) {}
    // Virtual because lists and branches delete their statements through a ScriptStatementPtr,
    // which knows just this base.
    virtual ~ScriptStatement();
    // Counts the step and gives errors of the formula its line.
    ScriptFlow run(ScriptRunContext& context) const;

    const int line;

protected:
    // Protected, so that a statement is entered through run, where its step is counted. Even a
    // derived class cannot call exec on a child it holds as a ScriptStatementPtr: C++ allows
    // protected access through its own type, not through the base.
    virtual ScriptFlow exec(ScriptRunContext& context) const = 0;
};

using ScriptStatementPtr = std::unique_ptr<ScriptStatement>;
using ScriptStatementList = std::vector<ScriptStatementPtr>;

class CompoundStatement : public ScriptStatement
{
public:
    // The list comes by value and is moved in, since a vector of unique_ptr cannot be copied; the
    // caller has to give its list up with std::move.
    CompoundStatement(int line, ScriptStatementList statements)
        : ScriptStatement(line), m_statements(std::move(statements)) {}

protected:
    ScriptFlow exec(ScriptRunContext& context) const override;

private:
    ScriptStatementList m_statements;
};

class AssignStatement : public ScriptStatement
{
public:
    AssignStatement(int line, ScriptExpressionPtr target, ScriptExpressionPtr value)
        : ScriptStatement(line), m_target(std::move(target)), m_value(std::move(value)) {}

protected:
    ScriptFlow exec(ScriptRunContext& context) const override;

private:
    // The place assigned to is kept as an expression, like the value, not as a variable's name.
    ScriptExpressionPtr m_target;
    ScriptExpressionPtr m_value;
};

// A procedure or method called for its effect.
class CallStatement : public ScriptStatement
{
public:
    CallStatement(int line, ScriptExpressionPtr call) : ScriptStatement(line), m_call(std::move(call)) {}

protected:
    ScriptFlow exec(ScriptRunContext& context) const override;

private:
    ScriptExpressionPtr m_call;
};

class IfStatement : public ScriptStatement
{
public:
    IfStatement(int line, ScriptExpressionPtr condition, ScriptStatementPtr thenBranch, ScriptStatementPtr elseBranch)
        : ScriptStatement(line), m_condition(std::move(condition)), m_then(std::move(thenBranch)),
          m_else(std::move(elseBranch)) {}

protected:
    ScriptFlow exec(ScriptRunContext& context) const override;

private:
    ScriptExpressionPtr m_condition;
    ScriptStatementPtr m_then;
    ScriptStatementPtr m_else;
};

// One arm of a case statement, which owns the statement its labels lead to.
struct ScriptCaseBranch
{
    // An arm can list several labels, as in 1, 3..5, so they are ranges in a vector and share the
    // one statement.
    std::vector<ScriptRange> labels;
    ScriptStatementPtr statement;
};

class CaseStatement : public ScriptStatement
{
public:
    CaseStatement(int line, ScriptExpressionPtr selector, std::vector<ScriptCaseBranch> branches,
                  ScriptStatementPtr elseBranch)
        : ScriptStatement(line), m_selector(std::move(selector)), m_branches(std::move(branches)),
          m_else(std::move(elseBranch)) {}

protected:
    ScriptFlow exec(ScriptRunContext& context) const override;

private:
    ScriptExpressionPtr m_selector;
    std::vector<ScriptCaseBranch> m_branches;
    ScriptStatementPtr m_else;
};

class WhileStatement : public ScriptStatement
{
public:
    WhileStatement(int line, ScriptExpressionPtr condition, ScriptStatementPtr body)
        : ScriptStatement(line), m_condition(std::move(condition)), m_body(std::move(body)) {}

protected:
    ScriptFlow exec(ScriptRunContext& context) const override;

private:
    ScriptExpressionPtr m_condition;
    ScriptStatementPtr m_body;
};

class RepeatStatement : public ScriptStatement
{
public:
    // The arguments come in source order, body first, which is the reverse of WhileStatement: a
    // repeat loop has its test after the body.
    RepeatStatement(int line, ScriptStatementPtr body, ScriptExpressionPtr condition)
        : ScriptStatement(line), m_body(std::move(body)), m_condition(std::move(condition)) {}

protected:
    ScriptFlow exec(ScriptRunContext& context) const override;

private:
    ScriptStatementPtr m_body;
    ScriptExpressionPtr m_condition;
};

class ForStatement : public ScriptStatement
{
public:
    ForStatement(int line, ScriptExpressionPtr variable, ScriptExpressionPtr from, ScriptExpressionPtr to,
                 bool downTo, ScriptStatementPtr body)
        : ScriptStatement(line), m_variable(std::move(variable)), m_from(std::move(from)), m_to(std::move(to)),
          m_downTo(downTo), m_body(std::move(body)) {}

protected:
    ScriptFlow exec(ScriptRunContext& context) const override;

private:
    ScriptExpressionPtr m_variable;
    ScriptExpressionPtr m_from;
    ScriptExpressionPtr m_to;
    // The direction is stored as written. It cannot be worked out when the node is built, because
    // both bounds are expressions without a value until the loop runs.
    bool m_downTo;
    ScriptStatementPtr m_body;
};

// exit, break and continue.
class JumpStatement : public ScriptStatement
{
public:
    JumpStatement(int line, ScriptFlow flow) : ScriptStatement(line), m_flow(flow) {}

protected:
    // The context goes unused: the jump consists of the returned value alone, and the statements
    // around this one carry it outward.
    ScriptFlow exec(ScriptRunContext&) const override { return m_flow; }

private:
    // The constructor takes whatever ScriptFlow it is given, Normal included, without a check.
    ScriptFlow m_flow;
};

// try ... except ... end: the handler runs when the body fails. The step
// budget and the memory cap are not errors a formula can handle.
class TryExceptStatement : public ScriptStatement
{
public:
    TryExceptStatement(int line, ScriptStatementPtr body, ScriptStatementPtr handler)
        : ScriptStatement(line), m_body(std::move(body)), m_handler(std::move(handler)) {}

protected:
    ScriptFlow exec(ScriptRunContext& context) const override;

private:
    ScriptStatementPtr m_body;
    ScriptStatementPtr m_handler;
};

// try ... finally ... end: the final part runs however the body ends.
class TryFinallyStatement : public ScriptStatement
{
public:
    // C++ treats final as a keyword in a few places only, so it can name a parameter here.
    TryFinallyStatement(int line, ScriptStatementPtr body, ScriptStatementPtr final)
        : ScriptStatement(line), m_body(std::move(body)), m_final(std::move(final)) {}

protected:
    ScriptFlow exec(ScriptRunContext& context) const override;

private:
    ScriptStatementPtr m_body;
    ScriptStatementPtr m_final;
};

// raise Exception.Create(Message), or a bare raise inside an except block,
// which raises the error being handled again.
class RaiseStatement : public ScriptStatement
{
public:
    // For a bare raise the moved pointer is null, so exec cannot evaluate m_message before testing
    // it.
    RaiseStatement(int line, ScriptExpressionPtr message) : ScriptStatement(line), m_message(std::move(message)) {}

protected:
    ScriptFlow exec(ScriptRunContext& context) const override;

private:
    ScriptExpressionPtr m_message; // null for a bare raise
};
