/*
 * Runs a three-tab desk of electronic client vouchers: the authorised ones, their lines, and those
 * still without a C.A.E. The constructor sets up three datasets and grids side by side, with the
 * differences between them kept in a few branches. A query closes its list, rebuilds the
 * conditions, sets the user and reopens it, so no rows are read until one is run. Whether the
 * C.A.E. is null decides which list a voucher belongs to. The tools then work on the rows already
 * loaded, and the active tab decides which of them are enabled.
 */
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/vouchers/uCliCbtesCAE.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uAppToolsGridRows.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/fiscal/uCliCbteCAEGenPDF.h"
#include "qntrcli/fiscal/uCliCbteCAESendPDF.h"
#include "qntrcli/fiscal/uFactElecCAE.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uCliCbtes.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

namespace CliCbtesCAEUnit {

// Sent as BZO_ID to the detail and pending lists; the constructor creates no such parameter for
// the authorised list.
constexpr int ClientsBzoId = 1;

// The Active test comes first, so a list that has not been queried yet counts as having no rows
// and is not asked whether it is empty. The handlers call this before they read a current row.
bool hasRows(const TClientDataSet& DataSet)
{
    return DataSet.Active() && !DataSet.IsEmpty();
}

// Reads the current row, so hasRows should have been checked before. A null gives -1, which keeps
// a missing id apart from an id of 0.
int integerOf(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.FieldByName(QString::fromLatin1(Name));
    return field->IsNull() ? -1 : field->AsInteger();
}

// The label is the one calcFields builds, and it names the voucher in the questions put to the
// user.
QString labelOf(const TClientDataSet& DataSet)
{
    return DataSet.FieldByName(QStringLiteral("CbteDscrNro"))->AsString();
}

// The line fields the detail list adds to the voucher's.
void addLineFields(TFBClientDataSet& List)
{
    // The size matters for the string fields alone; the integer and BCD entries leave it at 0.
    const struct
    {
        const char* name;
        TFieldType type;
        int size;
        const char* label;
    } fields[] = {
        {"CBTEDET_ID", ftInteger, 0, ""},
        {"ART_ID", ftInteger, 0, ""},
        {"COD_ART", ftString, 15, "Cód. Art."},
        {"CANT", ftBCD, 0, "Cant."},
        {"DESCRIPCION", ftString, 150, "Descripción"},
        {"DESCRIPCION_ORIGINAL", ftString, 150, "Descripción original"},
        {"ART_CATEG", ftString, 50, "Categoría Art."},
        {"IMPORTE_CBTE", ftBCD, 0, "Importe Cbte."},
        {"SALDO_CBTE", ftBCD, 0, "Saldo Cbte."},
    };
    for (const auto& declared : fields) {
        TField* field = List.AddField(QString::fromLatin1(declared.name), declared.type, declared.size);
        if (*declared.label)
            field->SetDisplayLabel(QString::fromUtf8(declared.label));
        // CANT is BCD too, but it is a quantity and not an amount, so it keeps its own format.
        // With this one 1234.5 shows two decimals and a thousands separator, and a negative amount
        // gets a leading minus. The QByteArray makes the comparison one of text; two bare char
        // pointers would compare addresses.
        if (declared.type == ftBCD && QByteArray(declared.name) != "CANT")
            field->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    }
}

} // namespace CliCbtesCAEUnit

// Members are initialised in the order the header declares them, so each tab sheet exists before
// the grid that is created on it. Both need pcData(), which the base class has already built by
// then.
TwndCliCbtesCAE::TwndCliCbtesCAE(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCliCbtesCAE(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCbtesCAE")))
    , tbCliCbtesDetCAE(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCbtesDetCAE")))
    , tbCliCbtesCAEPend(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCbtesCAEPend")))
    , dsCliCbtesCAE(CreateComponent<TDataSource>(QStringLiteral("dsCliCbtesCAE")))
    , dsCliCbtesDetCAE(CreateComponent<TDataSource>(QStringLiteral("dsCliCbtesDetCAE")))
    , dsCliCbtesCAEPend(CreateComponent<TDataSource>(QStringLiteral("dsCliCbtesCAEPend")))
    , tsDetalle(CreateComponent<TTabSheet>(QStringLiteral("tsDetalle"), pcData(), QStringLiteral("Autorizados - Detalle")))
    , tsPendientes(
          CreateComponent<TTabSheet>(QStringLiteral("tsPendientes"), pcData(), QStringLiteral("Pendientes de autorizar")))
    , tvCbtesDet(CreateComponent<GridTableView>(QStringLiteral("tvCbtesDet"), tsDetalle))
    , tvCbtesPend(CreateComponent<GridTableView>(QStringLiteral("tvCbtesPend"), tsPendientes))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , edDetDesde(CreateComponent<TDateEdit>(QStringLiteral("edDetDesde")))
    , edDetHasta(CreateComponent<TDateEdit>(QStringLiteral("edDetHasta")))
    , acGenPDF(CreateAction(QStringLiteral("acGenPDF"), QStringLiteral("Generar PDF")))
    , acSendEmail(CreateAction(QStringLiteral("acSendEmail"), QStringLiteral("Enviar Email")))
    , acFE_CbteSolicCAE(CreateAction(QStringLiteral("acFE_CbteSolicCAE"), QStringLiteral("Solicitar C.A.E.")))
    , acCbteAnular(CreateAction(QStringLiteral("acCbteAnular"), QStringLiteral("Anular Comprobante")))
    , acFE_CbteAnular(CreateAction(QStringLiteral("acFE_CbteAnular"), QStringLiteral("Revertir con NC/ND")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acCliCbtesDet(CreateAction(QStringLiteral("acCliCbtesDet"), QStringLiteral("Consultar")))
    , acConsultarPend(CreateAction(QStringLiteral("acConsultarPend"), QStringLiteral("Consultar")))
{
    using namespace CliCbtesCAEUnit;
    for (TFBClientDataSet* list : {tbCliCbtesCAE, tbCliCbtesDetCAE, tbCliCbtesCAEPend}) {
        list->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
        // The authorised and pending lists share one provider and differ just in the conditions
        // their queries add; the detail list has a provider of its own.
        list->SetProviderName(list == tbCliCbtesDetCAE ? QStringLiteral("prCbtesDetCliUsr")
                                                       : QStringLiteral("prCbtesCliUsr"));
        list->AddOrderBy(QStringLiteral("FEC_EMISION"), false);
        if (list != tbCliCbtesCAE)
            list->Params().CreateParam(ftSmallint, QStringLiteral("BZO_ID"), TParamType::Input).SetValue(ClientsBzoId);
        // Created without a value. addAuthorisedConditions and OpenPendientes fill it before each
        // open, so a new query path has to do the same.
        list->Params().CreateParam(ftSmallint, QStringLiteral("USR_ID"), TParamType::Input);
        // False asks for the one-user field set, which matches the providers chosen above. The
        // detail list then gets its line fields on top of the voucher fields.
        AddCliCbtesListFields(*list, false);
        if (list == tbCliCbtesDetCAE)
            addLineFields(*list);
        list->OnCalcFields = [this](TClientDataSet& DataSet) { calcFields(DataSet); };
    }
    dsCliCbtesCAE->SetDataSet(tbCliCbtesCAE);
    dsCliCbtesDetCAE->SetDataSet(tbCliCbtesDetCAE);
    dsCliCbtesCAEPend->SetDataSet(tbCliCbtesCAEPend);
    grdBrowser()->SetDataSource(dsCliCbtesCAE);
    tvCbtesDet->SetDataSource(dsCliCbtesDetCAE);
    tvCbtesPend->SetDataSource(dsCliCbtesCAEPend);
    for (GridTableView* grid : {grdBrowser(), tvCbtesDet, tvCbtesPend}) {
        // This pairing must agree with the data sources set above, because the columns are built
        // from the fields of the list given here.
        const TClientDataSet& list = grid == grdBrowser() ? *tbCliCbtesCAE
                                     : grid == tvCbtesDet  ? *tbCliCbtesDetCAE
                                                           : *tbCliCbtesCAEPend;
        AddCliCbtesListColumns(*grid, list);
        grid->SetColumnVisible(grid->ColumnByFieldName(QStringLiteral("CBTE_ID")), true);
        // Selecting several rows serves GenPDF and SendEmail, which collect every selected id of
        // the main grid. The request, annul and revert tools use the current row instead.
        grid->SetMultiSelect(true);
    }
    tvCbtesDet->AddFieldColumns({"COD_ART", "DESCRIPCION", "CANT", "ART_CATEG", "IMPORTE_CBTE", "SALDO_CBTE"});
    for (const char* visible : {"CAE", "CAE_FEC_VENC", "FEC_MAIL"})
        grdBrowser()->SetColumnVisible(grdBrowser()->ColumnByFieldName(QString::fromLatin1(visible)), true);
    buildPages();
    buildActions();
}

// The local lambda lays out both extra tabs in the same way: a bar with the query button above the
// grid.
void TwndCliCbtesCAE::buildPages()
{
    const auto page = [](TTabSheet* sheet, GridTableView* grid, TAction* query, QWidget* from, QWidget* to) {
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QHBoxLayout;
        // A null start date means a tab without a date range, as for the pending vouchers; the end
        // date is then not looked at either.
        if (from) {
            bar->addWidget(new QLabel(QStringLiteral("Desde :"), sheet));
            bar->addWidget(from);
            bar->addWidget(new QLabel(QStringLiteral("Hasta :"), sheet));
            bar->addWidget(to);
        }
        auto* button = new QToolButton(sheet);
        // As its default action the button takes its text and enabled state from the query action,
        // so neither has to be set twice.
        button->setDefaultAction(query);
        bar->addWidget(button);
        bar->addStretch();
        layout->addLayout(bar);
        layout->addWidget(grid);
    };
    // The desk's three lists are its tabs: the clerk goes from one to another.
    pcData()->tabBar()->show();
    page(tsDetalle, tvCbtesDet, acCliCbtesDet, edDetDesde, edDetHasta);
    page(tsPendientes, tvCbtesPend, acConsultarPend, nullptr, nullptr);
    // A double click opens the row's voucher in its viewer.
    for (auto [grid, list] : {std::pair{tvCbtesDet, tbCliCbtesDetCAE}, std::pair{tvCbtesPend, tbCliCbtesCAEPend}})
        connect(grid, &QAbstractItemView::doubleClicked, this, [list = list](const QModelIndex&) {
            if (CliCbtesCAEUnit::hasRows(*list))
                ShowCbteFromDataSet(*list);
        });
    // Which tools are enabled depends on the active tab, so a change of tab has to work them out
    // again even when no list has changed.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] { UpdateActions(); });
}

void TwndCliCbtesCAE::buildActions()
{
    acFE_CbteSolicCAE->SetHint(QStringLiteral("Autorizar el comprobante electrónico seleccionado"));
    acCbteAnular->SetHint(QStringLiteral("Anula el comprobante seleccionado (Pend. de autorizar)"));
    acFE_CbteAnular->SetHint(QStringLiteral("Revertir el comprobante electrónico seleccionado mediante NC/ND"));
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acCliCbtesDet->SetOnExecute([this](TAction&) { ConsultarDetalle(); });
    acConsultarPend->SetOnExecute([this](TAction&) { OpenPendientes(); });
    acFE_CbteSolicCAE->SetOnExecute([this](TAction&) { SolicitarCAE(); });
    acCbteAnular->SetOnExecute([this](TAction&) { AnularCbte(); });
    acFE_CbteAnular->SetOnExecute([this](TAction&) { RevertirCbte(); });
    acGenPDF->SetOnExecute([this](TAction&) { GenPDF(); });
    acSendEmail->SetOnExecute([this](TAction&) { SendEmail(); });
    // Opens the current row of the authorised list whichever tab is in front; the other two grids
    // have their own double-click handler.
    acView()->SetOnExecute([this](TAction&) {
        if (CliCbtesCAEUnit::hasRows(*tbCliCbtesCAE))
            ShowCbteFromDataSet(*tbCliCbtesCAE);
    });
    // The five actions share one handler that sets the state of all five, so an update of any of
    // them brings the whole group into line.
    for (TAction* action : {acGenPDF, acSendEmail, acFE_CbteSolicCAE, acCbteAnular, acFE_CbteAnular})
        action->SetOnUpdate([this](TAction&) { updateActions(); });

    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    InsertComponent(tools, QStringLiteral("nbHerramientas"));
    for (TAction* action : {acGenPDF, acSendEmail, acFE_CbteSolicCAE, acCbteAnular, acFE_CbteAnular})
        tools->AddLink(action);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    query->AddLink(acConsultar);
    RunQueryOnEnter(*acConsultar, {edDesde, edHasta});
}

void TwndCliCbtesCAE::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Comprobantes electrónicos"));
    SetReadOnly(true);
    tsData()->SetCaption(QStringLiteral("Autorizados"));
    // All four dates start at the session's work date, so a query run without touching them asks
    // for that single day.
    const QString today = DateToStr(::UserSession().GetWorkDate());
    for (TDateEdit* date : {edDesde, edHasta, edDetDesde, edDetHasta})
        date->setText(today);
}

void TwndCliCbtesCAE::FormClose(TCloseAction& action)
{
    for (TFBClientDataSet* list : {tbCliCbtesCAE, tbCliCbtesDetCAE, tbCliCbtesCAEPend})
        list->Close();
    TSearchBrowser::FormClose(action);
}

// True for the first tab alone. On the detail tab both this and pendingTab are false, so
// updateActions disables all five tools there, even though its rows are authorised vouchers.
bool TwndCliCbtesCAE::authorisedTab() const
{
    return pcData()->ActivePage() == tsData();
}

bool TwndCliCbtesCAE::pendingTab() const
{
    return pcData()->ActivePage() == tsPendientes;
}

void TwndCliCbtesCAE::updateActions()
{
    using namespace CliCbtesCAEUnit;
    const bool authorised = authorisedTab() && hasRows(*tbCliCbtesCAE);
    const bool pending = pendingTab() && hasRows(*tbCliCbtesCAEPend);
    acGenPDF->SetEnabled(authorised);
    acSendEmail->SetEnabled(authorised);
    acFE_CbteSolicCAE->SetEnabled(pending);
    acCbteAnular->SetEnabled(pending);
    // The list's condition drops null codes, while this test also rules out an empty one. It
    // stands after authorised, so the field is read only when there is a row to read.
    acFE_CbteAnular->SetEnabled(authorised
                                && !tbCliCbtesCAE->FieldByName(QStringLiteral("CAE"))->AsString().isEmpty());
}

void TwndCliCbtesCAE::calcFields(TClientDataSet& DataSet)
{
    // The label is written only in the internal-calculation pass; a call in another state leaves
    // the row untouched.
    if (DataSet.State() != dsInternalCalc)
        return;
    auto text = [&DataSet](const char* name) { return DataSet.FieldByName(QString::fromLatin1(name))->AsString(); };
    // For example, description "Factura", point of sale 3, number 125, letter B and id 9001 give
    // "Factura 3-125-B [9001]". Passing all the texts in one arg call replaces the markers in a
    // single pass, so a percent sign followed by a digit in the description is not taken for a
    // marker.
    DataSet.FieldByName(QStringLiteral("CbteDscrNro"))
        ->SetAsString(QStringLiteral("%1 %2-%3-%4 [%5]")
                          .arg(text("CBTE_DSCR"), text("CBTE_PTOVTA"), text("CBTE_NRO"), text("CBTE_LETRA"),
                               text("CBTE_ID")));
}

// Shared by openAuthorised and BeforeSearch, so that a free search is held to the same user and
// the same C.A.E. condition as the dated query. It adds to the list without clearing it. The user
// is read at each call, not once when the window is built.
void TwndCliCbtesCAE::addAuthorisedConditions(TFBClientDataSet& List)
{
    List.Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(::UserSession().UsrID);
    List.AddCondition(QStringLiteral("VW_CBTES.CAE"), Variant(), coIsNotNull, false);
}

void TwndCliCbtesCAE::openAuthorised(TFBClientDataSet& List, const TDateEdit& From, const TDateEdit& To)
{
    using namespace CliCbtesCAEUnit;
    // The dates are worked out and checked while the old rows are still there, so a check that
    // raises leaves the list as it was. coBetween takes two ends, which is why each typed text
    // goes through a helper that deals with a missing date.
    const TDateTime from = DateFromOrMin(TypedDate(From.text()));
    const TDateTime to = DateToOrMax(TypedDate(To.text()));
    CheckPeriodDates(from, to);
    List.Close();
    List.ClearConditions();
    List.AddCondition(QStringLiteral("FEC_EMISION"), Variant::arrayOf({from, to}), coBetween, false);
    addAuthorisedConditions(List);
    // SetFetchAll is a setting of the window, not of the dataset passed in, so it is used for the
    // main list alone, and before the reopen that it should affect.
    if (&List == tbCliCbtesCAE)
        SetFetchAll(true);
    List.Reopen(true);
}

void TwndCliCbtesCAE::Consultar()
{
    openAuthorised(*tbCliCbtesCAE, *edDesde, *edHasta);
}

void TwndCliCbtesCAE::ConsultarDetalle()
{
    // Held in a named local so that it lives until the method returns, also when the open throws.
    const auto hourglass = NewCursorSnapshot();
    openAuthorised(*tbCliCbtesDetCAE, *edDetDesde, *edDetHasta);
}

// Also serves as the refresh after a successful request in SolicitarCAE. All conditions must hold
// together: a voucher with no C.A.E. and a web-service book is still left out when its CBTE_EST_ID
// is 0.
void TwndCliCbtesCAE::OpenPendientes()
{
    const auto hourglass = NewCursorSnapshot();
    TFBClientDataSet& list = *tbCliCbtesCAEPend;
    list.Close();
    list.ClearConditions();
    list.Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(::UserSession().UsrID);
    list.AddCondition(QStringLiteral("VW_CBTES.CAE"), Variant(), coIsNull, false);
    list.AddCondition(QStringLiteral("TALONARIOS.WEB_SERV_ID"), Variant(), coIsNotNull, false);
    list.AddCondition(QStringLiteral("VW_CBTES.CBTE_EST_ID"), 0, coGreater, false);
    list.Reopen(true);
}

// Adds the fixed conditions to a free search, which would otherwise list vouchers without a C.A.E.
// among the authorised ones.
void TwndCliCbtesCAE::BeforeSearch()
{
    addAuthorisedConditions(*tbCliCbtesCAE);
}

void TwndCliCbtesCAE::AfterSearch()
{
    // The search fills the main list, so its tab is brought to the front in case it was started
    // from another one.
    pcData()->SetActivePage(tsData());
}

void TwndCliCbtesCAE::SolicitarCAE()
{
    if (!CliCbtesCAEUnit::hasRows(*tbCliCbtesCAEPend))
        return;
    // Reloads only when the request reports success. The voucher then has its C.A.E., no longer
    // meets the pending condition and drops out of the list.
    if (SolicitarCbteCAE(*tbCliCbtesCAEPend, CliCbtesCAEUnit::labelOf(*tbCliCbtesCAEPend), {{1, 2, 3, 27}}))
        OpenPendientes();
}

// The member hides the global function of the same name, so the call below needs its leading
// colons; without them the compiler would look at this method instead.
void TwndCliCbtesCAE::AnularCbte()
{
    using namespace CliCbtesCAEUnit;
    if (!hasRows(*tbCliCbtesCAEPend))
        return;
    ::AnularCbte(integerOf(*tbCliCbtesCAEPend, "CBTE_ID"),
                 QStringLiteral("¿ Anula el comprobante: %1 ?").arg(labelOf(*tbCliCbtesCAEPend)), *tbCliCbtesCAEPend,
                 true);
}

void TwndCliCbtesCAE::RevertirCbte()
{
    using namespace CliCbtesCAEUnit;
    if (!hasRows(*tbCliCbtesCAE))
        return;
    // Works on the main list, whereas requesting and annulling work on the pending one: only a
    // voucher that already has its C.A.E. is reverted by an electronic note.
    RevertirCbteElectr(integerOf(*tbCliCbtesCAE, "CBTE_ID"),
                       QStringLiteral("¿ Revierte mediante NC/ND electrónica el comprobante con C.A.E.: %1 ?")
                           .arg(labelOf(*tbCliCbtesCAE)),
                       *tbCliCbtesCAE, true);
}

void TwndCliCbtesCAE::GenPDF()
{
    Variant ids;
    // The ids come from the selection of the main grid, the same one SendEmail uses, and travel
    // together in one Variant.
    GetSelectedIDs(grdBrowser(), QStringLiteral("CBTE_ID"), QString(), ids);
    ShowCliCbteCAEGenPDF(ids);
}

void TwndCliCbtesCAE::SendEmail()
{
    Variant ids;
    GetSelectedIDs(grdBrowser(), QStringLiteral("CBTE_ID"), QString(), ids);
    ShowCliCbteCAESendPDF(ids);
}

#include "moc_uCliCbtesCAE.cpp"
