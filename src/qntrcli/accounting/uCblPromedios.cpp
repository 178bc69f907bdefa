/*
 * Shows the balances and daily average of each account for a chosen accounting year and date
 * range, with a second page that breaks one account down by day. Consultar checks the year and
 * range and loads the accounts; entering the second page runs Detalle, which loads the days of the
 * selected account and works out their balances and average on the client. Both datasets take the
 * year and dates from the frEjercicio picker. From either page the user can open the account's
 * ledger, for the whole range or for a single day.
 */
#include "qntrcli/accounting/uCblPromedios.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/CblDateRange.h"
#include "qntrcli/accounting/CblGrids.h"
#include "qntrcli/accounting/CblNavPanels.h"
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
#include "vcl/MessageDialogs.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QTabBar>
#include <QVBoxLayout>
#include <QKeySequence>

namespace CblPromediosUnit {

using DataModuleFields::FieldSpec;

const FieldSpec AccountFields[] = {
    {"CBL_ID", ftInteger},           {"CBL_DSCR", ftString, 100}, {"CBL_CODCTA", ftString, 40},
    {"CBL_COD", ftString, 20},       {"CBL_GRUPO_DSCR", ftString, 75}, {"SALDO_INI", ftBCD},
    {"SALDO_FINAL", ftBCD},          {"SALDO_SUM", ftBCD},        {"PROMEDIO", ftBCD},
};
// The first four fields come from the provider; DiaStr is worked out on the client and stored with
// the record, so it can be used like the other columns.
const FieldSpec DayFields[] = {
    {"FEC_EMISION", ftDate}, {"DEBE", ftBCD}, {"HABER", ftBCD}, {"SALDO", ftBCD},
    {"DiaStr", ftString, 15, fkInternalCalc},
};

// The part after the semicolon formats negative amounts, which puts the minus sign before the
// currency sign: minus 5 shows as -$ 5.00 and not $ -5.00, with the separators of the current
// settings.
QString money(Currency amount) { return FormatCurr(QStringLiteral("$ #,##0.00;-$ #,##0.00"), amount); }

} // namespace CblPromediosUnit

// Divides a sum of daily balances by the number of days: 600 over 3 days gives 200. Zero or
// negative days give 0, so an account without movements does not cause a division by zero.
Currency CblDailyAverage(Currency Sum, int Days) { return Days > 0 ? Sum / qint64(Days) : Currency(); }

TwndCblPromedios::TwndCblPromedios(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCblPromedios(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblPromedios")))
    , dsCblPromedios(CreateComponent<TDataSource>(QStringLiteral("dsCblPromedios")))
    , tbCblPromDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblPromDet")))
    , frEjercicio(new TCblYearPicker(this))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
{
    using namespace CblPromediosUnit;
    // Both datasets use the MDB module's connection and fetch their rows in full. Detalle depends
    // on this, as it adds up the balance of each row.
    for (TFBClientDataSet* data : {tbCblPromedios, tbCblPromDet}) {
        data->SetRemoteServer(&AccountingModules::MDB().shcMDB());
        data->SetFetchOnDemand(false);
    }
    tbCblPromedios->SetProviderName(QStringLiteral("prCblPromedios"));
    tbCblPromDet->SetProviderName(QStringLiteral("prCblPromDet"));
    // Only the detail query is limited to one account; the year and the two dates are common to
    // both queries and are created in the loop below.
    tbCblPromDet->Params().CreateParam(ftInteger, QStringLiteral("CBL_ID"), TParamType::Input);
    for (TFBClientDataSet* data : {tbCblPromedios, tbCblPromDet}) {
        data->Params().CreateParam(ftInteger, QStringLiteral("CBL_EJER_ID"), TParamType::Input);
        data->Params().CreateParam(ftDate, QStringLiteral("FEC_INI"), TParamType::Input);
        data->Params().CreateParam(ftDate, QStringLiteral("FEC_FIN"), TParamType::Input);
    }
    DataModuleFields::addFields(*tbCblPromedios, AccountFields);
    DataModuleFields::addFields(*tbCblPromDet, DayFields);
    SetCblMoneyFormat(*tbCblPromedios, {"SALDO_INI", "SALDO_FINAL", "SALDO_SUM", "PROMEDIO"});
    SetCblMoneyFormat(*tbCblPromDet, {"DEBE", "HABER", "SALDO"});
    // The handler can be called for other calculation passes too. DiaStr is an internally
    // calculated field, so it is written only in the pass that stores such values; "ddd" gives the
    // short weekday name of the date.
    tbCblPromDet->OnCalcFields = [](TClientDataSet& day) {
        if (day.State() == dsInternalCalc)
            day.FieldByName(QStringLiteral("DiaStr"))
                ->SetAsString(FormatDateTime(QStringLiteral("ddd"),
                                             day.FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime()));
    };
    dsCblPromedios->SetDataSet(tbCblPromedios);
    grdBrowser()->SetDataSource(dsCblPromedios);
    AddCaptionedColumns(*grdBrowser(), {{"CBL_CODCTA", "Código"}, {"CBL_COD", "Cód. Int."}, {"CBL_DSCR", "Cuenta"},
                                        {"CBL_GRUPO_DSCR", "Grupo"}, {"SALDO_INI", "Saldo Ant."},
                                        {"SALDO_FINAL", "Saldo Final"}, {"SALDO_SUM", "Saldo Total"},
                                        {"PROMEDIO", "Promedio"}});

    tsData()->SetCaption(QStringLiteral("1. Cuentas"));
    pcData()->tabBar()->show();
    tsDetalle = AddBrowserPage(*this, QStringLiteral("tsDetalle"), pcData(), QStringLiteral("2. Detalle"));
    auto* totals = new QFormLayout();
    lbSaldoAnterior = CreateComponent<TLabel>(QStringLiteral("lbSaldoAnterior"), QString(), tsDetalle);
    lbSaldoFinal = CreateComponent<TLabel>(QStringLiteral("lbSaldoFinal"), QString(), tsDetalle);
    lbPromedio = CreateComponent<TLabel>(QStringLiteral("lbPromedio"), QString(), tsDetalle);
    totals->addRow(QStringLiteral("Saldo anterior :"), lbSaldoAnterior);
    totals->addRow(QStringLiteral("Saldo final :"), lbSaldoFinal);
    totals->addRow(QStringLiteral("Promedio diario en el período :"), lbPromedio);
    qobject_cast<QBoxLayout*>(tsDetalle->layout())->addLayout(totals);
    grdDetalle = AddCblGrid(*this, QStringLiteral("grdDetalle"), tsDetalle, *tbCblPromDet,
                            {{"FEC_EMISION", "Fecha"}, {"DiaStr", "Día"}, {"DEBE", "Debe"}, {"HABER", "Haber"},
                             {"SALDO", "Saldo"}},
                            {"SALDO", "DEBE", "HABER"}, "FEC_EMISION");
    tsDetalle->layout()->addWidget(grdDetalle);
    // Detalle runs on each entry to the detail page, so the page follows the account currently
    // selected in the list.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (pcData()->ActivePage() == tsDetalle)
            Detalle();
    });
    // Opens the ledger for the clicked day alone by passing the same date as start and end. The
    // account comes from the first page's dataset, so that one needs a current row too.
    WireGridMouse(*grdDetalle, [this] {
        if (!tbCblPromDet->Active() || tbCblPromDet->IsEmpty() || !hasAccounts())
            return;
        const TDateTime day = tbCblPromDet->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
        TdlgCblMayorView::ViewMayor(tbCblPromedios->FieldByName(QStringLiteral("CBL_ID"))->AsInteger(),
                                    frEjercicio->YearID(), day, day);
    });

    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acConsultar->SetShortCut(QKeySequence(Qt::Key_F9));
    // From the list, the ledger covers the dates typed in the picker instead of a single day.
    acView()->SetOnExecute([this](TAction&) {
        if (hasAccounts())
            TdlgCblMayorView::ViewMayor(tbCblPromedios->FieldByName(QStringLiteral("CBL_ID"))->AsInteger(),
                                        frEjercicio->YearID(), TypedDate(*frEjercicio->edDesde),
                                        TypedDate(*frEjercicio->edHasta));
    });

    AddCblYearNavGroup(*this, *frEjercicio, acConsultar);
}

void TwndCblPromedios::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Promedios contables"));
    SetHideSearch(true);
    SetReadOnly(true);
    // The picker's data is opened with the form, as a query cannot start until a year is selected.
    frEjercicio->Open();
}

// Closes the datasets and the picker before the base class completes the closing.
void TwndCblPromedios::FormClose(TCloseAction& action)
{
    tbCblPromedios->Close();
    tbCblPromDet->Close();
    frEjercicio->Close();
    TSearchBrowser::FormClose(action);
}

// An open dataset is required first; before the first query this is false, which keeps the ledger
// and the detail load from reading an account that is not there.
bool TwndCblPromedios::hasAccounts() const { return tbCblPromedios->Active() && !tbCblPromedios->IsEmpty(); }

// Loads the accounts for the selected year and range. Without a year it warns and leaves the
// earlier results in place; the range is checked against the year before it is read.
void TwndCblPromedios::Consultar()
{
    // Going back to the first page means that the detail must be entered again, and that entry
    // reloads it for the new results.
    pcData()->SetActivePage(tsData());
    if (frEjercicio->YearID() <= 0) {
        MsgWarning(QStringLiteral("Primero debe seleccionar un Ejercicio Contable."));
        return;
    }
    frEjercicio->CheckRange(QStringLiteral("La fecha de inicio debe ser menor a la fecha de fin del período"),
                            QStringLiteral("Las Fechas seleccionadas están fuera del rango de fechas del Ejercicio [%1]"));
    const TCblDateRange range = frEjercicio->Range();
    // Held in a local variable so that the cursor state lasts until the method ends, including an
    // end by exception.
    const auto busy = NewCursorSnapshot();
    // The old rows are dropped before the parameters change, and the new values apply from the
    // next open.
    tbCblPromedios->Close();
    TParams& params = tbCblPromedios->Params();
    params.ParamByName(QStringLiteral("CBL_EJER_ID")).SetValue(frEjercicio->YearID());
    params.ParamByName(QStringLiteral("FEC_INI")).SetValue(Variant(range.FecIni));
    params.ParamByName(QStringLiteral("FEC_FIN")).SetValue(Variant(range.FecFin));
    tbCblPromedios->Open();
    UpdateActions();
}

// Loads the selected account's days, derives the opening balance, the closing balance and the
// average, and writes them to the labels. The order matters: the opening balance feeds the daily
// balances, and these feed the average.
void TwndCblPromedios::Detalle()
{
    tbCblPromDet->Close();
    // Resetting first makes the labels show zeros when there is no account, instead of the figures
    // of the one shown before.
    m_saldoAnterior = m_saldoFinal = m_promedio = Currency();
    if (hasAccounts()) {
        const TCblDateRange range = frEjercicio->Range();
        const int account = tbCblPromedios->FieldByName(QStringLiteral("CBL_ID"))->AsInteger();
        TParams& params = tbCblPromDet->Params();
        params.ParamByName(QStringLiteral("CBL_ID")).SetValue(account);
        params.ParamByName(QStringLiteral("CBL_EJER_ID")).SetValue(frEjercicio->YearID());
        params.ParamByName(QStringLiteral("FEC_INI")).SetValue(Variant(range.FecIni));
        params.ParamByName(QStringLiteral("FEC_FIN")).SetValue(Variant(range.FecFin));
        tbCblPromDet->Open();
        // The service supplies the balance carried into the range, asked for from the start of the
        // year to the first date of the range.
        m_saldoAnterior =
            CblService().GetCblCtaSaldo(frEjercicio->YearID(), account, frEjercicio->YearStart(), range.FecIni);
        // Takes the opening balance with the debit and credit fields and returns the closing
        // balance. It must run before the loop below, which reads the SALDO field named here.
        m_saldoFinal = TCblService::CalcSaldos(*tbCblPromDet, QStringLiteral("DEBE"), m_saldoAnterior,
                                               QStringLiteral("HABER"), QStringLiteral("SALDO"));
        Currency sum;
        const TField* saldo = tbCblPromDet->FieldByName(QStringLiteral("SALDO"));
        // Reads each row by its number through withRecord, so the loop needs no First and Next
        // calls. The field pointer is fetched once and gives the value of whichever record is in
        // effect.
        for (int row = 0; row < tbCblPromDet->RecordCount(); ++row)
            sum += tbCblPromDet->withRecord(row, [&] { return saldo->AsCurrency(); });
        // The divisor is the number of detail rows: balances of 100, 200 and 300 add up to 600 and
        // give an average of 200. With no rows the result is 0.
        m_promedio = CblDailyAverage(sum, tbCblPromDet->RecordCount());
    }
    using CblPromediosUnit::money;
    lbSaldoAnterior->setText(money(m_saldoAnterior));
    lbSaldoFinal->setText(money(m_saldoFinal));
    // The average is shown with four decimals, because a division seldom ends at cents: 100 over 3
    // rows reads 33.3333.
    lbPromedio->setText(FormatCurr(QStringLiteral("$ #,##0.0000;-$ #,##0.0000"), m_promedio));
}

#include "moc_uCblPromedios.cpp"
