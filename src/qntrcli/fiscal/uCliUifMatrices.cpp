/*
 * Lists the matrices in force in one grid and, on a second tab, the matrices of the member on that
 * grid's current row. Both datasets use the same provider and the same columns, and differ only in
 * their conditions. Rows reach the first grid through the inherited search, which BeforeSearch
 * narrows, or through Consulta, which queries by date. The history is queried again each time its
 * tab is entered, so it depends on the first dataset being open and on its current row. Viewing
 * and reprinting act on the dataset of the visible tab, which activeDataSet picks.
 */
#include "qntrcli/core/PeriodEdits.h"
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/fiscal/uCliUifMatrices.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/fiscal/uCliUifMatriz.h"
#include "qntrcli/fiscal/uCliUifMatrizView.h"
#include "qntrcli/fiscal/uFrameCliMatriz.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QTabBar>

namespace CliUifMatricesUnit {

// The column that tells a matrix in force, compared with "S". BeforeSearch and Consulta must both
// use it, or the first tab would mix in superseded matrices.
const QString InForce = QStringLiteral("CLI_UIF_MATRIZ.VIGENTE");

// Field and caption of each column, for both grids, so an entry added here shows up on both tabs.
// The field names are plain ASCII, while the captions carry accents and are therefore read as
// UTF-8.
const std::pair<const char*, const char*> Columns[] = {
    {"COD_CLI", "Código"},        {"RZ_SOC", "Apellido y nombre"}, {"CUIT", "C.U.I.T."},
    {"MATRIZ_DESCRIPCION", "Matriz"}, {"FECHA", "Fecha"},           {"FEC_VENC", "Fec. Venc."},
    {"PUNTAJE_TOT", "Puntaje"},   {"NIVEL_RIESGO", "Nivel de Riesgo"}, {"CATEGORIA", "Categoría"},
    {"USR_NAME", "Usuario"},      {"FEC_HORA", "Fecha y hora"},
};

// Needs the TMDP module to exist already, as the pointer Find returns is used straight away.
void bind(TFBClientDataSet& DataSet)
{
    DataSet.SetRemoteServer(&TCustomDM::Find<TMDP>()->shcMDP());
    DataSet.SetProviderName(QStringLiteral("prCliUifMatrices"));
}

void addColumns(GridTableView& Grid)
{
    // The two long texts, name and matrix, get a fixed width; the other columns keep the default
    // of GridColumn.
    for (const auto& [field, caption] : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        if (QLatin1String(field) == "RZ_SOC" || QLatin1String(field) == "MATRIZ_DESCRIPCION")
            column.width = 220;
        Grid.AddColumn(column);
    }
    // Colours the risk level cell alone. The colour comes from the row's COLOR field, which is not
    // among the columns shown, so the provider must go on returning it.
    Grid.DataController()->SetCellStyle([&Grid](TClientDataSet& Row, const GridColumn& Column, GridCellStyle& Style) {
        if (Column.fieldName == u"NIVEL_RIESGO")
            DrawColorBackCell(Grid.Columns(), Row, Style, QStringLiteral("COLOR"));
    });
}

// The guard to use before reading a field of the current row. Active is tested first, so a closed
// dataset is not asked whether it is empty.
bool listed(const TFBClientDataSet* Rows) { return Rows->Active() && !Rows->IsEmpty(); }

} // namespace CliUifMatricesUnit

TwndCliUifMatrices::TwndCliUifMatrices(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCliUifMatrices(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliUifMatrices")))
    , dsCliUifMatrices(CreateComponent<TDataSource>(QStringLiteral("dsCliUifMatrices")))
    , tbCliUifMatricesHist(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliUifMatricesHist")))
    , dsCliUifMatricesHist(CreateComponent<TDataSource>(QStringLiteral("dsCliUifMatricesHist")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , acConsulta(CreateAction(QStringLiteral("acConsulta"), QStringLiteral("Consultar")))
    , acRePrint(CreateAction(QStringLiteral("acRePrint"), QStringLiteral("Reimprimir")))
{
    using namespace CliUifMatricesUnit;
    bind(*tbCliUifMatrices);
    bind(*tbCliUifMatricesHist);
    dsCliUifMatrices->SetDataSet(tbCliUifMatrices);
    dsCliUifMatricesHist->SetDataSet(tbCliUifMatricesHist);
    grdBrowser()->SetDataSource(dsCliUifMatrices);
    addColumns(*grdBrowser());
    addHistoryTab();
    addNavGroups();
}

// Adds the second page to the inherited page control and wires it so that its rows load only when
// it is looked at.
void TwndCliUifMatrices::addHistoryTab()
{
    tsData()->SetCaption(QStringLiteral("Matrices vigentes"));
    // With two pages the tab bar has to be visible, or the clerk could not reach the history.
    pcData()->tabBar()->show();
    tsHistorial = new TTabSheet(pcData(), QStringLiteral("Historial"));
    tsHistorial->setObjectName(QStringLiteral("tsHistorial"));
    auto* layout = new QVBoxLayout(tsHistorial);
    layout->setContentsMargins(0, 0, 0, 0);
    tvHistorial = CreateComponent<GridTableView>(QStringLiteral("tvHistorial"), tsHistorial);
    tvHistorial->SetDataSource(dsCliUifMatricesHist);
    CliUifMatricesUnit::addColumns(*tvHistorial);
    layout->addWidget(tvHistorial, 1);
    // The history can be open without rows, or closed when no member was listed, so the handler
    // tests it before reading the id.
    WireGridMouse(*tvHistorial, [this] {
        if (CliUifMatricesUnit::listed(tbCliUifMatricesHist))
            TdlgCliUifMatrizView::ViewMatriz(tbCliUifMatricesHist->FieldByName(QStringLiteral("CLI_MATRIZ_ID"))->AsInteger());
    });
    // The signal comes for a switch in either direction; the test keeps a return to the first tab
    // from running the history query.
    QObject::connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (historyShown())
            LoadHistorial();
    });
}

void TwndCliUifMatrices::addNavGroups()
{
    acConsulta->SetOnExecute([this](TAction&) { Consulta(); });
    acRePrint->SetOnExecute([this](TAction&) { RePrint(); });
    // The test for rows comes first, so REP_SYS_ID is read only when there is a current row. A
    // matrix whose REP_SYS_ID is 0 can be viewed but leaves this action disabled.
    acRePrint->SetOnUpdate([this](TAction& Sender) {
        const TFBClientDataSet* rows = activeDataSet();
        Sender.SetEnabled(CliUifMatricesUnit::listed(rows) &&
                          rows->FieldByName(QStringLiteral("REP_SYS_ID"))->AsInteger() > 0);
    });
    // The -1 means no member is preset: the dialog fixes a member only for an id above 0. The list
    // is reopened however the dialog ended, as it may have saved several matrices before closing,
    // but only if it had rows.
    acInsert()->SetOnExecute([this](TAction&) {
        Execute<TdlgCliUifMatriz>({-1});
        if (CliUifMatricesUnit::listed(tbCliUifMatrices))
            tbCliUifMatrices->Reopen(true);
    });
    acView()->SetOnExecute([this](TAction&) {
        if (TFBClientDataSet* rows = activeDataSet(); CliUifMatricesUnit::listed(rows))
            TdlgCliUifMatrizView::ViewMatriz(rows->FieldByName(QStringLiteral("CLI_MATRIZ_ID"))->AsInteger());
    });

    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    InsertComponent(tools, QStringLiteral("nbHerramientas"));
    tools->AddLink(acRePrint);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    query->AddLink(acConsulta);
    RunQueryOnEnter(*acConsulta, {edDesde, edHasta});
}

// Existing matrices are not edited in this window, yet insert stays allowed because it opens the
// dialog that generates a new one. Both dates start at the server's date rather than the local
// clock's, so the first query covers that single day.
void TwndCliUifMatrices::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Matrices de asociados"));
    SetReadOnly(true);
    SetAllowInsert(true);
    const QString today = DateToStr(MD().GetServerDate());
    edDesde->setText(today);
    edHasta->setText(today);
}

void TwndCliUifMatrices::FormClose(TCloseAction& action)
{
    tbCliUifMatrices->Close();
    tbCliUifMatricesHist->Close();
    TSearchBrowser::FormClose(action);
}

// Adds to the conditions of the inherited search, which runs on tbCliUifMatrices. Without this a
// search by member would also bring the matrices no longer in force.
void TwndCliUifMatrices::BeforeSearch()
{
    tbCliUifMatrices->AddCondition(CliUifMatricesUnit::InForce, QStringLiteral("S"), coEqual, false);
}

// The search fills the first grid, so its tab is brought forward in case the history was showing.
void TwndCliUifMatrices::AfterSearch() { showVigentes(); }

void TwndCliUifMatrices::showVigentes() { pcData()->setCurrentWidget(tsData()); }

bool TwndCliUifMatrices::historyShown() const { return pcData()->currentWidget() == tsHistorial; }

// The one place that ties the visible tab to its rows. An action on "the current matrix" has to go
// through here, or it would act on a row the clerk is not looking at.
TFBClientDataSet* TwndCliUifMatrices::activeDataSet() const
{
    return historyShown() ? tbCliUifMatricesHist : tbCliUifMatrices;
}

// Replaces the listed rows with the matrices in force dated within the typed period. The dates are
// read before the dataset is closed, so an error raised while reading them leaves the current list
// as it was.
void TwndCliUifMatrices::Consulta()
{
    using namespace CliUifMatricesUnit;
    const PeriodRange period = TypedPeriod(*edDesde, *edHasta);
    const auto hourglass = NewCursorSnapshot();
    tbCliUifMatrices->Close();
    // Drops what an earlier search or query left behind, and with it the in-force condition, which
    // therefore has to be added again.
    tbCliUifMatrices->ClearConditions();
    tbCliUifMatrices->AddCondition(InForce, QStringLiteral("S"), coEqual, false);
    tbCliUifMatrices->AddCondition(QStringLiteral("CLI_UIF_MATRIZ.FECHA"), Variant::arrayOf({period.from, period.to}), coBetween,
                                   false);
    // Set before Open so that all the rows arrive at once instead of in packets as the grid
    // scrolls.
    tbCliUifMatrices->SetFetchOnDemand(false);
    tbCliUifMatrices->Open();
    // If the history was showing, this fires currentChanged, but by then historyShown is false and
    // no history is loaded.
    showVigentes();
    UpdateActions();
}

// Loads all matrices of the member on the first grid's current row. There is no in-force condition
// here on purpose: past matrices are what this tab is for.
void TwndCliUifMatrices::LoadHistorial()
{
    // Done before the test for rows, so that with nothing listed the history ends up closed and
    // empty instead of keeping the previous member's matrices.
    tbCliUifMatricesHist->Close();
    tbCliUifMatricesHist->ClearConditions();
    tbCliUifMatricesHist->ClearOrderBy();
    if (!CliUifMatricesUnit::listed(tbCliUifMatrices))
        return;
    tbCliUifMatricesHist->AddCondition(QStringLiteral("CLI_UIF_MATRIZ.CLI_ID"),
                                       tbCliUifMatrices->FieldByName(QStringLiteral("CLI_ID"))->AsInteger(), coEqual,
                                       false);
    tbCliUifMatricesHist->SetFetchOnDemand(false);
    tbCliUifMatricesHist->Open();
    UpdateActions();
}

void TwndCliUifMatrices::RePrint()
{
    // Tests the rows again because the method is public and can be called without acRePrint, whose
    // update handler is the one that requires a REP_SYS_ID above 0.
    TFBClientDataSet* rows = activeDataSet();
    if (!CliUifMatricesUnit::listed(rows))
        return;
    PrintUifMatriz(rows->FieldByName(QStringLiteral("REP_SYS_ID"))->AsInteger(),
                   rows->FieldByName(QStringLiteral("CLI_MATRIZ_ID"))->AsInteger());
}

#include "moc_uCliUifMatrices.cpp"
