/*
 * Builds the account reports around a period read from the bag. The balance reports take the
 * opening balance as of the day before the period, load its movements in order, let runningBalance
 * fill SALDO row by row, and pass opening and closing to the report as explicit values. The
 * opening balance and the row filter must describe the same accounts, or the closing figure will
 * not match. Other routines only list rows or balances and skip that step. Guards set before
 * opening cover the showing of the report as well.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "common/Exceptions.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/SysReportFilters.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"

#include <QScopeGuard>

// The system reports of accounts and treasury: movements with their opening
// and running balance, balances by account type, an account's data, its
// deposits and values, collections and annulled internal deliveries.
namespace MDRTreasuryReportsUnit {

using namespace MDRSysReportsUnit;

// This one is compared with CTA_TIPO_ID, an account type, while the next is the number of a single
// account, passed to GetSaldoCta.
constexpr int SavingsAccountType = 302;
constexpr int SafeDepositAccount = 176;
// A movement state, tested on CTAMOV_EST_ID; the rejected state below belongs to the voucher and
// is tested on CBTE_EST_ID.
constexpr int PendingCrediting = 4;
constexpr int RejectedVoucher = 9;
constexpr int CashValues = 6;
constexpr int MovementOut = 2;

// Both ends belong to the period. The opening balance is asked for dayBefore(), so that movements
// of the first day are counted once: a period from 10 May opens with the balance of 9 May and
// lists the movements of the 10th.
struct AccountPeriod
{
    TDateTime from;
    TDateTime to;
    TDateTime dayBefore() const { return from.addDays(-1); }
    // The two-element form that the coBetween conditions take, lower end first.
    Variant asArray() const { return Variant::arrayOf({from, to}); }
};

// The bag names the ends FEC_INI and FEC_FIN here, whereas the reports receive them as FEC_DESDE
// and FEC_HASTA; the routines do that renaming when they show the report.
AccountPeriod accountPeriod(const TVariables& vars)
{
    return {date(vars, "FEC_INI"), date(vars, "FEC_FIN")};
}

// The running balance of the movements from the opening one; the closing.
Currency runningBalance(TFBClientDataSet& movements, const Currency& opening)
{
    // The calculation stores its result in the SALDO field of each row, so the rows must be
    // writable while it runs. From an opening of 100, a row with Ingresos 50 gets 150, and a next
    // one with Egresos 30 gets 120, the closing balance.
    const WritableRows writable(movements);
    const Currency closing = CalcRunningBalance(&movements, u"Ingresos"_qs, u"Egresos"_qs, opening, u"SALDO"_qs);
    // The calculation walks through the rows, so the cursor is put back at the first one for the
    // report.
    movements.First();
    return closing;
}

// The dataset's query must have all three parameters. Callers use it after reset and before Open.
void setPeriodParams(TFBClientDataSet& dataSet, int account, const AccountPeriod& period)
{
    dataSet.Params().ParamByName(u"CTA_ID"_qs).SetAsInteger(account);
    dataSet.Params().ParamByName(u"FEC_INI"_qs).SetAsDateTime(period.from);
    dataSet.Params().ParamByName(u"FEC_FIN"_qs).SetAsDateTime(period.to);
}

// When given, the first of the names; else the server's date.
TDateTime firstGivenOrToday(const TVariables& vars, const char* name, const char* fallback)
{
    // The fallback name is read only if the first is absent, so when the bag holds both, the first
    // wins.
    if (isGiven(vars, name))
        return date(vars, name);
    if (isGiven(vars, fallback))
        return date(vars, fallback);
    return MD().GetServerDate();
}

} // namespace MDRTreasuryReportsUnit

// 22: one account's movements; a savings account (type 302) by crediting
// date and from its available balance, without movements pending crediting
// nor rejected vouchers.
void TMDR::openAccountMovements(int RepSysID, const TVariables& Vars)
{
    using namespace MDRTreasuryReportsUnit;
    TFBClientDataSet& movements = *DataSetByName(u"tbCtasMov"_qs);
    const ClosedAfter closed(movements);
    // Covers the holdings that OpenCtasMovValTipo opens further down, so both datasets stay open
    // while the report is shown.
    const ClosedAfter holdingsClosed(*tbCtasMovValTipo);
    const int account = integer(Vars, "CTA_ID");
    const int type = integer(Vars, "CTA_TIPO_ID");
    const AccountPeriod period = accountPeriod(Vars);
    const bool savings = type == SavingsAccountType;
    // The kind of opening balance follows the kind of account, because the savings filter below
    // leaves out movements that are not yet available; a plain balance would count what the rows
    // omit.
    const Currency opening = savings ? CtasService().GetSaldoDisponible(account, period.dayBefore())
                                     : CtasService().GetSaldoCta(account, period.dayBefore());
    reset(movements);
    movements.Params().ParamByName(u"CTA_ID"_qs).SetAsInteger(account);
    if (savings) {
        // The crediting date is the one the bank's reconciliation stores.
        movements.AddCondition(u"CTASMOV.FEC_CD"_qs, period.asArray(), coBetween, WhenGiven);
        movements.AddCondition(u"CTASMOV.CTAMOV_EST_ID"_qs, PendingCrediting, coNotEqual, WhenGiven);
        movements.AddCondition(u"VW_CBTES.CBTE_EST_ID"_qs, RejectedVoucher, coNotEqual, WhenGiven);
    } else {
        movements.AddCondition(u"FEC_MOV"_qs, period.asArray(), coBetween, WhenGiven);
    }
    // The balance runs in time order, on the day the period counts.
    movements.AddOrderBy(savings ? u"CTASMOV.FEC_CD"_qs : u"CTASMOV.FEC_MOV"_qs, false);
    // Settles the order within one day, so that the same movements give the same running balance
    // on each printing.
    movements.AddOrderBy(u"VW_CBTES.CBTE_NRO"_qs, false);
    movements.Open();
    // Needs the rows loaded and already sorted, as each SALDO builds on the row before.
    const Currency closing = runningBalance(movements, opening);
    // Holdings are taken at the last day of the period, the same day as the closing balance.
    OpenCtasMovValTipo(account, period.to);
    showSysReport(RepSysID, {{u"CTA_TIPO_ID"_qs, type},
                             {u"CUENTA"_qs, CtasService().GetCtaNroNombre(account)},
                             {u"FEC_DESDE"_qs, period.from},
                             {u"FEC_HASTA"_qs, period.to},
                             {u"SALDO_INI"_qs, opening},
                             {u"SALDO_FIN"_qs, closing}});
}

// 23: the account's period summed by value type.
void TMDR::openAccountSummary(int RepSysID, const TVariables& Vars)
{
    using namespace MDRTreasuryReportsUnit;
    TFBClientDataSet& summary = *DataSetByName(u"tbCtasMovRes"_qs);
    const ClosedAfter closed(summary);
    const int account = integer(Vars, "CTA_ID");
    const AccountPeriod period = accountPeriod(Vars);
    const Currency opening = CtasService().GetSaldoCta(account, period.dayBefore());
    reset(summary);
    setPeriodParams(summary, account, period);
    summary.Open();
    // The rows are sums rather than single movements, so SALDO grows from one sum to the next and
    // only the last figure is the account's closing balance.
    const Currency closing = runningBalance(summary, opening);
    showSysReport(RepSysID, {{u"CUENTA"_qs, CtasService().GetCtaNroNombre(account)},
                             {u"FEC_DESDE"_qs, period.from},
                             {u"FEC_HASTA"_qs, period.to},
                             {u"SALDO_INI"_qs, opening},
                             {u"SALDO_FIN"_qs, closing}});
}

// 25: every account of a type; 26: the chosen accounts, beside the safe-deposit account.
void TMDR::openAccountsMovements(int RepSysID, const TVariables& Vars)
{
    using namespace MDRTreasuryReportsUnit;
    TFBClientDataSet& movements = *DataSetByName(u"tbCtasMovFull"_qs);
    const ClosedAfter closed(movements);
    const AccountPeriod period = accountPeriod(Vars);
    // Selects both the opening balance and the row filter. A change to one of these choices needs
    // the matching change in the other.
    const bool ofType = RepSysID == 25;
    const int type = integer(Vars, "CTA_TIPO_ID");
    const Variant accounts = given(Vars, "CTAS_ID");
    // Report 25 asks for the balance of the whole type, 26 for that of the chosen accounts,
    // restricted to the value type in CashValues.
    const Currency opening = ofType ? MDC().GetCtaTipoSaldo(period.dayBefore(), type)
                                    : CtasService().GetSaldoCtas(accounts, Variant::arrayOf({CashValues}),
                                                                 period.dayBefore());
    reset(movements);
    movements.AddCondition(u"FEC_MOV"_qs, period.asArray(), coBetween, WhenGiven);
    if (ofType) {
        movements.AddCondition(u"CTA_TIPO_ID"_qs, type, coEqual, WhenGiven);
        // The movement's key is CTA_MOV_ID, as report 26 names it.
        movements.AddOrderBy(u"CTASMOV.FEC_MOV"_qs, false);
        // The key orders movements of the same date, which gives the running balance a fixed
        // sequence.
        movements.AddOrderBy(u"CTASMOV.CTA_MOV_ID"_qs, false);
    } else {
        movements.AddCondition(u"CTASMOV.CTA_ID"_qs, accounts, coInList, WhenGiven);
        movements.AddOrderBy(u"CTASMOV.FEC_MOV, CTASMOV.CTA_MOV_ID"_qs, false);
    }
    movements.Open();
    const Currency closing = runningBalance(movements, opening);
    QList<std::pair<QString, Variant>> values{{u"FEC_DESDE"_qs, period.from},
                                              {u"FEC_HASTA"_qs, period.to},
                                              {u"SALDO_INI"_qs, opening},
                                              {u"SALDO_FIN"_qs, closing}};
    if (!ofType) {
        // The safe-deposit account is reported next to the others: its two balances are separate
        // variables and do not enter SALDO_INI or SALDO_FIN.
        values.append({u"SALDOINI_CAJA_SEGURIDAD"_qs, CtasService().GetSaldoCta(SafeDepositAccount, period.dayBefore())});
        values.append({u"SALDOFIN_CAJA_SEGURIDAD"_qs, CtasService().GetSaldoCta(SafeDepositAccount, period.to)});
    }
    showSysReport(RepSysID, values);
}

void TMDR::openAccountTypeBalances(int RepSysID, const TVariables& Vars)
{
    using namespace MDRTreasuryReportsUnit;
    // Set before the opening call, so the balances are closed even if opening or showing throws.
    const auto closed = qScopeGuard([this] { CloseSaldosByCtaTipo(); });
    // Balances at a single date: only FEC_FIN is read, and the report prints it as FEC_HASTA.
    OpenSaldosByCtaTipo(integer(Vars, "CTA_TIPO_ID"), date(Vars, "FEC_FIN"));
    showSysReport(RepSysID, {{u"FEC_HASTA"_qs, date(Vars, "FEC_FIN")}});
}

void TMDR::openAccountTypeVouchers(int RepSysID, const TVariables& Vars)
{
    using namespace MDRTreasuryReportsUnit;
    TFBClientDataSet& vouchers = *DataSetByName(u"tbCtasCbtesByCtaTipo"_qs);
    const ClosedAfter closed(vouchers);
    const AccountPeriod period = accountPeriod(Vars);
    reset(vouchers);
    vouchers.Params().ParamByName(u"CTA_TIPO_ID"_qs).SetAsInteger(integer(Vars, "CTA_TIPO_ID"));
    vouchers.AddCondition(u"FEC_MOV"_qs, period.asArray(), coBetween, WhenGiven);
    // Drops vouchers in state 0, the state that the certificates report captions as ANULADOS.
    vouchers.AddCondition(u"CBTE_EST_ID"_qs, 0, coGreater, WhenGiven);
    // Zero or less means vouchers of every definition.
    const int definition = integer(Vars, "CBTEDEF_ID");
    if (definition > 0)
        vouchers.AddCondition(u"CBTEDEF_ID"_qs, definition, coEqual, WhenGiven);
    vouchers.AddOrderBy(u"NRO_CTA, FEC_MOV, CTA_MOV_ID"_qs, false);
    vouchers.Open();
    // The caption stays a single space unless one definition was asked for and rows were found.
    QString title = u" "_qs;
    if (definition > 0 && !vouchers.IsEmpty()) {
        // With the definition filter on, all rows share one definition, so the first row's
        // description serves for the whole report.
        vouchers.First();
        title = vouchers.FieldByName(u"CBTE_DSCR"_qs)->AsString();
    }
    showSysReport(RepSysID, {{u"FEC_DESDE"_qs, period.from}, {u"FEC_HASTA"_qs, period.to}, {u"CBTEDEF"_qs, title}});
}

void TMDR::openAccountData(int RepSysID, const TVariables& Vars)
{
    using namespace MDRTreasuryReportsUnit;
    TFBClientDataSet& account = *DataSetByName(u"tbCtaPrint"_qs);
    const ClosedAfter closed(account);
    reset(account);
    account.Params().ParamByName(u"CTA_ID"_qs).SetAsInteger(integer(Vars, "CTA_ID"));
    account.Open();
    // Of the bag, only the account type reaches the report; the rest comes from the opened row.
    showSysReport(RepSysID, Vars, {u"CTA_TIPO_ID"_qs});
}

// 86: the period's movements with its deposits by movement date and by
// imputation date; 102: money in, credit notes and values paid out.
void TMDR::openAccountDeposits(int RepSysID, const TVariables& Vars)
{
    using namespace MDRTreasuryReportsUnit;
    const int account = integer(Vars, "CTA_ID");
    const AccountPeriod period = accountPeriod(Vars);
    // One entry per dataset to open. The pointers refer to string literals, which live as long as
    // the program, so nothing has to be freed.
    struct Selection
    {
        const char16_t* dataSet;
        int fieldOrDirection; // FEC_FIELD of 86's deposits, CTAMOV_OPER_ID of 102's values; 0 none
        const char16_t* order;
    };
    // Any number other than 86 takes the second list, here 102.
    const QList<Selection> selections =
        RepSysID == 86 ? QList<Selection>{{u"tbCtasMovDetFull", 0, nullptr},
                                          {u"tbCtasMovDep", 1, u"FEC_MOV, CBTE_ID"},
                                          {u"tbCtasMovDepCierre", 2, u"FEC_IMPUT, CBTE_ID"}}
                       : QList<Selection>{{u"tbCtasMovIng", 0, nullptr},
                                          {u"tbCtasMovNcr", 0, u"FEC_MOV, CBTE_ID"},
                                          {u"tbCtasMovVal", MovementOut, u"FEC_IMPUT, CBTE_ID"}};
    // Starts with the holdings dataset, which is opened only after the loop. Each other dataset is
    // added before it is reset and opened, so a failure halfway still closes those already used.
    QList<TFBClientDataSet*> opened{tbCtasMovValTipo};
    // Captures the list by reference and so sees the datasets added later; the list is declared
    // first and therefore outlives the guard.
    const auto closeAll = qScopeGuard([&opened] {
        for (TFBClientDataSet* dataSet : opened)
            dataSet->Close();
    });
    for (const Selection& selection : selections) {
        const QString name = QString::fromUtf16(selection.dataSet);
        TFBClientDataSet& rows = *DataSetByName(name);
        opened.append(&rows);
        reset(rows);
        setPeriodParams(rows, account, period);
        // Zero marks a query that is not given this parameter. In report 86 tbCtasMovDep gets
        // FEC_FIELD 1 and tbCtasMovDepCierre gets 2; in report 102 only tbCtasMovVal gets a
        // CTAMOV_OPER_ID.
        if (selection.fieldOrDirection != 0)
            rows.Params()
                .ParamByName(RepSysID == 86 ? u"FEC_FIELD"_qs : u"CTAMOV_OPER_ID"_qs)
                .SetAsInteger(selection.fieldOrDirection);
        // A null order adds no sorting to the dataset.
        if (selection.order)
            rows.AddOrderBy(QString::fromUtf16(selection.order), false);
        // Must come before the links are refreshed. A link is found by swapping the first two
        // letters of the dataset's name, tbCtasMovIng giving dbCtasMovIng, and a missing link is
        // skipped. Report 102 refreshes all three links, 86 only that of the detail.
        rows.Open();
        // The templates read the fields of this period's packet.
        if (RepSysID == 102 || name == u"tbCtasMovDetFull"_qs)
            if (TReportDataLink* link = FindDataLink(u"db"_qs + name.mid(2)))
                link->RefreshFields();
    }
    OpenCtasMovValTipo(account, period.to);
    showSysReport(RepSysID, {{u"CTA_TIPO_ID"_qs, integer(Vars, "CTA_TIPO_ID")},
                             {u"CUENTA"_qs, CtasService().GetCtaNroNombre(account)},
                             {u"FEC_DESDE"_qs, period.from},
                             {u"FEC_HASTA"_qs, period.to}});
}

// Lists the collections of one account and period without any balance, so the rows are neither
// sorted nor altered after opening.
void TMDR::openServiceCollections(int RepSysID, const TVariables& Vars)
{
    using namespace MDRTreasuryReportsUnit;
    TFBClientDataSet& collections = *DataSetByName(u"tbEntreRiosServ"_qs);
    const ClosedAfter closed(collections);
    const int account = integer(Vars, "CTA_ID");
    const AccountPeriod period = accountPeriod(Vars);
    reset(collections);
    setPeriodParams(collections, account, period);
    collections.Open();
    showSysReport(RepSysID, {{u"CUENTA"_qs, CtasService().GetCtaNroNombre(account)},
                             {u"FEC_DESDE"_qs, period.from},
                             {u"FEC_HASTA"_qs, period.to}});
}

// The clerk's own annulled internal deliveries; a missing end is the server's date.
void TMDR::openAnnulledDeliveries(int RepSysID, const TVariables& Vars)
{
    using namespace MDRTreasuryReportsUnit;
    TFBClientDataSet& deliveries = *DataSetByName(u"tbRemIntAnul"_qs);
    const ClosedAfter closed(deliveries);
    // Each end is settled on its own: with only FEC_DESDE in the bag, the list runs from that date
    // to the server's date.
    const TDateTime from = firstGivenOrToday(Vars, "FEC_INI", "FEC_DESDE");
    const TDateTime to = firstGivenOrToday(Vars, "FEC_FIN", "FEC_HASTA");
    reset(deliveries);
    // The user comes from the session and not from the bag, so the caller cannot choose whose
    // deliveries are listed.
    deliveries.Params().ParamByName(u"USR_ID"_qs).SetAsInteger(UserSession().UsrID);
    deliveries.Params().ParamByName(u"FEC_INI"_qs).SetAsDateTime(from);
    deliveries.Params().ParamByName(u"FEC_FIN"_qs).SetAsDateTime(to);
    deliveries.Open();
    showSysReport(RepSysID, {{u"FEC_DESDE"_qs, from}, {u"FEC_HASTA"_qs, to}});
}
