/*
 * Shows the stock rows found by a search and, on a second page, the valued batches of the focused
 * row's article. The constructor prepares both datasets and the query action, FormCreate builds
 * the date boxes, columns and pages, and BeforeSearch fills the parameters of the stock query. The
 * batches load on demand: the action or a change of page calls Consultar, which looks at the
 * active page and calls OpenStockVal. That method takes the article from the focused stock row and
 * the dates from the boxes, so the stock dataset must be open and hold rows for anything to load.
 */
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/stock/uCustomArtStock.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/stock/uCustomArtInventario.h"
#include "vcl/Actions.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace CustomArtStockUnit {

// The price list whose prices the stock rows show: the base list.
constexpr int BaseList = 1;

} // namespace CustomArtStockUnit

TwndCustomArtStock::TwndCustomArtStock(QWidget* owner, const QString& Caption)
    : TSearchBrowser(owner)
    , tbStkArticulos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbStkArticulos")))
    , dsStkArticulos(CreateComponent<TDataSource>(QStringLiteral("dsStkArticulos")))
    , tbStockVal(CreateComponent<TFBClientDataSet>(QStringLiteral("tbStockVal")))
    , dsStockVal(CreateComponent<TDataSource>(QStringLiteral("dsStockVal")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
{
    setWindowTitle(Caption);
    tbStkArticulos->SetRemoteServer(&TCustomDM::Find<TMDA>()->shcMDA());
    tbStkArticulos->SetProviderName(QStringLiteral("prStkArticulos"));
    // Both parameters are only created here; BeforeSearch gives them their values, so a change of
    // session user is picked up by the next search.
    tbStkArticulos->Params().CreateParam(ftSmallint, QStringLiteral("USR_ID"), TParamType::Input);
    tbStkArticulos->Params().CreateParam(ftInteger, QStringLiteral("LST_PR_ID"), TParamType::Input);
    dsStkArticulos->SetDataSet(tbStkArticulos);
    grdBrowser()->SetDataSource(dsStkArticulos);

    tbStockVal->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    tbStockVal->SetProviderName(QStringLiteral("prStockVal"));
    tbStockVal->Params().CreateParam(ftInteger, QStringLiteral("ART_ID"), TParamType::Input);
    tbStockVal->SetFetchOnDemand(false);
    // The browsers value every batch at its unit cost, whatever the method.
    TdlgCustomArtInventario::DeclareStockValFields(*tbStockVal, 1);
    dsStockVal->SetDataSet(tbStockVal);
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    // Without a focused article there is nothing to load, so the action is enabled only while the
    // stock dataset is open and has rows.
    acConsultar->SetOnUpdate([this](TAction& action) { action.SetEnabled(HasArticle()); });
}

void TwndCustomArtStock::FormCreate()
{
    TSearchBrowser::FormCreate();
    // The constructor kept its caption as the window title, and it is handed on from there once
    // the base class has created the form.
    SetCaption(windowTitle());
    acInsert()->SetVisible(false);
    acDelete()->SetVisible(false);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    query->AddLink(acConsultar);
    // Enter in either date box runs the same action as the link in the bar.
    RunQueryOnEnter(*acConsultar, {edDesde, edHasta});
    AddCaptionedColumns(*grdBrowser(), {{"COD_ART", "Código"},
                                        {"DESCRIPCION", "Artículo"},
                                        {"FAMILIA", "Familia"},
                                        {"DEP_DSCR", "Depósito"},
                                        {"CANT_STK", "Existencia"},
                                        {"CANT_MIN", "Cant. Mín."},
                                        {"CANT_MAX", "Cant. Máx."},
                                        {"CANT_PTO_PED", "Pto. Pedido"}});
    // The existence and the prices stay in sight on a laptop's screen.
    grdBrowser()->SetColumnAutoWidth(true);
    const TDateTime today = ::UserSession().GetWorkDate();
    edDesde->setText(DateToStr(FirstDayOfMonth(today)));
    edHasta->setText(DateToStr(today));
    pcData()->tabBar()->show();
    tsStockVal = AddBrowserPage(*this, QStringLiteral("tsStockVal"), pcData(), QStringLiteral("Stock Valorizado"));
    tvStockVal = AddPageGrid(tsStockVal, QStringLiteral("tvStockVal"), dsStockVal,
                             {{"COD_ART", "Cód."},
                              {"DESCRIPCION", "Artículo"},
                              {"DEP_DSCR", "Depósito"},
                              {"FECHA", "Fecha"},
                              {"SALDO", "Stock"},
                              {"PR_UNIT", "Costo"},
                              {"PR_PROM", "Pr.Prom."},
                              {"TIPO_MOV", "Movimiento"},
                              {"SubTotal", "Importe"}});
    // Another page shows what "Consultar" loads for the focused article.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        // Going back to the data page loads nothing. Consultar is virtual, so a descendant that
        // adds pages can load them through this same handler.
        if (pcData()->currentWidget() != tsData())
            Consultar();
    });
}

// The found rows are on the data page. The batches of an earlier article may stay loaded behind
// it, but opening their page again runs Consultar and replaces them.
void TwndCustomArtStock::AfterSearch() { pcData()->setCurrentWidget(tsData()); }

GridTableView* TwndCustomArtStock::AddPageGrid(TTabSheet* Page, const QString& Name, TDataSource* Source,
                                               std::initializer_list<std::pair<const char*, const char*>> Columns)
{
    // A page that already has a vertical layout keeps it, so a second grid goes below the first
    // and shares the height through the same stretch of 1.
    auto* layout = qobject_cast<QVBoxLayout*>(Page->layout());
    if (!layout)
        layout = new QVBoxLayout(Page);
    auto* grid = CreateComponent<GridTableView>(Name, Page);
    grid->SetDataSource(Source);
    QList<GridColumn> columns;
    for (const auto& [field, caption] : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        // Captions carry accents, as in "Depósito", and need UTF-8; the field names are plain
        // ASCII.
        column.caption = QString::fromUtf8(caption);
        columns.append(column);
    }
    grid->SetColumns(columns);
    grid->SetColumnAutoWidth(true);
    layout->addWidget(grid, 1);
    return grid;
}

void TwndCustomArtStock::BeforeSearch()
{
    TFBClientDataSet& stock = *tbStkArticulos;
    stock.Params().ParamByName(QStringLiteral("USR_ID")).SetValue(::UserSession().UsrID);
    stock.Params().ParamByName(QStringLiteral("LST_PR_ID")).SetValue(CustomArtStockUnit::BaseList);
}

// Active() is tested first so that IsEmpty() is asked only of an open dataset. ArtID and DepID
// rely on this check before they read a field.
bool TwndCustomArtStock::HasArticle() const { return tbStkArticulos->Active() && !tbStkArticulos->IsEmpty(); }

// Returns -1 when no stock row is focused.
int TwndCustomArtStock::ArtID() const
{
    return HasArticle() ? tbStkArticulos->FieldByName(QStringLiteral("ART_ID"))->AsInteger() : -1;
}

int TwndCustomArtStock::DepID() const
{
    // A negative DEP_ID counts as no deposit: -1 gives 0, which OpenStockVal takes as no deposit
    // condition.
    return HasArticle() ? std::max(tbStkArticulos->FieldByName(QStringLiteral("DEP_ID"))->AsInteger(), 0) : 0;
}

TDateTime TwndCustomArtStock::Desde() const { return DateFromOrMin(TypedDate(*edDesde)); }

TDateTime TwndCustomArtStock::Hasta() const { return DateToOrMax(TypedDate(*edHasta)); }

// Does nothing on the data page. It passes 0, so the batches come from every deposit and not just
// from that of the focused row.
void TwndCustomArtStock::Consultar()
{
    if (pcData()->currentWidget() == tsStockVal)
        OpenStockVal(0);
}

void TwndCustomArtStock::OpenStockVal(int DepID)
{
    TFBClientDataSet& batches = *tbStockVal;
    batches.Close();
    batches.ClearConditions();
    // Leaving at this point keeps the dataset closed, so the page doesn't go on showing the
    // batches of an earlier article.
    if (!HasArticle())
        return;
    batches.Params().ParamByName(QStringLiteral("ART_ID")).SetValue(ArtID());
    // The range includes both ends. An empty box gives the lowest or highest date, so the
    // condition can be added in all cases.
    batches.AddCondition(QStringLiteral("STOCKVAL.FECHA"), Variant::arrayOf({Desde(), Hasta()}), coBetween, false);
    // DepID 4 keeps only the batches of deposit 4, while 0 leaves the query without this
    // condition.
    if (DepID > 0)
        batches.AddCondition(QStringLiteral("STOCKMOV.DEP_ID"), DepID, coEqual, false);
    // The order follows the system's method even though the amounts here are always at unit cost:
    // method 2 puts the latest date first and, within a date, the highest STK_VAL_ID.
    const bool newestFirst = ParamSys().StkMetodo == 2;
    batches.AddOrderBy(QStringLiteral("STOCKVAL.FECHA"), newestFirst);
    batches.AddOrderBy(QStringLiteral("STOCKVAL.STK_VAL_ID"), newestFirst);
    batches.Open();
}

#include "moc_uCustomArtStock.cpp"
