/*
 * Derives a dialog for each special kind of client voucher from TdlgCliCbteView, adding lists and
 * pages and choosing which inherited tabs stay visible. Constructors build the widgets and bind
 * the datasets; FormCreate adjusts tabs and flags after the base call; InitForm or BeforeShow
 * loads the rows for CbteID, and AfterShow closes the lists where a dialog overrides it. Pages may
 * be shown or hidden while loading, so UpdateDetailTabs comes after that. RegisterCliCbteViews
 * finally ties each dialog to a name under which it can be opened by voucher id.
 */
#include "qntrcli/vouchers/uCliCbteViews.h"

#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uBaseDialog.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/vouchers/CbteViewFields.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

namespace CliCbteViewsUnit {

using namespace CbteViewFields;

using DataModuleFields::FieldSpec;

// "%s %s-%s-%s" of the description and the number.
QString voucherNumber(const TClientDataSet& Row)
{
    // The four texts are passed to a single arg() call, which substitutes them in one pass, so a
    // percent sign and digit inside a description is not taken for a placeholder. The texts
    // "Factura", "3", "1250" and "A" give "Factura 3-1250-A".
    return QStringLiteral("%1 %2-%3-%4")
        .arg(text(Row, "CBTE_DSCR"), text(Row, "CBTE_PTOVTA"), text(Row, "CBTE_NRO"), text(Row, "CBTE_LETRA"));
}

// CbteTipoDscr is the one calculated field: the OnCalcFields handler of tbCbtesRevertidos fills it
// with voucherNumber. Its size of 200 leaves ample room for the 50 characters of CBTE_DSCR plus
// the number.
const FieldSpec RevertidosFields[] = {
    {"CBTEIMPUT_ID", ftInteger},   {"CBTE_ID", ftInteger},        {"CBTE_CANCEL_ID", ftInteger},
    {"SALDO", ftBCD},              {"IMP_RGO", ftBCD},            {"IMP_DTO", ftBCD},
    {"MONTO_IMPUT", ftBCD},        {"BZO_ID", ftSmallint},        {"CBTETIPO_ID", ftSmallint},
    {"CBTEDEF_ID", ftSmallint},    {"CBTE_DSCR", ftString, 50},   {"CBTE_CLASIF", ftString, 50},
    {"CBTE_EST_ID", ftSmallint},   {"CBTE_ESTADO", ftString, 30}, {"CBTE_PTOVTA", ftSmallint},
    {"CBTE_NRO", ftInteger},       {"CBTE_LETRA", ftString, 1},   {"NRO_CBTE", ftString, 20},
    {"FEC_EMISION", ftDate},       {"FEC_IMPUT", ftDate},         {"FEC_VENC", ftDate},
    {"CBTECLASIF_ID", ftSmallint}, {"IMPORTE", ftBCD},
    {"CbteTipoDscr", ftString, 200, fkCalculated},
};

// Subtotal is calculated on the client from the three IMP_ amounts, so these have to stay in the
// list even if a grid stops showing them.
const FieldSpec RetencFields[] = {
    {"CBTE_REL_ID", ftInteger},   {"BZO_ID", ftSmallint},        {"CBTETIPO_ID", ftSmallint},
    {"CBTEDEF_ID", ftSmallint},   {"CBTE_DSCR", ftString, 50},   {"CBTE_CLASIF", ftString, 50},
    {"IMP_CBTE", ftBCD},          {"IMP_REFINANC", ftBCD},       {"IMP_RETENC", ftBCD},
    {"CBTE_EST_ID", ftSmallint},  {"CBTE_ESTADO", ftString, 30}, {"CBTE_PTOVTA", ftSmallint},
    {"CBTE_NRO", ftInteger},      {"CBTE_LETRA", ftString, 1},   {"FEC_EMISION", ftDate},
    {"FEC_IMPUT", ftDate},        {"FEC_VENC", ftDate},
    {"Subtotal", ftCurrency, 0, fkCalculated},
};

// FactNum is calculated from CBTE_PTOVTA, CBTE_NRO and CBTE_LETRA, and becomes the text of the
// link that opens the voucher in CLI_FACT_ID.
const FieldSpec LegFields[] = {
    {"CBTE_LEGAL_ID", ftInteger},  {"CBTE_ID", ftInteger},          {"COD_PCIA", ftString, 5},
    {"COD_DELEG", ftString, 5},    {"LEG_NRO", ftString, 20},       {"LEG_SERIE", ftString, 10},
    {"DOC_NRO", ftString, 20},     {"DOC_SERIE", ftString, 10},     {"NRO_MATRICULA", ftString, 20},
    {"NRO_REGISTRO", ftString, 20}, {"TIPO_ACTO", ftString, 100},   {"DEPARTAMENTO", ftString, 50},
    {"PLAN_NOMBRE", ftString, 50}, {"REP_SYS_ID", ftInteger},       {"RZ_SOC_TIT", ftString, 170},
    {"HASH_ID", ftString, 100},    {"FEC_ENVIO", ftDateTime},       {"FEC_ANUL", ftDateTime},
    {"CLI_FACT_ID", ftInteger},    {"CBTE_PTOVTA", ftSmallint},     {"CBTE_NRO", ftInteger},
    {"CBTE_LETRA", ftString, 1},   {"REP_SYS", ftString, 100},
    {"FactNum", ftString, 30, fkCalculated},
};

} // namespace CliCbteViewsUnit

// ---- managed client vouchers

TdlgCliCbteGestView::TdlgCliCbteGestView(QWidget* owner) : TdlgCliCbteView(owner)
{
    // The inherited lines page is reused under another caption; its grid and dataset stay the
    // same.
    tsDetalle->SetCaption(QStringLiteral("Conceptos"));
    pnlDepOrg = new QWidget(tsDetalle);
    pnlDepOrg->setObjectName(QStringLiteral("pnlDepOrg"));
    auto* deposit = new QHBoxLayout(pnlDepOrg);
    deposit->addWidget(new QLabel(QStringLiteral("Depósito origen :"), pnlDepOrg));
    edDepOrg = CreateComponent<TTextEdit>(QStringLiteral("edDepOrg"), pnlDepOrg);
    edDepOrg->setReadOnly(true);
    deposit->addWidget(edDepOrg, 1);
    // Position 0 puts the deposit row above the grid that AddDetailPage has already placed in this
    // layout.
    if (auto* lines = qobject_cast<QVBoxLayout*>(tsDetalle->layout()))
        lines->insertWidget(0, pnlDepOrg);
    // New pages are appended, so the order is now lines, reversions, imputations. Moving tab 1 to
    // position 2 swaps the last two.
    tsImputaciones = AddRelatedTab(pcCbteDet, RelatedList::Imput, QStringLiteral("Imputaciones"));
    // Reversions after the imputations, then the stock movements.
    pcCbteDet->tabBar()->moveTab(tsReversiones->PageIndex(), tsImputaciones->PageIndex());
    // Added after the move, so this page takes the last place and does not disturb the indexes
    // used there.
    tsMovimientos = AddDetailPage(QStringLiteral("Movimientos"), tbStkMovCbte, QStringLiteral("Movimientos"),
                                  {{"COD_ART", "Cód."}, {"DESCRIPCION", "Descripción"}, {"FEC_MOV", "Fecha"},
                                   {"DEP_DSCR", "Depósito"}, {"NRO_SERIE", "Nro. de Serie"}, {"Ingresos", "Ingresos"},
                                   {"Egresos", "Egresos"}, {"SALDO", "Saldo"}});
}

void TdlgCliCbteGestView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    // This dialog opens the reversions in its own InitForm; with the flag left on, the base
    // InitForm would query them a first time.
    ShowRever = false;
    pnlDepOrg->setVisible(false);
}

// The base call loads the lines, then the three optional lists are opened and each page is shown
// only if its list has rows. Choosing the active page and updating the tab headers come after
// that, since both depend on which pages are visible.
void TdlgCliCbteGestView::InitForm()
{
    TdlgCliCbteView::InitForm();
    for (TTabSheet* page : {tsImputaciones, tsReversiones, tsMovimientos})
        page->SetTabVisible(false);
    OpenCbteImput();
    OpenCbteRever();
    OpenStkMovCbte();
    tsImputaciones->SetTabVisible(!tbCbteImput->IsEmpty());
    tsReversiones->SetTabVisible(!tbCbteRever->IsEmpty());
    tsMovimientos->SetTabVisible(!tbStkMovCbte->IsEmpty());
    // Imputations come first when there are some; otherwise the dialog starts on the lines, a page
    // that is not hidden here.
    pcCbteDet->SetActivePage(tsImputaciones->TabVisible() ? tsImputaciones : tsDetalle);
    UpdateDetailTabs();
    // Without a definition the type becomes 0, which matches neither case. Only types 1 and 18
    // look up the origin deposit, and the panel appears only if a description comes back; for
    // other types it is left as it was, hidden by FormCreate.
    const int type = CbteDef() ? CbteDef()->CbteTipoID : 0;
    if (type == 1 || type == 18) {
        const QString deposit = TCustomDM::Find<TMDA>()->GetCbteDepOrgDscr(CbteID);
        edDepOrg->setText(deposit);
        pnlDepOrg->setVisible(!deposit.isEmpty());
    }
}

// Page visibility stays as InitForm decided it, so the imputations are reread only if they had
// rows then.
void TdlgCliCbteGestView::RefreshCbte()
{
    TdlgCliCbteView::RefreshCbte();
    if (tsImputaciones->TabVisible())
        OpenCbteImput();
}

// TdlgCliCbteView::AfterShow does not close these two lists, so the dialog that opened them does.
void TdlgCliCbteGestView::AfterShow()
{
    tbCbteImput->Close();
    tbStkMovCbte->Close();
    TdlgCliCbteView::AfterShow();
}

// ---- reversal vouchers

TdlgCliCbteReverView::TdlgCliCbteReverView(QWidget* owner)
    : TdlgCliCbteView(owner), tbCbtesRevertidos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesRevertidos")))
{
    using namespace CliCbteViewsUnit;
    BindCbteList(*tbCbtesRevertidos, "prCbtesRevertidos", {"CBTE_ID"});
    // The fields are declared before the grid is built, because its columns refer to them by name.
    DataModuleFields::addFields(*tbCbtesRevertidos, RevertidosFields);
    formatAmounts(*tbCbtesRevertidos);
    // Works only on the row it is given and captures nothing, so it does not depend on the dialog
    // or on the list's current position.
    tbCbtesRevertidos->OnCalcFields = [](TClientDataSet& Row) {
        Row.FieldByName(QStringLiteral("CbteTipoDscr"))->SetAsString(voucherNumber(Row));
    };
    GridTableView* grid = nullptr;
    tsRevertidos = AddDetailPage(QStringLiteral("Reversiones"), tbCbtesRevertidos, QStringLiteral("CbtesRevertidos"),
                                 {{"CBTE_CANCEL_ID", "CID"}, {"CBTE_DSCR", "Comprobante"},
                                  {"CBTE_CLASIF", "Clasificación"}, {"FEC_EMISION", "Fec. Emisión"},
                                  {"FEC_IMPUT", "Fec. Imput."}, {"FEC_VENC", "Fec. Venc."},
                                  {"CBTE_PTOVTA", "Pto. Vta."}, {"CBTE_NRO", "Número"}, {"CBTE_LETRA", "Letra"},
                                  {"MONTO_IMPUT", "Monto Imput."}, {"CBTE_ESTADO", "Estado"}},
                                 &grid);
    // Opens the voucher in CBTE_CANCEL_ID, the id shown in the grid's first column, and not the
    // one in CBTE_ID. Business, type and definition come from the same row. The list is not reread
    // afterwards.
    WireGridMouse(*grid, [this] {
        if (tbCbtesRevertidos->Active() && !tbCbtesRevertidos->IsEmpty())
            ShowCbte(integer(*tbCbtesRevertidos, "CBTE_CANCEL_ID"), integer(*tbCbtesRevertidos, "BZO_ID"),
                     integer(*tbCbtesRevertidos, "CBTETIPO_ID"), integer(*tbCbtesRevertidos, "CBTEDEF_ID"));
    });
}

void TdlgCliCbteReverView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    // This turns off the inherited reversions page, which the base InitForm then leaves hidden.
    // The page with the same caption that remains is tsRevertidos, over a different list.
    ShowRever = false;
    for (TTabSheet* page : {tsCbteOrg, tsCbteProc, tsCbteCancel})
        page->SetTabVisible(false);
    pcCbteDet->SetActivePage(tsDetalle);
}

// InitForm and RefreshCbte both load through here, so the list is keyed by the current CbteID in
// either case.
void TdlgCliCbteReverView::OpenCbtesRevertidos() { CliCbteViewsUnit::reopen(*tbCbtesRevertidos, "CBTE_ID", CbteID); }

void TdlgCliCbteReverView::InitForm()
{
    TdlgCliCbteView::InitForm();
    OpenCbtesRevertidos();
    // The reversions page is not hidden when its list is empty. Together with the lines that makes
    // two visible pages, so the tab headers appear.
    UpdateDetailTabs();
}

void TdlgCliCbteReverView::RefreshCbte()
{
    TdlgCliCbteView::RefreshCbte();
    OpenCbtesRevertidos();
}

// The dialog's own list is closed before the base class closes the inherited ones.
void TdlgCliCbteReverView::AfterShow()
{
    tbCbtesRevertidos->Close();
    TdlgCliCbteView::AfterShow();
}

// ---- vouchers with values

TdlgCliCbteValView::TdlgCliCbteValView(QWidget* owner)
    : TdlgCliCbteView(owner), tbCbte_Val(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbte_Val")))
{
    BindCbteList(*tbCbte_Val, "prCbte_Val", {"CBTE_ID"});
    tsCbteValores = AddDetailPage(QStringLiteral("Valores"), tbCbte_Val, QStringLiteral("Cbte_Val"),
                                  {{"VAL_TIPO", "Tipo Valor"}, {"Valor", "Valor"}, {"FECHA", "Fecha"},
                                   {"IMPORTE", "Importe"}, {"VAL_ESTADO", "Estado"}},
                                  &grdCbteValores);
    // A closed or empty list has no current row to show, so the handler leaves early.
    // CbteValOpened comes last, as the hook for what has to follow once a value has been shown.
    WireGridMouse(*grdCbteValores, [this] {
        if (!tbCbte_Val->Active() || tbCbte_Val->IsEmpty())
            return;
        ShowValorFromDataSet(*tbCbte_Val);
        CbteValOpened();
    });
}

// ShowRever stays as the base set it, so this dialog can show the inherited reversions page beside
// the values.
void TdlgCliCbteValView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    tsWeb->SetTabVisible(false);
}

void TdlgCliCbteValView::InitForm()
{
    TdlgCliCbteView::InitForm();
    // The values are keyed by the voucher, so they are loaded here with CbteID, after the base
    // class has prepared the form.
    CliCbteViewsUnit::reopen(*tbCbte_Val, "CBTE_ID", CbteID);
    UpdateDetailTabs();
}

// Rereads the values along with the voucher. No page is shown or hidden here, so the tab headers
// need no update.
void TdlgCliCbteValView::RefreshCbte()
{
    TdlgCliCbteView::RefreshCbte();
    CliCbteViewsUnit::reopen(*tbCbte_Val, "CBTE_ID", CbteID);
}

void TdlgCliCbteValView::AfterShow()
{
    tbCbte_Val->Close();
    TdlgCliCbteView::AfterShow();
}

// ---- receipts

TdlgCliRecView::TdlgCliRecView(QWidget* owner)
    : TdlgCliCbteView(owner)
    , tbCbteImputDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteImputDet")))
    , tbCbteImputDetAll(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteImputDetAll")))
{
    // The two lists differ in their key: this one takes CBTEIMPUT_ID and holds the detail of a
    // single imputation, the next takes CBTE_ID and covers the whole receipt.
    BindCbteList(*tbCbteImputDet, "prCbteImputDet", {"CBTEIMPUT_ID"});
    BindCbteList(*tbCbteImputDetAll, "prCbteImpuDetAll", {"CBTE_ID"});
    // The final true binds the edit to the data source of edCodRzSoc, so NOM_FANTASIA is read from
    // there and not from the voucher header.
    edCobrador = AddHeaderField(QStringLiteral("Cobrador :"), "NOM_FANTASIA", true);
    tsDetalle->SetCaption(QStringLiteral("Conceptos"));
    tsImputaciones = AddRelatedTab(pcCbteDet, RelatedList::Imput, QStringLiteral("Imputaciones"));
    // A named initializer_list keeps its array alive until the constructor ends, so both pages can
    // be built from the same columns. It must not be stored for later use.
    const std::initializer_list<std::pair<const char*, const char*>> columns = {
        {"CODIGO", "Código"}, {"COD_ART", "Código"}, {"DESCRIPCION", "Descripción"}, {"CANT", "Cant."},
        {"IMPORTE", "Importe"}, {"SALDO", "Saldo"}, {"MONTO_IMPUT", "Monto Imput."}};
    tsImputDet = AddDetailPage(QStringLiteral("Detalle"), tbCbteImputDet, QStringLiteral("CbteImputDet"), columns);
    // This is the fifth page, at index 4. The lines page, still at index 0, therefore moves to
    // PageCount() - 1 = 4 below.
    tsImputDetAll = AddDetailPage(QStringLiteral("Conceptos imputados"), tbCbteImputDetAll,
                                  QStringLiteral("CbteImputDetAll"), columns);
    // The lines page goes last.
    pcCbteDet->tabBar()->moveTab(tsDetalle->PageIndex(), pcCbteDet->PageCount() - 1);
    // The detail depends on which imputation is current, so it is loaded when its page is entered.
    // Choosing another imputation and coming back reads the new one.
    connect(pcCbteDet, &QTabWidget::currentChanged, this, [this](int Index) {
        if (pcCbteDet->widget(Index) == tsImputDet)
            openImputDet();
    });
}

// Starts on the imputations; BeforeShow switches to the lines if the receipt turns out to have
// none.
void TdlgCliRecView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetShowCuenta(false);
    pcCbteDet->SetActivePage(tsImputaciones);
}

void TdlgCliRecView::openImputDet()
{
    // Without a current imputation there is no key to query with, and closing the list removes the
    // detail of one shown earlier.
    if (!tbCbteImput->Active() || tbCbteImput->IsEmpty()) {
        tbCbteImputDet->Close();
        return;
    }
    CliCbteViewsUnit::reopen(*tbCbteImputDet, "CBTEIMPUT_ID", CliCbteViewsUnit::integer(*tbCbteImput, "CBTEIMPUT_ID"));
}

// The imputations are opened first because two later steps need them: the choice of the starting
// page and the key for the detail list.
void TdlgCliRecView::BeforeShow()
{
    TdlgCliCbteView::BeforeShow();
    OpenCbteImput();
    tbCbteImputDetAll->Close();
    // Conditions kept from an earlier opening would go on narrowing the list, so they are dropped
    // while it is closed.
    tbCbteImputDetAll->ClearConditions();
    CliCbteViewsUnit::reopen(*tbCbteImputDetAll, "CBTE_ID", CbteID);
    if (tbCbteImput->IsEmpty())
        pcCbteDet->SetActivePage(tsDetalle);
    UpdateDetailTabs();
    // If the detail page is already in front, no tab change will occur to load it, so it is loaded
    // directly.
    if (pcCbteDet->ActivePage() == tsImputDet)
        openImputDet();
}

void TdlgCliRecView::AfterShow()
{
    // These three lists are not among those TdlgCliCbteView::AfterShow closes.
    for (TFBClientDataSet* list : {tbCbteImput, tbCbteImputDet, tbCbteImputDetAll})
        list->Close();
    TdlgCliCbteView::AfterShow();
}

// ---- client payment orders

TdlgCliOrdenDePagoView::TdlgCliOrdenDePagoView(QWidget* owner)
    : TdlgCliCbteView(owner), tbCbteRetenc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteRetenc")))
{
    using namespace CliCbteViewsUnit;
    BindCbteList(*tbCbteRetenc, "prCbteRetenc", {"CBTE_ID"});
    DataModuleFields::addFields(*tbCbteRetenc, RetencFields);
    formatAmounts(*tbCbteRetenc);
    // A null amount counts as zero, so a missing refinancing or withholding does not blank the
    // result. With IMP_CBTE 1000, IMP_REFINANC null and IMP_RETENC 150, Subtotal is 1000 - 0 - 150
    // = 850.
    tbCbteRetenc->OnCalcFields = [](TClientDataSet& Row) {
        const auto amount = [&](const char* name) {
            const TField* field = Row.FieldByName(QString::fromLatin1(name));
            return field->IsNull() ? Currency() : field->AsCurrency();
        };
        Row.FieldByName(QStringLiteral("Subtotal"))
            ->SetAsCurrency(amount("IMP_CBTE") - amount("IMP_REFINANC") - amount("IMP_RETENC"));
    };
    GridTableView* grid = nullptr;
    tsComprobantes = AddDetailPage(QStringLiteral("Comprobantes"), tbCbteRetenc, QStringLiteral("CbteRetenc"),
                                   {{"CBTE_REL_ID", "CID"}, {"CBTE_DSCR", "Comprobante"},
                                    {"CBTE_CLASIF", "Clasificación"}, {"IMP_CBTE", "Capital"},
                                    {"IMP_REFINANC", "Refinanciación"}, {"IMP_RETENC", "Retenciones"},
                                    {"Subtotal", "Subtotal"}, {"CBTE_ESTADO", "Estado"}, {"CBTE_PTOVTA", "Pto.Vta."},
                                    {"CBTE_NRO", "Nro."}, {"CBTE_LETRA", "Letra"}, {"FEC_EMISION", "Fec. Emisión"},
                                    {"FEC_IMPUT", "Fec. Imput."}, {"FEC_VENC", "Fec. Venc."}},
                                   &grid);
    // Moves the new page from index 2, behind the lines and the reversions, to the front.
    pcCbteDet->tabBar()->moveTab(tsComprobantes->PageIndex(), 0);
    // The ids are read from the current row before the list is reopened, since reopening replaces
    // the rows. The reread brings in what may have changed in the voucher shown.
    WireGridMouse(*grid, [this] {
        if (!tbCbteRetenc->Active() || tbCbteRetenc->IsEmpty())
            return;
        ShowCbte(integer(*tbCbteRetenc, "CBTE_REL_ID"), integer(*tbCbteRetenc, "BZO_ID"),
                 integer(*tbCbteRetenc, "CBTETIPO_ID"), integer(*tbCbteRetenc, "CBTEDEF_ID"));
        OpenCbteRetenc();
    });
}

// With ShowRever off the base InitForm does not query the reversions and keeps their page hidden,
// which leaves the vouchers and the lines as detail pages.
void TdlgCliOrdenDePagoView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    ShowRever = false;
    for (TTabSheet* page : {tsCbteDst, tsCbteCancel})
        page->SetTabVisible(false);
    pcCbteDet->SetActivePage(tsComprobantes);
}

// The withholdings' list is another subsystem's: until its server serves it
// the page stays empty.
void TdlgCliOrdenDePagoView::OpenCbteRetenc()
{
    // The old rows and conditions go first and the key is set while the list is closed, so Open
    // asks for the current voucher only. The grid's handler, InitForm and RefreshCbte all load
    // through here.
    tbCbteRetenc->Close();
    tbCbteRetenc->ClearConditions();
    tbCbteRetenc->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    tbCbteRetenc->Open();
}

// The vouchers page stays visible even when its list is empty, so the tab headers appear for it
// and the lines.
void TdlgCliOrdenDePagoView::InitForm()
{
    TdlgCliCbteView::InitForm();
    OpenCbteRetenc();
    UpdateDetailTabs();
}

void TdlgCliOrdenDePagoView::RefreshCbte()
{
    TdlgCliCbteView::RefreshCbte();
    OpenCbteRetenc();
}

void TdlgCliOrdenDePagoView::AfterShow()
{
    tbCbteRetenc->Close();
    TdlgCliCbteView::AfterShow();
}

// ---- deposit slips

TdlgCbteBoletasView::TdlgCbteBoletasView(QWidget* owner) : TdlgCliCbteView(owner)
{
    // Datos is left at false, so NRO_CBTE comes from the voucher header, through the data source
    // of edNumero.
    AddHeaderField(QStringLiteral("Nro. Boleta :"), "NRO_CBTE");
}

void TdlgCbteBoletasView::InitForm()
{
    TdlgCliCbteView::InitForm();
    // The caption follows the voucher's own BZO_ID: 1 gives "Cliente :" and 4 gives "Banco :".
    // Another value leaves the caption as it stands, which is "Cliente :" after FormCreate.
    const int bzo = CliCbteViewsUnit::integer(*tbCbte, "BZO_ID");
    if (bzo == 1)
        SetBizObjCaption(QStringLiteral("Cliente :"));
    else if (bzo == 4)
        SetBizObjCaption(QStringLiteral("Banco :"));
}

// ---- extraction slips

TdlgCliBoletaExtraccView::TdlgCliBoletaExtraccView(QWidget* owner) : TdlgCliCbteView(owner)
{
    // Appended behind the lines and the reversions, and not moved; FormCreate makes it the
    // starting page instead.
    tsImputaciones = AddRelatedTab(pcCbteDet, RelatedList::Imput, QStringLiteral("Imputaciones"));
}

void TdlgCliBoletaExtraccView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetShowCuenta(false);
    pcCbteDet->SetActivePage(tsImputaciones);
}

// The imputations page is not hidden when empty, so with the lines there are at least two pages
// and the tab headers show.
void TdlgCliBoletaExtraccView::BeforeShow()
{
    TdlgCliCbteView::BeforeShow();
    OpenCbteImput();
    UpdateDetailTabs();
}

// ---- legalisations

TdlgCliCbteLegView::TdlgCliCbteLegView(QWidget* owner)
    : TdlgCliCbteView(owner)
    , tbCbteLeg(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteLeg")))
    , tbFact(CreateComponent<TFBClientDataSet>(QStringLiteral("tbFact")))
{
    using namespace CliCbteViewsUnit;
    // Both lists take a CBTE_ID, but with different values: this one gets the voucher being
    // viewed, while tbFact gets the CLI_FACT_ID found in its row.
    BindCbteList(*tbCbteLeg, "prCbteLeg", {"CBTE_ID"});
    BindCbteList(*tbFact, "prCbte", {"CBTE_ID"});
    DataModuleFields::addFields(*tbCbteLeg, LegFields);
    // Joins the texts "1", "204" and "B" to "1-204-B". BeforeShow takes the result as the caption
    // of the invoice link.
    tbCbteLeg->OnCalcFields = [](TClientDataSet& Row) {
        Row.FieldByName(QStringLiteral("FactNum"))
            ->SetAsString(QStringLiteral("%1-%2-%3")
                              .arg(text(Row, "CBTE_PTOVTA"), text(Row, "CBTE_NRO"), text(Row, "CBTE_LETRA")));
    };
    auto* source = CreateComponent<TDataSource>(QStringLiteral("dsCbteLeg"));
    source->SetDataSet(tbCbteLeg);
    // Builds one read-only row of a form. The edits share one source, so opening tbCbteLeg fills
    // both pages at once. The object name comes from the field, as in "edLegHASH_ID", so a field
    // used twice would give two edits the same name.
    const auto bound = [&](QWidget* parent, QFormLayout* form, const char* caption, const char* field) {
        auto* edit = CreateComponent<TDBTextEdit>(QStringLiteral("edLeg") + QString::fromLatin1(field), parent);
        edit->setReadOnly(true);
        edit->DataBinding()->SetDataSource(source);
        edit->DataBinding()->SetDataField(QString::fromLatin1(field));
        form->addRow(QString::fromUtf8(caption), edit);
    };
    tsCFNA = new TTabSheet(pcCbtePie, QStringLiteral("CFNA"));
    tsCFNA->setObjectName(QStringLiteral("tsCFNA"));
    auto* cfna = new QFormLayout(tsCFNA);
    bound(tsCFNA, cfna, "Hash ID : ", "HASH_ID");
    bound(tsCFNA, cfna, "Fec. Envío : ", "FEC_ENVIO");
    bound(tsCFNA, cfna, "Fec. Anul :  ", "FEC_ANUL");

    tsLegalizacion = new TTabSheet(pcCbteDet, QStringLiteral("Legalización"));
    tsLegalizacion->setObjectName(QStringLiteral("tsLegalizacion"));
    auto* legal = new QFormLayout(tsLegalizacion);
    bound(tsLegalizacion, legal, "Tipo de Acto : ", "TIPO_ACTO");
    bound(tsLegalizacion, legal, "Formato : ", "REP_SYS");
    // A row added with a single widget spans both columns of the form, which makes it a heading
    // for the rows that follow.
    legal->addRow(new QLabel(QStringLiteral(" Escribano "), tsLegalizacion));
    bound(tsLegalizacion, legal, "Nº Matrícula :", "NRO_MATRICULA");
    bound(tsLegalizacion, legal, "Nº Registro :", "NRO_REGISTRO");
    bound(tsLegalizacion, legal, "Cargo :", "PLAN_NOMBRE");
    bound(tsLegalizacion, legal, "Titular :", "RZ_SOC_TIT");
    legal->addRow(new QLabel(QStringLiteral(" Foja del Documento "), tsLegalizacion));
    bound(tsLegalizacion, legal, "Serie :", "DOC_SERIE");
    bound(tsLegalizacion, legal, "Número :", "DOC_NRO");
    // Not bound to data: BeforeShow looks it up by its object name and sets it, so the two
    // spellings must agree. It is disabled because it only displays a state.
    auto* noSeries = new QCheckBox(QStringLiteral("S/S"), tsLegalizacion);
    noSeries->setObjectName(QStringLiteral("chkSinSerie"));
    noSeries->setEnabled(false);
    legal->addRow(QString(), noSeries);
    legal->addRow(new QLabel(QStringLiteral(" Foja de Legalización "), tsLegalizacion));
    bound(tsLegalizacion, legal, "Serie :", "LEG_SERIE");
    bound(tsLegalizacion, legal, "Número :", "LEG_NRO");
    lbFactura = new QLabel(tsLegalizacion);
    lbFactura->setObjectName(QStringLiteral("lbFactura"));
    lbFactura->setToolTip(QStringLiteral("Ver Comprobante"));
    lbFactura->setTextFormat(Qt::RichText);
    // The link's target is ignored; following it emits this signal, and OpenFactura takes the id
    // from the current row.
    connect(lbFactura, &QLabel::linkActivated, this, [this] { OpenFactura(); });
    legal->addRow(QStringLiteral("Factura :"), lbFactura);
    // The print action runs this dialog's own method, which picks the report from the legalisation
    // row.
    acPrintCbte->SetOnExecute([this](TAction&) { PrintLegalizacion(); });
}

// Both page controls start on the pages this dialog adds. ShowRever is cleared after the base
// call, which sets it.
void TdlgCliCbteLegView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    ShowRever = false;
    pcCbteDet->SetActivePage(tsLegalizacion);
    pcCbtePie->SetActivePage(tsCFNA);
}

void TdlgCliCbteLegView::BeforeShow()
{
    using namespace CliCbteViewsUnit;
    TdlgCliCbteView::BeforeShow();
    tbCbteLeg->Close();
    tbCbteLeg->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    tbCbteLeg->Open();
    // Everything derived from the row depends on this flag: without a row the box is unchecked and
    // the link is empty, so nothing from an earlier voucher stays on screen.
    const bool row = tbCbteLeg->Active() && !tbCbteLeg->IsEmpty();
    // The box is checked only when DOC_SERIE is exactly "S/S"; an ordinary series leaves it
    // unchecked.
    if (auto* noSeries = findChild<QCheckBox*>(QStringLiteral("chkSinSerie")))
        noSeries->setChecked(row && text(*tbCbteLeg, "DOC_SERIE") == u"S/S");
    lbFactura->setText(row ? QStringLiteral("<a href=\"#\">%1</a>").arg(text(*tbCbteLeg, "FactNum")) : QString());
    UpdateDetailTabs();
}

void TdlgCliCbteLegView::OpenFactura()
{
    using namespace CliCbteViewsUnit;
    // The -1 is the fallback for a row without an invoice id, which together with the test for
    // negative values ends the method before any query.
    if (!tbCbteLeg->Active() || tbCbteLeg->IsEmpty() || integer(*tbCbteLeg, "CLI_FACT_ID", -1) < 0)
        return;
    // The invoice is read because ShowCbteFromDataSet works from a voucher row and not from an id
    // alone. If no row comes back nothing is shown, and the list is closed in either case.
    reopen(*tbFact, "CBTE_ID", integer(*tbCbteLeg, "CLI_FACT_ID"));
    if (!tbFact->IsEmpty())
        ShowCbteFromDataSet(*tbFact);
    tbFact->Close();
}

void TdlgCliCbteLegView::PrintLegalizacion()
{
    using namespace CliCbteViewsUnit;
    // A report id of 0 or less means there is no report to run, so printing does nothing.
    if (!tbCbteLeg->Active() || tbCbteLeg->IsEmpty() || integer(*tbCbteLeg, "REP_SYS_ID") <= 0)
        return;
    TVariables variables;
    // The report receives the id of the voucher being viewed, not that of the invoice.
    variables.SetValue(QStringLiteral("CBTE_ID"), CbteID);
    TCustomDM::Find<TMDR>()->RunSysReport(integer(*tbCbteLeg, "REP_SYS_ID"), variables);
}

// Only tbCbteLeg is left to close here, because OpenFactura closes tbFact itself after each use.
void TdlgCliCbteLegView::AfterShow()
{
    TdlgCliCbteView::AfterShow();
    tbCbteLeg->Close();
}

// Has to run before a viewer is requested by one of these names. Each entry stores a small
// function, so no dialog is created until a voucher is opened; Execute then receives its id as the
// only argument.
void RegisterCliCbteViews()
{
    RegisterCbteView(QStringLiteral("TdlgCliCbteView"), [](int CbteId) { Execute<TdlgCliCbteView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCliCbteGestView"), [](int CbteId) { Execute<TdlgCliCbteGestView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCliCbteReverView"),
                     [](int CbteId) { Execute<TdlgCliCbteReverView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCliCbteValView"), [](int CbteId) { Execute<TdlgCliCbteValView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCliRecView"), [](int CbteId) { Execute<TdlgCliRecView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCliOrdenDePagoView"),
                     [](int CbteId) { Execute<TdlgCliOrdenDePagoView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCbteBoletasView"), [](int CbteId) { Execute<TdlgCbteBoletasView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCliBoletaExtraccView"),
                     [](int CbteId) { Execute<TdlgCliBoletaExtraccView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCliCbteLegView"), [](int CbteId) { Execute<TdlgCliCbteLegView>({CbteId}); });
}
