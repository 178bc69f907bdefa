/*
 * Runs the refund liquidation dialog on datasets shared through the MDC module. BeforeShow opens
 * an unsaved voucher and leaves the refund list closed until ObtenerCbtes loads it; editing or
 * removing a refund then rewrites the voucher's total. On confirming, PostData checks the input,
 * asks about refunds that will be left out, and copies the valid ones into tbCbteLiqReint, which
 * ApplyData saves before printing. The VALIDO mark of each refund decides its colour, its part in
 * the total and whether it is paid, so these must keep using the same test. AfterShow closes the
 * shared datasets.
 */
#include "qntrcli/treasury/uCbteLiqReintegro.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/CbteFooterRows.h"
#include "qntrcli/treasury/SettlementList.h"
#include "qntrcli/treasury/uCbteLiqReintegroDet.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QToolBar>

namespace CbteLiqReintegroUnit {

// Account type given to the origin account frame, as its filter in InitForm and again on each
// BeforeShow.
constexpr int BankRoot = 2;

TField* field(TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

// Only an exact "S" counts; "N" or an empty value makes the refund invalid.
// TdlgCbteLiqReintegroDet::PostData rewrites the mark when a row is edited.
bool isValid(const TClientDataSet& row)
{
    return row.FieldByName(QStringLiteral("VALIDO"))->AsString() == QStringLiteral("S");
}

// The footer adds up the grid's rows, red ones included, so it can differ from the voucher's
// total: balances of 100 valid and 50 invalid show 150 here, while ValidTotal gives 100.
GridColumn summed(const char* name, const char* caption)
{
    GridColumn made = CaptionedColumn(name, caption);
    made.footerSummary = TcxSummaryKind::skSum;
    return made;
}

} // namespace CbteLiqReintegroUnit

TdlgCbteLiqReintegro::TdlgCbteLiqReintegro(QWidget* owner)
    : TdlgCustomCbteInt(owner)
{
    using namespace BoundControls;
    using namespace CbteLiqReintegroUnit;
    edFecTrfs = CreateComponent<TDateEdit>(QStringLiteral("edFecTrfs"), pnlCbteHeader);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Fec. Transf. :"), edFecTrfs), 1, 2);
    lyCbteHeader->addWidget(edFecTrfs, 1, 3);
    frmCtaOrg = CreateComponent<TfrmCuenta>(QStringLiteral("frmCtaOrg"), pnlCbteHeader);
    lyCbteHeader->addWidget(frmCtaOrg, 1, 0, 1, 2);
    acObtener = CreateAction(QStringLiteral("acObtener"), QStringLiteral("Obtener comprobantes de reintegro con saldo"));
    acObtener->SetOnExecute([this](TAction&) { ObtenerCbtes(); });
    btnObtener = new QPushButton(acObtener->Caption(), pnlCbteHeader);
    btnObtener->setObjectName(QStringLiteral("btnObtener"));
    // The button goes through the action, so both share one path to ObtenerCbtes.
    QObject::connect(btnObtener, &QPushButton::clicked, this, [this] { acObtener->Execute(); });
    lyCbteHeader->addWidget(btnObtener, 2, 0, 1, 2);

    auto* pages = CreateComponent<TPageControl>(QStringLiteral("pcCbteDet"), ClientArea());
    tsComprobantes = new TTabSheet(pages, QStringLiteral("Comprobantes"));
    tsComprobantes->setObjectName(QStringLiteral("tsComprobantes"));
    dsCbteSaldosReint = SourceOf(*this, QStringLiteral("dsCbteSaldosReint"), MDC().tbCbteSaldosReint);
    barCbtes = new QToolBar(tsComprobantes);
    barCbtes->setObjectName(QStringLiteral("barCbtes"));
    tvCbteSaldosReint = CreateComponent<GridTableView>(QStringLiteral("tvCbteSaldosReint"), tsComprobantes);
    tvCbteSaldosReint->SetDataSource(dsCbteSaldosReint);
    tvCbteSaldosReint->SetColumns({CaptionedColumn("CBTE_ID", "CID"), CaptionedColumn("CbteDscr", "Comprobante"),
                                   CaptionedColumn("RZ_SOC", "Razón social"), CaptionedColumn("FEC_EMISION", "Fecha"),
                                   summed("IMPORTE", "Importe"), summed("SALDO", "Saldo"),
                                   CaptionedColumn("BCO_RZ_SOC", "Banco"), CaptionedColumn("CBU_NRO", "CBU"),
                                   CaptionedColumn("CBU_ALIAS", "CBU Alias"), CaptionedColumn("MOTIVO", "Motivo"),
                                   CaptionedColumn("CONCEPTO", "Concepto"), CaptionedColumn("EMAIL", "E-Mail")});
    tvCbteSaldosReint->SetFooterVisible(true);
    tvCbteSaldosReint->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        if (!CbteLiqReintegroUnit::isValid(Row))
            Style.textColor = QColor(Qt::red);
    });
    auto* tabLayout = new QVBoxLayout(tsComprobantes);
    tabLayout->addWidget(barCbtes);
    tabLayout->addWidget(tvCbteSaldosReint);
    // The cast relies on the client area having a box layout. Index 1 places the pages right after
    // its first item.
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, pages, 3);

    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbtePie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns(CaptionedColumns({{"TEXTO", "Texto"}, {"IMPORTE", "Importe"}}));
    tvCbtePie->SetHeaderVisible(false);
    tvCbtePie->SetColumnAutoWidth(true);

    // The list stays closed until the refunds are fetched, so Active is tested before IsEmpty.
    const auto hasRows = [](TAction& Sender) {
        TFBClientDataSet& refunds = *MDC().tbCbteSaldosReint;
        Sender.SetEnabled(refunds.Active() && !refunds.IsEmpty());
    };
    acEdit = CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar"));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acEdit->SetOnExecute([this](TAction&) { EditTransf(); });
    acEdit->SetOnUpdate(hasRows);
    acDelete = CreateAction(QStringLiteral("acDelete"), QStringLiteral("Quitar comprobante"));
    acDelete->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acDelete->SetOnExecute([this](TAction&) { DeleteCbte(); });
    acDelete->SetOnUpdate(hasRows);
    barCbtes->addAction(acEdit);
    barCbtes->addAction(acDelete);
}

int TdlgCbteLiqReintegro::NewCbte(int PRC_ID) { return Execute<TdlgCbteLiqReintegro>({int(dmInsert), 0, PRC_ID}); }

// Both datasets are assigned before the base InitForm, so that it already finds them in place.
void TdlgCbteLiqReintegro::InitForm()
{
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    TdlgCustomCbteInt::InitForm();
    PlaceBesideCbteFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie, 2);
    WireGridMouse(*tvCbteSaldosReint, [] {
        if (!MDC().tbCbteSaldosReint->IsEmpty())
            ShowCbteFromDataSet(*MDC().tbCbteSaldosReint);
    });
    frmCtaOrg->SetCtaTipoFilter(CbteLiqReintegroUnit::BankRoot);
    // These value types stay open for the whole dialog: buildLiquidacion reads the states from
    // them and AfterShow closes them.
    mdc.OpenValTiposByPrc(PrcID);
    SetFullWorkArea(true);
}

// Walks a cloned cursor, which has its own position, so the grid's current refund does not move.
// Balances of 100 and 30 marked "S" and 50 marked "N" give 130; a list not yet fetched gives zero.
Currency TdlgCbteLiqReintegro::ValidTotal() const
{
    TFBClientDataSet& refunds = *MDC().tbCbteSaldosReint;
    Currency total;
    if (!refunds.Active())
        return total;
    TClientDataSet cursor;
    cursor.CloneCursor(&refunds, true);
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        if (CbteLiqReintegroUnit::isValid(cursor))
            total += cursor.FieldByName(QStringLiteral("SALDO"))->AsCurrency();
    return total;
}

// Counts on a clone for the same reason as ValidTotal. PostData needs the number only to decide
// whether to ask before leaving refunds out.
int TdlgCbteLiqReintegro::InvalidCount() const
{
    TFBClientDataSet& refunds = *MDC().tbCbteSaldosReint;
    int count = 0;
    if (!refunds.Active())
        return count;
    TClientDataSet cursor;
    cursor.CloneCursor(&refunds, true);
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        if (!CbteLiqReintegroUnit::isValid(cursor))
            ++count;
    return count;
}

void TdlgCbteLiqReintegro::BeforeShow()
{
    TMDC& mdc = MDC();
    mdc.tbCbte->Close();
    // The parameter has to be set between Close and Open, since the query reads it on opening; -1
    // stands for a voucher not saved yet.
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
    frmCtaOrg->Clear();
    TdlgCustomCbteInt::BeforeShow();
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    mdc.tbCbteLiqReint->Close();
    mdc.tbCbteLiqReint->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbteLiqReint->Open();
    // Refunds left from an earlier use must not show, so the list starts closed and the total
    // built below is zero.
    mdc.tbCbteSaldosReint->Close();
    // The date offered is the server's, so a wrong clock on the workstation does not matter.
    edFecTrfs->setText(DateToStr(MD().GetServerDate()));
    frmCtaOrg->SetCtaTipoUsrPc(CbteLiqReintegroUnit::BankRoot);
    BuildCbtePie();
}

// Closing and reopening runs the query again. Transfer data edited in the list is lost, and
// removed refunds return if the query still yields them.
void TdlgCbteLiqReintegro::ObtenerCbtes()
{
    TFBClientDataSet& refunds = *MDC().tbCbteSaldosReint;
    refunds.Close();
    refunds.Open();
    BuildCbtePie();
}

void TdlgCbteLiqReintegro::EditTransf()
{
    TFBClientDataSet& refunds = *MDC().tbCbteSaldosReint;
    if (!refunds.Active() || refunds.IsEmpty())
        return;
    // An accepted edit can turn a refund from invalid to valid or back, which changes the total; a
    // cancelled one leaves it as it was.
    if (TdlgCbteLiqReintegroDet::EditTransf())
        BuildCbtePie();
}

// The total is rebuilt only when RemoveFromSettlement reports true, so declining the question
// changes nothing.
void TdlgCbteLiqReintegro::DeleteCbte()
{
    if (RemoveFromSettlement(*MDC().tbCbteSaldosReint,
                             QStringLiteral("El comprobante seleccionado se quitará de la liquidación.\r\n¿Desea continuar?")))
        BuildCbtePie();
}

// Carries the valid total to the voucher. It has to be called after each change to the refund
// list, because nothing here recalculates it by itself.
void TdlgCbteLiqReintegro::BuildCbtePie()
{
    SetSettlementTotal(*DataSet(), ValidTotal());
}

// Rebuilds the liquidation rows from the refund list. PostData calls it after its checks, so the
// origin account and the date are known to be filled in.
void TdlgCbteLiqReintegro::buildLiquidacion()
{
    using CbteLiqReintegroUnit::field;
    TMDC& mdc = MDC();
    TFBClientDataSet& rows = *mdc.tbCbteLiqReint;
    // Confirming again after a failed attempt would otherwise add to the rows of the first one.
    if (!rows.IsEmpty())
        rows.DeleteAll();
    TFBClientDataSet& types = *mdc.tbValTipos;
    // With no value type loaded for the process, both states below are -1.
    const bool typed = types.Active() && !types.IsEmpty();
    const Variant finalState = typed && !types.FieldByName(QStringLiteral("VALEST_INI_ID"))->IsNull()
                                   ? types.FieldByName(QStringLiteral("VALEST_FIN_ID"))->Value()
                                   : Variant(-1);
    const Variant movementState = typed && !types.FieldByName(QStringLiteral("CTAMOV_EST_ID"))->IsNull()
                                      ? types.FieldByName(QStringLiteral("CTAMOV_EST_ID"))->Value()
                                      : Variant(-1);
    TClientDataSet cursor;
    cursor.CloneCursor(mdc.tbCbteSaldosReint, true);
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
        // Besides invalid refunds, this skips a voucher that already has a row, so no CBTE_ID is
        // cancelled twice.
        if (!CbteLiqReintegroUnit::isValid(cursor)
            || rows.Locate(QStringLiteral("CBTE_CANCEL_ID"), field(cursor, "CBTE_ID")->AsInteger()))
            continue;
        rows.Append();
        // The outstanding balance is paid, not the refund's original amount: a refund of 200 with
        // 80 still owed gets 80 in all three amounts.
        const Currency saldo = field(cursor, "SALDO")->AsCurrency();
        field(rows, "CBTE_CANCEL_ID")->SetAsInteger(field(cursor, "CBTE_ID")->AsInteger());
        field(rows, "SALDO_CBTE")->SetAsCurrency(saldo);
        field(rows, "IMPORTE")->SetAsCurrency(saldo);
        field(rows, "MONTO_IMPUT")->SetAsCurrency(saldo);
        // Copied by name, so a field added here must exist in both the refund list and the
        // liquidation rows.
        for (const char* name : {"BZO_ID", "ID", "CBTE_EST_ID", "CTA_ID", "PER_BCO_ID", "BCO_ID", "CBU_NRO", "CBU_ALIAS",
                                 "BCO_CTA_NRO", "BCO_CTA_TIPO", "CONCEPTO", "MOTIVO", "REFERENCIA", "EMAIL", "VAL_NOTA"})
            field(rows, name)->SetValue(field(cursor, name)->Value());
        // The account and the date come from the header, so all the transfers of one liquidation
        // share them.
        field(rows, "CTA_ORG_ID")->SetAsInteger(frmCtaOrg->CtaID());
        field(rows, "FEC_TRFS")->SetAsDateTime(TypedDate(*edFecTrfs));
        field(rows, "VAL_EST_ID")->SetValue(finalState);
        field(rows, "CTAMOV_EST_ID")->SetValue(movementState);
        rows.Post();
    }
}

// Stops at the first condition not met. The last one also covers a list never fetched and one with
// only red rows, as ValidTotal is zero for both.
void TdlgCbteLiqReintegro::CheckBeforeConfirm()
{
    if (frmCtaOrg->CtaID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar la cuenta bancaria origen de las transferencias."));
    if (TypedDate(*edFecTrfs).value() <= 0)
        RaiseCliError(QStringLiteral("Debe ingresar la fecha de las transferencias."));
    if (ValidTotal() <= Currency())
        RaiseCliError(QStringLiteral("No hay comprobantes válidos para generar las transferencias."));
}

void TdlgCbteLiqReintegro::PostData()
{
    CheckBeforeConfirm();
    const TDateTime transfers = TypedDate(*edFecTrfs);
    // The question comes before anything is written, so answering no leaves the voucher and its
    // rows untouched. Abort ends the operation without an error message.
    if (InvalidCount() > 0
        && AskWarning(QStringLiteral("Los registros marcados en rojo no tienen asignados CBU o Alias CBU.\r\n"
                                     "Estos comprobantes NO se procesarán en la liquidación.\r\n¿Desea continuar?"))
               != mrYes)
        Abort();
    buildLiquidacion();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("FEC_PAGOS"))->SetAsDateTime(transfers);
    // Without a chosen condition, COND_VTA_ID keeps the value it had.
    if (const int condition = GetCondVtaId(); condition > 0)
        cbte.FieldByName(QStringLiteral("COND_VTA_ID"))->SetAsInteger(condition);
    // The liquidation itself is written with no balance owed.
    cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(Currency());
    // Sets the total from the same refunds the rows were just built from, before the base PostData
    // runs.
    BuildCbtePie();
    TdlgCustomCbteInt::PostData();
}

// Printing comes last because it needs the voucher's saved ID; if saving raises an exception,
// nothing is printed.
void TdlgCbteLiqReintegro::ApplyData(bool& Handled)
{
    Handled = true;
    SaveSettlementCbte(nullptr, *MDC().tbCbteLiqReint);
    TdlgCustomCbteInt::ApplyData(Handled);
    PrintSavedCbte(CbteID());
}

void TdlgCbteLiqReintegro::AfterShow()
{
    // Find can return null, and then there is nothing to close. Otherwise the datasets are closed
    // because they belong to the shared module and would outlive this dialog.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbte->Close();
        mdc->tbCbteSaldosReint->Close();
        mdc->tbCbteLiqReint->Close();
        mdc->CloseValTipos();
    }
    TdlgCustomCbteInt::AfterShow();
}

#include "moc_uCbteLiqReintegro.cpp"
