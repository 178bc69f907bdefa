/*
 * Keeps the computed footer values by column index and checks a summary kind against its field's
 * type. Values are computed on demand, so whoever changes the rows must call Forget or the old
 * results stay.
 */
#include "vcl/grid/GridFooterSummaries.h"

#include "midas/DataSetErrors.h"
#include "midas/Field.h"
#include "vcl/grid/GridSummary.h"

void GridFooterSummaries::Set(GridColumn& column, const TField* field, TcxSummaryKind kind)
{
    // Raises before anything changes, so a refused kind leaves the column and the kept values
    // intact.
    if (field && !SummaryKindAllowed(field->DataType(), kind))
        RaiseDataSetError(QStringLiteral("El campo '%1' no admite ese resumen").arg(field->DisplayLabel()));
    column.footerSummary = kind;
    Forget();
}

Variant GridFooterSummaries::Value(int index, const GridColumn& column, const TField* field,
                                   const std::function<Variant()>& compute)
{
    const auto found = m_values.constFind(index);
    if (found != m_values.constEnd())
        return found.value();
    const TcxSummaryKind kind = column.footerSummary;
    Variant value = Variant::null();
    if (field && kind != TcxSummaryKind::skNone && SummaryKindAllowed(field->DataType(), kind))
        value = compute();
    // Null results are kept too, but if compute throws nothing is stored and the next call tries
    // again.
    m_values.insert(index, value);
    return value;
}

QString FooterText(const GridColumn& column, const TField* field, const Variant& value)
{
    return field ? SummaryText(*field, column.footerSummary, value, column.footerFormat) : QString();
}
