/*
 * Shows the journal of a fiscal year and, on a second page, a simulation of its entries grouped by
 * day or by month. Consultar serves both pages: it checks the year and the dates, then either
 * queries the entries or calls Simular, depending on the active page. The year picker supplies the
 * range to both and to the printed report. The grid's rows feed the view, edit and delete actions,
 * which go through hasRows and rowInt. FormCreate opens the lookup lists, and FormClose closes the
 * window's own datasets and pickers.
 */
#include "qntrcli/accounting/uCblLibroDiario.h"

#include "common/CliError.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "common/FormatStrings.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/CblGrids.h"
#include "qntrcli/accounting/CblNavPanels.h"
#include "qntrcli/accounting/CblReportList.h"
#include "qntrcli/accounting/CblYearPicker.h"
#include "qntrcli/accounting/uCblAsiView.h"
#include "qntrcli/accounting/uCblAsiento.h"
#include "qntrcli/accounting/uCblAsientoWzd.h"
#include "qntrcli/accounting/uCblMayorView.h"
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QKeySequence>
#include <QTabBar>

namespace CblLibroDiarioUnit {

constexpr int JournalReports = 73;
// Zero is a real state here, so a null state has to be told apart from it before the number is
// compared.
constexpr int AnnulledEntry = 0;
constexpr int PendingEntry = 3;
constexpr quint8 OpEqual = 1;
// Takes its value as an array of two, the lower and the upper limit.
constexpr quint8 OpBetween = 11;

const DataModuleFields::FieldSpec Fields[] = {
    {"CBL_ASI_DET_ID", ftInteger},   {"CBL_ASI_ID", ftInteger},     {"NRO_ASIENTO", ftInteger},
    {"NRO_MINUTA", ftInteger},       {"FECHA", ftDate},             {"CBL_ASI_CLASIF_ID", ftInteger},
    {"CBL_EJER_ID", ftInteger},      {"CBL_ASIENTO_DSCR", ftString, 200},
    {"IMP_DEBE", ftBCD},             {"IMP_HABER", ftBCD},          {"CBL_COD", ftString, 20},
    {"CBL_DSCR", ftString, 100},     {"CBL_CODCTA", ftString, 40},  {"CBL_ASI_TIPO_ID", ftSmallint},
    {"CBL_ASI_EST_ID", ftSmallint},  {"CBL_ASI_ESTADO", ftString, 30}, {"CBL_ASI_TIPO", ftString, 30},
    {"CBL_ASI_CLASIF", ftString, 50},
};

// The order here is the order of the grid's columns. Captions hold accented letters and are read
// as UTF-8; the field names are plain ASCII.
const std::pair<const char*, const char*> Columns[] = {
    {"NRO_ASIENTO", "Nro.Asiento"}, {"NRO_MINUTA", "Nro.Minuta"}, {"FECHA", "Fecha"},
    {"CBL_ASIENTO_DSCR", "Descripción"}, {"CBL_CODCTA", "Código"}, {"CBL_COD", "Cód. Interno"},
    {"CBL_DSCR", "Cuenta Contable"}, {"IMP_DEBE", "Debe"}, {"IMP_HABER", "Haber"}, {"CBL_ASI_ESTADO", "Estado"},
    {"CBL_ASI_TIPO", "Tipo Asiento"}, {"CBL_ASI_CLASIF", "Clasificación"}, {"CBL_ASI_ID", "AsiID"},
    {"CBL_ASI_DET_ID", "Id."},
};

} // namespace CblLibroDiarioUnit

TwndCblLibroDiario::TwndCblLibroDiario(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCblAsientos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblAsientos")))
    , dsCblAsientos(CreateComponent<TDataSource>(QStringLiteral("dsCblAsientos")))
    , frEjercicio(new TCblYearPicker(this))
    , cbEstado(CreateComponent<TLookupComboBox>(QStringLiteral("cbEstado")))
    , dsEstado(CreateComponent<TDataSource>(QStringLiteral("dsEstado")))
    , frReportes(new TCblReportList(this))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral(" Consultar")))
    , acAsientoAuto(CreateAction(QStringLiteral("acAsientoAuto"), QStringLiteral("Asiento Automático")))
    , acVistaPrevia(CreateAction(QStringLiteral("acVistaPrevia"), QStringLiteral(" &Vista Previa")))
    , tsAsiAgrup(AddBrowserPage(*this, QStringLiteral("tsAsiAgrup"), pcData(), QStringLiteral("Asiento agrupador")))
    , tbCblAsiGrpDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblAsiGrpDet")))
    , cbAgrup(CreateComponent<QComboBox>(QStringLiteral("cbAgrup")))
{
    using namespace CblLibroDiarioUnit;
    tbCblAsientos->SetRemoteServer(&AccountingModules::MDB().shcMDB());
    tbCblAsientos->SetProviderName(QStringLiteral("prCblAsientos"));
    // The fields are created before the dataset is ever opened, so the money format on the next
    // line has fields to apply to.
    DataModuleFields::addFields(*tbCblAsientos, Fields);
    SetCblMoneyFormat(*tbCblAsientos, {"IMP_DEBE", "IMP_HABER"});
    dsCblAsientos->SetDataSet(tbCblAsientos);
    grdBrowser()->SetDataSource(dsCblAsientos);
    for (const auto& [field, caption] : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        // The prefix picks out the amounts, so only Debe and Haber get a total in the footer.
        if (column.fieldName.startsWith(u"IMP_"))
            column.footerSummary = TcxSummaryKind::skSum;
        grdBrowser()->AddColumn(column);
    }
    grdBrowser()->SetFooterVisible(true);
    // One entry has several rows, one for each account line; grouping by its number keeps them
    // together.
    grdBrowser()->SetGroupFields({QStringLiteral("NRO_ASIENTO")});
    grdBrowser()->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        const TField* state = Row.FieldByName(QStringLiteral("CBL_ASI_EST_ID"));
        // A row without a state keeps the normal look instead of being taken for an annulled one.
        // States other than annulled and pending also leave the style alone.
        if (state->IsNull())
            return;
        if (state->AsInteger() == AnnulledEntry)
            Style.strikeOut = true;
        else if (state->AsInteger() == PendingEntry)
            Style.textColor = QColor(Qt::red);
    });
    dsEstado->SetDataSet(AccountingModules::MDL().List(QStringLiteral("tbCblAsiEstado")));
    cbEstado->SetListSource(dsEstado);
    cbEstado->SetKeyFieldNames(QStringLiteral("CBL_ASI_EST_ID"));
    cbEstado->SetListFieldNames(QStringLiteral("CBL_ASI_ESTADO"));
    // Clearing the state is how the user asks for entries in every state, because Consultar then
    // adds no state condition.
    cbEstado->SetClearKey(Qt::Key_Delete);
    connect(cbEstado, &QComboBox::activated, this, [this] { frEjercicio->CopyYearDates(); });

    tsData()->SetCaption(QStringLiteral("Libro diario"));
    pcData()->tabBar()->show();
    cbAgrup->addItems({QStringLiteral("Por día"), QStringLiteral("Por mes")});
    auto* simulation = new QFormLayout();
    lbSimTipo = CreateComponent<TLabel>(QStringLiteral("lbSimTipo"), QString(), tsAsiAgrup);
    lbSimDesde = CreateComponent<TLabel>(QStringLiteral("lbSimDesde"), QString(), tsAsiAgrup);
    lbSimHasta = CreateComponent<TLabel>(QStringLiteral("lbSimHasta"), QString(), tsAsiAgrup);
    simulation->addRow(QStringLiteral("Última simulación :"), lbSimTipo);
    simulation->addRow(QStringLiteral("Desde :"), lbSimDesde);
    simulation->addRow(QStringLiteral("hasta :"), lbSimHasta);
    // Adding a nested layout needs a QBoxLayout, so the page's layout must be of that kind. The
    // labels go in before the grid and therefore stand above it.
    qobject_cast<QBoxLayout*>(tsAsiAgrup->layout())->addLayout(simulation);
    grdAsiAgrup = AddCblGrid(*this, QStringLiteral("grdAsiAgrup"), tsAsiAgrup, *tbCblAsiGrpDet,
                             {{"NRO_ASI", "Nro."}, {"CBTEDEF_ID", "CbteDefID"}, {"OBJ_NAME", "Entidad"},
                              {"CBTE_DSCR", "Tipo Cbte."}, {"COMPROBANTE", "Comprobante"}, {"FECHA", "Fecha"},
                              {"CBL_ID", "CblID"}, {"CBL_CODCTA", "Código"}, {"CBL_DSCR", "Cuenta contable"},
                              {"IMP_DEBE", "Debe"}, {"IMP_HABER", "Haber"}},
                             {"IMP_DEBE", "IMP_HABER"});
    grdAsiAgrup->SetGroupFields({QStringLiteral("NRO_ASI")});
    tsAsiAgrup->layout()->addWidget(grdAsiAgrup);
    // Opens the account's ledger view for the simulated row. The year and the range come from the
    // row and not from the editors, which may have changed since the simulation ran.
    WireGridMouse(*grdAsiAgrup, [this] {
        if (!tbCblAsiGrpDet->Active() || tbCblAsiGrpDet->IsEmpty())
            return;
        const auto value = [this](const char* name) { return tbCblAsiGrpDet->FieldByName(QString::fromLatin1(name)); };
        TdlgCblMayorView::ViewMayor(value("CBL_ID")->AsInteger(), value("CBL_EJER_ID")->AsInteger(),
                                    value("FEC_INI_QRY")->AsDateTime(), value("FEC_FIN_QRY")->AsDateTime());
    });
    connect(pcData(), &QTabWidget::currentChanged, this, [this] { showPage(); });

    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acConsultar->SetShortCut(QKeySequence(Qt::Key_F9));
    acVistaPrevia->SetOnExecute([this](TAction&) {
        // The callback reads the controls when the report is printed. The grouping goes out as the
        // combo's index, 0 for daily and 1 for monthly, so the order of the two items matters.
        frReportes->Print([this](TVariables& variables) {
            variables.SetValue(QStringLiteral("CBL_EJER_ID"), frEjercicio->YearID());
            variables.SetValue(QStringLiteral("FEC_INI"), Variant(TypedDate(*frEjercicio->edDesde)));
            variables.SetValue(QStringLiteral("FEC_FIN"), Variant(TypedDate(*frEjercicio->edHasta)));
            variables.SetValue(QStringLiteral("CBL_ASI_GRP_TYPE_ID"), cbAgrup->currentIndex());
        });
    });
    acView()->SetOnExecute([this](TAction&) {
        if (hasRows())
            TdlgCustomCblAsiView::ViewAsiento(rowInt("CBL_ASI_ID"), TypedDate(*frEjercicio->edDesde),
                                              TypedDate(*frEjercicio->edHasta));
    });
    // No row is needed to create an entry, so unlike its neighbours this action does not look at
    // the grid.
    acInsert()->SetOnExecute([](TAction&) { TdlgCblAsiento::NewAsientoCbte(-1); });
    acAsientoAuto->SetOnExecute([](TAction&) { TdlgCblAsientoWzd::Execute(); });
    acEdit()->SetOnExecute([this](TAction&) {
        if (!hasRows())
            return;
        // The check runs on the row's own year, before the dialog opens. Its result is not used,
        // so it can stop the edit only by throwing.
        CheckCblAsientoEditable(rowInt("CBL_EJER_ID"));
        TdlgCblAsiento::EditAsiento(rowInt("CBL_ASI_ID"));
    });
    acDelete()->SetOnExecute([this](TAction&) {
        if (hasRows())
            DeleteCblAsientoAsked(rowInt("CBL_ASI_ID"));
    });
    // Entries are the journal entries group's, here as on the server.
    const auto entries = [this](bool needsRows) {
        return CblService().CanManageAsientos() && (!needsRows || hasRows());
    };
    // Each handler keeps its own copy of the lambda, which outlives the constructor. Creating
    // entries, by hand or automatically, needs only the permission; editing and deleting need a
    // row as well.
    acInsert()->SetOnUpdate([entries](TAction& action) { action.SetEnabled(entries(false)); });
    acEdit()->SetOnUpdate([entries](TAction& action) { action.SetEnabled(entries(true)); });
    acDelete()->SetOnUpdate([entries](TAction& action) { action.SetEnabled(entries(true)); });
    acAsientoAuto->SetOnUpdate([entries](TAction& action) { action.SetEnabled(entries(false)); });

    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Asientos"));
    InsertComponent(query, QStringLiteral("nbAsientos"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Ejerc. :"), frEjercicio->cbEjercicio);
    fields->addRow(QStringLiteral("Desde :"), frEjercicio->edDesde);
    fields->addRow(QStringLiteral("Hasta :"), frEjercicio->edHasta);
    fields->addRow(QStringLiteral("Estado :"), cbEstado);
    fields->addRow(QStringLiteral("Agrup. :"), cbAgrup);
    query->AddLink(acConsultar);
    // Enter in either date editor runs the query, as F9 does.
    RunQueryOnEnter(*acConsultar, {frEjercicio->edDesde, frEjercicio->edHasta});
    query->AddLink(acAsientoAuto);
    TNavBarGroup* listings = nbNavBar()->AddGroup(QStringLiteral("Listados"));
    InsertComponent(listings, QStringLiteral("nbListados"));
    AddNavGroupFields(listings)->addRow(QStringLiteral("Reporte :"), frReportes->cbReportes);
    listings->AddLink(acVistaPrevia);
}

void TwndCblLibroDiario::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Libro Diario"));
    SetHideSearch(true);
    frEjercicio->Open();
    // The state list has to be open before the combo is refreshed from it, and the combo filled
    // before a value is selected.
    AccountingModules::MDL().List(QStringLiteral("tbCblAsiEstado"))->Open();
    cbEstado->RefreshList();
    // State 1 is preselected, so the first query is limited to it unless the user picks another or
    // clears the combo.
    cbEstado->SetEditValue(1);
    frReportes->Open(CblLibroDiarioUnit::JournalReports);
    cbAgrup->setCurrentIndex(0);
    for (TLabel* label : {lbSimTipo, lbSimDesde, lbSimHasta})
        label->setText(QString());
    pcData()->SetActivePage(tsData());
    // Called directly because the tab signal fires only on a change of page, and the first page
    // may already be the active one.
    showPage();
}

// Leaves enabled the selector that the active page's query uses: the state filters only the
// journal, and the grouping drives the simulation.
void TwndCblLibroDiario::showPage()
{
    const bool grouping = pcData()->ActivePage() == tsAsiAgrup;
    cbEstado->setEnabled(!grouping);
    cbAgrup->setEnabled(grouping);
}

void TwndCblLibroDiario::FormClose(TCloseAction& action)
{
    tbCblAsientos->Close();
    tbCblAsiGrpDet->Close();
    frEjercicio->Close();
    frReportes->Close();
    TSearchBrowser::FormClose(action);
}

// The open test comes first, so a dataset not yet queried counts as having no rows.
bool TwndCblLibroDiario::hasRows() const { return tbCblAsientos->Active() && !tbCblAsientos->IsEmpty(); }

// Returns -1 for a null field. The dataset must be open and on a row, so callers ask hasRows
// first.
int TwndCblLibroDiario::rowInt(const char* Field) const
{
    const TField* field = tbCblAsientos->FieldByName(QString::fromLatin1(Field));
    return field->IsNull() ? -1 : field->AsInteger();
}

void TwndCblLibroDiario::Consultar()
{
    using namespace CblLibroDiarioUnit;
    if (frEjercicio->YearID() <= 0)
        throw ECliError(QStringLiteral("Debe seleccionar un ejercicio contable."));
    // The range is checked before it is read below, so neither the query nor the simulation starts
    // with dates outside the year.
    frEjercicio->CheckRange(QStringLiteral("La fecha de inicio debe ser menor a la fecha de fin del período"),
                            QStringLiteral("Las fechas seleccionadas están fuera del rango de fechas del ejercicio [%1]"));
    const TCblDateRange range = frEjercicio->Range();
    // The snapshot has to stay in a local variable: it lasts until the method ends, including the
    // early return for the simulation and any exception.
    const auto busy = NewCursorSnapshot();
    if (pcData()->ActivePage() == tsAsiAgrup) {
        Simular(range.FecIni, range.FecFin);
        return;
    }
    tbCblAsientos->Close();
    // Conditions add up on the dataset, so without this a second query would still be narrowed by
    // the dates and state of the first.
    tbCblAsientos->ClearConditions();
    tbCblAsientos->AddCondition(QStringLiteral("CBL_ASIENTO.CBL_EJER_ID"), frEjercicio->YearID(), OpEqual, false);
    tbCblAsientos->AddCondition(QStringLiteral("CBL_ASIENTO.FECHA"),
                                Variant::arrayOf({Variant(range.FecIni), Variant(range.FecFin)}), OpBetween, false);
    const Variant state = cbEstado->EditValue();
    // The condition is left out altogether when no state is chosen, since comparing with an empty
    // value would not mean "any state".
    if (!state.isEmptyOrNull())
        tbCblAsientos->AddCondition(QStringLiteral("CBL_ASIENTO.CBL_ASI_EST_ID"), state, OpEqual, false);
    SetFetchAll(true);
    tbCblAsientos->Open();
    // Edit, delete and similar actions depend on hasRows, so they are brought into line with the
    // new result at once.
    UpdateActions();
}

// Asks the service for the grouped entries and loads them as the second grid's data. The method
// itself posts nothing.
void TwndCblLibroDiario::Simular(TDateTime FecIni, TDateTime FecFin)
{
    // The combo's index is -1 when nothing is selected, and the index itself is sent to the
    // service as the kind of grouping.
    if (cbAgrup->currentIndex() < 0)
        throw ECliError(QStringLiteral("Debe seleccionar un tipo de agrupamiento."));
    Variant rows;
    CblService().GetCblAsiAgrupDet(frEjercicio->YearID(), FecIni, FecFin, cbAgrup->currentIndex(), rows);
    tbCblAsiGrpDet->Close();
    tbCblAsiGrpDet->SetData(rows);
    // This dataset has no fields defined in advance; they arrive with the data, so the money
    // format is applied again after each load.
    SetCblMoneyFormat(*tbCblAsiGrpDet, {"IMP_DEBE", "IMP_HABER"});
    // The labels are set last, so a failed call leaves those of the previous simulation. They keep
    // describing the rows shown even when the user then changes the dates or the grouping.
    lbSimTipo->setText(cbAgrup->currentText());
    lbSimDesde->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), FecIni));
    lbSimHasta->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), FecFin));
}

#include "moc_uCblLibroDiario.cpp"
