/*
 * Narrows the inherited imputation dialog so that only surcharge lines can be changed. FormCreate
 * hides the general amount and line discount controls, while MarkLine and ImputAuto pass over
 * ordinary lines. The line edits stay in tbCbteImputDet until PostData sums them into the current
 * row of tbCbteSaldos and checks that nothing is left owing. Both datasets belong to the shared
 * TMDC module, so the dialog works on whichever balance is current there.
 */
#include "qntrcli/sales/uCbteFiscalImputDet.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/CheckBoxes.h"

#include <QLabel>

namespace CbteFiscalImputDetUnit {

constexpr int SurchargeLine = 2;

TField* field(TClientDataSet& Row, const char* Name) { return Row.FieldByName(QLatin1String(Name)); }

// A null amount counts as 0, so a line without a discount can be summed like the others.
Currency amount(TClientDataSet& Row, const char* Name)
{
    const TField* found = field(Row, Name);
    return found->IsNull() ? Currency() : found->AsCurrency();
}

bool isSurcharge(TClientDataSet& Line) { return field(Line, "ART_DTO_RGO_ID")->AsInteger() == SurchargeLine; }

// Every line of the balance, the cursor kept where it was.
template <class Each>
void eachLine(TClientDataSet& Lines, Each each)
{
    const TBookmark kept = Lines.GetBookmark();
    for (Lines.First(); !Lines.Eof(); Lines.Next())
        each();
    if (Lines.BookmarkValid(kept))
        Lines.GotoBookmark(kept);
}

void setImput(TClientDataSet& Line, Currency Value)
{
    Line.Edit();
    field(Line, "IMP_IMPUT")->SetAsCurrency(Value);
    Line.Post();
}

} // namespace CbteFiscalImputDetUnit

TdlgCbteFiscalImputDet::TdlgCbteFiscalImputDet(QWidget* owner)
    : TdlgCbteImputDet(owner)
{
}

int TdlgCbteFiscalImputDet::Execute(int PRC_ID, int ParentCbteID, TDateTime FechaImput)
{
    return ::Execute<TdlgCbteFiscalImputDet>({int(dmEdit), 0, PRC_ID, FechaImput, ParentCbteID});
}

void TdlgCbteFiscalImputDet::FormCreate()
{
    TdlgCbteImputDet::FormCreate();
    // No typed amount and no credit-line discounts: the voucher goes whole.
    edMontoImput->setVisible(false);
    for (QLabel* caption : edMontoImput->parentWidget()->findChildren<QLabel*>())
        if (caption->text() == QStringLiteral("Monto Imput. :"))
            caption->setVisible(false);
    cbAplicDtosLinea->setVisible(false);
    acDtosByLinea->SetVisible(false);
    // The ordinary lines stay as the receipt imputed them.
    QList<GridColumn> columns = grdImputDet->Columns();
    // The test runs against the line current at that moment, so the two discount columns open and
    // close as the cursor moves.
    for (GridColumn& shown : columns)
        if (shown.fieldName == u"PORC_DTO_RGO" || shown.fieldName == u"IMP_DTO_RGO")
            shown.editableOnRow = [] { return CbteFiscalImputDetUnit::isSurcharge(*MDC().tbCbteImputDet); };
    grdImputDet->SetColumns(columns);
}

void TdlgCbteFiscalImputDet::MarkLine(bool Pay)
{
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    // The emptiness test has to come before isSurcharge, which reads the current line.
    if (!lines.Active() || lines.IsEmpty() || !CbteFiscalImputDetUnit::isSurcharge(lines))
        return;
    TdlgCbteImputDet::MarkLine(Pay);
}

void TdlgCbteFiscalImputDet::ImputAuto()
{
    using namespace CbteFiscalImputDetUnit;
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    eachLine(lines, [&] {
        if (isSurcharge(lines))
            setImput(lines, amount(lines, "SaldoFinal"));
    });
    refreshBoxes();
    if (pcImput->tabBar()->isVisible())
        pcImput->SetActivePage(tsImputaciones);
}

void TdlgCbteFiscalImputDet::PostData()
{
    using namespace CbteFiscalImputDetUnit;
    TMDC& mdc = MDC();
    TClientDataSet& row = *mdc.tbCbteSaldos;
    TClientDataSet& lines = *mdc.tbCbteImputDet;
    // A line still being edited is posted before the scan moves the cursor, so its typed values
    // enter the sums.
    if (lines.State() == dsEdit || lines.State() == dsInsert)
        lines.Post();
    Currency surchargeImput;
    Currency surchargeFinal;
    Currency discount;
    Currency imputed;
    eachLine(lines, [&] {
        if (isSurcharge(lines)) {
            surchargeImput += amount(lines, "IMP_IMPUT");
            surchargeFinal += amount(lines, "SaldoFinal");
        }
        // Only positive values count as discount: lines with 30, -10 and null give 30.
        if (amount(lines, "IMP_DTO_RGO") > Currency())
            discount += amount(lines, "IMP_DTO_RGO");
        imputed += amount(lines, "IMP_IMPUT");
    });
    // With surcharges whose final balances add up to 50, imputing 50 passes and 50.01 is refused.
    // The comparison is made only when Vencido() holds.
    if (Vencido() && surchargeImput > surchargeFinal)
        RaiseCliError(
            QStringLiteral("El importe a imputar debe ser menor o igual que la suma de saldo final de los recargos."));
    if (row.State() != dsEdit && row.State() != dsInsert)
        row.Edit();
    field(row, "IMP_DTO")->SetAsCurrency(discount);
    field(row, "MONTO_IMPUT")->SetAsCurrency(imputed);
    // A SALDO of 1000 with surcharges of 50 and a discount of 20 leaves 1030, so the lines must
    // impute at least 1030 in total.
    const Currency finalBalance = amount(row, "SALDO") + amount(row, "IMP_RGO") - discount;
    field(row, "SALDO_FINAL")->SetAsCurrency(finalBalance);
    // A fiscal receipt cancels each voucher whole.
    if (finalBalance > imputed)
        RaiseCliError(QStringLiteral("Quedan saldos finales por imputar"));
    // Named on TDataBaseDialog, so a PostData in the direct parent is bypassed and the totals stay
    // as written above.
    TDataBaseDialog::PostData();
}

#include "moc_uCbteFiscalImputDet.cpp"
