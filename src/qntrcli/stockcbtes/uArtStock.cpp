/*
 * Runs the stock query window, where the article focused in the inherited browser decides what the
 * other pages show. Consultar reloads the page in front: movements, valued stock or serial
 * numbers. The serial number search has its own text and match mode and does not depend on the
 * focused article. Edit and view also act by the current page, and the reports take their own pair
 * of dates. Loaders close their dataset and clear its conditions before anything else, so an early
 * return leaves an empty page rather than the previous article's rows.
 */
#include "qntrcli/stockcbtes/uArtStock.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/stock/StockRunningBalance.h"
#include "qntrcli/stock/uArtStkView.h"
#include "qntrcli/stock/uStockEdit.h"
#include "qntrcli/vouchers/uCbteSeriales.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridFilter.h"
#include "vcl/grid/GridTableView.h"

#include <QActionGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace ArtStockUnit {

// The system reports of the stock queries.
constexpr int StockReportsProcess = 43;

// Common wiring of a dataset to its server connection, its provider and the source its grid reads.
// Fetching on demand is turned off so that rows are not pulled in piecemeal while a grid scrolls;
// the running balance has to walk the complete set.
void bind(TFBClientDataSet& DataSet, TDataSource& Source, TSharedConnection& Connection, const QString& Provider)
{
    DataSet.SetRemoteServer(&Connection);
    DataSet.SetProviderName(Provider);
    DataSet.SetFetchOnDemand(false);
    Source.SetDataSet(&DataSet);
}

// Active is tested first, so a page that was never queried counts as having no rows and IsEmpty is
// not asked of a closed dataset.
bool hasRows(const TClientDataSet& DataSet) { return DataSet.Active() && !DataSet.IsEmpty(); }

// Keeps two decimals and groups the thousands; the zero before the decimal point keeps a leading
// digit, so a half shows as 0.50 and not as .50.
QString quantityText(double Value) { return FormatFloat(QStringLiteral("#,##0.00"), Value); }

} // namespace ArtStockUnit

TwndArtStock::TwndArtStock(QWidget* owner)
    : TwndCustomArtStock(owner, QStringLiteral("Consulta de stock"))
    , tbStockMov(CreateComponent<TFBClientDataSet>(QStringLiteral("tbStockMov")))
    , dsStockMov(CreateComponent<TDataSource>(QStringLiteral("dsStockMov")))
    , tbArtSeriales(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtSeriales")))
    , dsArtSeriales(CreateComponent<TDataSource>(QStringLiteral("dsArtSeriales")))
    , tbStockMovBySerial(CreateComponent<TFBClientDataSet>(QStringLiteral("tbStockMovBySerial")))
    , dsStockMovBySerial(CreateComponent<TDataSource>(QStringLiteral("dsStockMovBySerial")))
    , tbReportes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbReportes")))
    , dsReportes(CreateComponent<TDataSource>(QStringLiteral("dsReportes")))
    , acVistaPrevia(CreateAction(QStringLiteral("acVistaPrevia"), QStringLiteral("Vista Previa")))
    , acBuscarSerie(CreateAction(QStringLiteral("acBuscarSerie"), QStringLiteral("Buscar número de serie")))
    , m_shcMDR(MD().SharedConnectionParent(), QStringLiteral("rdmMDR"))
{
    using ArtStockUnit::bind;
    // Movements and the serial search share this connection. Serial numbers go through the TMDA
    // one and the reports through the window's own m_shcMDR.
    TSharedConnection& mdq = TCustomDM::Find<TMDQ>()->shcMDQ();
    bind(*tbStockMov, *dsStockMov, mdq, QStringLiteral("prStockMov"));
    // Parameters are created once here and given values by name just before each Open, so the
    // names must match those used in openMovements, openSerials, BuscarSerie and FormCreate.
    tbStockMov->Params().CreateParam(ftSmallint, QStringLiteral("DEP_ID"), TParamType::Input);
    tbStockMov->Params().CreateParam(ftInteger, QStringLiteral("ART_ID"), TParamType::Input);
    bind(*tbArtSeriales, *dsArtSeriales, TCustomDM::Find<TMDA>()->shcMDA(), QStringLiteral("prArtSerial"));
    tbArtSeriales->Params().CreateParam(ftInteger, QStringLiteral("ART_ID"), TParamType::Input);
    bind(*tbStockMovBySerial, *dsStockMovBySerial, mdq, QStringLiteral("prStockMovBySerial"));
    tbStockMovBySerial->Params().CreateParam(ftSmallint, QStringLiteral("USR_ID"), TParamType::Input);
    bind(*tbReportes, *dsReportes, m_shcMDR, QStringLiteral("prReportes"));
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    acBuscarSerie->SetOnExecute([this](TAction&) { BuscarSerie(); });
    acVistaPrevia->SetOnExecute([this](TAction&) { VistaPrevia(); });
    acEdit()->SetOnExecute([this](TAction&) { editCurrent(); });
    // On the data page a row is not enough: its STK_ID must also be filled, or there is no
    // parameter record to open. On the other pages this test asks only for rows in the main
    // dataset, and editCurrent makes the finer checks.
    acEdit()->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(DataSetHasRows() && (pcData()->currentWidget() != tsData() || hasStockParameters()));
    });
    acView()->SetOnExecute([this](TAction&) { viewCurrent(); });
}

void TwndArtStock::FormCreate()
{
    using namespace ArtStockUnit;
    // The inherited form comes first, because everything below adds to its browser grid, page
    // control and navigation bar.
    TwndCustomArtStock::FormCreate();
    AddCaptionedColumns(*grdBrowser(), {{"PR_NETO", "Pr. Neto Base"},
                                        {"MTO_IMPTOS", "Impuestos"},
                                        {"PR_FINAL", "Pr. Final Base"},
                                        {"PORC_MARGEN", "Porc. Margen"}});

    tsMovimientos = AddBrowserPage(*this, QStringLiteral("tsMovimientos"), pcData(),
                                   QStringLiteral("Movimientos de Stock"));
    // The strip above the grid holds the opening and closing balances; openMovements fills both
    // labels after each query.
    auto* balances = new QWidget(tsMovimientos);
    auto* balancesLayout = new QHBoxLayout(balances);
    lbStockAnterior = new QLabel(balances);
    lbStockAnterior->setObjectName(QStringLiteral("lbStockAnterior"));
    lbStockActual = new QLabel(balances);
    lbStockActual->setObjectName(QStringLiteral("lbStockActual"));
    balancesLayout->addWidget(new QLabel(QStringLiteral("Stock anterior :"), balances));
    balancesLayout->addWidget(lbStockAnterior);
    balancesLayout->addWidget(new QLabel(QStringLiteral("Stock Actual :"), balances));
    balancesLayout->addWidget(lbStockActual);
    balancesLayout->addStretch(1);
    tsMovimientos->layout()->addWidget(balances);
    // SALDO is the running balance, worked out on the client by FillRunningBalance once the rows
    // are in.
    tvStockMov = AddPageGrid(tsMovimientos, QStringLiteral("tvStockMov"), dsStockMov,
                             {{"FEC_MOV", "Fecha"},
                              {"DEP_DSCR", "Depósito"},
                              {"CBTE_DSCR", "Comprobante"},
                              {"CBTE_PTOVTA", "Pto.Vta."},
                              {"CBTE_NRO", "Número"},
                              {"CBTE_LETRA", "Letra"},
                              {"RZ_SOC", "Razón Social"},
                              {"NRO_SERIE", "Nro. Serie"},
                              {"Ingresos", "Ingresos"},
                              {"Egresos", "Egresos"},
                              {"SALDO", "Saldo"}});

    tsSeriales = AddBrowserPage(*this, QStringLiteral("tsSeriales"), pcData(), QStringLiteral("Nros. de Serie"));
    tvArtSeriales = AddPageGrid(tsSeriales, QStringLiteral("tvArtSeriales"), dsArtSeriales,
                                {{"STK_MOV_ID", "SID"}, {"FEC_MOV", "Fecha"}, {"DEP_DSCR", "Depósito"},
                                 {"NRO_SERIE", "Nro. de Serie"}});

    tsBusqueda = AddBrowserPage(*this, QStringLiteral("tsBusqueda"), pcData(), QStringLiteral("Búsqueda"));
    auto* search = new QWidget(tsBusqueda);
    auto* searchLayout = new QHBoxLayout(search);
    edBuscarSerie = CreateComponent<TTextEdit>(QStringLiteral("edBuscarSerie"), search);
    auto* mode = new QToolButton(search);
    mode->setText(QStringLiteral("..."));
    mode->setPopupMode(QToolButton::InstantPopup);
    auto* modes = new QMenu(mode);
    // An action group is exclusive by default, so ticking one match mode clears the other and
    // searchMode finds a single checked item.
    agSearchMode = new QActionGroup(modes);
    // Each item carries its filter operator as data, which is what searchMode returns. A new mode
    // needs only a new pair here. The window starts with "Que contenga" ticked.
    for (const auto& [caption, op] : {std::pair{"Comenzando con...", coStartsWith}, {"Que contenga", coContains},
                                      {"Finalizando con...", coEndsWith}, {"Valor exacto", coEqual}}) {
        QAction* item = modes->addAction(QString::fromUtf8(caption));
        item->setCheckable(true);
        item->setData(int(op));
        item->setChecked(op == coContains);
        agSearchMode->addAction(item);
    }
    mode->setMenu(modes);
    auto* find = new QToolButton(search);
    // The button runs the same action as the navigation bar link, and Enter in the box calls
    // BuscarSerie too, so the three ways in behave alike.
    find->setDefaultAction(acBuscarSerie);
    searchLayout->addWidget(new QLabel(QStringLiteral("Buscar Nro. de Serie :"), search));
    searchLayout->addWidget(edBuscarSerie, 1);
    searchLayout->addWidget(mode);
    searchLayout->addWidget(find);
    tsBusqueda->layout()->addWidget(search);
    connect(edBuscarSerie, &QLineEdit::returnPressed, this, [this] { BuscarSerie(); });
    tvStockMovBySerial = AddPageGrid(tsBusqueda, QStringLiteral("tvStockMovBySerial"), dsStockMovBySerial,
                                     {{"NRO_SERIE", "Nro. de Serie"}, {"COD_ART", "Código"},
                                      {"DESCRIPCION", "Artículo"}, {"DEP_DSCR", "Depósito"},
                                      {"FEC_MOV", "Fecha"}, {"CANT_MOV", "Cantidad"}, {"CBTE_ID", "CID"}});
    // The grid pointer is captured by value because the loop variable is gone when the cells are
    // painted.
    for (GridTableView* grid : {tvStockMov, tvStockMovBySerial})
        grid->DataController()->SetCellStyle([grid](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
            DrawCbteEstCell(grid->Columns(), Row, Style, false, true);
        });
    // The valued stock grid comes from the base class and is hooked up here, as viewCurrent knows
    // how to open its rows.
    for (GridTableView* grid : {tvStockMov, tvStockMovBySerial, tvStockVal})
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] { viewCurrent(); });
    // A double click on a serial number edits it instead of viewing it, since viewCurrent has no
    // case for that page.
    connect(tvArtSeriales, &QAbstractItemView::doubleClicked, this, [this] { editCurrent(); });

    // The reports of process 43 over their own dates.
    TNavBarGroup* reports = nbNavBar()->AddGroup(QStringLiteral("Reportes"));
    QFormLayout* fields = AddNavGroupFields(reports);
    cbReportes = CreateComponent<TLookupComboBox>(QStringLiteral("cbReportes"));
    cbReportes->SetListSource(dsReportes);
    cbReportes->SetKeyFieldNames(QStringLiteral("REP_SYS_ID"));
    cbReportes->SetListFieldNames(QStringLiteral("REP_SYS"));
    edRepDesde = CreateComponent<TDateEdit>(QStringLiteral("edRepDesde"));
    edRepHasta = CreateComponent<TDateEdit>(QStringLiteral("edRepHasta"));
    fields->addRow(cbReportes);
    fields->addRow(QStringLiteral("Desde :"), edRepDesde);
    fields->addRow(QStringLiteral("Hasta :"), edRepHasta);
    reports->AddLink(acVistaPrevia);
    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    tools->AddLink(acBuscarSerie);
    // Copied once as a starting value. After that the two pairs of dates are separate: changing
    // the query dates does not move the report dates.
    edRepDesde->setText(edDesde->text());
    edRepHasta->setText(edHasta->text());
    tbReportes->Close();
    // The process number has to be in place before Open, as it decides which reports the box
    // offers.
    tbReportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetValue(StockReportsProcess);
    tbReportes->Open();
}

void TwndArtStock::AfterSearch()
{
    TwndCustomArtStock::AfterSearch();
    // Only what is in stock, until the clerk clears the filter.
    if (!m_stockFilterSet)
        grdBrowser()->SetFilterCriteria({{QStringLiteral("CANT_STK"), TcxFilterOperatorKind::foGreater, Variant(0)}});
    // Raised at the first search, so later searches do not put the filter back over what the clerk
    // has chosen since. The criterion is strictly greater than zero: a row with 0 or -2 in
    // CANT_STK is hidden, one with 0.5 stays.
    m_stockFilterSet = true;
}

void TwndArtStock::FormClose(TCloseAction& action)
{
    TwndCustomArtStock::FormClose(action);
    // tbStockVal belongs to the base class but is closed here together with the window's own
    // datasets.
    for (TFBClientDataSet* dataSet : {tbStockMov, tbArtSeriales, tbStockMovBySerial, tbReportes, tbStockVal})
        dataSet->Close();
}

void TwndArtStock::Consultar()
{
    // Only the page in front is loaded, which spares the server the other queries. On the data and
    // search pages nothing happens here; the search is run by BuscarSerie.
    QWidget* page = pcData()->currentWidget();
    if (page == tsMovimientos)
        openMovements();
    else if (page == tsStockVal)
        OpenStockVal(DepID());
    else if (page == tsSeriales)
        openSerials();
}

void TwndArtStock::openMovements()
{
    TFBClientDataSet& moves = *tbStockMov;
    moves.Close();
    // Conditions add up, so without this a second query would still carry the date range of the
    // first.
    moves.ClearConditions();
    if (!HasArticle())
        return;
    moves.Params().ParamByName(QStringLiteral("ART_ID")).SetValue(ArtID());
    moves.Params().ParamByName(QStringLiteral("DEP_ID")).SetValue(DepID());
    // Annulled vouchers moved nothing.
    moves.AddCondition(QStringLiteral("CBTE_EST_ID"), 0, coNotEqual, false);
    const TDateTime from = TypedDate(*edDesde);
    const TDateTime to = TypedDate(*edHasta);
    // With both boxes empty no date condition is added and the whole history is read. One typed
    // date is enough to add the range, and its two ends then come from Desde() and Hasta(), not
    // from the raw boxes.
    if (from.value() > 0 || to.value() > 0)
        moves.AddCondition(QStringLiteral("FEC_MOV"), Variant::arrayOf({Desde(), Hasta()}), coBetween, false);
    moves.Open();
    // Date values count days, so taking 1 away gives the day before the range: from 10 March the
    // stock is asked for 9 March. Movements of the first day are then left to the running balance
    // and not counted twice.
    m_stockAnterior = TCustomDM::Find<TMDA>()->GetArtStock(ArtID(), DepID(), TDateTime(Desde().value() - 1));
    // Needs the open rows and the opening figure, so it comes after both; its result is kept as
    // the closing balance shown in lbStockActual.
    m_stockActual = FillRunningBalance(moves, m_stockAnterior);
    lbStockAnterior->setText(ArtStockUnit::quantityText(m_stockAnterior));
    lbStockActual->setText(ArtStockUnit::quantityText(m_stockActual));
}

void TwndArtStock::openSerials()
{
    TFBClientDataSet& serials = *tbArtSeriales;
    // Closed before the checks, so moving to an article without serial numbers empties the grid.
    serials.Close();
    serials.ClearConditions();
    if (!HasArticle())
        return;
    // Goods without serial numbers list none.
    if (tbStkArticulos->FieldByName(QStringLiteral("SERIAL"))->AsString() != u"S")
        return;
    serials.Params().ParamByName(QStringLiteral("ART_ID")).SetValue(ArtID());
    serials.Open();
}

// Operator of the ticked match mode, stored as an integer in the menu item. With nothing ticked it
// falls back to "starts with", not to the menu's initial choice.
int TwndArtStock::searchMode() const
{
    const QAction* checked = agSearchMode->checkedAction();
    return checked ? checked->data().toInt() : int(coStartsWith);
}

void TwndArtStock::BuscarSerie()
{
    TFBClientDataSet& found = *tbStockMovBySerial;
    found.Close();
    found.ClearConditions();
    // Spaces around the text are dropped, so " A12 " looks for A12. A blank box ends here with the
    // old results already cleared, instead of matching every serial number.
    const QString text = edBuscarSerie->text().trimmed();
    if (text.isEmpty())
        return;
    found.Params().ParamByName(QStringLiteral("USR_ID")).SetValue(::UserSession().UsrID);
    // The operator goes in as the condition's comparison: A12 with "Que contenga" also finds
    // XA129, while "Valor exacto" finds just A12.
    found.AddCondition(QStringLiteral("STOCKMOV.NRO_SERIE"), text, quint8(searchMode()), false);
    found.AddCondition(QStringLiteral("CBTE_EST_ID"), 0, coNotEqual, false);
    found.Open();
}

void TwndArtStock::VistaPrevia()
{
    // No report chosen means nothing to run; testing for it first keeps toInt from working on an
    // empty value.
    const Variant report = cbReportes->EditValue();
    if (report.isEmptyOrNull())
        return;
    TVariables variables;
    // The names are the ones the reports look their dates up by, so they cannot be changed on this
    // side alone.
    variables.SetValue(QStringLiteral("FEC_DESDE"), TypedDate(*edRepDesde));
    variables.SetValue(QStringLiteral("FEC_HASTA"), TypedDate(*edRepHasta));
    TCustomDM::Find<TMDR>()->RunSysReport(report.toInt(), variables);
}

void TwndArtStock::editCurrent()
{
    using ArtStockUnit::hasRows;
    QWidget* page = pcData()->currentWidget();
    if (page == tsData() && hasStockParameters()) {
        // After an accepted edit only the focused row is reread, which keeps the clerk's place in
        // the list. A cancelled dialog leaves it as it was.
        if (TdlgStockEdit::EditStock(tbStkArticulos->FieldByName(QStringLiteral("STK_ID"))->AsInteger()) == mrOk)
            tbStkArticulos->RefreshRecord();
    } else if (page == tsSeriales && hasRows(*tbArtSeriales)) {
        // The movement key picks the record to edit. Here the entire list is queried again on
        // acceptance, through openSerials.
        if (Execute<TdlgCbteSeriales>(
                {int(dmEdit), 0, tbArtSeriales->FieldByName(QStringLiteral("STK_MOV_ID"))->AsInteger()})
            == mrOk)
            openSerials();
    }
}

// An article that holds stock in a deposit where nobody set its minimum,
// maximum or order point has no parameters to edit.
bool TwndArtStock::hasStockParameters() const
{
    // HasArticle goes first, so the field is not read when there is no focused article.
    return HasArticle() && !tbStkArticulos->FieldByName(QStringLiteral("STK_ID"))->IsNull();
}

// Opens what stands behind the focused row: the inventory card on the data and valued stock pages,
// the voucher on the movement and search pages. Valued stock rows bring their own article and
// deposit, so the card follows that row and not the article focused in the main browser. A page
// without rows does nothing.
void TwndArtStock::viewCurrent()
{
    using ArtStockUnit::hasRows;
    QWidget* page = pcData()->currentWidget();
    if (page == tsData() && HasArticle())
        TdlgArtStkView::ViewStock(ArtID(), DepID());
    else if (page == tsMovimientos && hasRows(*tbStockMov))
        ShowCbteFromDataSet(*tbStockMov);
    else if (page == tsBusqueda && hasRows(*tbStockMovBySerial))
        ShowCbteFromDataSet(*tbStockMovBySerial);
    else if (page == tsStockVal && hasRows(*tbStockVal))
        TdlgArtStkView::ViewStock(tbStockVal->FieldByName(QStringLiteral("ART_ID"))->AsInteger(),
                                  tbStockVal->FieldByName(QStringLiteral("DEP_ID"))->AsInteger());
}

#include "moc_uArtStock.cpp"
