#pragma once

#include "script/ScriptOperators.h"
#include "script/ScriptRuntime.h"
#include "script/ScriptTypes.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct ScriptDeclaration;
struct ScriptRoutine;
struct ScriptBuiltin;

class ScriptExpression
{
public:
    explicit ScriptExpression(int line) : line(line) {}
    virtual ~ScriptExpression();
    virtual Variant eval(ScriptRunContext& context) const = 0;
    // Targets of assignments and var arguments.
    virtual bool isAssignable() const { return false; }
    virtual void assign(ScriptRunContext& context, const Variant& value) const;
    // Literals and operators over literals, for const declarations and defaults.
    virtual bool isConstant() const { return false; }
    // False for a call of a procedure, which cannot stand where a value is expected.
    virtual bool givesValue() const { return true; }
    // The variable or array element itself, to change in place; null for
    // values that are not stored in the run (objects, results).
    virtual Variant* reference(ScriptRunContext&) const { return nullptr; }
    // The declared shape when the expression is an array variable or element.
    virtual const ScriptArrayType* arrayType() const { return nullptr; }

    const int line;
};

using ScriptExpressionPtr = std::unique_ptr<ScriptExpression>;
using ScriptExpressionList = std::vector<ScriptExpressionPtr>;

class LiteralExpression : public ScriptExpression
{
public:
    LiteralExpression(int line, Variant value) : ScriptExpression(line), m_value(std::move(value)) {}
    Variant eval(ScriptRunContext&) const override { return m_value; }
    bool isConstant() const override { return true; }

private:
    Variant m_value;
};

class VariableExpression : public ScriptExpression
{
public:
    VariableExpression(int line, bool global, int index, ScriptType type,
                       std::shared_ptr<const ScriptArrayType> array = nullptr)
        : ScriptExpression(line), m_global(global), m_index(index), m_type(type), m_array(std::move(array)) {}
    Variant eval(ScriptRunContext& context) const override { return slot(context); }
    bool isAssignable() const override { return true; }
    void assign(ScriptRunContext& context, const Variant& value) const override;
    Variant* reference(ScriptRunContext& context) const override { return &slot(context); }
    const ScriptArrayType* arrayType() const override { return m_array.get(); }

private:
    Variant& slot(ScriptRunContext& context) const
    {
        return m_global ? context.globals[m_index] : (*context.locals)[m_index];
    }

    bool m_global;
    int m_index;
    ScriptType m_type;
    std::shared_ptr<const ScriptArrayType> m_array;
};

// A published object of the environment.
class ObjectExpression : public ScriptExpression
{
public:
    ObjectExpression(int line, int index) : ScriptExpression(line), m_index(index) {}
    Variant eval(ScriptRunContext& context) const override { return context.objects[m_index]; }

private:
    int m_index;
};

class UnaryExpression : public ScriptExpression
{
public:
    UnaryExpression(int line, bool negate, ScriptExpressionPtr operand)
        : ScriptExpression(line), m_negate(negate), m_operand(std::move(operand)) {}
    Variant eval(ScriptRunContext& context) const override;
    bool isConstant() const override { return m_operand->isConstant(); }

private:
    bool m_negate; // else "not"
    ScriptExpressionPtr m_operand;
};

class BinaryExpression : public ScriptExpression
{
public:
    BinaryExpression(int line, ScriptOperator op, ScriptExpressionPtr left, ScriptExpressionPtr right)
        : ScriptExpression(line), m_op(op), m_left(std::move(left)), m_right(std::move(right)) {}
    Variant eval(ScriptRunContext& context) const override;
    bool isConstant() const override { return m_left->isConstant() && m_right->isConstant(); }

private:
    ScriptOperator m_op;
    ScriptExpressionPtr m_left;
    ScriptExpressionPtr m_right;
};

// One element of a set or a case label: a value or a range low..high.
struct ScriptRange
{
    ScriptExpressionPtr low;
    ScriptExpressionPtr high; // null for a single value
    bool contains(ScriptRunContext& context, const Variant& value) const;
};

// x in [1, 3, 5..7]
class InExpression : public ScriptExpression
{
public:
    InExpression(int line, ScriptExpressionPtr value, std::vector<ScriptRange> ranges)
        : ScriptExpression(line), m_value(std::move(value)), m_ranges(std::move(ranges)) {}
    Variant eval(ScriptRunContext& context) const override;

private:
    ScriptExpressionPtr m_value;
    std::vector<ScriptRange> m_ranges;
};

// s[i] (1-based characters), a[i] and a[i, j] (declared arrays from their low
// bounds, variant arrays from 0), Dataset['FIELD'].
class IndexExpression : public ScriptExpression
{
public:
    // The element's declared shape, when the base is a declared array: the low
    // bound of each index and the type of what they reach.
    struct Shape
    {
        std::vector<qint64> lowBounds;
        std::optional<ScriptType> elementType;
        std::shared_ptr<const ScriptArrayType> elementArray;
    };

    IndexExpression(int line, ScriptExpressionPtr base, ScriptExpressionList indexes, Shape shape = {})
        : ScriptExpression(line), m_base(std::move(base)), m_indexes(std::move(indexes)), m_shape(std::move(shape)) {}
    Variant eval(ScriptRunContext& context) const override;
    bool isAssignable() const override { return true; }
    void assign(ScriptRunContext& context, const Variant& value) const override;
    Variant* reference(ScriptRunContext& context) const override;
    const ScriptArrayType* arrayType() const override { return m_shape.elementArray.get(); }

private:
    int position(const Variant& array, size_t level, const Variant& index) const;
    // The element the indexes reach inside a stored array, detached from copies.
    Variant* element(ScriptRunContext& context, Variant& array, const VariantArray& indexes) const;

    ScriptExpressionPtr m_base;
    ScriptExpressionList m_indexes;
    Shape m_shape;
};

// [a, b, c]: the open array a routine such as Format or VarArrayOf takes.
class ArrayConstructorExpression : public ScriptExpression
{
public:
    ArrayConstructorExpression(int line, ScriptExpressionList items)
        : ScriptExpression(line), m_items(std::move(items)) {}
    Variant eval(ScriptRunContext& context) const override;

private:
    ScriptExpressionList m_items;
};

// SetLength(A, n) and SetLength(A, n, m): resizes an open array, keeping its
// elements and giving new ones the element type's first value.
class SetLengthExpression : public ScriptExpression
{
public:
    SetLengthExpression(int line, ScriptExpressionPtr target, ScriptExpressionList lengths)
        : ScriptExpression(line), m_target(std::move(target)), m_lengths(std::move(lengths)) {}
    Variant eval(ScriptRunContext& context) const override;
    bool givesValue() const override { return false; }

private:
    ScriptExpressionPtr m_target;
    ScriptExpressionList m_lengths;
};

// Low(A) and High(A) of an array known only when running (a Variant, an open array).
class ArrayBoundExpression : public ScriptExpression
{
public:
    ArrayBoundExpression(int line, ScriptExpressionPtr array, bool high)
        : ScriptExpression(line), m_array(std::move(array)), m_high(high) {}
    Variant eval(ScriptRunContext& context) const override;

private:
    ScriptExpressionPtr m_array;
    bool m_high;
};

// Object.Name, Object.Method(args).
class MemberExpression : public ScriptExpression
{
public:
    MemberExpression(int line, ScriptExpressionPtr base, QString name, ScriptExpressionList args, bool hasArgs)
        : ScriptExpression(line), m_base(std::move(base)), m_name(std::move(name)), m_args(std::move(args)),
          m_hasArgs(hasArgs) {}
    Variant eval(ScriptRunContext& context) const override;
    bool isAssignable() const override { return !m_hasArgs; }
    void assign(ScriptRunContext& context, const Variant& value) const override;

private:
    ScriptExpressionPtr m_base;
    QString m_name;
    ScriptExpressionList m_args;
    bool m_hasArgs;
};

class RoutineCallExpression : public ScriptExpression
{
public:
    RoutineCallExpression(int line, const ScriptRoutine* routine, ScriptExpressionList args)
        : ScriptExpression(line), m_routine(routine), m_args(std::move(args)) {}
    Variant eval(ScriptRunContext& context) const override;
    bool givesValue() const override;

private:
    const ScriptRoutine* m_routine;
    ScriptExpressionList m_args;
};

class HostCallExpression : public ScriptExpression
{
public:
    HostCallExpression(int line, int index, const ScriptDeclaration* declaration, ScriptExpressionList args)
        : ScriptExpression(line), m_index(index), m_declaration(declaration), m_args(std::move(args)) {}
    Variant eval(ScriptRunContext& context) const override;
    bool givesValue() const override;

private:
    int m_index;
    const ScriptDeclaration* m_declaration;
    ScriptExpressionList m_args;
};

class BuiltinCallExpression : public ScriptExpression
{
public:
    BuiltinCallExpression(int line, const ScriptBuiltin* builtin, ScriptExpressionList args)
        : ScriptExpression(line), m_builtin(builtin), m_args(std::move(args)) {}
    Variant eval(ScriptRunContext& context) const override;
    bool givesValue() const override;

private:
    const ScriptBuiltin* m_builtin;
    ScriptExpressionList m_args;
};
