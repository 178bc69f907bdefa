/*
 * Lists the totals of each account for a year and period and opens the ledger of the one selected.
 * The year picker is the single source of the period: Consultar, viewLedger and the report action
 * each read it at the moment they run. Debits and credits come from the provider, while the two
 * balance columns are calculated on the client for every row. FormCreate opens the picker and the
 * report list but not the accounts, which stay closed until Consultar; FormClose closes all three.
 */
#include "qntrcli/accounting/uCblMayores.h"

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
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QKeySequence>

namespace CblMayoresUnit {

constexpr int LedgerReports = 139;

// The two balances do not come from the provider. As internally calculated fields they are stored
// with the record, so the dataset can sort by them as by any other field.
const DataModuleFields::FieldSpec Fields[] = {
    {"CBL_ID", ftInteger},       {"CBL_COD", ftString, 20}, {"CBL_CODCTA", ftString, 40},
    {"CBL_DSCR", ftString, 100}, {"DEBE", ftBCD},           {"HABER", ftBCD},
    {"SaldoDeudor", ftCurrency, 0, fkInternalCalc},         {"SaldoAcreedor", ftCurrency, 0, fkInternalCalc},
};

// A null counts as zero, so an account with movements on one side only still gets a balance.
Currency amount(const TClientDataSet& row, const char* name)
{
    const TField* field = row.FieldByName(QString::fromLatin1(name));
    return field->IsNull() ? Currency() : field->AsCurrency();
}

} // namespace CblMayoresUnit

// The fields are declared before the money formats are set and the grid is attached, since both
// find them by name.
TwndCblMayores::TwndCblMayores(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCblAsientos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblAsientos")))
    , dsCblAsientos(CreateComponent<TDataSource>(QStringLiteral("dsCblAsientos")))
    , frEjercicio(new TCblYearPicker(this))
    , frReportes(new TCblReportList(this))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acVistaPrevia(CreateAction(QStringLiteral("acVistaPrevia"), QStringLiteral(" &Vista Previa")))
{
    using namespace CblMayoresUnit;
    tbCblAsientos->SetRemoteServer(&AccountingModules::MDB().shcMDB());
    tbCblAsientos->SetProviderName(QStringLiteral("prCblMayores"));
    tbCblAsientos->Params().CreateParam(ftInteger, QStringLiteral("CBL_EJER_ID"), TParamType::Input);
    tbCblAsientos->Params().CreateParam(ftDate, QStringLiteral("FEC_INI"), TParamType::Input);
    tbCblAsientos->Params().CreateParam(ftDate, QStringLiteral("FEC_FIN"), TParamType::Input);
    DataModuleFields::addFields(*tbCblAsientos, Fields);
    SetCblMoneyFormat(*tbCblAsientos, {"DEBE", "HABER", "SaldoDeudor", "SaldoAcreedor"});
    tbCblAsientos->OnCalcFields = [](TClientDataSet& row) {
        // The event also fires for ordinary calculated fields, in another state; internally
        // calculated ones may be written only in this one.
        if (row.State() != dsInternalCalc)
            return;
        // The difference is credit minus debit: DEBE 150 and HABER 100 pass -50, while DEBE 100
        // and HABER 150 pass 50. The sign is what tells the two columns apart.
        SetCblSaldoLados(amount(row, "HABER") - amount(row, "DEBE"), *row.FieldByName(QStringLiteral("SaldoDeudor")),
                         *row.FieldByName(QStringLiteral("SaldoAcreedor")));
    };
    dsCblAsientos->SetDataSet(tbCblAsientos);
    grdBrowser()->SetDataSource(dsCblAsientos);
    AddCaptionedColumns(*grdBrowser(), {{"CBL_CODCTA", "Código"}, {"CBL_COD", "Cód. Int."}, {"CBL_DSCR", "Cuenta"},
                                        {"DEBE", "Debe"}, {"HABER", "Haber"}, {"SaldoDeudor", "Saldo Deudor"},
                                        {"SaldoAcreedor", "Saldo Acreedor"}, {"CBL_ID", "Cta Id."}});

    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acConsultar->SetShortCut(QKeySequence(Qt::Key_F9));
    acView()->SetOnExecute([this](TAction&) {
        viewLedger();
        // Entries can be created, edited or deleted from the ledger dialog, so the totals are read
        // again once it closes.
        if (tbCblAsientos->Active())
            tbCblAsientos->Refresh();
    });
    WireGridMouse(*grdBrowser(), [this] { viewLedger(); });
    acVistaPrevia->SetOnExecute([this](TAction&) {
        // The values are taken from the editors when the report is printed, so it follows what is
        // typed there now, even if the list was consulted for other dates.
        frReportes->Print([this](TVariables& variables) {
            variables.SetValue(QStringLiteral("CBL_EJER_ID"), frEjercicio->YearID());
            variables.SetValue(QStringLiteral("FEC_INI"), Variant(TypedDate(*frEjercicio->edDesde)));
            variables.SetValue(QStringLiteral("FEC_FIN"), Variant(TypedDate(*frEjercicio->edHasta)));
        });
    });

    AddCblYearNavGroup(*this, *frEjercicio, acConsultar);
    TNavBarGroup* listing = nbNavBar()->AddGroup(QStringLiteral("Listado"));
    InsertComponent(listing, QStringLiteral("nbListado"));
    AddNavGroupFields(listing)->addRow(QStringLiteral("Reporte :"), frReportes->cbReportes);
    listing->AddLink(acVistaPrevia);
}

void TwndCblMayores::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Mayores"));
    SetHideSearch(true);
    SetReadOnly(true);
    frEjercicio->Open();
    frReportes->Open(CblMayoresUnit::LedgerReports);
}

// The base class comes last, after the datasets this window opened are closed.
void TwndCblMayores::FormClose(TCloseAction& action)
{
    tbCblAsientos->Close();
    frEjercicio->Close();
    frReportes->Close();
    TSearchBrowser::FormClose(action);
}

// Does nothing until a query has returned rows. The ledger opens on the year and dates the picker
// holds at that moment, which may differ from those of the list if they were changed since.
void TwndCblMayores::viewLedger()
{
    if (!tbCblAsientos->Active() || tbCblAsientos->IsEmpty())
        return;
    const TCblDateRange range = frEjercicio->Range();
    TdlgCblMayorView::ViewMayor(tbCblAsientos->FieldByName(QStringLiteral("CBL_ID"))->AsInteger(),
                                frEjercicio->YearID(), range.FecIni, range.FecFin);
}

void TwndCblMayores::Consultar()
{
    // Comes before the list is closed; its result is not tested, so a refused range can stop the
    // query only by an exception, and the old list then stays.
    frEjercicio->CheckRange(QString(),
                            QStringLiteral("Las Fechas seleccionadas están fuera del rango de fechas del Ejercicio [%1]"));
    const TCblDateRange range = frEjercicio->Range();
    const auto busy = NewCursorSnapshot();
    tbCblAsientos->Close();
    // Conditions set on the previous list are dropped so that they do not carry over to the new
    // one.
    tbCblAsientos->ClearConditions();
    TParams& params = tbCblAsientos->Params();
    params.ParamByName(QStringLiteral("CBL_EJER_ID")).SetValue(frEjercicio->YearID());
    params.ParamByName(QStringLiteral("FEC_INI")).SetValue(Variant(range.FecIni));
    params.ParamByName(QStringLiteral("FEC_FIN")).SetValue(Variant(range.FecFin));
    SetFetchAll(true);
    tbCblAsientos->Open();
    // Opening the list changes what the actions may do, so their state is brought up to date at
    // once.
    UpdateActions();
}

#include "moc_uCblMayores.cpp"
