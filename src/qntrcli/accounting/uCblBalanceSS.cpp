/*
 * Shows a trial balance for a fiscal year, a period and a depth of the chart of accounts, and
 * prints reports on the same subject. The year picker is the shared source: choosing a year runs
 * yearChosen, which refills the report dates and the list of levels. Consultar then checks the
 * period, passes year, level and dates as parameters and reopens the dataset behind the grid.
 * Printing has its own pair of dates and does not depend on the grid having been loaded. From a
 * row, the view action opens the account's ledger for the picker's period.
 */
#include "qntrcli/accounting/uCblBalanceSS.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/CblDateRange.h"
#include "qntrcli/accounting/CblGrids.h"
#include "qntrcli/accounting/CblNavPanels.h"
#include "qntrcli/accounting/CblReportList.h"
#include "qntrcli/accounting/CblYearPicker.h"
#include "qntrcli/accounting/uCblMayorView.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QKeySequence>

namespace CblBalanceSSUnit {

constexpr int TrialBalanceReports = 141;

const QString OutsideYear = QStringLiteral("Las Fechas seleccionadas están fuera del período de validez del Ejercicio [%1]");

// These names tie together the dataset fields, the money format and the grid columns set up in the
// constructor, so a rename must be made in all three. Amounts are declared as BCD to keep decimals
// exact, where binary floating point would round them.
const DataModuleFields::FieldSpec Fields[] = {
    {"CBL_ID", ftInteger},      {"CBL_COD", ftString, 20},   {"CBL_CODCTA", ftString, 40},
    {"CBL_DSCR", ftString, 100}, {"DEBE", ftBCD},            {"HABER", ftBCD},
    {"SALDO_DEUDOR", ftBCD},    {"SALDO_ACREEDOR", ftBCD},
};

} // namespace CblBalanceSSUnit

TwndCblBalanceSS::TwndCblBalanceSS(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCblBalance(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblBalance")))
    , dsCblBalance(CreateComponent<TDataSource>(QStringLiteral("dsCblBalance")))
    , frEjercicio(new TCblYearPicker(this))
    , cbNivel(CreateComponent<TComboBox>(QStringLiteral("cbNivel")))
    , frReportes(new TCblReportList(this))
    , edRepDesde(CreateComponent<TDateEdit>(QStringLiteral("edRepDesde")))
    , edRepHasta(CreateComponent<TDateEdit>(QStringLiteral("edRepHasta")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acVistaPrevia(CreateAction(QStringLiteral("acVistaPrevia"), QStringLiteral("Vista Previa")))
{
    using namespace CblBalanceSSUnit;
    tbCblBalance->SetRemoteServer(&AccountingModules::MDB().shcMDB());
    tbCblBalance->SetProviderName(QStringLiteral("prCblBalance"));
    // Parameters are created once here and only given values in Consultar, which finds them by
    // name. The names in both places must match.
    for (const char* name : {"CBL_EJER_ID", "NRO_NIVEL"})
        tbCblBalance->Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
    tbCblBalance->Params().CreateParam(ftDate, QStringLiteral("FEC_INI"), TParamType::Input);
    tbCblBalance->Params().CreateParam(ftDate, QStringLiteral("FEC_FIN"), TParamType::Input);
    DataModuleFields::addFields(*tbCblBalance, Fields);
    // Comes after addFields because the format is applied to fields that must already exist.
    SetCblMoneyFormat(*tbCblBalance, {"DEBE", "HABER", "SALDO_DEUDOR", "SALDO_ACREEDOR"});
    dsCblBalance->SetDataSet(tbCblBalance);
    grdBrowser()->SetDataSource(dsCblBalance);
    AddCaptionedColumns(*grdBrowser(), {{"CBL_ID", "Cta Id."}, {"CBL_COD", "Cód. Int."}, {"CBL_CODCTA", "Código"},
                                        {"CBL_DSCR", "Cuenta"}, {"DEBE", "Debe"}, {"HABER", "Haber"},
                                        {"SALDO_DEUDOR", "Saldo Deudor"}, {"SALDO_ACREEDOR", "Saldo Acreedor"}});

    // This hook covers later changes of year; FormCreate calls yearChosen itself for the first
    // one.
    frEjercicio->OnYearChosen = [this] { yearChosen(); };
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acConsultar->SetShortCut(QKeySequence(Qt::Key_F9));
    // Nothing happens without a row, or for an account that takes no entries of its own, such as
    // one that only totals those below it.
    acView()->SetOnExecute([this](TAction&) {
        if (!tbCblBalance->Active() || tbCblBalance->IsEmpty())
            return;
        const int account = tbCblBalance->FieldByName(QStringLiteral("CBL_ID"))->AsInteger();
        if (!CblService().IsCblRecibeAsientos(account))
            return;
        // The ledger's period is read from the picker at the moment of the click.
        const TCblDateRange range = frEjercicio->Range();
        TdlgCblMayorView::ViewMayor(account, frEjercicio->YearID(), range.FecIni, range.FecFin);
    });
    // The values are supplied in a callback, so dates, year and level are read when Print asks for
    // them, not when the action is set up.
    acVistaPrevia->SetOnExecute([this](TAction&) {
        frReportes->Print([this](TVariables& variables) {
            // The report uses its own two date boxes, which can cover a shorter stretch than the
            // grid. They are checked against the limits of the chosen year before any variable is
            // set.
            const TCblDateRange range = CblDateRange(*edRepDesde, *edRepHasta);
            CheckCblDateRange(range, QString(), frEjercicio->YearStart(), frEjercicio->YearEnd(), OutsideYear,
                              frEjercicio->YearDescription());
            variables.SetValue(QStringLiteral("CBL_EJER_ID"), frEjercicio->YearID());
            variables.SetValue(QStringLiteral("CBL_EJER_DSCR"), frEjercicio->YearDescription());
            variables.SetValue(QStringLiteral("NRO_NIVEL"), Nivel());
            variables.SetValue(QStringLiteral("FEC_INI"), Variant(range.FecIni));
            variables.SetValue(QStringLiteral("FEC_FIN"), Variant(range.FecFin));
        });
    });

    AddCblYearNavGroup(*this, *frEjercicio, acConsultar);
    TNavBarGroup* chart = nbNavBar()->AddGroup(QStringLiteral("Plan de Cuentas"));
    InsertComponent(chart, QStringLiteral("nbPlan"));
    AddNavGroupFields(chart)->addRow(QStringLiteral("Nivel :"), cbNivel);
    TNavBarGroup* listings = nbNavBar()->AddGroup(QStringLiteral("Listados"));
    InsertComponent(listings, QStringLiteral("nbListados"));
    QFormLayout* report = AddNavGroupFields(listings);
    report->addRow(QStringLiteral("Reporte :"), frReportes->cbReportes);
    report->addRow(QStringLiteral("Desde :"), edRepDesde);
    report->addRow(QStringLiteral("Hasta :"), edRepHasta);
    listings->AddLink(acVistaPrevia);
}

// The picker is opened before yearChosen runs, because that method reads the picker's dates and
// chart. The base class goes first so that the caption and modes set here are applied on top of
// its own setup.
void TwndCblBalanceSS::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Balance de Sumas y Saldos"));
    SetHideSearch(true);
    SetReadOnly(true);
    frEjercicio->Open();
    frReportes->Open(CblBalanceSSUnit::TrialBalanceReports);
    yearChosen();
}

// The form's own datasets and lists are closed before the base class handles the close.
void TwndCblBalanceSS::FormClose(TCloseAction& action)
{
    tbCblBalance->Close();
    frEjercicio->Close();
    frReportes->Close();
    TSearchBrowser::FormClose(action);
}

// With no level selected the index is -1 and the result is 0, so 0 means that the year offers no
// levels.
int TwndCblBalanceSS::Nivel() const { return cbNivel->currentIndex() + 1; }

// The report takes the year's dates too, and the levels are the year's chart's.
void TwndCblBalanceSS::yearChosen()
{
    // Overwrites whatever was typed in the report dates, since dates of the previous year would
    // fall outside the new one.
    edRepDesde->setText(frEjercicio->edDesde->text());
    edRepHasta->setText(frEjercicio->edHasta->text());
    // Levels belong to a chart, and another year may use another chart, so the list is rebuilt
    // instead of kept.
    cbNivel->clear();
    const int plan = frEjercicio->YearPlan();
    // A year without a chart gets no levels and the service is not asked.
    const int levels = plan > 0 ? CblService().GetCblPlanMaxNivel(plan) : 0;
    // A chart with 4 levels yields "Nivel 1" to "Nivel 4" in that order. Nivel relies on this, as
    // it derives the number from the position and not from the text.
    for (int level = 1; level <= levels; ++level)
        cbNivel->addItem(QStringLiteral("Nivel %1").arg(level));
    // The first level is preselected, so a query works without touching the combo; an empty list
    // is left with no selection.
    cbNivel->setCurrentIndex(levels > 0 ? 0 : -1);
}

void TwndCblBalanceSS::Consultar()
{
    using namespace CblBalanceSSUnit;
    const TCblDateRange range = frEjercicio->Range();
    // Checked before the dataset is closed, so if the check throws, the balance already on screen
    // stays.
    frEjercicio->CheckRange(QString(), OutsideYear);
    // Held in a local variable so that it lasts until the method ends, even if opening the dataset
    // throws.
    const auto busy = NewCursorSnapshot();
    tbCblBalance->Close();
    tbCblBalance->ClearConditions();
    TParams& params = tbCblBalance->Params();
    // The values are set between Close and Open because the query takes them when the dataset
    // opens; changing them on an open dataset would not refresh the rows.
    params.ParamByName(QStringLiteral("CBL_EJER_ID")).SetValue(frEjercicio->YearID());
    params.ParamByName(QStringLiteral("NRO_NIVEL")).SetValue(Nivel());
    params.ParamByName(QStringLiteral("FEC_INI")).SetValue(Variant(range.FecIni));
    params.ParamByName(QStringLiteral("FEC_FIN")).SetValue(Variant(range.FecFin));
    SetFetchAll(true);
    tbCblBalance->Open();
    // The view action depends on whether rows are loaded, so the actions are refreshed once the
    // new result is in.
    UpdateActions();
}

#include "moc_uCblBalanceSS.cpp"
