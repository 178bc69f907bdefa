/*
 * Adapts the general voucher viewer to commission invoices, payment orders and provider
 * settlements. The constructors add pages and set their order, FormCreate sets captions and hides
 * what doesn't apply, InitForm or BeforeShow opens the lists once the base has done its part, and
 * AfterShow closes them before the base's own. RegisterProvCbteViews enters each viewer in the
 * dispatch under its class name, and the dispatch then runs it with a voucher id.
 */
#include "qntrcli/vouchers/uProvCbteViews.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/vouchers/CbteViewFields.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

namespace ProvCbteViewsUnit {

using namespace CbteViewFields;

// The caption of the header's address row.
void setAddressCaption(QLabel* BizObj, const QString& Caption)
{
    // The caption is found by its place, row 2, column 0 of the grid that holds BizObj. If the
    // parent has another kind of layout, or no label sits there, nothing changes; moving that row
    // in the form means changing the position here.
    auto* grid = qobject_cast<QGridLayout*>(BizObj->parentWidget()->layout());
    if (QLayoutItem* item = grid ? grid->itemAtPosition(2, 0) : nullptr)
        if (auto* label = qobject_cast<QLabel*>(item->widget()))
            label->setText(Caption);
}

} // namespace ProvCbteViewsUnit

// ---- commission invoices

TdlgProvFactComisionView::TdlgProvFactComisionView(QWidget* owner) : TdlgCliCbteView(owner)
{
    tsDetalle->SetCaption(QStringLiteral("Conceptos"));
    tsImputaciones = AddRelatedTab(pcCbteDet, RelatedList::Imput, QStringLiteral("Imputaciones"));
    // Moves the page to the front; its index is asked for at this moment because it depends on the
    // pages already there.
    pcCbteDet->tabBar()->moveTab(tsImputaciones->PageIndex(), 0);
}

void TdlgProvFactComisionView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Proveedor"));
    ProvCbteViewsUnit::setAddressCaption(lbBizObj, QStringLiteral("Domicilio :"));
    ShowRever = false;
    for (TTabSheet* page : {tsCbteOrg, tsCbteDst, tsCbteProc, tsCbteCancel})
        page->SetTabVisible(false);
    pcCbteDet->SetActivePage(tsImputaciones);
    pcCbtePie->SetActivePage(tsTotales);
}

void TdlgProvFactComisionView::InitForm()
{
    TdlgCliCbteView::InitForm();
    // The list is opened after the base's InitForm and before UpdateDetailTabs, so the tabs are
    // updated with the imputations already read.
    OpenCbteImput();
    UpdateDetailTabs();
}

void TdlgProvFactComisionView::AfterShow()
{
    tbCbteImput->Close();
    TdlgCliCbteView::AfterShow();
}

// ---- payment orders

TdlgProvOrdenDePagoView::TdlgProvOrdenDePagoView(QWidget* owner)
    : TdlgCliCbteView(owner), tbCbteImputDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteImputDet")))
{
    // Keyed by the imputation and not by the voucher: the list holds the lines of one row of
    // tbCbteImput at a time, and pageChanged supplies the id.
    BindCbteList(*tbCbteImputDet, "prCbteImputDet", {"CBTEIMPUT_ID"});
    tsImputaciones = AddRelatedTab(pcCbteDet, RelatedList::Imput, QStringLiteral("Imputaciones"));
    auto* edit = CreateComponent<TButton>(QStringLiteral("btnEditarImput"), tsImputaciones);
    edit->SetAction(acEditarImput);
    if (auto* layout = qobject_cast<QVBoxLayout*>(tsImputaciones->layout()))
        layout->insertWidget(0, edit, 0, Qt::AlignLeft);
    tsImputDet = AddDetailPage(QStringLiteral("Detalle"), tbCbteImputDet, QStringLiteral("CbteImputDet"),
                               {{"COD_ART", "Código"}, {"DESCRIPCION", "Descripción"}, {"CANT", "Cant."},
                                {"IMPORTE", "Importe"}, {"SALDO", "Saldo"}, {"MONTO_IMPUT", "Monto Imput."}});
    tsDetalle->SetCaption(QStringLiteral("Conceptos"));
    pcCbteDet->tabBar()->moveTab(tsImputaciones->PageIndex(), 0);
    // The index is read after the first move, which may have shifted this page. The result is
    // imputations at 0, their lines at 1, then the rest.
    pcCbteDet->tabBar()->moveTab(tsImputDet->PageIndex(), 1);
    // Connected after the tabs are in place, so moving them above doesn't run pageChanged.
    connect(pcCbteDet, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
}

void TdlgProvOrdenDePagoView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Proveedor :"));
    SetShowCuenta(false);
    ShowRever = false;
    pcCbteDet->SetActivePage(tsImputaciones);
    pcCbtePie->SetActivePage(tsTotales);
    // Called directly because currentChanged isn't emitted when the page made active was already
    // the current one; F2 would then not be set.
    pageChanged();
}

// F2 edits an imputed voucher only from its page; the lines each payment
// covered are read again whenever their page shows.
void TdlgProvOrdenDePagoView::pageChanged()
{
    acEditarImput->SetShortCut(QKeySequence());
    if (pcCbteDet->ActivePage() == tsImputaciones)
        acEditarImput->SetShortCut(QKeySequence(Qt::Key_F2));
    // This also runs from FormCreate, possibly before a voucher is open, and then there is nothing
    // to read.
    if (pcCbteDet->ActivePage() != tsImputDet || !tbCbte->Active())
        return;
    // Without a current imputation there is no id to ask for; closing the list removes the lines
    // of an earlier one.
    if (!tbCbteImput->Active() || tbCbteImput->IsEmpty()) {
        tbCbteImputDet->Close();
        return;
    }
    // Follows the row the cursor is on in the imputations: choosing another one there and coming
    // back to this page reads that one's lines.
    CbteViewFields::reopen(*tbCbteImputDet, "CBTEIMPUT_ID", CbteViewFields::integer(*tbCbteImput, "CBTEIMPUT_ID"));
}

void TdlgProvOrdenDePagoView::InitForm()
{
    TdlgCliCbteView::InitForm();
    OpenCbteImput();
    // The number the provider printed, when it was kept.
    if (!CbteViewFields::text(*tbCbte, "NRO_CBTE").isEmpty())
        edNumero->DataBinding()->SetDataField(QStringLiteral("NRO_CBTE"));
    UpdateDetailTabs();
}

void TdlgProvOrdenDePagoView::AfterShow()
{
    tbCbteImputDet->Close();
    tbCbteImput->Close();
    // Undoes the change InitForm makes when NRO_CBTE is filled. InitForm never sets this field
    // back itself, so a later voucher without a printed number would show an empty box.
    edNumero->DataBinding()->SetDataField(QStringLiteral("CbteTipoNro"));
    TdlgCliCbteView::AfterShow();
}

// ---- provider settlements

TdlgProvCbteLiqView::TdlgProvCbteLiqView(QWidget* owner)
    : TdlgCliCbteView(owner), tbProvCbteLiqView(CreateComponent<TFBClientDataSet>(QStringLiteral("tbProvCbteLiqView")))
{
    using namespace CbteViewFields;
    BindCbteList(*tbProvCbteLiqView, "prProvCbteLiqView", {"CBTE_ID"});
    addSettledVoucherFields(*tbProvCbteLiqView);
    // Joins four columns into one text: "Factura", "A", "15" and "B" give "Factura A 15-B".
    // Passing all four to a single arg call fills them in one pass, so a percent sign in the data
    // isn't taken for a placeholder.
    tbProvCbteLiqView->OnCalcFields = [](TClientDataSet& Row) {
        Row.FieldByName(QStringLiteral("CbteDscr"))
            ->SetAsString(QStringLiteral("%1 %2 %3-%4").arg(text(Row, "CBTE_DSCR"), text(Row, "CBTE_CLASIF"),
                                                           text(Row, "CBTE_NRO"), text(Row, "CBTE_LETRA")));
    };
    // Filled by AddDetailPage through its last argument, and needed below to wire the mouse.
    GridTableView* grid = nullptr;
    tsDetalleLiq = AddDetailPage(QStringLiteral("Detalle Liquidación"), tbProvCbteLiqView,
                                 QStringLiteral("ProvCbteLiqView"),
                                 {{"CBTE_CANCEL_ID", "CID"}, {"CbteDscr", "Comprobante"}, {"COD_BZO", "Código"},
                                  {"RZ_SOC", "Razón Social"}, {"FEC_EMISION", "Fec. Emisión"},
                                  {"FEC_VENC", "Fec. Venc."}, {"IMPORTE", "Importe"}, {"SALDO_CBTE", "Saldo"},
                                  {"MONTO_IMPUT", "Monto Imput."}, {"CBTE_ESTADO", "Estado"}},
                                 &grid);
    lbConvenio = new QLabel(tsDetalleLiq);
    lbConvenio->setObjectName(QStringLiteral("lbConvenio"));
    if (auto* layout = qobject_cast<QVBoxLayout*>(tsDetalleLiq->layout()))
        layout->insertWidget(0, lbConvenio);
    pcCbteDet->tabBar()->moveTab(tsDetalleLiq->PageIndex(), 0);
    tsDetalle->SetCaption(QStringLiteral("Conceptos"));
    // Opens the settled voucher of the current row, by CBTE_CANCEL_ID, not the settlement being
    // viewed. The check covers a closed or empty list, which has no row to read ids from.
    WireGridMouse(*grid, [this] {
        if (tbProvCbteLiqView->Active() && !tbProvCbteLiqView->IsEmpty())
            ShowCbte(integer(*tbProvCbteLiqView, "CBTE_CANCEL_ID"), 2, integer(*tbProvCbteLiqView, "CBTETIPO_ID"),
                     integer(*tbProvCbteLiqView, "CBTEDEF_ID"));
    });
}

void TdlgProvCbteLiqView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Proveedor :"));
    ProvCbteViewsUnit::setAddressCaption(lbBizObj, QStringLiteral("Dom. :"));
    ShowRever = false;
    // Hides fewer pages than the commission invoice viewer: tsCbteOrg and tsCbteCancel are left as
    // the base has them.
    for (TTabSheet* page : {tsCbteDst, tsCbteProc})
        page->SetTabVisible(false);
    pcCbteDet->SetActivePage(tsDetalleLiq);
}

void TdlgProvCbteLiqView::BeforeShow()
{
    TdlgCliCbteView::BeforeShow();
    OpenCbteDet();
    // Comes after the base's BeforeShow because the text is read from the voucher's own row in
    // tbCbte.
    lbConvenio->setText(CbteViewFields::text(*tbCbte, "CONV_PROV"));
    tbProvCbteLiqView->Close();
    // The order is cleared before it is added, so showing the dialog again doesn't pile up a
    // second FEC_EMISION.
    tbProvCbteLiqView->ClearOrderBy();
    tbProvCbteLiqView->AddOrderBy(QStringLiteral("FEC_EMISION"), false);
    CbteViewFields::reopen(*tbProvCbteLiqView, "CBTE_ID", CbteID);
    UpdateDetailTabs();
}

void TdlgProvCbteLiqView::AfterShow()
{
    tbProvCbteLiqView->Close();
    TdlgCliCbteView::AfterShow();
}

// Must run before the dispatch is asked for one of these viewers. The strings are the lookup keys,
// so renaming a class doesn't change them by itself.
void RegisterProvCbteViews()
{
    RegisterCbteView(QStringLiteral("TdlgProvFactComisionView"),
                     [](int CbteId) { Execute<TdlgProvFactComisionView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgProvOrdenDePagoView"),
                     [](int CbteId) { Execute<TdlgProvOrdenDePagoView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgProvCbteLiqView"), [](int CbteId) { Execute<TdlgProvCbteLiqView>({CbteId}); });
}
