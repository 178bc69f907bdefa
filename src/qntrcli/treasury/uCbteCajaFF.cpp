/*
 * Runs the dialog that settles the pending vouchers of a fixed fund and replenishes that fund with
 * payment values. Choosing the fund account loads its vouchers into tbCbteSaldosFF, and the sum of
 * their balances is the voucher's total, used by the footer, the values panel and the saved line.
 * BeforeShow resets the datasets of the shared TMDC module, PostData turns the pending list into
 * settlement rows and fills in the voucher, ApplyData saves and prints, and AfterShow closes the
 * datasets again. Because the module is shared, data left open by one showing would still be there
 * for the next.
 */
#include "qntrcli/treasury/uCbteCajaFF.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/CbteFooterRows.h"
#include "qntrcli/treasury/SettlementList.h"
#include "qntrcli/treasury/uCbteDetPrcCpto.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Memos.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScopeGuard>
#include <QToolBar>

namespace CbteCajaFFUnit {

// FixedFundType limits the account picker, ProviderObject is the BZO_ID sent to the pending query,
// CashType is the value type that enables the cash action, and CurrentAccount is compared with
// F_PAGO_ID. In and Normal are passed on when the values are posted to the fund.
constexpr int FixedFundType = 104;
constexpr int ProviderObject = 2;
constexpr int CashType = 1;
constexpr int CurrentAccount = 2;
constexpr int In = 1;
constexpr int Normal = 1;

GridColumn summed(const char* name, const char* caption)
{
    GridColumn made = CaptionedColumn(name, caption);
    made.footerSummary = TcxSummaryKind::skSum;
    return made;
}

} // namespace CbteCajaFFUnit

TdlgCbteCajaFF::TdlgCbteCajaFF(QWidget* owner)
    : TdlgCustomCbteInt(owner)
{
    using namespace BoundControls;
    using namespace CbteCajaFFUnit;
    frmCtaFF = CreateComponent<TfrmCuenta>(QStringLiteral("frmCtaFF"), pnlCbteHeader);
    if (auto* label = frmCtaFF->findChild<TLabel*>())
        label->setText(QStringLiteral("Fondo Fijo :"));
    // The picker spans columns 0 and 1 of row 1, which leaves columns 2 and 3 for the payment
    // label and its combo.
    lyCbteHeader->addWidget(frmCtaFF, 1, 0, 1, 2);
    m_condVta = std::make_unique<TCbteCondVtaBox>(*this, pnlCbteHeader);
    cbFormaPago = m_condVta->Box();
    cbFormaPago->setObjectName(QStringLiteral("cbFormaPago"));
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("F. Pago : "), cbFormaPago), 1, 2);
    lyCbteHeader->addWidget(cbFormaPago, 1, 3);

    auto* pages = CreateComponent<TPageControl>(QStringLiteral("pcCbteDet"), ClientArea());
    tsComprobantes = new TTabSheet(pages, QStringLiteral("Comprobantes"));
    tsComprobantes->setObjectName(QStringLiteral("tsComprobantes"));
    dsCbteSaldosFF = SourceOf(*this, QStringLiteral("dsCbteSaldosFF"), MDC().tbCbteSaldosFF);
    tvCbteSaldosFF = CreateComponent<GridTableView>(QStringLiteral("tvCbteSaldosFF"), tsComprobantes);
    tvCbteSaldosFF->SetDataSource(dsCbteSaldosFF);
    tvCbteSaldosFF->SetColumns({CaptionedColumn("FEC_EMISION", "Fecha"), CaptionedColumn("CbteDscr", "Comprobante"),
                                CaptionedColumn("RZ_SOC", "Proveedor"), summed("IMPORTE", "Importe"),
                                summed("SALDO", "Saldo")});
    tvCbteSaldosFF->SetFooterVisible(true);
    tvCbteSaldosFF->SetColumnAutoWidth(true);
    (new QVBoxLayout(tsComprobantes))->addWidget(tvCbteSaldosFF);
    // The pages go in at position 1 with stretch 3. The cast gives null for any other kind of
    // layout, so the client area must keep a box layout.
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, pages, 3);

    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbtePie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns(CaptionedColumns({{"TEXTO", "Texto"}, {"IMPORTE", "Importe"}}));
    tvCbtePie->SetHeaderVisible(false);
    tvCbtePie->SetColumnAutoWidth(true);

    acDelete = CreateAction(QStringLiteral("acDelete"), QStringLiteral("Quitar comprobante"));
    acDelete->SetOnExecute([this](TAction&) { acDeleteExecute(); });
    // Reads the shared dataset on each update, so the action goes grey before a fund is chosen and
    // again once the last voucher is removed. Active is tested first, so IsEmpty is asked only of
    // an open dataset.
    acDelete->SetOnUpdate([](TAction& Sender) {
        TFBClientDataSet& pending = *MDC().tbCbteSaldosFF;
        Sender.SetEnabled(pending.Active() && !pending.IsEmpty());
    });
}

TdlgCbteCajaFF::~TdlgCbteCajaFF() = default;

int TdlgCbteCajaFF::NewCbte(int PRC_ID) { return Execute<TdlgCbteCajaFF>({int(dmInsert), 0, PRC_ID}); }

void TdlgCbteCajaFF::FormCreate()
{
    using namespace CbteCajaFFUnit;
    TdlgCustomCbteInt::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    frmValores = CreateValoresPanel(*this, *pcCbteFooter()->Pages().value(0), barValores);
    ValoresActions = CreateValoresActions(*this, *frmValores, barValores);
    // The amount and issue date are copied again just before inserting, since the pending list may
    // have changed after BeforeShow first set them.
    ValoresActions.acValInsert->SetOnExecute([this](TAction&) {
        frmValores->ImporteCbte = GetTotal();
        frmValores->FecCbte = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
        frmValores->InsertValor();
    });
    ValoresActions.acValInsert->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(valoresWritable()); });
    for (TAction* valueAction : {ValoresActions.acValEdit, ValoresActions.acValDelete})
        valueAction->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(valoresWritable() && !frmValores->IsEmpty()); });
    acInsEfvo = CreateAction(QStringLiteral("acInsEfvo"), QStringLiteral("Efectivo"));
    acInsEfvo->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert));
    acInsEfvo->SetOnExecute([this](TAction&) {
        frmValores->ImporteCbte = GetTotal();
        frmValores->AddEfectivoPendiente();
    });
    // Cash needs three things at once: the panel offers a cash type, the total is above zero, and
    // the panel is writable. With no vouchers pending the total is 0 and the action stays
    // disabled.
    acInsEfvo->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(FEfvo && GetTotal() > Currency() && valoresWritable()); });
    barValores->addAction(acInsEfvo);
    acValView = CreateAction(QStringLiteral("acValView"), QStringLiteral("Ver valor"));
    acValView->SetShortCut(QKeySequence(Qt::ALT | Qt::Key_Return));
    acValView->SetOnExecute([this](TAction&) { frmValores->ViewValor(); });

    PlaceBesideCbteFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie, 2);
    WireGridMouse(*tvCbteSaldosFF, [] {
        if (!MDC().tbCbteSaldosFF->IsEmpty())
            ShowCbteFromDataSet(*MDC().tbCbteSaldosFF);
    });
    frmCtaFF->SetCtaTipoFilter(FixedFundType);
    frmCtaFF->OnChange = [this](TfrmPicker& Sender, bool Found) { ctaFFChange(Sender, Found); };
    QObject::connect(cbFormaPago, &QComboBox::activated, this, [this] { cbFormaPagoChange(); });
    SetFullWorkArea(true);
}

bool TdlgCbteCajaFF::valoresWritable() const { return !frmValores->ReadOnly(); }

void TdlgCbteCajaFF::GetCondVtaRequiredMsg(QString& Text) { Text = QStringLiteral("Debe seleccionar una Forma de Pago."); }

// Adds up SALDO over the pending vouchers, so balances of 100.50 and 49.50 give 150.00. A closed
// list counts as zero, which lets BeforeShow ask for the total before any fund has been chosen.
Currency TdlgCbteCajaFF::GetTotal() const
{
    TFBClientDataSet& pending = *MDC().tbCbteSaldosFF;
    return pending.Active() ? pending.SumField(QStringLiteral("SALDO")) : Currency();
}

// Prepares the module's datasets for a new voucher. The list and link taken here are given back in
// AfterShow, so the two methods must be changed together.
void TdlgCbteCajaFF::BeforeShow()
{
    using namespace CbteCajaFFUnit;
    TMDC& mdc = MDC();
    m_linesLink.Attach(*mdc.tbCbteDet, [this] { return DataSet(); });
    m_condVta->HoldList();
    mdc.tbCbte->Close();
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
    TdlgCustomCbteInt::BeforeShow();
    TFBClientDataSet& cbte = *DataSet();
    cbte.FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    memNota()->clear();
    m_condVta->ShowCondVta(GetCondVtaId());
    ClearFPValores();
    mdc.tbCbteLiqFF->Close();
    mdc.tbCbteLiqFF->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbteLiqFF->Open();
    // Closing the list drops the previous fund's vouchers, so GetTotal returns zero until
    // ctaFFChange opens it again.
    mdc.tbCbteSaldosFF->Close();
    // Cleared first because the block below is skipped for a current account voucher; otherwise
    // the cash action could keep the answer from an earlier showing.
    FEfvo = false;
    TTabSheet* totales = pcCbteFooter()->Pages().value(0);
    const bool onAccount = cbte.FieldByName(QStringLiteral("F_PAGO_ID"))->AsInteger() == CurrentAccount;
    totales->SetTabVisible(!onAccount);
    if (!onAccount) {
        // The panel is locked while it is being loaded; updateValoresReadOnly then sets the final
        // state from TieneValores.
        frmValores->SetReadOnly(true);
        frmValores->CtaDstID = GetCtaCajeroId();
        frmValores->OpenData(PrcID);
        frmValores->ImporteCbte = GetTotal();
        frmValores->BzoID = CbteDef->BzoID;
        frmValores->ID = EntidadID;
        frmValores->Titular = edEmpresa->text();
        frmValores->FecCbte = cbte.FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
        FEfvo = frmValores->HasValTipo(CashType);
    }
    updateValoresReadOnly();
    frmCtaFF->Clear();
    frmCtaFF->FocusEdit();
    BuildCbtePie();
}

void TdlgCbteCajaFF::updateValoresReadOnly() { frmValores->SetReadOnly(!TieneValores()); }

// Reloads the pending vouchers for the chosen fund and refreshes the total. The guard also covers
// a change reported while the voucher dataset is not open. The query is closed before its
// parameters change, so that Open fetches the rows of the new account.
void TdlgCbteCajaFF::ctaFFChange(TfrmPicker&, bool Found)
{
    using namespace CbteCajaFFUnit;
    if (!Found || !DataSet() || !DataSet()->Active())
        return;
    TFBClientDataSet& pending = *MDC().tbCbteSaldosFF;
    pending.Close();
    pending.Params().ParamByName(QStringLiteral("BZO_ID")).SetValue(ProviderObject);
    pending.Params().ParamByName(QStringLiteral("CTA_FONDO_FIJO_ID")).SetValue(frmCtaFF->CtaID());
    pending.Open();
    BuildCbtePie();
}

// Writes the new condition first and asks afterwards, because the test needs the payment form that
// goes with the new choice. The question appears only when that form is current account, takes no
// values, and some have already been entered.
void TdlgCbteCajaFF::cbFormaPagoChange()
{
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.Active())
        return;
    TField* condition = cbte.FieldByName(QStringLiteral("COND_VTA_ID"));
    // Kept before the write so that a refusal can restore both the field and the combo. Restoring
    // the combo doesn't run this handler again, because activated is emitted only for a choice
    // made by the user.
    const Variant previous = condition->Value();
    const Variant chosen = cbFormaPago->EditValue();
    if (!cbte.IsEditing())
        cbte.Edit();
    condition->SetValue(chosen);
    if (cbte.FieldByName(QStringLiteral("F_PAGO_ID"))->AsInteger() == CbteCajaFFUnit::CurrentAccount && !TieneValores()
        && !IsFPValoresEmpty()) {
        if (AskWarning(QStringLiteral("El comprobante no acepta valores para la forma de pago seleccionada.\r\r\n"
                                      "Si cambia de forma de pago se borrarán los Valores cargados.\r\r\n"
                                      "¿Desea continuar?"))
            == mrYes) {
            ClearFPValores();
        } else {
            condition->SetValue(previous);
            cbFormaPago->SetEditValue(previous);
        }
    }
    updateValoresReadOnly();
}

void TdlgCbteCajaFF::acDeleteExecute()
{
    if (RemoveFromSettlement(*MDC().tbCbteSaldosFF,
                             QStringLiteral("El comprobante seleccionado se quitará de la rendición.\r\n¿Desea continuar?")))
        BuildCbtePie();
}

// Passes the current total to the voucher. Call it after any change to the pending list, as
// ctaFFChange and acDeleteExecute do, or the footer keeps the old amount.
void TdlgCbteCajaFF::BuildCbtePie()
{
    SetSettlementTotal(*DataSet(), GetTotal());
}

// Rebuilds the settlement rows from the pending list, one for each distinct CBTE_ID.
void TdlgCbteCajaFF::buildLiquidacion()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& rows = *mdc.tbCbteLiqFF;
    TFBClientDataSet& pending = *mdc.tbCbteSaldosFF;
    // Starting from empty matters when confirming is tried again: a voucher removed in between
    // would otherwise keep its row, since the loop only adds.
    if (!rows.IsEmpty())
        rows.DeleteAll();
    if (!pending.Active())
        return;
    TClientDataSet cursor;
    // The clone shares the records but has its own position, so the grid's current row stays put
    // during the loop.
    cursor.CloneCursor(&pending, true);
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
        const auto from = [&cursor](const char* name) { return cursor.FieldByName(QString::fromLatin1(name)); };
        // A voucher already added is skipped, so ids 12, 15, 12 yield two rows.
        if (rows.Locate(QStringLiteral("CBTE_CANCEL_ID"), from("CBTE_ID")->AsInteger()))
            continue;
        rows.Append();
        const auto to = [&rows](const char* name) { return rows.FieldByName(QString::fromLatin1(name)); };
        to("CBTE_CANCEL_ID")->SetAsInteger(from("CBTE_ID")->AsInteger());
        // The same -1 that BeforeShow used to open tbCbte and tbCbteLiqFF, as the new voucher has
        // no id of its own yet.
        to("CBTE_ID")->SetAsInteger(-1);
        // Each voucher is settled in full: a balance of 150.00 goes into all three amounts, and
        // IMP_DTO and IMP_RGO stay at zero.
        to("SALDO_CBTE")->SetAsCurrency(from("SALDO")->AsCurrency());
        to("IMPORTE")->SetAsCurrency(from("SALDO")->AsCurrency());
        to("MONTO_IMPUT")->SetAsCurrency(from("SALDO")->AsCurrency());
        to("IMP_DTO")->SetAsCurrency(Currency());
        to("IMP_RGO")->SetAsCurrency(Currency());
        for (const char* name : {"BZO_ID", "ID", "CBTE_EST_ID"})
            to(name)->SetValue(from(name)->Value());
        to("CTA_ID")->SetValue(from("CTA_FONDO_FIJO_ID")->Value());
        to("USR_ID")->SetAsInteger(::UserSession().UsrID);
        rows.Post();
    }
}

void TdlgCbteCajaFF::writeCptoLine()
{
    TMDC& mdc = MDC();
    mdc.OpenArtCptoTotalByPrc(PrcID);
    // Closes the concept query on every way out, including an exception from SetCbteDetCpto.
    const auto close = qScopeGuard([&mdc] { mdc.CloseArtCptoTotal(); });
    SetCbteDetCpto(mdc, *mdc.tbArtCptoTotal, GetTotal());
}

void TdlgCbteCajaFF::CheckBeforeConfirm()
{
    if (frmCtaFF->CtaID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar la cuenta de Fondo Fijo."));
}

// Fills in everything the save needs, then hands over to the base class. The fund check comes
// first, so a missing account stops the process before any dataset is touched.
void TdlgCbteCajaFF::PostData()
{
    using namespace CbteCajaFFUnit;
    CheckBeforeConfirm();
    const int fund = frmCtaFF->CtaID();
    buildLiquidacion();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    if (const int condition = GetCondVtaId(); condition > 0)
        cbte.FieldByName(QStringLiteral("COND_VTA_ID"))->SetAsInteger(condition);
    // The fund is written as both the fixed fund and the voucher's own account, and CtaID is kept
    // in step with them.
    cbte.FieldByName(QStringLiteral("CTA_FONDO_FIJO_ID"))->SetAsInteger(fund);
    cbte.FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(fund);
    CtaID = fund;
    cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(Currency());
    writeCptoLine();
    BuildCbtePie();
    // Every value replenishes the fund.
    TMDC& mdc = MDC();
    TFBClientDataSet& values = *mdc.tbFPValores;
    // AddFPCta receives no row, so it is called once with the dataset standing on each value. With
    // no values the loop does nothing. A standard exception is raised again as a client error with
    // the same text.
    try {
        for (values.First(); !values.Eof(); values.Next())
            mdc.AddFPCta(fund, In, Normal);
    } catch (const std::exception& error) {
        RaiseCliError(QString::fromUtf8(error.what()));
    }
    StoreNota();
    TdlgCustomCbteInt::PostData();
}

// Saves the values and settlement rows before the base class applies its part. Printing comes
// last, so an exception from either step leaves nothing printed.
void TdlgCbteCajaFF::ApplyData(bool& Handled)
{
    Handled = true;
    SaveSettlementCbte(MDC().tbFPValores, *MDC().tbCbteLiqFF);
    TdlgCustomCbteInt::ApplyData(Handled);
    PrintSavedCbte(CbteID());
}

void TdlgCbteCajaFF::AfterShow()
{
    // Find may return null, in which case there are no datasets to close, but the panel, the list
    // and the link are still released.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbte->Close();
        mdc->tbCbteSaldosFF->Close();
        mdc->tbCbteLiqFF->Close();
    }
    frmValores->CloseData();
    m_condVta->ReleaseList();
    m_linesLink.Release();
    TdlgCustomCbteInt::AfterShow();
}

#include "moc_uCbteCajaFF.cpp"
