/*
 * Loads, imputes and totals the owed and favour lists that the receipt dialogs share. The
 * functions keep no state of their own: they work on the datasets of MDC(), and the imputing ones
 * act on the current row, so the caller places the cursor first. OpenSaldos and OpenSaldosFavor
 * fill the lists, the imputing functions change their rows, the totals read the result back and
 * SetImporteSaldo writes it into the receipt. CopyImputaciones then turns the lists into
 * imputation rows before the save.
 */
#include "qntrcli/sales/ReceiptSupport.h"

#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/ConnectionErrors.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uReportServices.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/ChequeBackedAidDefinition.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCbteImput.h"
#include "qntrcli/vouchers/uCbteImputDet.h"
#include "qntrcli/vouchers/uCbteImputDto.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "qntrcli/vouchers/uCbteSaldosImput.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridFilter.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QScopeGuard>

#include <cmath>

namespace ReceiptSupportUnit {

// The part after the semicolon serves negative amounts; zero takes the first part and shows two
// decimals.
const QString AmountFormat = QStringLiteral(",0.00;-,0.00");

// A closed dataset, a missing field and a Null total all give 0, so totals can be asked for before
// a list is loaded.
Currency aggregate(TClientDataSet& DataSet, const char* Name)
{
    if (!DataSet.Active())
        return Currency();
    const TField* total = DataSet.FindField(QLatin1String(Name));
    return total && !total->IsNull() ? total->AsCurrency() : Currency();
}

// For fields that must exist: the result is used without a null test, unlike that of FindField.
TField* field(TClientDataSet& DataSet, const char* Name)
{
    return DataSet.FieldByName(QLatin1String(Name));
}

int integer(TClientDataSet& DataSet, const char* Name)
{
    return field(DataSet, Name)->AsInteger();
}

// Every line of the voucher pays, discounts and surcharges nothing.
void zeroImputLines(TClientDataSet& Lines)
{
    // Each line is posted before the cursor moves on. The loop leaves Lines past its last row, so
    // a caller that needs a position must set it again.
    for (Lines.First(); !Lines.Eof(); Lines.Next()) {
        Lines.Edit();
        for (const char* name : {"IMP_IMPUT", "IMP_DTO_RGO", "PORC_DTO_RGO"})
            field(Lines, name)->SetAsCurrency(Currency());
        Lines.Post();
    }
}

// The row with its lines released, posted.
void releaseRow(TClientDataSet& Row, TClientDataSet& Lines)
{
    // The row may already be in edit or insert state, for instance from typing in the grid, and
    // then Edit is not called again. Lines must hold the lines of this same row, because all of
    // them are set to zero.
    if (Row.State() != dsEdit && Row.State() != dsInsert)
        Row.Edit();
    zeroImputLines(Lines);
    field(Row, "MONTO_IMPUT")->SetAsCurrency(Currency());
    Row.Post();
}

} // namespace ReceiptSupportUnit

namespace ReceiptSupport {

using namespace ReceiptSupportUnit;

void ReopenRecibo()
{
    TFBClientDataSet& receipt = *MDC().tbRecibo;
    // The parameter is changed while the dataset is closed, so that the Open below reads with the
    // new value.
    receipt.Close();
    receipt.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    receipt.Open();
}

void SetCobrador(int PersonalID)
{
    // Zero or a negative ID leaves the field as it is and does not clear it. Edit is not called
    // here, so the receipt must already be in an editing state.
    if (PersonalID > 0)
        field(*MDC().tbRecibo, "PERSONAL_ID")->SetAsInteger(PersonalID);
}

// These three read a total field of their dataset and move no cursor; TotalSaldoFavor has to add
// up the rows itself.
Currency TotalImputSaldos() { return aggregate(*MDC().tbCbteSaldos, "TotalImput"); }
Currency TotalConceptos() { return aggregate(*MDC().tbRecDet, "Total"); }
Currency TotalImputFavor() { return aggregate(*MDC().tbCbteSaldosImput, "TotalImput"); }

Currency TotalSaldoFavor()
{
    TFBClientDataSet& favour = *MDC().tbCbteSaldosImput;
    Currency total;
    if (!favour.Active() || favour.IsEmpty())
        return total;
    TClientDataSet cursor;
    // The clone shares the rows but has its own cursor, so adding them up does not move the row
    // the clerk stands on.
    cursor.CloneCursor(&favour, true);
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        total += field(cursor, "SALDO")->AsCurrency();
    return total;
}

void SetImporteSaldo(Currency Importe, Currency Imputado)
{
    TFBClientDataSet& receipt = *MDC().tbRecibo;
    if (!receipt.Active())
        return;
    // Edit is called just when needed, and nothing is posted: the receipt stays in edit state for
    // the caller. With Importe 100 and Imputado 80 the SALDO becomes 20; imputing more than the
    // amount makes it negative.
    if (!receipt.IsEditing())
        receipt.Edit();
    field(receipt, "IMPORTE")->SetAsCurrency(Importe);
    field(receipt, "SALDO")->SetAsCurrency(Importe - Imputado);
}

void ShowAmount(TTextEdit* Box, Currency Amount, bool RedWhenPositive)
{
    Box->setText(FormatCurr(AmountFormat, Amount));
    // Without RedWhenPositive the colour is not touched, so a box that was turned red keeps it
    // until a call that passes true.
    if (!RedWhenPositive)
        return;
    QPalette colours = Box->palette();
    // The normal colour comes from the application's palette and not from the box, whose own text
    // colour may still be the red of an earlier call.
    colours.setColor(QPalette::Text,
                     Amount > Currency() ? QColor(Qt::red) : QApplication::palette(Box).color(QPalette::Text));
    Box->setPalette(colours);
}

void OpenSaldos(TCbteSaldos& Saldos, int BzoID, int CliID, int CtaID, TDateTime Fecha)
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    owed.DisableControls();
    // The guard turns the controls on again even when Execute throws. The four search values must
    // be set before Execute.
    const auto enable = qScopeGuard([&owed] { owed.EnableControls(); });
    Saldos.BzoID = BzoID;
    Saldos.ID = CliID;
    Saldos.CtaID = CtaID;
    Saldos.Fecha = Fecha;
    Saldos.Execute();
    owed.First();
}

Currency OpenSaldosFavor(int PrcID, int BzoID, int CliID, int CtaID)
{
    TMDC& mdc = MDC();
    TFBClientDataSet& favour = *mdc.tbCbteSaldosImput;
    {
        // The inner block ends the guard before the credit is added up; the sum runs on a cursor
        // of its own and needs no disabled controls.
        favour.DisableControls();
        const auto enable = qScopeGuard([&favour] { favour.EnableControls(); });
        mdc.OpenCbteSaldosImput(PrcID, BzoID, CliID, TDateTime(), -1, CtaID);
        favour.First();
    }
    return TotalSaldoFavor();
}

void CloseSaldos()
{
    TMDC& mdc = MDC();
    mdc.tbCbteSaldos->Close();
    mdc.CloseCbteSaldosImput();
}

bool IsSaldosModified()
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    return owed.Active() && !owed.IsEmpty() && owed.ChangeCount() > 0;
}

bool IsSaldosModifiedSince(int LoadedAt)
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    // LoadedAt must be a SavePoint taken from this same list after loading. The test is for a
    // different position, not a later one, so changes undone back to LoadedAt count as no change.
    return owed.Active() && !owed.IsEmpty() && owed.SavePoint() != LoadedAt;
}

int ImputKeyOf(const QKeyEvent& Event)
{
    // The plus and minus keys of the main block and of the numeric pad alike.
    switch (Event.key()) {
    case Qt::Key_Plus:
        return 1;
    case Qt::Key_Minus:
        return -1;
    default:
        return 0;
    }
}

bool DispatchImputKey(QObject* Watched, QEvent* Event,
                      const QList<std::pair<QObject*, std::function<void(bool Imputar)>>>& Grids)
{
    // This test must come before the cast to QKeyEvent further down, which is valid for key events
    // alone.
    if (Event->type() != QEvent::KeyPress)
        return false;
    for (const auto& [grid, handler] : Grids) {
        if (grid != Watched)
            continue;
        const int sign = ImputKeyOf(*static_cast<QKeyEvent*>(Event));
        // False lets any other key go on to the grid, so normal typing and navigation still work.
        if (sign == 0)
            return false;
        // Qt does not support exceptions that pass through its event handling, so an error of the
        // handler is shown here. The key still counts as taken, or the grid would process it as
        // well.
        try {
            handler(sign > 0);
        } catch (...) {
            HandleException(std::current_exception());
        }
        return true;
    }
    return false;
}

QList<GridFilterCriterion> VencFilter(TDateTime Fecha)
{
    return {GridFilterCriterion{QStringLiteral("FEC_VENC"), TcxFilterOperatorKind::foLessEqual, Variant(Fecha)}};
}

void WireVoucherGrid(GridTableView& Grid, GridTableView& OwedGrid)
{
    // The callbacks stay with the grid after this call returns and hold a plain pointer to it.
    // They ask for its dataset on each double click, so a grid bound later to another dataset
    // still opens the right voucher.
    GridTableView* grid = &Grid;
    Grid.DataController()->SetCellStyle([grid](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawMontoImputCell(grid->Columns(), Row, Style);
    });
    WireGridMouse(Grid, [grid] {
        if (grid->DataSet() && !grid->DataSet()->IsEmpty())
            ShowCbteFromDataSet(*grid->DataSet());
    });
    // OwedGrid is the context object of the connection, so Qt drops the connection when that grid
    // is destroyed and the captured pointer is not used afterwards.
    QObject::connect(&Grid, &GridTableView::filterChanged, &OwedGrid, [owed = &OwedGrid] {
        TClientDataSet* rows = owed->DataSet();
        if (rows && rows->Active())
            rows->First();
    });
}

bool CanImputar()
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    // Only a cheque-backed aid's cheque may still wait for a bank's confirmation.
    if (!IsChequeBackedAidDefinition(integer(owed, "CBTE_PARENT_DEF_ID")))
        return true;
    return GetCbteService().AceptaImputVencido(integer(owed, "CBTE_PARENT_ID"));
}

bool CheckCanImputar()
{
    if (CanImputar())
        return true;
    MsgInfo(QStringLiteral("El valor asociado a este comprobante tiene movimientos Pendientes de Confirmar en una "
                           "cuenta banco. ") +
            QStringLiteral("\r\r\n") + QStringLiteral("No puede realizar la imputación."));
    return false;
}

bool ImputSaldo(bool Imputar)
{
    // Taking an imputation back is not checked, so minus goes through and returns true even for a
    // row that CanImputar refuses.
    if (Imputar && !CheckCanImputar())
        return false;
    MDC().UpdateSaldosImput(Imputar);
    return true;
}

void ReleaseSaldo()
{
    TMDC& mdc = MDC();
    releaseRow(*mdc.tbCbteSaldos, *mdc.tbCbteImputDet);
}

bool EditImputSaldo(int PrcID, TDateTime FecEmision, bool CheckValConfirmado)
{
    TMDC& mdc = MDC();
    TFBClientDataSet& owed = *mdc.tbCbteSaldos;
    if (mdc.IsCbteDefImputDet(integer(owed, "CBTEDEF_ID"))) {
        // CheckValConfirmado matters in this branch alone; the plain dialog below opens without
        // asking CanImputar.
        if (CheckValConfirmado && !CheckCanImputar())
            return false;
        return TdlgCbteImputDet::ExecuteEdit(PrcID, FecEmision, integer(owed, "CBTE_PARENT_ID")) == mrOk;
    }
    return ExecuteEdit<TdlgCbteImput>(false) == mrOk;
}

bool LoadDtoSaldo(TDateTime FecEmision)
{
    TMDC& mdc = MDC();
    TFBClientDataSet& owed = *mdc.tbCbteSaldos;
    if (!mdc.IsCbteDefImputDet(integer(owed, "CBTEDEF_ID")))
        return false;
    // Only a voucher paid before it falls due earns the discount.
    if (std::floor(FecEmision.value()) > std::floor(field(owed, "FEC_VENC")->AsDateTime().value()))
        return false;
    // This test comes last because it may ask the server, and a refusal shows no message. The date
    // test above compares whole days: an issue moment of 45000.75 and a due date of 45000 both
    // floor to 45000, so paying on the due day itself still passes.
    if (!CanImputar())
        return false;
    return ExecuteEdit<TdlgCbteImputDto>(false) == mrOk;
}

void ImputSaldoFavor(bool Imputar, Currency Faltante)
{
    TMDC& mdc = MDC();
    TFBClientDataSet& favour = *mdc.tbCbteSaldosImput;
    // Faltante plays no part in a release, which is why ClearSaldosFavorImput can pass 0.
    if (!Imputar) {
        releaseRow(favour, *mdc.tbCbteSaldosImputDet);
        return;
    }
    // The row is posted even when Faltante is 0 or less, with MONTO_IMPUT unchanged. Otherwise
    // MONTO_IMPUT takes the amount SpreadSaldosImputDet returns, not Faltante itself, as the lines
    // may take less.
    favour.Edit();
    if (Faltante > Currency())
        field(favour, "MONTO_IMPUT")->SetAsCurrency(mdc.SpreadSaldosImputDet(Faltante));
    favour.Post();
}

void ClearSaldosFavorImput()
{
    TFBClientDataSet& favour = *MDC().tbCbteSaldosImput;
    // With nothing imputed the list is left alone, and the cursor stays where it was; otherwise it
    // ends on the first row.
    if (!favour.Active() || TotalImputFavor() <= Currency())
        return;
    favour.DisableControls();
    const auto enable = qScopeGuard([&favour] { favour.EnableControls(); });
    for (favour.First(); !favour.Eof(); favour.Next())
        if (field(favour, "MONTO_IMPUT")->AsCurrency() > Currency())
            ImputSaldoFavor(false, Currency());
    favour.First();
}

bool EditImputSaldoFavor()
{
    TFBClientDataSet* favour = MDC().tbCbteSaldosImput;
    auto dialog = CreateUnownedForm<TdlgCbteSaldosImput>();
    // The list and the spread option are set before the dialog is shown, since the call that shows
    // it returns with the clerk's answer.
    dialog->SetDataSet(favour);
    dialog->dsCbteSaldosImput->SetDataSet(favour);
    dialog->SpreadImputDet = true;
    return dialog->ShowWithParamsNoResult({int(dmEdit), 0}) == mrOk;
}

bool SetupValores(IValoresFrame& Valores, int CtaCajeroID, int PrcID, Currency Importe, int BzoID, int ID,
                  const QString& Titular, TDateTime Fecha)
{
    // OpenData has to run before HasValTipo, which asks about the value types loaded for the
    // process.
    Valores.SetCtaDstID(CtaCajeroID);
    Valores.OpenData(PrcID);
    Valores.SetImporteCbte(Importe);
    Valores.SetBzoID(BzoID);
    Valores.SetID(ID);
    Valores.SetTitular(Titular);
    Valores.SetFecCbte(Fecha);
    Valores.SetCbteImputID(-1);
    return Valores.HasValTipo(1);
}

void ConfirmSaldoSinImputar()
{
    const QString lineBreak = QStringLiteral("\r\n");
    const QString question = QStringLiteral("El Recibo tiene saldo sin imputar.") + lineBreak +
                             QStringLiteral("Se generará una Nota de Crédito a favor del Socio.") + lineBreak +
                             QStringLiteral("¿Desea continuar con la operación?");
    // Any answer but Yes, closing the box included, ends in Abort, which raises a silent
    // exception. The caller therefore goes on just after a Yes and has no result to test.
    if (AskConfirm(question) != mrYes)
        Abort();
}

void CopyImputaciones(bool Favor)
{
    TMDC& mdc = MDC();
    // A receipt of concepts only may be saved before any list was loaded.
    if (mdc.tbCbteSaldos->Active())
        mdc.CopySaldosToRecImput();
    else
        mdc.tbRecImput->DeleteAll();
    // Favour rows are added after the step above has filled or emptied tbRecImput; placed before
    // it, DeleteAll would remove them again.
    if (Favor && mdc.tbCbteSaldosImput->Active())
        mdc.CopySaldosImputToRecImput();
    // The footer is worked out last, once the imputation rows are in place.
    mdc.FillRecPieTotal();
}

void PrintRecibo(int CbteID)
{
    if (CbteID <= 0)
        return;
    try {
        // Without report services nothing is printed and no error is shown. The handler for a lost
        // connection must stay ahead of the general ones, which would turn it into a plain message
        // and keep it from the main window.
        if (IReportServices* reports = ReportServices())
            reports->PrintCbteReports(CbteID, true);
    } catch (const EConnectionLost&) {
        // The main window asks for the login; the receipt prints after it.
        throw;
    } catch (const Exception& e) {
        MsgError(e.message());
    } catch (const std::exception& e) {
        MsgError(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace ReceiptSupport
