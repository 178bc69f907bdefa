/*
 * Keeps a service line's taxes in step with its amount. A change of the amount reaches
 * ImporteChanged, which rewrites every tax row through RecalcImpuestos and then refreshes the
 * totals once; a tax typed by hand only refreshes them. The base dialog calls CheckImpuestos
 * before posting, which refuses a second VAT.
 */
#include "qntrcli/services/uEmpCbteLiqSrvDet.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "vcl/grid/GridEnterPath.h"
#include "vcl/grid/GridTableView.h"

#include <QScopeGuard>

TdlgEmpCbteLiqSrvDet::TdlgEmpCbteLiqSrvDet(QWidget* owner) : TdlgEmpCbteLiqSrvDetBase(owner) {}

int TdlgEmpCbteLiqSrvDet::EditConcepto() { return Execute<TdlgEmpCbteLiqSrvDet>({int(dmEdit), 0}); }

void TdlgEmpCbteLiqSrvDet::FormCreate()
{
    TdlgEmpCbteLiqSrvDetBase::FormCreate();
    // A VAT row's base and amount follow the line's amount: only other taxes are typed.
    const auto notVat = [] { return !IsIva(*MDC().tbCbteLiqSrvImpto); };
    QList<GridColumn> columns;
    for (const auto& [field, caption, editable] :
         {std::tuple{"IMPUESTO", QStringLiteral("Impuesto"), false},
          std::tuple{"BASE_IMPONIBLE", QStringLiteral("Base Imponible"), true},
          std::tuple{"ALICUOTA", QString(), false}, std::tuple{"MONTO_FIJO", QStringLiteral("Monto Fijo."), false},
          std::tuple{"IMPORTE", QStringLiteral("Importe Impto."), true}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = caption;
        column.editable = editable;
        // The flag opens the column and the predicate then decides row by row, so a VAT row stays
        // closed in a column where other taxes can be typed.
        if (editable)
            column.editableOnRow = notVat;
        columns.append(column);
    }
    GridColumn parent;
    parent.fieldName = QStringLiteral("AFIP_PARENT_ID");
    parent.visible = false;
    columns.append(parent);
    SetImptosColumns(columns);
    // Enter goes from tax to tax, past the VAT rows the clerk cannot type in.
    GridEnterPath::Options path;
    path.field = QStringLiteral("IMPORTE");
    path.keepColumn = true;
    path.skip = [] { return IsIva(*MDC().tbCbteLiqSrvImpto); };
    new GridEnterPath(*tvImptos, KeyControl(), path);
}

// Static and unaware of m_quiet, so an open dialog must silence its reactions around it. It moves
// the taxes' cursor and leaves it on the first row.
void TdlgEmpCbteLiqSrvDet::RecalcImpuestos()
{
    TClientDataSet& line = *MDC().tbCbteLiqSrv;
    TClientDataSet& taxes = *MDC().tbCbteLiqSrvImpto;
    const TField* amount = line.FieldByName(QStringLiteral("IMPORTE"));
    // A line without an amount counts as zero, which brings its rate taxes down to the amount for
    // a zero base.
    const Currency base = amount->IsNull() ? Currency() : amount->AsCurrency();
    for (taxes.First(); !taxes.Eof(); taxes.Next()) {
        taxes.Edit();
        taxes.FieldByName(QStringLiteral("BASE_IMPONIBLE"))->SetAsCurrency(base);
        const TField* fixedField = taxes.FieldByName(QStringLiteral("MONTO_FIJO"));
        const TField* rateField = taxes.FieldByName(QStringLiteral("ALICUOTA"));
        const Currency fixed = fixedField->IsNull() ? Currency() : fixedField->AsCurrency();
        const Currency rate = rateField->IsNull() ? Currency() : rateField->AsCurrency();
        // A fixed amount wins over a rate: with 50 fixed and a rate of 3, IMPORTE is 50 whatever
        // the base. With neither above zero, only the base changes and IMPORTE keeps its value.
        if (fixed > Currency()) {
            taxes.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(fixed);
        } else if (rate > Currency()) {
            taxes.FieldByName(QStringLiteral("MONTO_FIJO"))->SetAsCurrency(Currency());
            taxes.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(TMDC::LiqSrvImptoImporte(rate, base));
        }
        taxes.Post();
    }
    taxes.First();
}

// Closed or empty taxes pass. The error is raised before the inherited PostData, so the line is
// not posted.
void TdlgEmpCbteLiqSrvDet::CheckImpuestos()
{
    TClientDataSet& taxes = *MDC().tbCbteLiqSrvImpto;
    int vat = 0;
    for (taxes.First(); taxes.Active() && !taxes.Eof(); taxes.Next())
        if (IsIva(taxes))
            ++vat;
    if (vat > 1)
        RaiseCliError(QStringLiteral("- No debe cargar mas de un impuesto de IVA."));
}

// AddImpuesto calls this while the new row is still being edited, and only for a rate above zero
// with no fixed amount.
void TdlgEmpCbteLiqSrvDet::NewRateAmount(TClientDataSet& Tax)
{
    Tax.FieldByName(QStringLiteral("IMPORTE"))
        ->SetAsCurrency(TMDC::LiqSrvImptoImporte(Tax.FieldByName(QStringLiteral("ALICUOTA"))->AsCurrency(), importe()));
}

// A typed amount is kept until the line's amount next changes; RecalcImpuestos then replaces it if
// the tax has a fixed amount or a rate.
void TdlgEmpCbteLiqSrvDet::ImpuestoEdited(TClientDataSet&) { UpdateTotales(); }

void TdlgEmpCbteLiqSrvDet::ImporteChanged()
{
    // Each Post in the loop would otherwise call ImpuestoEdited and redo the totals per tax. The
    // guard lowers the counter even if a row fails to post.
    ++m_quiet;
    const auto quiet = qScopeGuard([this] { --m_quiet; });
    RecalcImpuestos();
    UpdateTotales();
}

#include "moc_uEmpCbteLiqSrvDet.cpp"
