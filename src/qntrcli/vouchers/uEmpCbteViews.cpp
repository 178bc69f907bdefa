/*
 * Shows the vouchers a company handles on its own side: purchases, cash, stock, approvals, bank
 * and withholdings. Except for the cash voucher, which builds its own body on the plainer custom
 * viewer, they extend the client voucher viewer with extra header texts, lists and tabs.
 * Constructors create controls and bind datasets, FormCreate sets captions and hides tabs,
 * InitForm fills everything from the voucher in CbteID, and AfterShow closes the lists that were
 * opened. Only the cash viewer sends something back to the server, when a clerk confirms or annuls
 * a waiting voucher. ShowMovedAccount is shared with the petty-cash settlement viewer.
 */
#include "qntrcli/vouchers/uEmpCbteViews.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/CbteViewFields.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

namespace EmpCbteViewsUnit {

using namespace CbteViewFields;

// Cash vouchers waiting at their destination, and the action codes the
// server takes for them.
constexpr int WaitingAtDestination = 2;
// These are the server's codes, not positions in the combo box: the first choice, at index 0,
// sends 3, and the second sends 0. Confirmar does the translation.
constexpr int ConfirmAction = 3;
constexpr int AnnulAction = 0;
// Account movements: 1 brought money in, 2 took it out.
constexpr int IncomingMovement = 1;
// This and the next are voucher definition ids, compared with CbteDefID: the first brings up the
// two deposits in the stock viewer, the second hides the lines page of an approval.
constexpr int DepositTransfer = 71;
constexpr int ApprovalWithoutLines = 45;

} // namespace EmpCbteViewsUnit

// ---- provider vouchers

TdlgProvCbteView::TdlgProvCbteView(QWidget* owner) : TdlgCliCbteView(owner)
{
    using namespace EmpCbteViewsUnit;
    // A free text and not a bound field, because InitForm composes it from two columns, the
    // condition and the form of payment.
    edCondVta = AddHeaderText(QStringLiteral("Cond. Cpra :"), "edCondVta");
    AddHeaderField(QStringLiteral("Fondo Fijo : "), "CUENTA_FF");
    AddHeaderField(QStringLiteral("CAE : "), "CAE");
    // The label is looked up by the name AddHeaderField gave it, "lbHdr" plus the field name, so
    // the field must have been added first. InitForm writes through the pointer to switch the
    // caption between CAE and CAI.
    lbCAE = findChild<QLabel*>(QStringLiteral("lbHdrCAE"));
    AddHeaderField(QStringLiteral("Fec. Venc. CAE : "), "CAE_FEC_VENC");
    lbCAEFecVenc = findChild<QLabel*>(QStringLiteral("lbHdrCAE_FEC_VENC"));
    AddHeaderField(QStringLiteral("Fec. Imput.: "), "FEC_IMPUT");
    AddHeaderField(QStringLiteral("Fec. Ingr. : "), "FEC_INGRESO");
    edRegistroFiscal = AddHeaderText(QStringLiteral("Afecta IVA : "), "edRegistroFiscal");
    AddHeaderField(QStringLiteral("Nro. Ext.:"), "NRO_CBTE");
    tsDetalle->SetCaption(QStringLiteral("Conceptos"));
    tsImputaciones = AddRelatedTab(pcCbteDet, RelatedList::Imput, QStringLiteral("Imputaciones"));
}

void TdlgProvCbteView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Proveedor"));
    ShowRever = false;
    edDomFull->setVisible(false);
    SetTabCaptionNumbers(pcCbteDet, 1);
}

void TdlgProvCbteView::InitForm()
{
    using namespace EmpCbteViewsUnit;
    // Opens the header; the lookup of the process needs its CBTEDEF_ID.
    TdlgCliCbteView::InitForm();
    // Purchases of these processes show every footer row with its base.
    const int process = GetCbteService().GetCbteDefPrcId(integer(*tbCbte, "CBTEDEF_ID"));
    // The base class has already loaded the voucher without this flag, so it is loaded a second
    // time with the flag on. Setting MostrarImptos after OpenCbte would leave the footer as it
    // was.
    if (process == 60 || process == 61 || process == 16) {
        MostrarImptos = true;
        OpenCbte();
    }
    // Gives for instance "Contado [Efectivo] ".
    edCondVta->setText(QStringLiteral("%1 [%2] ").arg(text(*tbCbte, "COND_VTA"), text(*tbCbte, "FORMA_PAGO")));
    // Only an S reads as SI; an empty value shows NO, the same as an N.
    edRegistroFiscal->setText(text(*tbCbte, "REGISTRO_FISCAL") == u"S" ? QStringLiteral("SI") : QStringLiteral("NO"));
    // Only an N turns the captions to CAI. A voucher with nothing in CBTE_ELECTR keeps CAE, and
    // both captions are written each time because the previous voucher may have changed them.
    const bool printed = text(*tbCbte, "CBTE_ELECTR") == u"N";
    lbCAE->setText(printed ? QStringLiteral("CAI : ") : QStringLiteral("CAE : "));
    lbCAEFecVenc->setText(printed ? QStringLiteral("Fec. Venc. CAI : ") : QStringLiteral("Fec. Venc. CAE : "));
    // Hidden until the list has been read, so that a failure in OpenCbteImput doesn't leave the
    // tab of the previous voucher on show. It comes back only when this voucher has imputations.
    tsImputaciones->SetTabVisible(false);
    OpenCbteImput();
    tsImputaciones->SetTabVisible(!tbCbteImput->IsEmpty());
    UpdateDetailTabs();
}

void TdlgProvCbteView::AfterShow()
{
    tbCbteImput->Close();
    TdlgCliCbteView::AfterShow();
}

// ---- cash vouchers

TdlgCajaCbteView::TdlgCajaCbteView(QWidget* owner)
    : TdlgCustomCbteView(owner)
    , tbCbte_Val(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbte_Val")))
    , tbCbteCtas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteCtas")))
{
    BindCbteList(*tbCbte_Val, "prCbte_Val", {"CBTE_ID"});
    BindCbteList(*tbCbteCtas, "prCbteCtas", {"CBTE_ID"}, true);
    // The base viewer of this class isn't the client one, so the concept, accounts, action and
    // values are laid out here in a panel of their own.
    auto* body = new QWidget(ClientArea());
    body->setObjectName(QStringLiteral("pnlCaja"));
    auto* form = new QFormLayout(body);
    // Makes a captioned read-only box in the form and returns it for InitForm to fill. Captions
    // are decoded as UTF-8 so they may carry accents; object names are plain Latin-1.
    const auto field = [&](const char* caption, const char* name) {
        auto* edit = CreateComponent<TTextEdit>(QString::fromLatin1(name), body);
        edit->setReadOnly(true);
        form->addRow(QString::fromUtf8(caption), edit);
        return edit;
    };
    edConcepto = field("Concepto :", "edConcepto");
    edCtaOrigen = field("Cta. Origen :", "edCtaOrigen");
    edCtaDestino = field("Cta. Dest. :", "edCtaDestino");
    pnlAccion = new QWidget(body);
    auto* action = new QHBoxLayout(pnlAccion);
    action->setContentsMargins(0, 0, 0, 0);
    action->addWidget(new QLabel(QStringLiteral("Acción :"), pnlAccion));
    cbAccion = new QComboBox(pnlAccion);
    cbAccion->setObjectName(QStringLiteral("cbAccion"));
    // The order is part of the logic: Confirmar takes index 0 as confirm and the other as annul.
    cbAccion->addItems({QStringLiteral("Confirmar"), QStringLiteral("Anular")});
    action->addWidget(cbAccion, 1);
    form->addRow(pnlAccion);
    GridTableView* values = AddGrid(body, tbCbte_Val, QStringLiteral("Cbte_Val"),
                                    {{"VAL_ID", "ValID"}, {"Valor", "Valor"}, {"IMPORTE", "Importe"},
                                     {"VAL_ESTADO", "Estado"}});
    WireGridMouse(*values, [this] {
        if (tbCbte_Val->Active() && !tbCbte_Val->IsEmpty())
            ShowValorFromDataSet(*tbCbte_Val);
    });
    form->addRow(values);
    // The panel goes in as the second item of the client area and takes the spare height. The cast
    // gives null when the area has another kind of layout, and then nothing is inserted.
    if (auto* layout = qobject_cast<QVBoxLayout*>(ClientArea()->layout()))
        layout->insertWidget(1, body, 1);
    AddRelatedTab(pcCbtePie, RelatedList::Org, QStringLiteral("Genera a"));
    // Accepting the dialog runs the action first; Confirmar sets the modal result itself, and only
    // after the server call has gone through.
    acOk()->SetOnExecute([this](TAction&) { Confirmar(); });
}

void TdlgCajaCbteView::FormCreate()
{
    TdlgCustomCbteView::FormCreate();
    SetShowCuenta(false);
}

void TdlgCajaCbteView::InitForm()
{
    using namespace EmpCbteViewsUnit;
    TdlgCustomCbteView::InitForm();
    // The lines aren't shown as a list here; they are opened to take the concept from the current
    // one, and a voucher without lines leaves it blank.
    OpenCbteDet();
    edConcepto->setText(tbCbteDet->IsEmpty() ? QString() : text(*tbCbteDet, "DESCRIPCION"));
    reopen(*tbCbte_Val, "CBTE_ID", CbteID);
    reopen(*tbCbteCtas, "CBTE_ID", CbteID);
    // Cleared before the movements are read, so that a voucher with a movement on one side only
    // doesn't keep the other account of the voucher before it. An id of 0 therefore means that no
    // movement was found for that side.
    CtaOrgID = CtaDstID = 0;
    for (tbCbteCtas->First(); !tbCbteCtas->Eof(); tbCbteCtas->Next()) {
        // Operation 1 fills the destination, and whatever other value appears counts as the
        // origin. An operation 1 on account 12 and an operation 2 on account 7 give CtaDstID = 12
        // and CtaOrgID = 7. If a side has several movements, the last one read stays.
        const bool incoming = integer(*tbCbteCtas, "CTAMOV_OPER_ID") == IncomingMovement;
        (incoming ? CtaDstID : CtaOrgID) = integer(*tbCbteCtas, "CTA_ID");
        (incoming ? edCtaDestino : edCtaOrigen)->setText(text(*tbCbteCtas, "CUENTA"));
    }
    // Only a voucher in state 2 can be answered: it shows the action, starting on "Confirmar", and
    // lifts the view-only mode. In other states the same dialog just displays the voucher.
    const bool waiting = GetCbteEstId() == WaitingAtDestination;
    pnlAccion->setVisible(waiting);
    cbAccion->setCurrentIndex(0);
    SetViewOnly(!waiting);
}

void TdlgCajaCbteView::BeforeShow() { TdlgCustomCbteView::BeforeShow(); }

void TdlgCajaCbteView::Confirmar()
{
    using namespace EmpCbteViewsUnit;
    // The OK action leads here whatever the state, so a voucher that isn't waiting sends nothing
    // to the server.
    if (GetCbteEstId() != WaitingAtDestination)
        return;
    const int action = cbAccion->currentIndex() == 0 ? ConfirmAction : AnnulAction;
    // A refusal (no permission, another clerk answered first) keeps the
    // viewer open with the clerk's choice.
    TCustomDM::Find<TMDC>()->ConfirmCbteCaja(CbteID, action, CtaDstID);
    // Reached only when ConfirmCbteCaja returns normally; an exception skips it and the dialog
    // stays open.
    SetModalResult(mrOk);
}

// Closes the lists InitForm opened, including the lines that were read for the concept.
void TdlgCajaCbteView::AfterShow()
{
    tbCbte_Val->Close();
    tbCbteCtas->Close();
    tbCbteDet->Close();
    TdlgCustomCbteView::AfterShow();
}

// ---- stock vouchers

TdlgStockCbteView::TdlgStockCbteView(QWidget* owner) : TdlgCliCbteView(owner)
{
    pnlDepositos = new QWidget(ClientArea());
    pnlDepositos->setObjectName(QStringLiteral("pnlDepositos"));
    auto* form = new QFormLayout(pnlDepositos);
    edDepOrigen = CreateComponent<TTextEdit>(QStringLiteral("edDepOrigen"), pnlDepositos);
    edDepDestino = CreateComponent<TTextEdit>(QStringLiteral("edDepDestino"), pnlDepositos);
    edDepOrigen->setReadOnly(true);
    edDepDestino->setReadOnly(true);
    form->addRow(QStringLiteral("Depósito origen :"), edDepOrigen);
    form->addRow(QStringLiteral("Depósito destino :"), edDepDestino);
    if (auto* layout = qobject_cast<QVBoxLayout*>(ClientArea()->layout()))
        layout->insertWidget(1, pnlDepositos);
    tsMovimientos = AddDetailPage(QStringLiteral("Movimientos"), tbStkMovCbte, QStringLiteral("StkMovCbte"),
                                  {{"FEC_MOV", "Fecha"}, {"DEP_DSCR", "Depósito"}, {"NRO_SERIE", "Nro. de Serie"},
                                   {"Ingresos", "Ingresos"}, {"Egresos", "Egresos"}, {"SALDO", "Saldo"}});
    // The movements belong to the current line, so they are read when their page is selected and
    // not along with the voucher. The signal can also arrive while no voucher is loaded, for
    // instance when tabs change during set-up, hence the check on tbCbte.
    connect(pcCbteDet, &QTabWidget::currentChanged, this, [this](int Index) {
        if (pcCbteDet->widget(Index) == tsMovimientos && tbCbte->Active())
            openLineMovements();
    });
}

void TdlgStockCbteView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    ShowRever = false;
    for (TTabSheet* page : {tsCbteOrg, tsCbteDst, tsCbteProc, tsCbteCancel})
        page->SetTabVisible(false);
    pnlDepositos->setVisible(false);
    tsDetalle->SetCaption(QStringLiteral("Artículos"));
    // Stock lines are about quantities here, so the amount column of the shared lines grid is
    // hidden.
    grdDetalle->SetColumnVisible(grdDetalle->ColumnByFieldName(QStringLiteral("IMPORTE")), false);
    // The viewer keeps its size on any screen: the lines share its width so
    // the quantities and amounts stay in sight.
    grdDetalle->SetColumnAutoWidth(true);
}

// The movements of the current line.
void TdlgStockCbteView::openLineMovements()
{
    // The voucher is always a parameter, and the line is an extra condition added only when there
    // is a current line. Without one, the query returns the movements of the whole voucher. The
    // old condition must go first, or it would be combined with that of the new line.
    tbStkMovCbte->Close();
    tbStkMovCbte->ClearConditions();
    tbStkMovCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    if (tbCbteDet->Active() && !tbCbteDet->IsEmpty())
        tbStkMovCbte->AddCondition(QStringLiteral("STOCK_MOV.CBTEDET_ID"),
                                   EmpCbteViewsUnit::integer(*tbCbteDet, "CBTEDET_ID"), coEqual, true);
    tbStkMovCbte->Open();
}

void TdlgStockCbteView::InitForm()
{
    using namespace EmpCbteViewsUnit;
    TdlgCliCbteView::InitForm();
    // CbteDef() may be null; the voucher is then treated as no transfer and the deposits stay
    // hidden.
    const bool transfer = CbteDef() && CbteDef()->CbteDefID == DepositTransfer;
    pnlDepositos->setVisible(transfer);
    if (!transfer)
        return;
    // Reads the movements of the current line only; the two deposits of the transfer are taken
    // from them.
    openLineMovements();
    for (tbStkMovCbte->First(); !tbStkMovCbte->Eof(); tbStkMovCbte->Next()) {
        // The sign tells the side: -5 in deposit A and +5 in deposit B make A the origin and B the
        // destination. A quantity of zero falls to the destination, and a later row for the same
        // side replaces the earlier text.
        const TField* quantity = tbStkMovCbte->FieldByName(QStringLiteral("CANT_MOV"));
        (quantity->AsFloat() >= 0 ? edDepDestino : edDepOrigen)->setText(text(*tbStkMovCbte, "DEP_DSCR"));
    }
    // Needed only for the two names above; the movements page opens the list again when it is
    // selected.
    tbStkMovCbte->Close();
}

void TdlgStockCbteView::BeforeShow()
{
    TdlgCliCbteView::BeforeShow();
    SetBizObjCaption(QStringLiteral("Empresa :"));
}

// ---- approvals

TdlgEmpCbteAprobView::TdlgEmpCbteAprobView(QWidget* owner)
    : TdlgCliCbteView(owner), tbCbteProcA(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteProcA")))
{
    // Uses the provider prCbteOrg in a dataset of this viewer's own, so that the relation filter
    // set in openCovered applies to this list alone.
    BindCbteList(*tbCbteProcA, "prCbteOrg", {"CBTE_ID"});
    GridTableView* grid = nullptr;
    tsComprobantes = AddDetailPage(QStringLiteral("Comprobantes"), tbCbteProcA, QStringLiteral("CbteProcA"),
                                   {{"CBTE_ID", "CID"}, {"CBTE_DSCR", "Comprobante"}, {"CBTE_CLASIF", "Clasificación"},
                                    {"CBTE_ESTADO", "Estado"}, {"FEC_EMISION", "Fec. Emisión"},
                                    {"CBTE_PTOVTA", "Pto. Vta."}, {"CBTE_NRO", "Nro."}, {"CBTE_LETRA", "Letra"},
                                    {"IMPORTE", "Importe"}, {"RZ_SOC", "Razón Social"}},
                                   &grid);
    // Brings the covered vouchers in front of the lines; FormCreate also makes them the active
    // page.
    pcCbteDet->tabBar()->moveTab(tsComprobantes->PageIndex(), 0);
    WireGridMouse(*grid, [this] {
        if (!tbCbteProcA->Active() || tbCbteProcA->IsEmpty())
            return;
        ShowCbteFromDataSet(*tbCbteProcA);
        // Reads the list again after the covered voucher has been shown, so its state and amount
        // on screen are current.
        openCovered();
    });
}

void TdlgEmpCbteAprobView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Razón Soc. :"));
    ShowRever = false;
    pcCbteDet->SetActivePage(tsComprobantes);
}

// Shared by the first load, the refresh and the return from a covered voucher. As it runs several
// times on one dataset, the conditions are cleared before the filter on relation class 3 is added,
// or the filter would be repeated with each call.
void TdlgEmpCbteAprobView::openCovered()
{
    tbCbteProcA->Close();
    tbCbteProcA->ClearConditions();
    tbCbteProcA->AddCondition(QStringLiteral("CBTE_CBTE.CBTEREL_CLASIF_ID"), 3, coEqual, true);
    EmpCbteViewsUnit::reopen(*tbCbteProcA, "CBTE_ID", CbteID);
}

void TdlgEmpCbteAprobView::InitForm()
{
    TdlgCliCbteView::InitForm();
    openCovered();
    // Set both ways for each voucher, since one with lines may follow one without. With no
    // definition at hand the lines page is shown.
    tsDetalle->SetTabVisible(!(CbteDef() && CbteDef()->CbteDefID == EmpCbteViewsUnit::ApprovalWithoutLines));
    UpdateDetailTabs();
}

void TdlgEmpCbteAprobView::RefreshCbte()
{
    TdlgCliCbteView::RefreshCbte();
    // The base refresh doesn't know this viewer's own list, so it is reloaded here.
    openCovered();
}

void TdlgEmpCbteAprobView::AfterShow()
{
    tbCbteProcA->Close();
    TdlgCliCbteView::AfterShow();
}

// ---- bank vouchers

TdlgBcoCbteView::TdlgBcoCbteView(QWidget* owner) : TdlgCliCbteView(owner) {}

void TdlgBcoCbteView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Banco :"));
    ShowRever = false;
}

void TdlgBcoCbteView::InitForm()
{
    using namespace EmpCbteViewsUnit;
    TdlgCliCbteView::InitForm();
    // Without a definition the type is 0, which matches neither 8 nor 9, so the account is left as
    // the base class set it.
    const int type = CbteDef() ? CbteDef()->CbteTipoID : 0;
    if (type != 8 && type != 9)
        return;
    // Label and box appear or vanish together, depending on whether the description found for the
    // voucher's owner and id is empty.
    const QString account = GetCbteService().GetBzoCtaDscr(integer(*tbCbte, "BZO_ID"), integer(*tbCbte, "ID"), CbteID);
    lbCuenta->setVisible(!account.isEmpty());
    edCuenta->setVisible(!account.isEmpty());
    edCuenta->setText(account);
}

// ---- the company's cash movements

void ShowMovedAccount(TdlgCustomCbteView& Viewer, TFBClientDataSet& CbteCtas)
{
    using namespace EmpCbteViewsUnit;
    // The dataset belongs to the caller and must already be bound with a CBTE_ID parameter. Only
    // the first row counts, so a voucher with several accounts shows one; with no rows, label and
    // box are hidden. The text is copied out before the list is closed.
    reopen(CbteCtas, "CBTE_ID", Viewer.CbteID);
    const QString account = CbteCtas.IsEmpty() ? QString() : text(CbteCtas, "CUENTA");
    CbteCtas.Close();
    Viewer.lbCuenta->setVisible(!account.isEmpty());
    Viewer.edCuenta->setVisible(!account.isEmpty());
    Viewer.edCuenta->setText(account);
}

TdlgEmpCbteCajaView::TdlgEmpCbteCajaView(QWidget* owner)
    : TdlgCliCbteView(owner), tbCbteCtas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteCtas")))
{
    BindCbteList(*tbCbteCtas, "prCbteCtas", {"CBTE_ID"}, true);
    tsDetalle->SetCaption(QStringLiteral("Conceptos"));
}

void TdlgEmpCbteCajaView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Empresa :"));
    // Turns the account on in general; for each voucher ShowMovedAccount then hides it again if
    // there is no account to show.
    SetShowCuenta(true);
    ShowRever = false;
    for (TTabSheet* page : {tsCbteOrg, tsCbteDst, tsCbteProc, tsCbteCancel})
        page->SetTabVisible(false);
}

void TdlgEmpCbteCajaView::InitForm()
{
    TdlgCliCbteView::InitForm();
    ShowMovedAccount(*this, *tbCbteCtas);
}

void TdlgEmpCbteCajaView::BeforeShow()
{
    TdlgCliCbteView::BeforeShow();
    // Checked after the base class has prepared the voucher, so the footer opens on the values
    // only when their tab is there to be selected.
    if (tsValores->TabVisible())
        pcCbtePie->SetActivePage(tsValores);
}

void TdlgEmpCbteCajaView::AfterShow()
{
    tbCbteCtas->Close();
    TdlgCliCbteView::AfterShow();
}

// ---- withholding vouchers

TdlgEmpCbteRetView::TdlgEmpCbteRetView(QWidget* owner)
    : TdlgCliCbteView(owner), tbCbteRet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteRet")))
{
    using namespace EmpCbteViewsUnit;
    // The list is keyed by CBTE_RET_ID, the withholding voucher on show. CBTE_ORG_ID in its rows
    // is the voucher the withholding was made on, and that is the one the grid opens.
    BindCbteList(*tbCbteRet, "prCbteRet", {"CBTE_RET_ID"});
    DataModuleFields::addFields(
        *tbCbteRet,
        {{"CBTE_RETENCION_ID", ftInteger}, {"CBTE_ID", ftInteger},          {"CBTE_ORG_ID", ftInteger},
         {"CBTE_RET_ID", ftInteger},       {"BZO_ID", ftSmallint},          {"ID", ftInteger},
         {"RZ_SOC", ftString, 170},        {"CUIT", ftString, 11},          {"RET_ID", ftSmallint},
         {"BASE_IMPONIBLE", ftBCD},        {"ALICUOTA", ftBCD},             {"IMPORTE_CALC", ftBCD},
         {"IMPORTE_RET", ftBCD},           {"NOTA", ftString, 250},         {"CBTEDEF_ID", ftSmallint},
         {"CBTETIPO_ID", ftSmallint},      {"CBTECLASIF_ID", ftSmallint},   {"OBJ_NAME", ftString, 50},
         {"CBTE_DSCR", ftString, 50},      {"CBTE_CLASIF", ftString, 50},   {"CBTE_PTOVTA", ftSmallint},
         {"CBTE_NRO", ftInteger},          {"CBTE_LETRA", ftString, 1},
         {"CbteOrgDscr", ftString, 200, fkCalculated}});
    formatAmounts(*tbCbteRet);
    // For class 1 the text reads like "Factura [3-125-A]"; another class is named after a dash, as
    // in "Factura - Especial [3-125-A]". The bracketed number is built first, as both forms share
    // it.
    tbCbteRet->OnCalcFields = [](TClientDataSet& Row) {
        const QString number = QStringLiteral("[%1-%2-%3]").arg(text(Row, "CBTE_PTOVTA"), text(Row, "CBTE_NRO"),
                                                              text(Row, "CBTE_LETRA"));
        Row.FieldByName(QStringLiteral("CbteOrgDscr"))
            ->SetAsString(integer(Row, "CBTECLASIF_ID") == 1
                              ? QStringLiteral("%1 %2").arg(text(Row, "CBTE_DSCR"), number)
                              : QStringLiteral("%1 - %2 %3").arg(text(Row, "CBTE_DSCR"), text(Row, "CBTE_CLASIF"), number));
    };
    GridTableView* grid = nullptr;
    tsRetenciones = AddDetailPage(QStringLiteral("Retenciones"), tbCbteRet, QStringLiteral("CbteRet"),
                                  {{"CBTE_ORG_ID", "CID"}, {"CbteOrgDscr", "Comprobante origen"},
                                   {"RZ_SOC", "Razón Social"}, {"CUIT", "CUIT"}, {"BASE_IMPONIBLE", "Base Imponible"},
                                   {"ALICUOTA", "Alícuota"}, {"IMPORTE_CALC", "Importe Calc."},
                                   {"IMPORTE_RET", "Importe retención"}, {"NOTA", "Nota"}},
                                  &grid);
    WireGridMouse(*grid, [this] {
        using namespace EmpCbteViewsUnit;
        if (tbCbteRet->Active() && !tbCbteRet->IsEmpty())
            ShowCbte(integer(*tbCbteRet, "CBTE_ORG_ID"), integer(*tbCbteRet, "BZO_ID"),
                     integer(*tbCbteRet, "CBTETIPO_ID"), integer(*tbCbteRet, "CBTEDEF_ID"));
    });
}

void TdlgEmpCbteRetView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Razón Soc.:"));
    ShowRever = false;
    tsDetalle->SetTabVisible(false);
    // tsCbteDst is the related list that stays, and it becomes the footer's active page below.
    for (TTabSheet* page : {tsCbteOrg, tsCbteProc, tsCbteCancel})
        page->SetTabVisible(false);
    pcCbteDet->SetActivePage(tsRetenciones);
    pcCbtePie->SetActivePage(tsCbteDst);
}

// Loads the withholdings and then the related list behind the footer's tab. InitForm and
// RefreshCbte both go through here, so the two lists always refer to the same voucher.
void TdlgEmpCbteRetView::openWithholdings()
{
    EmpCbteViewsUnit::keyed(*tbCbteRet, "CBTE_RET_ID", CbteID).Open();
    OpenCbteDst();
}

void TdlgEmpCbteRetView::InitForm()
{
    TdlgCliCbteView::InitForm();
    openWithholdings();
    // Follows the loading, so the tabs are brought up to date with the withholdings already in
    // place.
    UpdateDetailTabs();
}

void TdlgEmpCbteRetView::RefreshCbte()
{
    TdlgCliCbteView::RefreshCbte();
    openWithholdings();
}

void TdlgEmpCbteRetView::AfterShow()
{
    tbCbteRet->Close();
    TdlgCliCbteView::AfterShow();
}

// Must run before one of these vouchers is asked for by name. The keys repeat the class names as
// text, so a new viewer needs an entry here as well as its class.
void RegisterEmpCbteViews()
{
    RegisterCbteView(QStringLiteral("TdlgProvCbteView"), [](int CbteId) { Execute<TdlgProvCbteView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCajaCbteView"), [](int CbteId) { Execute<TdlgCajaCbteView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgStockCbteView"), [](int CbteId) { Execute<TdlgStockCbteView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgEmpCbteAprobView"),
                     [](int CbteId) { Execute<TdlgEmpCbteAprobView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgBcoCbteView"), [](int CbteId) { Execute<TdlgBcoCbteView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgEmpCbteCajaView"), [](int CbteId) { Execute<TdlgEmpCbteCajaView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgEmpCbteRetView"), [](int CbteId) { Execute<TdlgEmpCbteRetView>({CbteId}); });
}
