/*
 * Builds the text of a dataset filter from a list of criteria. Each criterion becomes a bracketed
 * field name, an operator and, where the operator takes one, a literal; the conditions are then
 * joined with AND. An empty list gives an empty text.
 */
#include "vcl/grid/GridFilter.h"

#include "common/DateTime.h"
#include "common/FormatStrings.h"

#include <QStringList>

namespace GridFilterUnit {

// The blank tests come back as complete conditions that take no operand, which GridFilterText
// relies on when it leaves the literal out.
QString OperatorText(TcxFilterOperatorKind kind)
{
    switch (kind) {
    case TcxFilterOperatorKind::foEqual:
        return QStringLiteral("=");
    case TcxFilterOperatorKind::foNotEqual:
        return QStringLiteral("<>");
    case TcxFilterOperatorKind::foLess:
        return QStringLiteral("<");
    case TcxFilterOperatorKind::foLessEqual:
        return QStringLiteral("<=");
    case TcxFilterOperatorKind::foGreater:
        return QStringLiteral(">");
    case TcxFilterOperatorKind::foGreaterEqual:
        return QStringLiteral(">=");
    case TcxFilterOperatorKind::foLike:
        return QStringLiteral("LIKE");
    case TcxFilterOperatorKind::foNotLike:
        return QStringLiteral("NOT LIKE");
    case TcxFilterOperatorKind::foBlanks:
        return QStringLiteral("IS NULL");
    case TcxFilterOperatorKind::foNonBlanks:
        return QStringLiteral("IS NOT NULL");
    }
    return {};
}

} // namespace GridFilterUnit

QString GridFilterLiteral(const Variant& value)
{
    switch (value.type()) {
    case VarType::Unassigned:
    case VarType::Null:
        return QStringLiteral("NULL");
    case VarType::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case VarType::Integer:
    case VarType::Int64:
        return QString::number(value.toInt64());
    case VarType::Double:
    case VarType::Currency:
        // Seventeen significant digits let a double be read back exactly, at the price of texts
        // such as 0.10000000000000001 for 0.1. QString::number writes a decimal point whatever the
        // locale.
        return QString::number(value.toDouble(), 'g', 17);
    case VarType::DateTime:
        return QLatin1Char('\'') + FormatDateTime(QStringLiteral("c"), value.toDateTime()) + QLatin1Char('\'');
    default:
        break;
    }
    // Types without a case of their own, texts among them, go through toString. Quotes inside are
    // doubled so that they do not end the literal: L'Hora becomes 'L''Hora'.
    QString text = value.toString();
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString GridFilterText(const QList<GridFilterCriterion>& criteria)
{
    QStringList conditions;
    for (const GridFilterCriterion& criterion : criteria) {
        // Brackets keep any field name a name.
        QString condition = QLatin1Char('[') + criterion.fieldName + QStringLiteral("] ") +
                            GridFilterUnit::OperatorText(criterion.kind);
        // Greater than 5 on Total gives "[Total] > 5", while a blank test on Nota ends at "[Nota]
        // IS NULL" and its value is ignored.
        if (criterion.kind != TcxFilterOperatorKind::foBlanks && criterion.kind != TcxFilterOperatorKind::foNonBlanks)
            condition += QLatin1Char(' ') + GridFilterLiteral(criterion.value);
        conditions.append(condition);
    }
    return conditions.join(QStringLiteral(" AND "));
}
