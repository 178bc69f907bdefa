/*
 * Browser for legalization vouchers with two tabs, one searched by issue date and one holding
 * those pending notification. Both tabs share the same field list, calculated fields and columns
 * through bindList and addColumns, and differ in provider and selection mode. Most commands go
 * through activeGrid and activeDataSet, which follow the tab shown, while reprinting works on the
 * first tab alone. Annulling and notifying first collect the chosen ids with selectedIds, then do
 * their work and refresh the list. A list is opened through reopenForUser, which sets the user
 * parameter before the query runs.
 */
#include "qntrcli/sales/uCliCbtesLeg.h"

#include "common/Conversions.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/sales/uCliCbteLeg.h"
#include "qntrcli/sales/uNotificarCFNA.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QPushButton>
#include <QTabBar>

namespace CliCbtesLegUnit {

using DataModuleFields::FieldSpec;

constexpr int LegalizationProcess = 130;
// Marker stored in DOC_SERIE; bindList shows it as NO GRAVADO through sDocSerie and leaves the
// stored value as it is.
const QString NoSeries = QStringLiteral("S/S");

// Both datasets take their fields from this table, and the column tables below refer to fields by
// these names. The last two entries are calculated in the client by the handler in bindList, so a
// new calculated field needs a line there as well.
const FieldSpec ListFields[] = {
    {"CBTE_ID", ftInteger},           {"CBTE_LEGAL_ID", ftInteger},    {"COD_PCIA", ftString, 5},
    {"COD_DELEG", ftString, 5},       {"DOC_SERIE", ftString, 10},     {"DOC_NRO", ftString, 20},
    {"LEG_SERIE", ftString, 10},      {"LEG_NRO", ftString, 20},       {"NRO_MATRICULA", ftString, 30},
    {"NRO_REGISTRO", ftString, 30},   {"PLAN_NOMBRE", ftString, 30},   {"COD_PLAN", ftString, 10},
    {"TIPO_ACTO", ftString, 100},     {"COD_ACTO", ftString, 10},      {"DEPARTAMENTO", ftString, 50},
    {"RZ_SOC_TIT", ftString, 170},    {"FEC_ENVIO", ftDateTime},       {"FEC_ANUL", ftDateTime},
    {"CBTEDEF_ID", ftSmallint},       {"BZO_ID", ftSmallint},          {"CBTETIPO_ID", ftSmallint},
    {"FEC_EMISION", ftDate},          {"CBTE_EST_ID", ftSmallint},     {"CBTE_DSCR", ftString, 50},
    {"CBTE_PTOVTA", ftSmallint},      {"CBTE_NRO", ftInteger},         {"CBTE_LETRA", ftString, 1},
    {"RZ_SOC", ftString, 170},        {"FEC_ALTA", ftDateTime},        {"CBTE_ESTADO", ftString, 30},
    {"COD_CLI", ftString, 15},        {"REP_SYS_ID", ftSmallint},      {"USR_NAME", ftString, 50},
    {"CbteDscrNro", ftString, 100, fkInternalCalc},
    {"sDocSerie", ftString, 20, fkInternalCalc},
};

// The order here is the order of the columns in both grids. Captions hold accented letters and are
// therefore read as UTF-8, whereas the field names are plain ASCII.
const std::pair<const char*, const char*> Columns[] = {
    {"FEC_EMISION", "Fec. Emisión"},   {"RZ_SOC", "Escribano"},       {"RZ_SOC_TIT", "Titular del Registro"},
    {"COD_PCIA", "Cód. Pcia."},        {"COD_DELEG", "Cód. Deleg."},  {"sDocSerie", "Serie Docum."},
    {"DOC_NRO", "Nro. Docum."},        {"LEG_SERIE", "Serie Leg."},   {"LEG_NRO", "Nro. Leg."},
    {"NRO_MATRICULA", "Matrícula"},    {"NRO_REGISTRO", "Registro"},  {"PLAN_NOMBRE", "Categoría"},
    {"TIPO_ACTO", "Tipo de Acto"},     {"DEPARTAMENTO", "Departamento"}, {"FEC_ENVIO", "Fec. Envío"},
    {"FEC_ANUL", "Fec. Anulación"},    {"USR_NAME", "Usuario"},       {"FEC_ALTA", "Fec. Alta"},
    {"CBTE_PTOVTA", "Pto. Vta."},      {"CBTE_ESTADO", "Estado"},
};
// Added after the visible columns with visible set to false, so the grid has these fields without
// showing them.
const char* const HiddenColumns[] = {"CBTE_LEGAL_ID", "CBTE_ID", "COD_CLI", "COD_PLAN", "COD_ACTO", "CBTE_EST_ID"};

void bindList(TFBClientDataSet& DataSet, const QString& Provider)
{
    // Sets up a list without opening it. The USR_ID parameter is created here and gets its value
    // in reopenForUser, just before each opening.
    DataSet.SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    DataSet.SetProviderName(Provider);
    DataSet.Params().CreateParam(ftSmallint, QStringLiteral("USR_ID"), TParamType::Input);
    DataModuleFields::addFields(DataSet, ListFields);
    DataSet.OnCalcFields = [](TClientDataSet& Row) {
        // Internally calculated values are stored with the row, so they are written only in the
        // state meant for them; in other calculation passes the handler leaves the row alone.
        if (Row.State() != dsInternalCalc)
            return;
        const auto text = [&Row](const char* name) { return DataModuleFields::text(Row, name); };
        // A description of "Recibo", point of sale 3, number 125 and letter A give "Recibo
        // 3-125-A". Passing the four texts in one arg call keeps a percent sign inside the
        // description from being taken for a placeholder.
        Row.FieldByName(QStringLiteral("CbteDscrNro"))
            ->SetAsString(QStringLiteral("%1 %2-%3-%4")
                              .arg(text("CBTE_DSCR"), text("CBTE_PTOVTA"), text("CBTE_NRO"), text("CBTE_LETRA")));
        const QString series = text("DOC_SERIE");
        Row.FieldByName(QStringLiteral("sDocSerie"))
            ->SetAsString(series == NoSeries ? QStringLiteral("NO GRAVADO") : series);
    };
}

void addColumns(GridTableView& Grid)
{
    // A field outside the two width groups keeps the default column width. The names are compared
    // whole, so RZ_SOC and RZ_SOC_TIT each need their own test.
    for (const auto& [field, caption] : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        // Names and texts keep to a readable width; the rest fit their data.
        const QLatin1String name(field);
        if (name == "RZ_SOC" || name == "RZ_SOC_TIT" || name == "TIPO_ACTO")
            column.width = 220;
        else if (name == "PLAN_NOMBRE" || name == "DEPARTAMENTO" || name == "USR_NAME" || name == "CBTE_ESTADO")
            column.width = 120;
        Grid.AddColumn(column);
    }
    for (const char* field : HiddenColumns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.visible = false;
        Grid.AddColumn(column);
    }
    // The handler keeps a reference to Grid, which must therefore live as long as its data
    // controller uses the handler.
    Grid.DataController()->SetCellStyle([&Grid](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(Grid.Columns(), Row, Style, false, false);
    });
}

// Opened for the session's user, whatever id the server then takes.
void reopenForUser(TFBClientDataSet& DataSet)
{
    // The parameter has to be in place before Open, since the query is sent with the value it has
    // then. Closing first makes Open ask the server again instead of keeping the rows already
    // loaded.
    DataSet.Close();
    DataSet.Params().ParamByName(QStringLiteral("USR_ID")).SetValue(::UserSession().UsrID);
    DataSet.SetFetchOnDemand(false);
    DataSet.Open();
}

} // namespace CliCbtesLegUnit

TwndCliCbtesLeg::TwndCliCbtesLeg(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCbtesLeg(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesLeg")))
    , dsCbtesLeg(CreateComponent<TDataSource>(QStringLiteral("dsCbtesLeg")))
    , tbCbtesLegPend(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesLegPend")))
    , dsCbtesLegPend(CreateComponent<TDataSource>(QStringLiteral("dsCbtesLegPend")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , chkAnulados(CreateComponent<TCheckBox>(QStringLiteral("chkAnulados")))
    , acConsulta(CreateAction(QStringLiteral("acConsulta"), QStringLiteral("Consultar")))
    , acConsultarPend(CreateAction(QStringLiteral("acConsultarPend"), QStringLiteral("Consultar")))
    , acRePrint(CreateAction(QStringLiteral("acRePrint"), QStringLiteral("Reimpresión")))
    , acCbteAnular(CreateAction(QStringLiteral("acCbteAnular"), QStringLiteral("Anular Comprobante")))
    , acNotificarCFNA(CreateAction(QStringLiteral("acNotificarCFNA"), QStringLiteral("Notificar CFNA")))
{
    using namespace CliCbtesLegUnit;
    // The two lists differ only in the provider that feeds them; fields and calculated values are
    // the same.
    bindList(*tbCbtesLeg, QStringLiteral("prCbtesLeg"));
    bindList(*tbCbtesLegPend, QStringLiteral("prCbtesLegPend"));
    dsCbtesLeg->SetDataSet(tbCbtesLeg);
    dsCbtesLegPend->SetDataSet(tbCbtesLegPend);
    grdBrowser()->SetDataSource(dsCbtesLeg);
    // One voucher at a time can be chosen on this tab; the pending tab allows several.
    grdBrowser()->SetMultiSelect(false);
    addColumns(*grdBrowser());
    addPendingTab();
    chkAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));
    addNavGroups();
}

void TwndCliCbtesLeg::addPendingTab()
{
    // The base browser's own page becomes the first tab, and the tab bar is shown because there is
    // now a second page to switch to.
    tsData()->SetCaption(QStringLiteral("Legalizaciones"));
    pcData()->tabBar()->show();
    tsPendientes = new TTabSheet(pcData(), QStringLiteral("Pendientes de Notificar"));
    tsPendientes->setObjectName(QStringLiteral("tsPendientes"));
    auto* layout = new QVBoxLayout(tsPendientes);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* query = new QPushButton(QStringLiteral("Consultar"), tsPendientes);
    query->setObjectName(QStringLiteral("btnConsultarPend"));
    QObject::connect(query, &QPushButton::clicked, this, [this] { acConsultarPend->Execute(); });
    auto* bar = new QHBoxLayout;
    bar->addWidget(query);
    bar->addStretch(1);
    layout->addLayout(bar);
    tvCbtesLegPend = CreateComponent<GridTableView>(QStringLiteral("tvCbtesLegPend"), tsPendientes);
    tvCbtesLegPend->SetDataSource(dsCbtesLegPend);
    // Several pending vouchers can be notified or annulled in one go; selectedIds walks through
    // all the selected rows.
    tvCbtesLegPend->SetMultiSelect(true);
    CliCbtesLegUnit::addColumns(*tvCbtesLegPend);
    layout->addWidget(tvCbtesLegPend, 1);
    WireGridMouse(*tvCbtesLegPend, [this] {
        // Without this test a click on a closed or empty list would look for a voucher where there
        // is no current row.
        if (tbCbtesLegPend->Active() && !tbCbtesLegPend->IsEmpty())
            ShowCbteFromDataSet(*tbCbtesLegPend);
    });
    // Connected last, once the page and its grid exist, so that building the tab cannot set off a
    // refresh.
    QObject::connect(pcData(), &QTabWidget::currentChanged, this, [this] { RefreshActive(); });
}

void TwndCliCbtesLeg::addNavGroups()
{
    acConsulta->SetOnExecute([this](TAction&) { Consulta(); });
    acConsultarPend->SetOnExecute([this](TAction&) { ConsultarPend(); });
    acRePrint->SetOnExecute([this](TAction&) { RePrint(); });
    acCbteAnular->SetOnExecute([this](TAction&) { CbteAnular(); });
    acNotificarCFNA->SetOnExecute([this](TAction&) { NotificarCFNA(); });
    acInsert()->SetOnExecute([this](TAction&) {
        // A cancelled dialog leaves the list untouched; only a confirmed voucher is worth another
        // trip to the server.
        if (TdlgCliCbteLeg::NewCbte(CliCbtesLegUnit::LegalizationProcess) == mrOk)
            RefreshActive();
    });
    acView()->SetOnExecute([this](TAction&) {
        if (TFBClientDataSet* rows = activeDataSet(); rows->Active() && !rows->IsEmpty())
            ShowCbteFromDataSet(*rows);
    });
    const auto listed = [](const TFBClientDataSet* rows) { return rows->Active() && !rows->IsEmpty(); };
    // Looks at the first tab's list even when the other tab is shown, because RePrint takes its
    // voucher from there.
    acRePrint->SetOnUpdate([this, listed](TAction& Sender) { Sender.SetEnabled(listed(tbCbtesLeg)); });
    acCbteAnular->SetOnUpdate([this, listed](TAction& Sender) {
        Sender.SetEnabled(listed(tbCbtesLeg) && ::UserSession().CanAnnul());
    });
    // Follows the tab shown, in step with NotificarCFNA, which takes its vouchers from the active
    // grid.
    acNotificarCFNA->SetOnUpdate([this, listed](TAction& Sender) { Sender.SetEnabled(listed(activeDataSet())); });

    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    InsertComponent(tools, QStringLiteral("nbHerramientas"));
    for (TAction* action : {acCbteAnular, acRePrint, acNotificarCFNA})
        tools->AddLink(action);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    fields->addRow(chkAnulados);
    query->AddLink(acConsulta);
}

void TwndCliCbtesLeg::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Comprobantes de legalización"));
    SetReadOnly(true);
    SetAllowInsert(true);
    // Both ends of the period start at the session's work date, so an unchanged form searches a
    // single day.
    const QString today = DateToStr(::UserSession().GetWorkDate());
    edDesde->setText(today);
    edHasta->setText(today);
    chkAnulados->setChecked(false);
    // The annulled box's caption is the panel's widest line.
    FitNavBarTo(*chkAnulados);
}

void TwndCliCbtesLeg::FormClose(TCloseAction& action)
{
    tbCbtesLeg->Close();
    tbCbtesLegPend->Close();
    TSearchBrowser::FormClose(action);
}

// The one place that decides which tab counts. activeGrid and activeDataSet both rely on it, so
// the selection and the rows it refers to belong to the same list.
bool TwndCliCbtesLeg::pendingShown() const { return pcData()->currentWidget() == tsPendientes; }

GridTableView* TwndCliCbtesLeg::activeGrid() const { return pendingShown() ? tvCbtesLegPend : grdBrowser(); }

TFBClientDataSet* TwndCliCbtesLeg::activeDataSet() const { return pendingShown() ? tbCbtesLegPend : tbCbtesLeg; }

void TwndCliCbtesLeg::Consulta()
{
    using namespace CliCbtesLegUnit;
    const TDateTime from = DateFromOrMin(TypedDate(edDesde->text()));
    const TDateTime to = DateToOrMax(TypedDate(edHasta->text()));
    // Comes before the list is closed, so a period refused here by an error leaves the earlier
    // results on screen.
    CheckPeriodDates(from, to);
    const auto hourglass = NewCursorSnapshot();
    tbCbtesLeg->Close();
    // Conditions stay on the dataset between searches; without this each search would add its
    // period to the previous ones.
    tbCbtesLeg->ClearConditions();
    tbCbtesLeg->AddCondition(QStringLiteral("CBTE.FEC_EMISION"), Variant::arrayOf({from, to}), coBetween, false);
    // Unless annulled vouchers are asked for, rows with a state of 0 or below are left out.
    if (!chkAnulados->isChecked())
        tbCbtesLeg->AddCondition(QStringLiteral("CBTE.CBTE_EST_ID"), 0, coGreater, false);
    reopenForUser(*tbCbtesLeg);
    UpdateActions();
}

void TwndCliCbtesLeg::ConsultarPend()
{
    const auto hourglass = NewCursorSnapshot();
    // No period and no state condition apply here; the session's user is the only thing this query
    // is given.
    CliCbtesLegUnit::reopenForUser(*tbCbtesLegPend);
    UpdateActions();
}

void TwndCliCbtesLeg::RefreshActive()
{
    TFBClientDataSet* rows = activeDataSet();
    // A list that has not been searched yet stays closed when its tab is shown, and an empty one
    // is left as it is until the user searches again.
    if (!rows->Active() || rows->IsEmpty())
        return;
    // Dates typed since the last search have no effect here, as the conditions are set in Consulta
    // alone.
    rows->Reopen(true);
    UpdateActions();
}

void TwndCliCbtesLeg::RePrint()
{
    // The first tab's voucher, whichever tab is shown.
    if (!tbCbtesLeg->Active() || tbCbtesLeg->IsEmpty())
        return;
    // The voucher row itself names its report. A value of zero or less, which is also how a null
    // reads, means there is nothing to print and the method ends silently.
    const int report = tbCbtesLeg->FieldByName(QStringLiteral("REP_SYS_ID"))->AsInteger();
    if (report <= 0)
        return;
    TVariables variables;
    variables.SetValue(QStringLiteral("CBTE_ID"), tbCbtesLeg->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger());
    MDR().RunSysReport(report, variables);
}

Variant TwndCliCbtesLeg::selectedIds(QStringList* Sheets) const
{
    GridTableView* grid = activeGrid();
    TClientDataSet& rows = *grid->DataSet();
    // The warning aborts, so the callers go on only with at least one voucher.
    if (!rows.Active() || grid->SelectedRowCount() <= 0)
        MsgWarning(QStringLiteral("No ha seleccionado ningún registro."), true);
    VariantArray ids;
    // The loop moves the dataset's cursor, so the current row is remembered and restored
    // afterwards if its bookmark is still valid.
    const TBookmark current = rows.GetBookmark();
    for (const TBookmark& row : grid->SelectedBookmarks()) {
        rows.GotoBookmark(row);
        // Ids and sheets are appended in the same pass, so position i means the same voucher in
        // both; CbteAnular depends on this to name failures. Series A with number 123 becomes
        // "A-123".
        ids.append(Variant(rows.FieldByName(QStringLiteral("CBTE_ID"))->AsInteger()));
        if (Sheets)
            Sheets->append(DataModuleFields::text(rows, "LEG_SERIE") + u'-' + DataModuleFields::text(rows, "LEG_NRO"));
    }
    if (rows.BookmarkValid(current))
        rows.GotoBookmark(current);
    return Variant(ids);
}

void TwndCliCbtesLeg::CbteAnular()
{
    QStringList sheets;
    // The ids are copied out before the question is asked, so the loop below works from this list
    // and not from the grid's selection.
    const Variant ids = selectedIds(&sheets);
    if (AskConfirm(QStringLiteral("¿Anula el/los comprobantes?")) != mrYes)
        return;
    QStringList failures;
    {
        // This block ends before the refresh and the error message, so by then the normal cursor
        // is back and the grid can be used again.
        const auto hourglass = NewCursorSnapshot();
        activeGrid()->setEnabled(false);
        // Enabling is left to a scope guard so that it also happens when an annulment raises.
        const auto enable = qScopeGuard([this] { activeGrid()->setEnabled(true); });
        for (int i = 0; i < ids.count(); ++i) {
            // Lets the window repaint between annulments. User input gets through as well, which
            // is why the grid is disabled during the loop.
            QApplication::processEvents();
            QString reason;
            // An empty reason means success. A refusal is noted and the loop goes on, so with
            // three vouchers chosen and one refused the other two are still annulled and the
            // message says 1 of 3.
            AnularCbteLeg(ids[i].toInt(), reason);
            if (!reason.isEmpty())
                failures.append(QStringLiteral("Legalización [%1]: %2").arg(sheets.value(i), reason));
        }
    }
    activeDataSet()->Reopen(true);
    RefreshActive();
    if (!failures.isEmpty())
        MsgError(QStringLiteral("No se anularon %1 de %2 comprobantes:\r\n").arg(failures.size()).arg(ids.count())
                 + failures.join(QStringLiteral("\r\n")));
}

void TwndCliCbtesLeg::NotificarCFNA()
{
    QStringList sheets;
    const Variant ids = selectedIds(&sheets);
    {
        auto window = CreateUnownedForm<TdlgNotificarCFNA>();
        // The dialog gets its vouchers through these two parallel lists, which must be filled
        // before it is shown.
        window->CbteIDs = ids.array();
        window->Sheets = sheets;
        window->ShowNoParams();
    }
    // Runs after the dialog is finished, since notifying may change which vouchers are still
    // pending.
    RefreshActive();
}

#include "moc_uCliCbtesLeg.cpp"
