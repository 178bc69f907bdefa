#pragma once

#include "common/Variant.h"

#include <QString>
#include <QStringList>

#include <vector>

// The parsed form of a DataExpression, shared by its parser and its evaluator.
namespace DataExpressionSyntax {

enum class ExpressionNodeKind { Literal, Field, Negate, Not, Binary, IsNull, In, Like, Aggregate };

// Arithmetic operators come last: the evaluator tells them apart by order.
enum class ExpressionOperator {
    Or, And,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
    Add, Subtract, Multiply, Divide,
};

enum class AggregateFunction { Sum, Min, Max, Count, Avg };

struct ExpressionNode
{
    ExpressionNodeKind kind = ExpressionNodeKind::Literal;
    ExpressionOperator op = ExpressionOperator::Equal;
    AggregateFunction function = AggregateFunction::Sum;
    Variant value;            // literal
    QString name;             // field
    std::vector<int> children; // AND and OR: every term of the chain
    bool negated = false;     // IS NOT NULL, NOT IN, NOT LIKE
    bool countAll = false;    // COUNT(*)
    int aggregateSlot = -1;
};

} // namespace DataExpressionSyntax

// Nodes refer to their children by index; the root is evaluated.
struct DataExpressionTree
{
    QString text;
    std::vector<DataExpressionSyntax::ExpressionNode> nodes;
    int root = -1;
    QStringList fieldNames;
    int aggregateCount = 0;
};

