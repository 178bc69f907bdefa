#include "qntrcli/datamodules/uMDR.h"

#include "common/CliError.h"
#include "common/Currency.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCbteSaldosService.h"
#include "qntrcli/datamodules/SysReportFilters.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uRepSys.h"
#include "report/Report.h"
#include "report/ReportOutput.h"

#include <QDate>
#include <QScopeGuard>

// The statements of members and clients: the debt statement of one client
// at a period (49) and the account statements printed for every selected
// member in one run (64, 111), on screen or straight to the default printer.
namespace MDRStatementReportsUnit {

using namespace MDRSysReportsUnit;

constexpr int Clients = 1;
constexpr int Providers = 2;
constexpr int ReceiptProcess = 3;
constexpr int PaymentOrderProcess = 52;
constexpr int ExcludedDetailArticle = 2;
constexpr int PrintDirectly = 1;
const QList<int> MemberAccountTypes{301, 304};
const QList<int> PaymentDefinitions{2, 30, 67};
constexpr int MemberCurrentAccount = 301;

// The balances are carried from this day on.
const TDateTime CarriedFrom = TDateTime::encodeDate(1990, 1, 1);

TDateTime lastDayOfMonth(TDateTime day)
{
    const QDate date = day.toQDate();
    return TDateTime::fromQDate(QDate(date.year(), date.month(), 1).addMonths(1).addDays(-1));
}

TDateTime firstDayOfMonth(TDateTime day)
{
    const QDate date = day.toQDate();
    return TDateTime::fromQDate(QDate(date.year(), date.month(), 1));
}

Variant intList(const QList<int>& values)
{
    VariantArray items;
    for (int value : values)
        items.append(value);
    return Variant(items);
}

// The client alone in tbClientes, his data for the statement's header.
void openClient(TFBClientDataSet& clients, const Variant& client)
{
    reset(clients);
    clients.AddCondition(u"CLI.CLI_ID"_qs, client, coEqual, Kept);
    clients.Open();
}

// The sum of a field over the rows, filter or not.
Currency sumOf(TFBClientDataSet& dataSet, const QString& field)
{
    return dataSet.Active() ? dataSet.SumField(field) : Currency();
}

// The member's voucher balances of [from, to] as they stand at the query date,
// on the member current accounts.
Currency balancesOf(TFBClientDataSet& balances, const Variant& client, TDateTime from, TDateTime to,
                    TDateTime query, const char16_t* field)
{
    reset(balances);
    balances.Params().ParamByName(u"BZO_ID"_qs).SetAsInteger(Clients);
    balances.Params().ParamByName(u"ID"_qs).SetValue(client);
    balances.Params().ParamByName(u"FEC_INI"_qs).SetAsDateTime(from);
    balances.Params().ParamByName(u"FEC_FIN"_qs).SetAsDateTime(to);
    balances.Params().ParamByName(u"FEC_QUERY"_qs).SetAsDateTime(query);
    balances.AddCondition(u"CTA_TIPO_ID"_qs, intList(MemberAccountTypes), coInList, WhenGiven);
    balances.Open();
    return sumOf(balances, QString::fromUtf16(field));
}

// What the member paid in [from, to] on his current account.
Currency paymentsOf(TFBClientDataSet& issued, const Variant& client, TDateTime from, TDateTime to)
{
    reset(issued);
    issued.AddCondition(u"CBTEORIG.CBTEDEF_ID"_qs, intList(PaymentDefinitions), coInList, WhenGiven);
    issued.AddCondition(u"CBTEORIG.BZO_ID"_qs, Clients, coEqual, WhenGiven);
    issued.AddCondition(u"CBTEORIG.ID"_qs, client, coEqual, WhenGiven);
    issued.AddCondition(u"CBTEORIG.FEC_EMISION"_qs, Variant::arrayOf({from, to}), coBetween, WhenGiven);
    issued.AddCondition(u"VW_CTAS.CTA_TIPO_ID"_qs, MemberCurrentAccount, coEqual, WhenGiven);
    issued.Open();
    return sumOf(issued, u"CBTE_IMPORTE"_qs);
}

// The provider's name as the provider pickers read it: the report module
// has no provider of its own.
QString providerName(int provider)
{
    TMDO* mdo = TCustomDM::Find<TMDO>();
    if (!mdo)
        return {};
    TFBClientDataSet& row = *mdo->tbProveedor;
    const bool openedHere = !row.Active() || row.FieldByName(u"PROV_ID"_qs)->AsInteger() != provider;
    if (openedHere)
        mdo->OpenProveedor(provider);
    const auto closeProvider = qScopeGuard([mdo, openedHere] {
        if (openedHere)
            mdo->CloseProveedor();
    });
    return row.IsEmpty() ? QString() : row.FieldByName(u"RZ_SOC"_qs)->AsString();
}

} // namespace MDRStatementReportsUnit

// 49: what the client (CLI_ID) or, from the provider's account, what is
// owed to the provider (PROV_ID) at PERIODO's month end, from the pending
// balances worked out at PERIODO; the totals cover every balance, the
// listing what fell due by the month's end.
void TMDR::openDebtStatement(int RepSysID, const TVariables& Vars)
{
    using namespace MDRStatementReportsUnit;
    const int client = integer(Vars, "CLI_ID");
    const int provider = client > 0 ? 0 : integer(Vars, "PROV_ID");
    // The balances of entity 0 are every party's: without one there is no
    // statement to show.
    if (client <= 0 && provider <= 0)
        return;
    TMDC& mdc = MDC();
    TFBClientDataSet& balances = *mdc.tbCbteSaldos;
    TFBClientDataSet& details = *mdc.tbCbteImputDet;
    const ClosedAfter clientsClosed(*tbClientes);
    const auto balancesReset = qScopeGuard([&] {
        balances.OnFilterRecord = nullptr;
        details.OnFilterRecord = nullptr;
        mdc.ResetCbteSaldos();
    });
    const TDateTime period = date(Vars, "PERIODO");
    const TDateTime monthEnd = lastDayOfMonth(period);
    const QString order = u"CBTES_SALDOS.CBTE_PARENT_ID, CBTES_SALDOS.FEC_EMISION, CBTES_SALDOS.CBTE_NRO"_qs;
    // A provider's statement names no client: left closed, the client band
    // would open every client.
    openClient(*tbClientes, client);
    if (client > 0)
        RunCbteSaldos({ReceiptProcess, Clients, client, period, order});
    else
        RunCbteSaldos({PaymentOrderProcess, Providers, provider, period, order});
    const Currency owed = sumOf(balances, u"SALDO_FINAL"_qs);
    const Currency net = sumOf(balances, u"SALDO"_qs);
    // Compared as dates, never as text. A balance without due date is owed
    // at once: listed, as the totals count it.
    balances.OnFilterRecord = [monthEnd](TClientDataSet& rows, bool& accept) {
        TField* due = rows.FieldByName(u"FEC_VENC"_qs);
        accept = due->IsNull() || due->AsDateTime() <= monthEnd;
    };
    balances.SetFiltered(true);
    details.OnFilterRecord = [](TClientDataSet& rows, bool& accept) {
        accept = rows.FieldByName(u"ART_DTO_RGO_ID"_qs)->AsInteger() != ExcludedDetailArticle;
    };
    details.SetFiltered(true);
    QList<std::pair<QString, Variant>> values{{u"TOTAL_ADEUDADO"_qs, owed},
                                              {u"TOTAL_NETO"_qs, net},
                                              {u"FEC_HASTA"_qs, monthEnd},
                                              {u"PERIODO"_qs, period}};
    // The balance rows name the provider only when something is owed: the
    // report needs whose statement it is to name him with nothing owed too.
    if (provider > 0) {
        values.append({u"PROV_ID"_qs, provider});
        values.append({u"PROVEEDOR"_qs, providerName(provider)});
    }
    showSysReport(RepSysID, values);
}

// 64: for each selected member, the balance carried from before the
// period, last month's debt and payments, this period's payments and its
// vouchers with what they owe at the period's end.
void TMDR::openAccountStatements(int RepSysID, const TVariables& Vars)
{
    using namespace MDRStatementReportsUnit;
    const Variant members = given(Vars, "CLIENTES");
    if (!members.isArray())
        return;
    TFBClientDataSet& balances = *DataSetByName(u"tbCbtesSaldosFecVenc"_qs);
    TFBClientDataSet& issued = *DataSetByName(u"tbCbtesEmitidos"_qs);
    const ClosedAfter clientsClosed(*tbClientes);
    const ClosedAfter issuedClosed(issued);
    const ClosedAfter balancesClosed(balances);
    const auto unfiltered = qScopeGuard([&] {
        balances.SetFilter(QString());
        balances.SetFiltered(false);
    });
    const TDateTime periodStart = date(Vars, "FEC_INI_PER");
    const TDateTime periodEnd = date(Vars, "FEC_FIN_PER");
    const TDateTime dayBefore = periodStart.addDays(-1);
    const TDateTime lastMonthStart = firstDayOfMonth(dayBefore);
    const TDateTime lastMonthEnd = lastDayOfMonth(dayBefore);
    const int option = integer(Vars, "OPC_IMP_ID");
    for (const Variant& member : members.array()) {
        openClient(*tbClientes, member);
        const Currency carried = balancesOf(balances, member, CarriedFrom, dayBefore, periodEnd, u"SALDO_FINAL");
        const Currency lastMonthDebt = balancesOf(balances, member, lastMonthStart, lastMonthEnd, periodEnd, u"SALDO_FEC");
        const Currency lastMonthPaid = paymentsOf(issued, member, lastMonthStart, lastMonthEnd);
        const Currency paid = paymentsOf(issued, member, periodStart, periodEnd);
        // The period's vouchers stay open as the statement's rows.
        const Currency net = balancesOf(balances, member, periodStart, periodEnd, periodEnd, u"SALDO");
        const Currency imputed = sumOf(balances, u"MONTO_IMPUT"_qs);
        TRepSys report(RepSysID);
        TVariables& variables = report.GetVariables();
        variables.SetValue(u"DEUDA_ANT"_qs, lastMonthDebt);
        variables.SetValue(u"PAGO_ANT"_qs, lastMonthPaid);
        variables.SetValue(u"PAGO_ACT"_qs, paid);
        variables.SetValue(u"SALDO_ANT"_qs, carried);
        variables.SetValue(u"TOTAL_IMPUT"_qs, imputed);
        variables.SetValue(u"SALDO_NETO"_qs, net);
        variables.SetValue(u"TOTAL_PAGAR"_qs, carried + net);
        variables.SetValue(u"FEC_DESDE"_qs, periodStart);
        variables.SetValue(u"FEC_HASTA"_qs, periodEnd);
        variables.SetValue(u"PERIODO"_qs, given(Vars, "PERIODO"));
        outputStatement(report, option);
    }
}

// 111: for each selected member, his summary of the period with its detail.
void TMDR::openAccountSummaries(int RepSysID, const TVariables& Vars)
{
    using namespace MDRStatementReportsUnit;
    const Variant members = given(Vars, "CLIENTES");
    if (!members.isArray())
        return;
    TFBClientDataSet& summary = *DataSetByName(u"tbResumenCta"_qs);
    TFBClientDataSet& detail = *DataSetByName(u"tbResumenCtaDet"_qs);
    const ClosedAfter summaryClosed(summary);
    const ClosedAfter detailClosed(detail);
    const auto unfiltered = qScopeGuard([&] {
        detail.SetFilter(QString());
        detail.SetFiltered(false);
    });
    const Variant periodStart = Variant(date(Vars, "FEC_INI_PER"));
    const int option = integer(Vars, "OPC_IMP_ID");
    for (const Variant& member : members.array()) {
        summary.Close();
        summary.ClearConditions();
        summary.Params().ParamByName(u"CLI_ID"_qs).SetValue(member);
        summary.Params().ParamByName(u"FEC_INI"_qs).SetValue(periodStart);
        summary.Params().ParamByName(u"SPERIODO"_qs).SetValue(given(Vars, "PERIODO"));
        summary.Open();
        detail.Close();
        detail.ClearConditions();
        detail.Params().ParamByName(u"CLI_ID"_qs).SetValue(member);
        detail.Params().ParamByName(u"FEC_INI"_qs).SetValue(periodStart);
        detail.Open();
        QList<TReportDataLink*> links;
        AddDesignerDatasets(links, RepSysID);
        RefreshReportDatasets(links);
        TRepSys report(RepSysID);
        report.GetVariables().SetValue(u"FEC_DESDE"_qs, periodStart);
        report.GetVariables().SetValue(u"FEC_HASTA"_qs, Variant(date(Vars, "FEC_FIN_PER")));
        outputStatement(report, option);
    }
}

// Print option 1 prints on the system's default printer, one copy, with
// neither dialog nor progress window, whatever printer the clerk chose for
// the other reports; any other shows the preview.
void TMDR::outputStatement(TDBReport& Report, int OpcImpID)
{
    using namespace MDRStatementReportsUnit;
    if (OpcImpID != PrintDirectly) {
        ShowReport(Report);
        return;
    }
    const QString printer = SystemDefaultPrinter();
    if (printer.isEmpty())
        RaiseCliError(u"No hay una impresora por defecto."_qs);
    Report.Report().PrintOptions.Printer = printer;
    Report.Report().PrintOptions.Copies = 1;
    Report.Report().ShowProgress = false;
    Report.Print();
}
