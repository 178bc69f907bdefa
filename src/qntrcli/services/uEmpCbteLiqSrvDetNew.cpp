/*
 * Derives each VAT row's base from the amount typed for it, and refuses OK unless those bases add
 * up to the line's net amount. FormCreate lays out the tax grid, whose footer shows the same sum
 * that CheckImpuestos later compares. A row edited in the grid comes to ImpuestoEdited, which
 * rewrites its base and then refreshes the totals. The m_quiet count inherited from the base
 * dialog marks the rows this code posts itself.
 */
#include "qntrcli/services/uEmpCbteLiqSrvDetNew.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "vcl/grid/GridEnterPath.h"
#include "vcl/grid/GridTableView.h"

#include <QScopeGuard>

namespace EmpCbteLiqSrvDetNewUnit {

// Inclusive on both sides: against a net of 100.00, bases of 99.99 and 100.01 pass and 99.98 is
// refused.
const Currency Tolerance = Currency::fromRaw(100); // 0.01

} // namespace EmpCbteLiqSrvDetNewUnit

TdlgEmpCbteLiqSrvDetNew::TdlgEmpCbteLiqSrvDetNew(QWidget* owner) : TdlgEmpCbteLiqSrvDetBase(owner) {}

int TdlgEmpCbteLiqSrvDetNew::EditConcepto() { return Execute<TdlgEmpCbteLiqSrvDetNew>({int(dmEdit), 0}); }

void TdlgEmpCbteLiqSrvDetNew::FormCreate()
{
    TdlgEmpCbteLiqSrvDetBase::FormCreate();
    QList<GridColumn> columns;
    for (const auto& [field, caption, editable, visible] :
         {std::tuple{"IMPUESTO", QStringLiteral("Impuesto"), false, true},
          std::tuple{"BASE_IMPONIBLE", QStringLiteral("Base Imponible"), true, true},
          std::tuple{"ALICUOTA", QString(), false, false},
          std::tuple{"MONTO_FIJO", QStringLiteral("Monto Fijo."), false, false},
          std::tuple{"IMPORTE", QStringLiteral("Importe Impto."), true, true},
          std::tuple{"AFIP_PARENT_ID", QString(), false, false}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = caption;
        column.editable = editable;
        column.visible = visible;
        if (column.fieldName == u"BASE_IMPONIBLE") {
            // The VAT rows' bases, which must make the net.
            column.footerSummary = TcxSummaryKind::skSum;
            // The same IsIva test as in CheckImpuestos, so taxes of other classes stay out of both
            // sums. If one test changes, so must the other, or the footer shows a figure that OK
            // does not compare.
            column.footerRows = [] { return IsIva(*MDC().tbCbteLiqSrvImpto); };
        }
        columns.append(column);
    }
    SetImptosColumns(columns);
    tvImptos->SetFooterVisible(true);
    // Enter goes from tax to tax in the column being typed.
    GridEnterPath::Options path;
    path.field = QStringLiteral("IMPORTE");
    path.keepColumn = true;
    new GridEnterPath(*tvImptos, KeyControl(), path);
}

void TdlgEmpCbteLiqSrvDetNew::CheckImpuestos()
{
    using namespace EmpCbteLiqSrvDetNewUnit;
    // With the tax rows closed, matches stays false and OK is refused. With rows open but none of
    // them VAT, the sum is zero, so only a net within the tolerance of zero gets through.
    TClientDataSet& taxes = *MDC().tbCbteLiqSrvImpto;
    bool matches = false;
    if (taxes.Active()) {
        Currency bases;
        for (taxes.First(); !taxes.Eof(); taxes.Next())
            if (IsIva(taxes)) {
                const TField* base = taxes.FieldByName(QStringLiteral("BASE_IMPONIBLE"));
                bases += base->IsNull() ? Currency() : base->AsCurrency();
            }
        const Currency difference = bases - importe();
        // Two one-sided tests stand in for an absolute value.
        matches = difference <= Tolerance && -difference <= Tolerance;
    }
    if (!matches)
        RaiseCliError(QStringLiteral("La suma de las bases imponibles de los IVA no coincide con el importe neto."));
}

// The clerk types it.
void TdlgEmpCbteLiqSrvDetNew::NewRateAmount(TClientDataSet&) {}

void TdlgEmpCbteLiqSrvDetNew::ImpuestoEdited(TClientDataSet& Tax)
{
    const TField* rate = Tax.FieldByName(QStringLiteral("ALICUOTA"));
    // Also keeps the division below from a null or zero rate; such rows keep the base they have.
    if (!rate->IsNull() && rate->AsCurrency() > Currency()) {
        // The base the typed amount implies.
        ++m_quiet;
        const auto quiet = qScopeGuard([this] { --m_quiet; });
        // An amount of 21.00 at a rate of 21 gives 21.00 * 100 / 21 = 100.00 as the base. A null
        // amount counts as zero and gives a zero base.
        const TField* amount = Tax.FieldByName(QStringLiteral("IMPORTE"));
        Tax.Edit();
        Tax.FieldByName(QStringLiteral("BASE_IMPONIBLE"))
            ->SetAsCurrency((amount->IsNull() ? Currency() : amount->AsCurrency()) * Currency::fromInt(100)
                            / rate->AsCurrency());
        Tax.Post();
    }
    // Outside the test, since a row without a rate changes the totals too.
    UpdateTotales();
}

// The tax rows keep their typed amounts and bases, so after a new net amount they may no longer
// match; CheckImpuestos finds that on OK.
void TdlgEmpCbteLiqSrvDetNew::ImporteChanged() { UpdateTotales(); }

#include "moc_uEmpCbteLiqSrvDetNew.cpp"
