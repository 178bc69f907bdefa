#pragma once

#include "common/Variant.h"

#include <QList>
#include <QString>

// How a filter criterion compares a column's values.
enum class TcxFilterOperatorKind {
    foEqual,
    foNotEqual,
    foLess,
    foLessEqual,
    foGreater,
    foGreaterEqual,
    foLike,    // "%" any text, "_" one character
    foNotLike,
    foBlanks,  // the value is empty (Null)
    foNonBlanks,
};

// One condition of a grid's filter on a field of its dataset.
struct GridFilterCriterion
{
    QString fieldName;
    TcxFilterOperatorKind kind = TcxFilterOperatorKind::foEqual;
    Variant value;

    bool operator==(const GridFilterCriterion&) const = default;
};

// One of the values a column holds, with the text the grid shows for it.
struct GridColumnValue
{
    Variant value;
    QString text;
};

// The dataset filter text that keeps the rows meeting every criterion.
QString GridFilterText(const QList<GridFilterCriterion>& criteria);

// A value as a literal of the dataset's filter expressions: texts quoted,
// numbers plain, dates in the session's format (which the filter reads back).
QString GridFilterLiteral(const Variant& value);
