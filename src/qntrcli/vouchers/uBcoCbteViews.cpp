/*
 * Viewers for bank vouchers, each built on a more general voucher dialog by adding, hiding and
 * reordering its pages. Constructors bind a list to its server provider, declare its fields and
 * build its page; FormCreate then sets captions and the starting page. The list is loaded by
 * CbteID in InitForm or BeforeShow, and in some viewers again in RefreshCbte. Overrides that
 * extend a base step run the base first, except AfterShow, which closes the viewer's own list
 * before handing over. The last function registers each viewer under a name.
 */
#include "qntrcli/vouchers/uBcoCbteViews.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/vouchers/CbteViewFields.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

namespace BcoCbteViewsUnit {

using namespace CbteViewFields;
using DataModuleFields::FieldSpec;

// Each entry gives a name, a type and, where needed, a size and a kind. The names are the ones the
// grid columns and the row readers look up, so a rename must be made in those places too.
// TrjDscrFull is the one calculated field, filled by the coupon viewer's OnCalcFields.
const FieldSpec CouponFields[] = {
    {"CBTE_LIQ_TRJ_ID", ftInteger}, {"CBTE_ID", ftInteger},         {"VAL_ID", ftInteger},
    {"TRJ_ID", ftSmallint},         {"CANT_CUOTAS", ftSmallint},    {"NRO_TRJ", ftString, 20},
    {"LOTE", ftString, 15},         {"CUPON", ftString, 15},        {"PORC_INT", ftBCD},
    {"IMPORTE", ftBCD},             {"TITULAR", ftString, 170},     {"FECHA", ftDate},
    {"CTA_ID", ftInteger},          {"TRJ_DESCRIPCION", ftString, 50}, {"CTA_TIPO_RAIZ", ftSmallint},
    {"VAL_TIPO_ID", ftSmallint},    {"VAL_TIPO", ftString, 50},     {"TARJETA_TIPO", ftString, 25},
    {"CUENTA", ftString, 90},       {"TrjDscrFull", ftString, 80, fkCalculated},
};

// ImpDebito and ImpCredito are calculated here from IMPORTE and CTAMOV_OPER_ID by
// splitDebitCredit, so both source fields must stay in the list even though the grid shows
// neither.
const FieldSpec SummaryFields[] = {
    {"CBTEDET_ID", ftInteger},    {"CBTE_ID", ftInteger},       {"FEC_MOV", ftDate},
    {"FEC_CD", ftDate},           {"CTAMOV_OPER_ID", ftSmallint}, {"ART_ID", ftInteger},
    {"COD_ART", ftString, 15},    {"DESCRIPCION", ftString, 150}, {"CANT", ftBCD},
    {"PR_NETO", ftBCD},           {"PR_FINAL", ftBCD},          {"IMPORTE", ftBCD},
    {"SALDO", ftBCD},             {"ImpDebito", ftCurrency, 0, fkCalculated},
    {"ImpCredito", ftCurrency, 0, fkCalculated},
};

// The reconciled movements come with their debit and credit worked out.
const FieldSpec ReconciledFields[] = {
    {"CTA_MOV_ID", ftInteger},     {"CTAMOV_OPER_ID", ftSmallint},   {"CTAMOV_EST_ID", ftSmallint},
    {"CTAMOV_ESTADO", ftString, 30}, {"CTAMOV_ESTADO_PREVIOUS", ftString, 30}, {"CTA_TIPO_RAIZ", ftSmallint},
    {"CBTE_ID", ftInteger},        {"CBTEDET_ID", ftInteger},        {"VAL_ID", ftInteger},
    {"FEC_MOV", ftDate},           {"FEC_CD", ftDate},               {"CTA_ID", ftInteger},
    {"CTAMOV_REL_ID", ftInteger},  {"DESCRIPCION", ftString, 150},   {"IMP_CPTO", ftBCD},
    {"BZO_ID", ftSmallint},        {"CBTETIPO_ID", ftSmallint},      {"CBTEDEF_ID", ftSmallint},
    {"ImpDebito", ftBCD},          {"ImpCredito", ftBCD},
};

} // namespace BcoCbteViewsUnit

// ---- bank settlements

TdlgBcoCbteLiqView::TdlgBcoCbteLiqView(QWidget* owner)
    : TdlgBcoCbteView(owner), tbBcoCbteLiqView(CreateComponent<TFBClientDataSet>(QStringLiteral("tbBcoCbteLiqView")))
{
    using namespace BcoCbteViewsUnit;
    // The parameter named here is the one BeforeShow sets when it reopens the list.
    BindCbteList(*tbBcoCbteLiqView, "prBcoCbteLiqView", {"CBTE_ID"});
    addSettledVoucherFields(*tbBcoCbteLiqView);
    GridTableView* grid = nullptr;
    tsLiquidacion = AddDetailPage(QStringLiteral("Liquidación"), tbBcoCbteLiqView, QStringLiteral("BcoCbteLiqView"),
                                  {{"CBTE_CANCEL_ID", "CID"}, {"IMP_DTO", "Descuento"}, {"IMP_RGO", "Recargo"},
                                   {"IMPORTE", "Importe"}, {"MONTO_IMPUT", "Monto Imput."}, {"SALDO_CBTE", "Saldo"},
                                   {"COD_BZO", "Código"}, {"COD_EXT", "Cód. Ext."}, {"CUIT", "CUIT"},
                                   {"NRO_DOC", "Nro. Doc."}, {"RZ_SOC", "Razón Social"}},
                                  &grid);
    // AddDetailPage has already placed the page, so its tab is moved from wherever it landed to
    // the front.
    pcCbteDet->tabBar()->moveTab(tsLiquidacion->PageIndex(), 0);
    tsDetalle->SetCaption(QStringLiteral("Conceptos"));
    // The row opens the voucher named by CBTE_CANCEL_ID, the settled one, and not CBTE_ID, the key
    // this list is loaded by. The guard covers a click before the list is opened or when it has no
    // rows.
    WireGridMouse(*grid, [this] {
        if (tbBcoCbteLiqView->Active() && !tbBcoCbteLiqView->IsEmpty())
            ShowCbte(integer(*tbBcoCbteLiqView, "CBTE_CANCEL_ID"), integer(*tbBcoCbteLiqView, "BZO_ID"),
                     integer(*tbBcoCbteLiqView, "CBTETIPO_ID"), integer(*tbBcoCbteLiqView, "CBTEDEF_ID"));
    });
}

void TdlgBcoCbteLiqView::FormCreate()
{
    TdlgBcoCbteView::FormCreate();
    // Chosen after the base FormCreate, so a starting page set there does not replace this one.
    pcCbteDet->SetActivePage(tsLiquidacion);
}

// The settled vouchers are loaded just before showing, and the tabs are updated once the list is
// open.
void TdlgBcoCbteLiqView::BeforeShow()
{
    TdlgBcoCbteView::BeforeShow();
    BcoCbteViewsUnit::reopen(*tbBcoCbteLiqView, "CBTE_ID", CbteID);
    UpdateDetailTabs();
}

void TdlgBcoCbteLiqView::AfterShow()
{
    tbBcoCbteLiqView->Close();
    TdlgBcoCbteView::AfterShow();
}

// ---- card coupon settlements

TdlgBcoCbteLiqCuponesView::TdlgBcoCbteLiqCuponesView(QWidget* owner)
    : TdlgCliCbteView(owner), tbCbteLiqTrjView(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteLiqTrjView")))
{
    using namespace BcoCbteViewsUnit;
    BindCbteList(*tbCbteLiqTrjView, "prCbteLiqCupView", {"CBTE_ID"});
    DataModuleFields::addFields(*tbCbteLiqTrjView, CouponFields);
    formatAmounts(*tbCbteLiqTrjView);
    // The two-argument form of arg fills both places in one pass, so a percent sign in the first
    // text is not taken for a placeholder. "Tarjeta A" and "Crédito" give "Tarjeta A - Crédito"; a
    // Null type leaves "Tarjeta A - ".
    tbCbteLiqTrjView->OnCalcFields = [](TClientDataSet& Row) {
        Row.FieldByName(QStringLiteral("TrjDscrFull"))
            ->SetAsString(QStringLiteral("%1 - %2").arg(text(Row, "TRJ_DESCRIPCION"), text(Row, "TARJETA_TIPO")));
    };
    AddHeaderField(QStringLiteral("Nº Liquid. :"), "NRO_CBTE");
    // The label has no member of its own here, so it is found by position: row 1, column 0 of the
    // grid layout that holds edImporte. If the base dialog's rows are rearranged, this position
    // must follow. A different kind of layout or widget leaves the caption as it was.
    if (auto* amounts = qobject_cast<QGridLayout*>(edImporte->parentWidget()->layout()))
        if (auto* label = qobject_cast<QLabel*>(amounts->itemAtPosition(1, 0)->widget()))
            label->setText(QStringLiteral("Importe liquidación :"));
    GridTableView* grid = nullptr;
    tsCupones = AddDetailPage(QStringLiteral("Cupones"), tbCbteLiqTrjView, QStringLiteral("CbteLiqTrjView"),
                              {{"NRO_TRJ", "Nº Tarjeta"}, {"LOTE", "Lote"}, {"CUPON", "Cupón"},
                               {"CANT_CUOTAS", "Cuotas"}, {"IMPORTE", "Importe"}, {"FECHA", "Fecha"},
                               {"TITULAR", "Titular"}},
                              &grid);
    // A small panel with the card and the cash box of origin. It is made after the page because it
    // becomes its child, and it is inserted at index 0 of the page's layout to sit above the grid.
    auto* card = new QWidget(tsCupones);
    card->setObjectName(QStringLiteral("pnlTarjeta"));
    auto* form = new QFormLayout(card);
    edTarjeta = CreateComponent<TTextEdit>(QStringLiteral("edTarjeta"), card);
    edCajaOrigen = CreateComponent<TTextEdit>(QStringLiteral("edCajaOrigen"), card);
    // Both boxes are filled by openCoupons and are for display only.
    edTarjeta->setReadOnly(true);
    edCajaOrigen->setReadOnly(true);
    form->addRow(QStringLiteral("Tarjeta :"), edTarjeta);
    form->addRow(QStringLiteral("Caja origen :"), edCajaOrigen);
    if (auto* layout = qobject_cast<QVBoxLayout*>(tsCupones->layout()))
        layout->insertWidget(0, card);
    pcCbteDet->tabBar()->moveTab(tsCupones->PageIndex(), 0);
    // ShowValorFromDataSet receives the whole list and so works from its current row; an unopened
    // or empty list has none, hence the guard.
    WireGridMouse(*grid, [this] {
        if (tbCbteLiqTrjView->Active() && !tbCbteLiqTrjView->IsEmpty())
            ShowValorFromDataSet(*tbCbteLiqTrjView);
    });
}

void TdlgBcoCbteLiqCuponesView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Banco :"));
    MostrarImptos = true;
    ShowRever = false;
    pcCbteDet->SetActivePage(tsCupones);
}

// The coupons are the card subsystem's: until its server serves them the
// page stays empty.
void TdlgBcoCbteLiqCuponesView::openCoupons()
{
    using namespace BcoCbteViewsUnit;
    // Closing first makes this usable both for the first load and for a reload with another
    // CbteID.
    keyed(*tbCbteLiqTrjView, "CBTE_ID", CbteID).Open();
    // Active is tested even after Open, so a list that stays closed is treated like one without
    // coupons.
    const bool coupons = tbCbteLiqTrjView->Active() && !tbCbteLiqTrjView->IsEmpty();
    // The boxes above the grid describe the first coupon of the settlement, and they do not follow
    // the row selected later.
    if (coupons)
        tbCbteLiqTrjView->First();
    // Without coupons both boxes are emptied, so nothing from a voucher loaded earlier stays on
    // screen.
    edTarjeta->setText(coupons ? text(*tbCbteLiqTrjView, "TrjDscrFull") : QString());
    edCajaOrigen->setText(coupons ? text(*tbCbteLiqTrjView, "CUENTA") : QString());
}

// The coupons are loaded after the base has initialised the form, and the tabs are updated last,
// when the list's contents are known.
void TdlgBcoCbteLiqCuponesView::InitForm()
{
    TdlgCliCbteView::InitForm();
    openCoupons();
    UpdateDetailTabs();
}

// The base reloads only what it knows of; the coupon list belongs to this viewer and has to be
// read again here.
void TdlgBcoCbteLiqCuponesView::RefreshCbte()
{
    TdlgCliCbteView::RefreshCbte();
    openCoupons();
}

void TdlgBcoCbteLiqCuponesView::AfterShow()
{
    tbCbteLiqTrjView->Close();
    TdlgCliCbteView::AfterShow();
}

// ---- value management

TdlgBcoCbteGestValView::TdlgBcoCbteGestValView(QWidget* owner) : TdlgCliCbteValView(owner)
{
    // The value, its amount and its state.
    grdCbteValores->SetColumnVisible(0, false);
    // Columns are hidden by index, so these numbers depend on the order in which the base dialog
    // creates them. Inserting a column there would hide the wrong one here.
    grdCbteValores->SetColumnVisible(2, false);
    pcCbteDet->tabBar()->moveTab(tsCbteValores->PageIndex(), 0);
}

void TdlgBcoCbteGestValView::FormCreate()
{
    TdlgCliCbteValView::FormCreate();
    SetBizObjCaption(QStringLiteral("Banco :"));
    ShowRever = false;
    // These two pages come from the base dialog and are hidden, not removed, so base code that
    // refers to them still works.
    for (TTabSheet* page : {tsCbteProc, tsCbteCancel})
        page->SetTabVisible(false);
    pcCbteDet->SetActivePage(tsCbteValores);
}

void TdlgBcoCbteGestValView::BeforeShow()
{
    // The base goes first, so the hiding below has the last word over any page visibility it sets
    // at this step.
    TdlgCliCbteValView::BeforeShow();
    // The values show on their own page.
    tsValores->SetTabVisible(false);
}

// ---- cheques

TdlgBcoChqView::TdlgBcoChqView(QWidget* owner) : TdlgBcoCbteGestValView(owner) {}

void TdlgBcoChqView::FormCreate()
{
    TdlgBcoCbteGestValView::FormCreate();
    // Adds to the pages already hidden by the base class. With the destination page gone, the
    // origin page is made the active one of the lower page control.
    tsCbteDst->SetTabVisible(false);
    pcCbtePie->SetActivePage(tsCbteOrg);
}

// A cheque's state may have changed in its viewer.
void TdlgBcoChqView::CbteValOpened() { BcoCbteViewsUnit::reopen(*tbCbte_Val, "CBTE_ID", CbteID); }

// ---- account summaries

TdlgBcoCbteResCtaView::TdlgBcoCbteResCtaView(QWidget* owner)
    : TdlgCliCbteView(owner), tbCbteDetMov(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDetMov")))
{
    using namespace BcoCbteViewsUnit;
    BindCbteList(*tbCbteDetMov, "prCbteDetMov", {"CBTE_ID"});
    DataModuleFields::addFields(*tbCbteDetMov, SummaryFields);
    formatAmounts(*tbCbteDetMov);
    // The function already has the signature of the event, so it is assigned directly. It needs
    // the debit and credit fields declared above, since it looks both up by name for each row.
    tbCbteDetMov->OnCalcFields = splitDebitCredit;
    tsMovimientos = AddDetailPage(QStringLiteral("Movimientos"), tbCbteDetMov, QStringLiteral("CbteDetMov"),
                                  {{"FEC_CD", "Fecha"}, {"COD_ART", "Código"}, {"DESCRIPCION", "Descripción"},
                                   {"ImpDebito", "Débito"}, {"ImpCredito", "Crédito"}});
}

void TdlgBcoCbteResCtaView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Banco :"));
    ShowRever = false;
    // The movements page takes the place of the inherited detail page, so that one is hidden and
    // the new one is opened first.
    tsDetalle->SetTabVisible(false);
    pcCbteDet->SetActivePage(tsMovimientos);
}

// Loads the movements for the voucher in CbteID, then updates the tabs with the list already open.
void TdlgBcoCbteResCtaView::InitForm()
{
    TdlgCliCbteView::InitForm();
    BcoCbteViewsUnit::reopen(*tbCbteDetMov, "CBTE_ID", CbteID);
    UpdateDetailTabs();
}

void TdlgBcoCbteResCtaView::BeforeShow()
{
    TdlgCliCbteView::BeforeShow();
    // Done here and not in FormCreate, after the base's own BeforeShow, so that a change of
    // visibility made there does not bring the page back.
    tsValores->SetTabVisible(false);
}

// Repeats the load of InitForm but leaves the tabs as they are.
void TdlgBcoCbteResCtaView::RefreshCbte()
{
    TdlgCliCbteView::RefreshCbte();
    BcoCbteViewsUnit::reopen(*tbCbteDetMov, "CBTE_ID", CbteID);
}

void TdlgBcoCbteResCtaView::AfterShow()
{
    // Closed before the base finishes, so the viewer's own list does not stay open after the
    // dialog has been shown.
    tbCbteDetMov->Close();
    TdlgCliCbteView::AfterShow();
}

// ---- reconciliations

TdlgBcoCbteConcilView::TdlgBcoCbteConcilView(QWidget* owner)
    : TdlgCliCbteView(owner)
    , tbCtasMovConcilView(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtasMovConcilView")))
{
    using namespace BcoCbteViewsUnit;
    BindCbteList(*tbCtasMovConcilView, "prCtasMovConcilView", {"CBTE_ID"});
    // ImpDebito and ImpCredito are plain data fields in this list, so no OnCalcFields is assigned,
    // unlike in the account summary.
    DataModuleFields::addFields(*tbCtasMovConcilView, ReconciledFields);
    formatAmounts(*tbCtasMovConcilView);
    // A reconciliation reuses general voucher columns under its own captions: FEC_IMPUT is shown
    // as the start date, IMP_DOCUMENTADO as the bank's balance and IMPORTE as the reconciled
    // balance.
    AddHeaderField(QStringLiteral("Fec. Inicio :"), "FEC_IMPUT");
    AddHeaderField(QStringLiteral("Saldo Banco :"), "IMP_DOCUMENTADO");
    AddHeaderField(QStringLiteral("Saldo Conciliación :"), "IMPORTE");
    // The inherited label at row 4, column 2 of the header grid becomes the end date's caption. It
    // is found by position, so a change to the base header's layout must be carried over here.
    if (auto* header = qobject_cast<QGridLayout*>(lbBizObj->parentWidget()->layout()))
        if (auto* due = qobject_cast<QLabel*>(header->itemAtPosition(4, 2)->widget()))
            due->setText(QStringLiteral("Fec. Fin :"));
    GridTableView* grid = nullptr;
    tsMovimientos = AddDetailPage(QStringLiteral("Movimientos"), tbCtasMovConcilView, QStringLiteral("CtasMovConcilView"),
                                  {{"FEC_CD", "Fecha Ac."}, {"DESCRIPCION", "Concepto"}, {"CTAMOV_ESTADO", "Estado Mov."},
                                   {"ImpDebito", "Débito"}, {"ImpCredito", "Crédito"}},
                                  &grid);
    // Opens the voucher behind the current movement, which is why the field list carries the
    // voucher's ids although the grid does not show them.
    WireGridMouse(*grid, [this] {
        if (tbCtasMovConcilView->Active() && !tbCtasMovConcilView->IsEmpty())
            ShowCbteFromDataSet(*tbCtasMovConcilView);
    });
}

void TdlgBcoCbteConcilView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Banco :"));
    ShowRever = false;
    tsDetalle->SetTabVisible(false);
    pcCbteDet->SetActivePage(tsMovimientos);
}

// Shared by InitForm and RefreshCbte so that both load the movements in the same way; it does not
// touch the tabs.
void TdlgBcoCbteConcilView::openMovements()
{
    BcoCbteViewsUnit::keyed(*tbCtasMovConcilView, "CBTE_ID", CbteID).Open();
}

void TdlgBcoCbteConcilView::InitForm()
{
    TdlgCliCbteView::InitForm();
    openMovements();
    UpdateDetailTabs();
}

void TdlgBcoCbteConcilView::BeforeShow()
{
    TdlgCliCbteView::BeforeShow();
    tsValores->SetTabVisible(false);
}

void TdlgBcoCbteConcilView::RefreshCbte()
{
    TdlgCliCbteView::RefreshCbte();
    openMovements();
}

void TdlgBcoCbteConcilView::AfterShow()
{
    tbCtasMovConcilView->Close();
    TdlgCliCbteView::AfterShow();
}

// ---- transfers between accounts

TdlgBcoTransfInterCtasView::TdlgBcoTransfInterCtasView(QWidget* owner) : TdlgCliCbteView(owner)
{
    // The page shows tbCbteVal, a list inherited from the base dialog, in a second grid with its
    // own columns. This viewer has no list of its own, so it has nothing to load on refresh or to
    // close in AfterShow.
    tsMovimientos = AddDetailPage(QStringLiteral("Movimientos"), tbCbteVal, QStringLiteral("TransfMovimientos"),
                                  {{"Valor", "Valor"}, {"CUENTA", "Cuenta"}, {"FECHA", "Fecha"},
                                   {"ImpDebito", "Débito"}, {"ImpCredito", "Crédito"}});
}

void TdlgBcoTransfInterCtasView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Banco :"));
    SetShowCuenta(false);
    ShowRever = false;
    tsDetalle->SetTabVisible(false);
    // Beyond the detail page, the origin, destination and cancellation pages are hidden too,
    // leaving the movements as the starting page.
    for (TTabSheet* page : {tsCbteOrg, tsCbteDst, tsCbteCancel})
        page->SetTabVisible(false);
    pcCbteDet->SetActivePage(tsMovimientos);
}

void TdlgBcoTransfInterCtasView::BeforeShow()
{
    TdlgCliCbteView::BeforeShow();
    tsValores->SetTabVisible(false);
    // Runs after the values page is hidden. This viewer does not override InitForm, so the tabs
    // are updated here.
    UpdateDetailTabs();
}

// Ties each name to a function that runs the dialog for one voucher id. The names are plain
// strings used as keys, so renaming a class does not change them and whoever looks a viewer up
// must use exactly this text. A dialog is built when its voucher is opened, not at registration.
void RegisterBcoCbteViews()
{
    RegisterCbteView(QStringLiteral("TdlgBcoCbteLiqView"), [](int CbteId) { Execute<TdlgBcoCbteLiqView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgBcoCbteLiqCuponesView"),
                     [](int CbteId) { Execute<TdlgBcoCbteLiqCuponesView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgBcoCbteGestValView"),
                     [](int CbteId) { Execute<TdlgBcoCbteGestValView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgBcoChqView"), [](int CbteId) { Execute<TdlgBcoChqView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgBcoCbteResCtaView"),
                     [](int CbteId) { Execute<TdlgBcoCbteResCtaView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgBcoCbteConcilView"),
                     [](int CbteId) { Execute<TdlgBcoCbteConcilView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgBcoTransfInterCtasView"),
                     [](int CbteId) { Execute<TdlgBcoTransfInterCtasView>({CbteId}); });
}
