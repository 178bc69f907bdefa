#pragma once

#include "vcl/grid/GridColumn.h"

#include <QList>
#include <QString>

// A grid column of the credit windows: the field, its caption (empty: the
// field's label), shown or hidden, with its footer's summary.
inline GridColumn FieldColumn(const char* fieldName, const QString& caption = {}, bool visible = true,
                              TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(fieldName);
    made.caption = caption;
    made.visible = visible;
    made.footerSummary = footer;
    return made;
}

// The instalments of an aid's or a loan request's plan, with their totals.
inline QList<GridColumn> AidPlanColumns()
{
    const TcxSummaryKind sum = TcxSummaryKind::skSum;
    return {FieldColumn("NRO_CUOTA", QStringLiteral("Cuota"), true, TcxSummaryKind::skCount),
            FieldColumn("FEC_VENC", QStringLiteral("Vencimiento")),
            FieldColumn("IMP_CAP", QStringLiteral("Capital"), true, sum),
            FieldColumn("IMP_CAP_REAL", QStringLiteral("Capital Real"), false, sum),
            FieldColumn("IMP_INT", QStringLiteral("Interés"), true, sum),
            FieldColumn("IMP_CUOTA", QStringLiteral("Cuota"), true, sum),
            FieldColumn("IMP_GASTO", QStringLiteral("Gastos"), true, sum),
            FieldColumn("IMP_IMPTOS", QStringLiteral("Impuestos"), false, sum),
            FieldColumn("TOT_CUOTA", QStringLiteral("Total"), true, sum)};
}

// The concept lines of an aid or a loan request, with their totals.
inline QList<GridColumn> AidConceptColumns()
{
    const TcxSummaryKind sum = TcxSummaryKind::skSum;
    return {FieldColumn("COD_ART"), FieldColumn("DESCRIPCION", QStringLiteral("Concepto")),
            FieldColumn("PR_NETO", QStringLiteral("Subtotal"), true, sum),
            FieldColumn("TOT_IMPTOS", QStringLiteral("Impuestos"), true, sum),
            FieldColumn("IMPORTE", QString(), true, sum), FieldColumn("CBTEDET_ID", QString(), false),
            FieldColumn("BORRAR_ITEM", QString(), false)};
}

// The guarantees attached to an aid.
inline QList<GridColumn> AidGuaranteeColumns()
{
    return {FieldColumn("FZA_GRUPO", QStringLiteral("Tipo Gtía.")), FieldColumn("NRO_FZA", QStringLiteral("Número")),
            FieldColumn("RZ_SOC", QStringLiteral("Garante")), FieldColumn("IMPORTE", QStringLiteral("Importe")),
            FieldColumn("FEC_VENC", QStringLiteral("Vencimiento")), FieldColumn("FZA_NOTAS", QStringLiteral("Notas"))};
}

// An aid's footer: each text with its amount.
inline QList<GridColumn> AidPieColumns()
{
    // Sized to sit beside the note with the amount in sight.
    GridColumn text = FieldColumn("TEXTO", QStringLiteral("Concepto"));
    text.width = 250;
    // Total: a tax row's amount is its tax, which IMPORTE leaves at 0.
    GridColumn amount = FieldColumn("Total", QStringLiteral("Importe"));
    amount.width = 120;
    return {text, amount};
}
