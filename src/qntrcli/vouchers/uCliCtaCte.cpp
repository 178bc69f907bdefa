/*
 * Shows clients with their account balance and, on two further tabs, the voucher lines behind it.
 * A search fills the client list; entering the detail tab loads the lines of the list's current
 * client, while the concepts tab is filled by a separate query over all the selected clients. Both
 * line tabs use one provider and one set of parameters, which must be given values before each
 * opening. The checkbox for the whole debt affects all three lists, but is read only when one of
 * them is opened. m_currentGrid follows the active page and is set wherever the page changes.
 */
#include "qntrcli/vouchers/uCliCtaCte.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uAppToolsGridRows.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/uCliFiltro.h"
#include "qntrcli/persons/uCliView.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uCliCuentaCte.h"
#include "qntrcli/vouchers/uFrameCtaCteReportes.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QLabel>

namespace CliCtaCteUnit {

// The part after the semicolon formats negative amounts: 1234.5 has the pattern 1,234.50 and
// -1234.5 the pattern -1,234.50.
const QString MoneyFormat = QStringLiteral(",0.00;-,0.00");

// Sent as BZO_ID by both line queries, so the two tabs must keep using the same value.
constexpr int ClientsBzoId = 1;
// Values of the client list's P_AUX parameter: 1 with the checkbox ticked, 2 without. The line
// queries express the same choice as a date, see debtDate().
constexpr int AllDebt = 1;
constexpr int DebtDueToday = 2;

// Captions are decoded as UTF-8 because they hold accents, as in "Código"; field names are plain
// ASCII, for which Latin-1 is enough.
void addColumn(GridTableView* grid, const char* field, const char* caption, bool visible = true)
{
    GridColumn column;
    column.fieldName = QString::fromLatin1(field);
    column.caption = QString::fromUtf8(caption);
    column.visible = visible;
    grid->AddColumn(column);
}

} // namespace CliCtaCteUnit

// Members are initialised in the order the class declares them, whatever the order of this list.
// The label and both line grids take a tab sheet as parent, so the sheets have to be declared
// ahead of them.
TwndCliCtaCte::TwndCliCtaCte(QWidget* owner)
    : TSearchBrowser(owner)
    , tbClientes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbClientes")))
    , dsClientes(CreateComponent<TDataSource>(QStringLiteral("dsClientes")))
    , tbCtaCteDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtaCteDet")))
    , dsCtaCteDet(CreateComponent<TDataSource>(QStringLiteral("dsCtaCteDet")))
    , tbCtaCteDetAll(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtaCteDetAll")))
    , dsCtaCteDetAll(CreateComponent<TDataSource>(QStringLiteral("dsCtaCteDetAll")))
    , tsDetalle(CreateComponent<TTabSheet>(QStringLiteral("tsDetalle"), pcData(), QStringLiteral("Detalle")))
    , tsConceptos(CreateComponent<TTabSheet>(QStringLiteral("tsConceptos"), pcData(), QStringLiteral("Conceptos")))
    , lbCliente(new QLabel(tsDetalle))
    , tvCtaCteDet(CreateComponent<GridTableView>(QStringLiteral("tvCtaCteDet"), tsDetalle))
    , tvCtaCteDetAll(CreateComponent<GridTableView>(QStringLiteral("tvCtaCteDetAll"), tsConceptos))
    , frmReportes(CreateComponent<TfrmCtaCteReportes>(QStringLiteral("frmReportes"), pnlData()))
    , chkTotDeuda(CreateComponent<TCheckBox>(QStringLiteral("chkTotDeuda")))
    , acQryExec(CreateAction(QStringLiteral("acQryExec"), QStringLiteral("Consultar")))
    , acCliPosConsol(CreateAction(QStringLiteral("acCliPosConsol"), QStringLiteral("Posición consolidada")))
{
    declareClientList();
    declareDetail(tvCtaCteDet, tbCtaCteDet, false);
    declareDetail(tvCtaCteDetAll, tbCtaCteDetAll, true);
    lbCliente->setStyleSheet(QStringLiteral("background-color: grey; color: white;"));
    auto* detail = new QVBoxLayout(tsDetalle);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->addWidget(lbCliente);
    detail->addWidget(tvCtaCteDet);
    auto* concepts = new QVBoxLayout(tsConceptos);
    concepts->setContentsMargins(0, 0, 0, 0);
    concepts->addWidget(tvCtaCteDetAll);
    if (auto* data = qobject_cast<QBoxLayout*>(pnlData()->layout()))
        data->addWidget(frmReportes);
    for (TAction* action : {frmReportes->acPrint, frmReportes->acPrintDeudas})
        ActionList()->Add(action);
    // Active is tested first, so a closed list is never asked whether it is empty. The actions get
    // their state from this test at each update, so neither a search nor a closing has to switch
    // them.
    const auto hasClients = [this] { return tbClientes->Active() && !tbClientes->IsEmpty(); };
    for (TAction* action : {acQryExec, frmReportes->acPrint, frmReportes->acPrintDeudas, acCliPosConsol})
        action->SetOnUpdate([hasClients](TAction& Action) { Action.SetEnabled(hasClients()); });
    // The client is looked up when the action runs, not when it is wired, so the print is for the
    // row current at that moment.
    frmReportes->acPrint->SetOnExecute([this](TAction&) { frmReportes->PrintResumen(currentCliID()); });
    frmReportes->acPrintDeudas->SetOnExecute([this](TAction&) { frmReportes->PrintDeudas(currentCliID()); });
    acQryExec->SetOnExecute([this](TAction&) { QryExec(); });
    acCliPosConsol->SetHint(QStringLiteral("Ver posición consolidada del socio seleccionado"));
    acCliPosConsol->SetOnExecute([this](TAction&) {
        // currentCliID() gives -1 without a client, and the action could still be executed before
        // its next update disables it.
        if (currentCliID() > 0)
            ShowCliView(currentCliID(), MD().GetServerDate());
    });
    acCustomSearch()->SetOnExecute([this](TAction&) { CustomSearch(); });
    acView()->SetOnExecute([this](TAction&) { viewCurrent(); });
    // The clicked index is ignored: viewCurrent() goes by the active page and the current row of
    // that page's dataset.
    for (GridTableView* grid : {tvCtaCteDet, tvCtaCteDetAll})
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] { viewCurrent(); });
    chkTotDeuda->setText(QStringLiteral(" Incluir toda la deuda"));
    TNavBarGroup* group = nbNavBar()->AddGroup(QStringLiteral("Conceptos"));
    InsertComponent(group, QStringLiteral("nbConceptos"));
    // Places the checkbox right below its group. Were the group not in the layout, indexOf would
    // give -1 and the checkbox would land at position 0, the top of the bar.
    if (auto* bar = qobject_cast<QBoxLayout*>(nbNavBar()->layout()))
        bar->insertWidget(bar->indexOf(group) + 1, chkTotDeuda);
    group->AddLink(acQryExec);
    nbData()->AddLink(acCliPosConsol);
    // Connected once the pages exist and the datasets are declared, so building the window does
    // not run tabChanged() too early.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] { tabChanged(); });
}

void TwndCliCtaCte::declareClientList()
{
    using namespace CliCtaCteUnit;
    tbClientes->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    tbClientes->SetProviderName(QStringLiteral("prCliSaldoCtaCte"));
    tbClientes->Params().CreateParam(ftSmallint, QStringLiteral("P_AUX"), TParamType::Input);
    // The checkbox is read at each opening, so changing it shows in the list only once the list is
    // opened again.
    tbClientes->BeforeOpen = [this](TClientDataSet&) {
        tbClientes->Params().ParamByName(QStringLiteral("P_AUX")).SetAsInteger(chkTotDeuda->isChecked() ? AllDebt
                                                                                                       : DebtDueToday);
    };
    // The list's fields come with it, so its balance is formatted once it is open.
    tbClientes->AfterOpen = [](TClientDataSet& List) {
        // FindField is used so that a result without this field leaves the list usable, merely
        // without the format.
        if (TField* balance = List.FindField(QStringLiteral("Saldo")))
            balance->SetDisplayFormat(CliCtaCteUnit::MoneyFormat);
    };
    dsClientes->SetDataSet(tbClientes);
    grdBrowser()->SetDataSource(dsClientes);
    // Each entry is field, caption and initial visibility. No fields are declared for this
    // dataset, so the names have to match those the provider returns.
    for (const auto& [field, caption, visible] : std::initializer_list<std::tuple<const char*, const char*, bool>>{
             {"CLI_ID", "Id.", false},         {"COD_CLI", "Código", true},        {"PER_ID", "PerID", false},
             {"RZ_SOC", "Razón Social", true}, {"NOM_FANTASIA", "Nom. Fantasía", false},
             {"DOC_TIPO_ABREV", "Tipo Doc.", true}, {"NRO_DOC", "Nro. Doc.", true}, {"CUIT", "C.U.I.T.", true},
             {"ABREV", "Categoría", true},     {"Saldo", "Saldo", true},           {"FEC_ALTA", "Fec. Alta", true},
             {"FEC_BAJA", "Fec. Baja", true},  {"FEC_NAC", "Fec. Nac.", true},     {"DOMICILIO", "Domicilio", true},
             {"LOCALIDAD", "Localidad", true}, {"PROVINCIA", "Provincia", true},   {"ZONA", "Zona", false},
             {"NRO_TEL", "Teléfono", true},    {"MAIL", "Mail", true},             {"IVA_CLASIF", "Cond. IVA", true},
             {"CONV_DSCR", "Convenio", false}, {"EST_CIVIL", "Estado Civil", false}, {"SEXO", "Sexo", false},
             {"IB_NRO", "Nº IIBB", false},     {"PER_REL_COUNT", "Pers. Relac.", false}})
        addColumn(grdBrowser(), field, caption, visible);
    // The column can be looked up only after the loop has added it. The reference changes the
    // grid's own column; a copy would lose the footer setting.
    GridColumn& balance = grdBrowser()->DataController()->Column(grdBrowser()->ColumnByFieldName(QStringLiteral("Saldo")));
    balance.footerSummary = TcxSummaryKind::skSum;
    grdBrowser()->SetFooterVisible(true);
    grdBrowser()->SetMultiSelect(true);
    grdBrowser()->SetFitToRows({QStringLiteral("RZ_SOC"), QStringLiteral("DOMICILIO")});
    // The work date is asked for at each styling, so the cells follow a change of it without the
    // grid being set up again.
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawFecBajaCell(grdBrowser()->Columns(), Row, Style, ::UserSession().GetWorkDate());
    });
}

// Sets up either line list. WithClient marks the one that mixes several clients: it gets the
// client's name as first column, fuller captions and the other data source.
void TwndCliCtaCte::declareDetail(GridTableView* Grid, TFBClientDataSet* DataSet, bool WithClient)
{
    using namespace CliCtaCteUnit;
    DataSet->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    DataSet->SetProviderName(QStringLiteral("prBzoCtaCte"));
    // The parameters are only created here. tabChanged() and QryExec() give them values by these
    // names before opening.
    DataSet->Params().CreateParam(ftSmallint, QStringLiteral("BZO_ID"), TParamType::Input);
    DataSet->Params().CreateParam(ftInteger, QStringLiteral("ID"), TParamType::Input);
    DataSet->Params().CreateParam(ftDate, QStringLiteral("FECHA"), TParamType::Input);
    // Declaring the fields up front allows their formats to be set while the dataset is still
    // closed, unlike the client list. CbteDscr does not come from the provider; it is computed for
    // each row and kept with it.
    DataModuleFields::addFields(
        *DataSet, {{"CBTEDET_ID", ftInteger},        {"ART_ID", ftInteger},          {"COD_ART", ftString, 15},
                   {"DESCRIPCION", ftString, 150},   {"CANT", ftBCD},                {"IMPORTE", ftBCD},
                   {"SALDO", ftBCD},                 {"CBTE_ID", ftInteger},         {"ID", ftInteger},
                   {"RZ_SOC", ftString, 170},        {"CBTE_DSCR", ftString, 50},    {"CBTE_CLASIF", ftString, 50},
                   {"CBTE_EST_ID", ftSmallint},      {"CBTE_ESTADO", ftString, 30},  {"FEC_EMISION", ftDate},
                   {"FEC_IMPUT", ftDate},            {"FEC_VENC", ftDate},           {"CBTE_PTOVTA", ftSmallint},
                   {"CBTE_NRO", ftInteger},          {"CBTE_LETRA", ftString, 1},    {"CONV_DSCR", ftString, 100},
                   {"ART_CLASIF", ftString, 50},     {"LN_DESCRIPCION", ftString, 70},
                   {"CbteDscr", ftString, 110, fkInternalCalc}});
    for (const char* amount : {"IMPORTE", "SALDO"})
        DataSet->FieldByName(QString::fromLatin1(amount))->SetDisplayFormat(MoneyFormat);
    DataSet->OnCalcFields = [](TClientDataSet& Row) {
        // CbteDscr is an internally calculated field, so it is written only in that state and
        // calls in other states leave the row alone.
        if (Row.State() != dsInternalCalc)
            return;
        // A description "Recibo" with classification "Cobro" gives "Recibo - Cobro"; with both
        // empty only the separator remains. Both texts go in through one arg call, so a "%1"
        // inside a description is not replaced again.
        Row.FieldByName(QStringLiteral("CbteDscr"))
            ->SetAsString(QStringLiteral("%1 - %2").arg(DataModuleFields::text(Row, "CBTE_DSCR"),
                                                         DataModuleFields::text(Row, "CBTE_CLASIF")));
    };
    (WithClient ? dsCtaCteDetAll : dsCtaCteDet)->SetDataSet(DataSet);
    Grid->SetDataSource(WithClient ? dsCtaCteDetAll : dsCtaCteDet);
    if (WithClient)
        addColumn(Grid, "RZ_SOC", "Razón Social");
    addColumn(Grid, "CbteDscr", "Comprobante");
    addColumn(Grid, "COD_ART", WithClient ? "Cód." : "");
    addColumn(Grid, "DESCRIPCION", "Descripción");
    addColumn(Grid, "CANT", "Cant.");
    addColumn(Grid, "IMPORTE", WithClient ? "Importe" : "");
    addColumn(Grid, "SALDO", WithClient ? "Saldo" : "");
    addColumn(Grid, "CBTE_ID", "CID");
    addColumn(Grid, "CBTE_DSCR", "Comprobante");
    addColumn(Grid, "CBTE_CLASIF", "Clasificación");
    addColumn(Grid, "CBTE_ESTADO", "Estado");
    addColumn(Grid, "FEC_EMISION", "Fec. Emisión");
    addColumn(Grid, "FEC_IMPUT", "Fec. Imput.");
    addColumn(Grid, "FEC_VENC", "Fec. Venc.");
    // These columns are added hidden.
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CBTEDET_ID", "Id."}, {"ART_ID", "ArtID"}, {"CBTE_EST_ID", ""}, {"CBTE_PTOVTA", "Pto. Vta."},
             {"CBTE_NRO", WithClient ? "Número" : ""}, {"CBTE_LETRA", "Letra"},
             {"CONV_DSCR", WithClient ? "Convenio" : ""}, {"ART_CLASIF", WithClient ? "Art. Clasif." : ""},
             {"LN_DESCRIPCION", ""}})
        addColumn(Grid, field, caption, false);
    // The footer adds up the balances with their signs: lines of 100.00 and -30.00 give 70.00.
    GridColumn& balance = Grid->DataController()->Column(Grid->ColumnByFieldName(QStringLiteral("SALDO")));
    balance.footerSummary = TcxSummaryKind::skSum;
    Grid->SetFooterVisible(true);
    Grid->SetMultiSelect(true);
    Grid->SetIndicatorVisible(true);
}

// The first page and its grid are set explicitly, because currentChanged is not emitted when that
// page is already the active one and tabChanged() would then not run.
void TwndCliCtaCte::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Cuenta Corriente"));
    SetReadOnly(true);
    frmReportes->OpenReports();
    chkTotDeuda->setChecked(false);
    acCustomSearch()->SetShortCut(QKeySequence(Qt::Key_F3));
    pcData()->SetActivePage(tsData());
    m_currentGrid = grdBrowser();
}

// Undoes FormCreate in reverse: the reports opened there and the datasets are closed first, and
// the base class handles the closing last.
void TwndCliCtaCte::FormClose(TCloseAction& action)
{
    frmReportes->CloseReports();
    for (TFBClientDataSet* dataSet : {tbClientes, tbCtaCteDet, tbCtaCteDetAll})
        dataSet->Close();
    TSearchBrowser::FormClose(action);
}

// Id of the list's current row, not of the selection, or -1 when the list is closed or empty.
// Callers that test for a client use > 0, so an id of 0 counts as none too.
int TwndCliCtaCte::currentCliID() const
{
    if (!tbClientes->Active() || tbClientes->IsEmpty())
        return -1;
    return tbClientes->FieldByName(QStringLiteral("CLI_ID"))->AsInteger();
}

// The FECHA of both line queries: the session's work date, or with the box ticked whatever
// DateToOrMax returns for an empty date. It must stay in step with the P_AUX choice, or the lines
// would no longer match the balance in the list.
TDateTime TwndCliCtaCte::debtDate() const
{
    return chkTotDeuda->isChecked() ? DateToOrMax(TDateTime()) : ::UserSession().GetWorkDate();
}

void TwndCliCtaCte::CustomSearch()
{
    // Cancelling the filter dialog returns before anything is touched, so the previous list stays
    // open.
    Variant result;
    if (ExecuteWithResult<TdlgCliFiltro>({}, result) != mrOk)
        return;
    // Taken after the dialog has closed, so the wait cursor covers the search and not the user's
    // typing.
    const auto hourglass = NewCursorSnapshot();
    // Earlier conditions are dropped, so each search replaces the last one instead of narrowing
    // it.
    tbClientes->Close();
    tbClientes->ClearConditions();
    // Each item is a pair of field name and value, and becomes an equality: a pair of "ZONA" and 3
    // asks for ZONA = 3. A result that is not an array adds no condition.
    if (result.isArray())
        for (const Variant& item : result.array())
            tbClientes->AddCondition(item[0].toString(), item[1], coEqual, false);
    SetFetchAll(true);
    tbClientes->Reopen(true);
    AfterSearch();
}

// Loads the lines of all selected clients into the concepts tab. It is the only place that fills
// that tab; returning to the tab later shows the last result.
void TwndCliCtaCte::QryExec()
{
    using namespace CliCtaCteUnit;
    if (!tbClientes->Active() || tbClientes->IsEmpty())
        return;
    Variant ids;
    GetSelectedIDs(grdBrowser(), QStringLiteral("CLI_ID"), QString(), ids);
    tbCtaCteDetAll->Close();
    tbCtaCteDetAll->ClearConditions();
    TParams& params = tbCtaCteDetAll->Params();
    params.ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(ClientsBzoId);
    // The clients are given by the list condition below, so the single-client parameter gets -1,
    // the value currentCliID() uses for no client.
    params.ParamByName(QStringLiteral("ID")).SetAsInteger(-1);
    params.ParamByName(QStringLiteral("FECHA")).SetValue(debtDate());
    tbCtaCteDetAll->AddCondition(QStringLiteral("ID"), ids, coInList, false);
    tbCtaCteDetAll->Open();
    pcData()->SetActivePage(tsConceptos);
    // Needed when the concepts page is already active, since no page change is then signalled and
    // tabChanged() does not set the grid.
    m_currentGrid = tvCtaCteDetAll;
}

// The detail tab is queried anew at each entry, because the current client or the checkbox may
// have changed meanwhile. The other pages only switch the current grid.
void TwndCliCtaCte::tabChanged()
{
    using namespace CliCtaCteUnit;
    TTabSheet* page = pcData()->ActivePage();
    if (page == tsDetalle) {
        m_currentGrid = tvCtaCteDet;
        // Closed before the client is checked, so that without a client the tab does not go on
        // showing the previous client's lines.
        tbCtaCteDet->Close();
        const int client = currentCliID();
        lbCliente->setText(client > 0 ? tbClientes->FieldByName(QStringLiteral("RZ_SOC"))->AsString() : QString());
        if (client <= 0)
            return;
        TParams& params = tbCtaCteDet->Params();
        params.ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(ClientsBzoId);
        params.ParamByName(QStringLiteral("ID")).SetAsInteger(client);
        params.ParamByName(QStringLiteral("FECHA")).SetValue(debtDate());
        tbCtaCteDet->Open();
    } else {
        m_currentGrid = page == tsConceptos ? tvCtaCteDetAll : grdBrowser();
    }
}

// Opens what the active page points at: the voucher of the current line on the two line tabs, the
// client's account on the list.
void TwndCliCtaCte::viewCurrent()
{
    const auto hourglass = NewCursorSnapshot();
    TTabSheet* page = pcData()->ActivePage();
    if (page == tsDetalle || page == tsConceptos) {
        TFBClientDataSet* lines = page == tsDetalle ? tbCtaCteDet : tbCtaCteDetAll;
        if (lines->Active() && !lines->IsEmpty())
            ShowCbteFromDataSet(*lines);
        // Leaves even when there is no line, so a double click on an empty line tab does not open
        // the client's account instead.
        return;
    }
    if (currentCliID() > 0)
        TdlgCliCuentaCte::ShowCtaCte(currentCliID());
}

#include "moc_uCliCtaCte.cpp"
