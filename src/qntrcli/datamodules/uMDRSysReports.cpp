/*
 * Runs a system report chosen by its number. RunSysReport finds the member routine in a static
 * table, and that routine resets a dataset belonging to the data module, filters it from the bag
 * of variables, opens it and calls showSysReport. The report is shown while the dataset is still
 * open, so the order reset, conditions and parameters, Open, show has to be kept. One routine
 * often serves several numbers and branches on RepSysID to tell them apart. The datasets are
 * shared between routines, hence the reset before new conditions are added.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "common/CliError.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/SysReportFilters.h"
#include "qntrcli/datamodules/uRepSys.h"

#include <QHash>

// Numbers that map to the same routine differ only by the RepSysID passed on to it: 2, 4 and 5 all
// reach openClientList, which picks its filter from the number. A new number therefore needs its
// entry here and, in a shared routine, a look at which branch it will fall into, since the last
// one is usually a plain else.
const QHash<int, TMDR::TSysReportRoutine>& TMDR::sysReportRoutines()
{
    // Built once, on the first call, and returned by reference, so iterators taken from separate
    // calls belong to the same hash.
    static const QHash<int, TSysReportRoutine> routines{
        {1, &TMDR::openFamilyGroups},      {2, &TMDR::openClientList},      {4, &TMDR::openClientList},
        {5, &TMDR::openClientList},        {6, &TMDR::openFees},            {7, &TMDR::openFees},
        {8, &TMDR::openSelectedClients},   {9, &TMDR::openMemberRecords},   {10, &TMDR::openMemberRecords},
        {20, &TMDR::openServiceVouchers},  {21, &TMDR::openSelectedClients}, {77, &TMDR::openServiceVouchers},
        {98, &TMDR::openLegalizationForm},
        {11, &TMDR::prepareLoanVoucher},       {12, &TMDR::openLoansIssued},          {13, &TMDR::openLoanPayments},
        {14, &TMDR::openLoansIssued},          {15, &TMDR::openLoanInstalments},      {16, &TMDR::prepareLoanVoucher},
        {17, &TMDR::openLoanBalancesAtDate},   {18, &TMDR::openLoansIssued},          {19, &TMDR::openLoanBalancesAtDate},
        {30, &TMDR::openLoansInForce},         {32, &TMDR::openPaymentsOnAccount},    {39, &TMDR::openLoansPaidInFull},
        {43, &TMDR::openLoanBalancesAtDate},   {45, &TMDR::openLoansIssued},          {47, &TMDR::openSettlementDetail},
        {48, &TMDR::openSettlementDetail},     {62, &TMDR::openSettlementImputations}, {65, &TMDR::openLoanSummary},
        {87, &TMDR::openPaidInFullProof},
        {22, &TMDR::openAccountMovements},     {23, &TMDR::openAccountSummary},       {25, &TMDR::openAccountsMovements},
        {26, &TMDR::openAccountsMovements},    {27, &TMDR::openAccountTypeBalances},  {28, &TMDR::openAccountTypeVouchers},
        {81, &TMDR::openAccountData},          {86, &TMDR::openAccountDeposits},      {88, &TMDR::openAnnulledDeliveries},
        {102, &TMDR::openAccountDeposits},     {107, &TMDR::openServiceCollections},
        {29, &TMDR::openCertificates},         {33, &TMDR::openIssuedVouchers},       {34, &TMDR::openImputations},
        {37, &TMDR::openCheques},              {38, &TMDR::openCheques},              {44, &TMDR::openCheques},
        {99, &TMDR::openLegalizationForm},
        {40, &TMDR::openValuedStockMovements}, {41, &TMDR::openGoodsSold},         {42, &TMDR::openStockValuation},
        {75, &TMDR::openStockAtDate},          {103, &TMDR::openPeriodList},          {104, &TMDR::openPeriodList},
        {105, &TMDR::openPeriodList},          {82, &TMDR::openPeriodList},           {83, &TMDR::openPeriodList},
        {84, &TMDR::openVatBook},              {85, &TMDR::openVatBook},              {67, &TMDR::openJournalBook},
        {108, &TMDR::openAccountingBook},      {110, &TMDR::openAccountingBook},      {112, &TMDR::openAccountingBook},
        {49, &TMDR::openDebtStatement},        {64, &TMDR::openAccountStatements},    {111, &TMDR::openAccountSummaries},
    };
    return routines;
}

// A number without a routine is no error here: the handler has already been told of it, and the
// method returns without showing anything.
void TMDR::RunSysReport(int RepSysID, const TVariables& Vars)
{
    // Called before the lookup, so the handler hears of every number, including those that the
    // table lacks.
    if (OnRunSysReport)
        OnRunSysReport(RepSysID, Vars);
    // Comparing with constEnd() from a second call is valid because both calls return the same
    // static hash.
    const auto routine = sysReportRoutines().constFind(RepSysID);
    if (routine == sysReportRoutines().constEnd())
        return;
    (this->*routine.value())(RepSysID, Vars);
}

// Copies only the listed names from the bag into a report object made for this call, so nothing
// carries over from an earlier report. An empty list shows the report with none of the bag's
// variables.
void TMDR::showSysReport(int RepSysID, const TVariables& Vars, const QStringList& Names)
{
    TRepSys report(RepSysID);
    // The temporary Latin-1 copy of the name lives until the end of the statement, long enough for
    // given() to read its pointer.
    for (const QString& name : Names)
        report.GetVariables().SetValue(name, MDRSysReportsUnit::given(Vars, name.toLatin1().constData()));
    ShowReport(report);
}

// For routines whose report needs values that the bag lacks or holds under another name, such as a
// computed balance, or FEC_INI printed as FEC_DESDE.
void TMDR::showSysReport(int RepSysID, const QList<std::pair<QString, Variant>>& Values)
{
    TRepSys report(RepSysID);
    for (const auto& [name, value] : Values)
        report.GetVariables().SetValue(name, value);
    ShowReport(report);
}

// The dataset's query must expose CLI, and for type 2 also PLANES, since the conditions name those
// tables directly. Type 2 gets two conditions, other types just the first.
void TMDR::addClientTypeConditions(TFBClientDataSet& DataSet, const TVariables& Vars)
{
    using namespace MDRSysReportsUnit;
    const int clientType = integer(Vars, "CLI_TIPO_ID");
    DataSet.AddCondition(u"CLI.CLI_TIPO_ID"_qs, clientType, coEqual, Kept);
    // Members are those of the members' plan book.
    if (clientType == 2)
        DataSet.AddCondition(u"PLANES.PLANTAL_ID"_qs, ParamSys().AfiPlanTalID, coEqual, Kept);
}

void TMDR::openFamilyGroups(int RepSysID, const TVariables& Vars)
{
    using namespace MDRSysReportsUnit;
    TFBClientDataSet& groups = *tbCliGrupFam;
    // Declared ahead of the opening so that its scope also covers showSysReport, which needs the
    // rows; the same pattern recurs in the routines below.
    const ClosedAfter closed(groups);
    reset(groups);
    // The period enters this query through its own parameters rather than as a condition, so both
    // must be set before Open.
    groups.Params().ParamByName(u"FEC_INI"_qs).SetAsDateTime(date(Vars, "FEC_DESDE"));
    groups.Params().ParamByName(u"FEC_FIN"_qs).SetAsDateTime(date(Vars, "FEC_HASTA"));
    addClientTypeConditions(groups, Vars);
    orderByChoice(groups, Vars);
    groups.Open();
    showSysReport(RepSysID, Vars, Period);
}

// 2: without withdrawal; 4: withdrawn in the period; 5: registered in it.
void TMDR::openClientList(int RepSysID, const TVariables& Vars)
{
    using namespace MDRSysReportsUnit;
    TFBClientDataSet& clients = *tbClientes;
    const ClosedAfter closed(clients);
    reset(clients);
    addClientTypeConditions(clients, Vars);
    // Report 2 ignores the period when filtering, although the dates are still passed on for
    // printing. Reports 4 and 5 run the same range test on different columns: for a client
    // registered in March and withdrawn in June, a June period finds it under 4 but not under 5.
    if (RepSysID == 2)
        clients.AddCondition(u"CLI.FEC_BAJA"_qs, Variant::null(), coIsNull, Kept);
    else
        clients.AddCondition(RepSysID == 4 ? u"CLI.FEC_BAJA"_qs : u"CLI.FEC_ALTA"_qs, period(Vars), coBetween, Kept);
    orderByChoice(clients, Vars);
    clients.Open();
    showSysReport(RepSysID, Vars, Period);
}

// 8: the rows the clerk selected; 21: every client without withdrawal.
void TMDR::openSelectedClients(int RepSysID, const TVariables& Vars)
{
    using namespace MDRSysReportsUnit;
    TFBClientDataSet& clients = *tbClientes;
    const ClosedAfter closed(clients);
    reset(clients);
    // Only report 8 reads CLIENTES; for 21 a selection in the bag has no effect.
    if (RepSysID == 8)
        clients.AddCondition(u"CLI.CLI_ID"_qs, given(Vars, "CLIENTES"), coInList, Kept);
    else
        clients.AddCondition(u"CLI.FEC_BAJA"_qs, Variant::null(), coIsNull, Kept);
    clients.Open();
    showSysReport(RepSysID, Vars, {});
}

// One record per selected member, in the order of the selection.
void TMDR::openMemberRecords(int RepSysID, const TVariables& Vars)
{
    using namespace MDRSysReportsUnit;
    const Variant members = given(Vars, "CLIENTES");
    // Anything but an array, such as a missing selection, ends here before the dataset is touched.
    // An empty array passes but shows nothing, as the loop has no turns.
    if (!members.isArray())
        return;
    TFBClientDataSet& record = *tbCli_Ficha;
    const ClosedAfter closed(record);
    reset(record);
    for (const Variant& member : members.array()) {
        // The query has to run again for each member, so the previous result is closed before
        // CLI_ID changes.
        record.Close();
        record.Params().ParamByName(u"CLI_ID"_qs).SetValue(member);
        record.Open();
        // Inside the loop, so a selection of three members shows three separate reports.
        showSysReport(RepSysID, Vars, {});
    }
}

// 6: fees paid in the period; 7: fees of the period still owed by members not withdrawn.
void TMDR::openFees(int RepSysID, const TVariables& Vars)
{
    using namespace MDRSysReportsUnit;
    TFBClientDataSet& fees = *tbCuotas;
    const ClosedAfter closed(fees);
    reset(fees);
    // Applies to both reports; zero or less means no restriction by agreement.
    const int agreement = integer(Vars, "CONV_CLI_ID");
    if (agreement > 0)
        fees.AddCondition(u"CONV_CLI_ID"_qs, agreement, coEqual, WhenGiven);
    // The two reports read the period on different dates: 6 on the payment date, 7 on the
    // imputation date. A January fee paid in March appears in report 6 for March, and while still
    // owed in report 7 for January.
    if (RepSysID == 6) {
        fees.AddCondition(u"CBTE_EST_ID"_qs, 0, coNotEqual, WhenGiven);
        fees.AddCondition(u"REC_CBTE_EST_ID"_qs, 0, coNotEqual, WhenGiven);
        // Two conditions on the same column form a range that includes both ends.
        fees.AddCondition(u"FEC_PAGO"_qs, date(Vars, "FEC_DESDE"), coGreaterOrEqual, WhenGiven);
        fees.AddCondition(u"FEC_PAGO"_qs, date(Vars, "FEC_HASTA"), coLessOrEqual, WhenGiven);
        // A zero balance is required besides the payment date, so a fee paid only in part stays
        // out of report 6.
        fees.AddCondition(u"VW_CUOTASOC.SALDO"_qs, 0, coEqual, WhenGiven);
    } else {
        fees.AddCondition(u"FEC_BAJA"_qs, Variant::null(), coIsNull, Kept);
        fees.AddCondition(u"CBTE_EST_ID"_qs, 0, coNotEqual, WhenGiven);
        fees.AddCondition(u"FEC_IMPUT"_qs, period(Vars), coBetween, WhenGiven);
        fees.AddCondition(u"VW_CUOTASOC.SALDO"_qs, 0, coGreater, WhenGiven);
    }
    orderByChoice(fees, Vars);
    fees.Open();
    showSysReport(RepSysID, Vars, Period);
}

// 20: members' service vouchers of the period with a balance; 77: all of the period.
void TMDR::openServiceVouchers(int RepSysID, const TVariables& Vars)
{
    using namespace MDRSysReportsUnit;
    TFBClientDataSet& services = *tbCliServiciosDet;
    const ClosedAfter closed(services);
    reset(services);
    // The clients' vouchers of the period, of the process when the bag names one.
    services.Params().ParamByName(u"BZO_ID"_qs).SetValue(1);
    // The process and the period go to the query as parameters; the branches below add the period
    // once more as a condition on the imputation date.
    services.Params().ParamByName(u"PRC_ID"_qs).SetValue(given(Vars, "PRC_ID"));
    services.Params().ParamByName(u"FEC_INI"_qs).SetValue(given(Vars, "FEC_DESDE"));
    services.Params().ParamByName(u"FEC_FIN"_qs).SetValue(given(Vars, "FEC_HASTA"));
    if (RepSysID == 20) {
        services.AddCondition(u"PLANTAL_ID"_qs, ParamSys().AfiPlanTalID, coEqual, Kept);
        services.AddCondition(u"VW_CBTES.CBTE_EST_ID"_qs, 0, coNotEqual, WhenGiven);
        services.AddCondition(u"FEC_BAJA"_qs, Variant::null(), coIsNull, Kept);
        services.AddCondition(u"VW_CBTES.FEC_IMPUT"_qs, period(Vars), coBetween, WhenGiven);
        services.AddCondition(u"VW_CBTES.SALDO"_qs, 0, coGreater, WhenGiven);
        // The agreement and the selection exclude each other. With CONV_CLI_ID 12 the vouchers of
        // agreement 12 are taken and CLIENTES is ignored; with 0 the list in CLIENTES decides.
        const int agreement = integer(Vars, "CONV_CLI_ID");
        if (agreement < 1)
            services.AddCondition(u"VW_CBTES.ID"_qs, given(Vars, "CLIENTES"), coInList, WhenGiven);
        else
            services.AddCondition(u"VW_CBTES.CONV_CLI_ID"_qs, agreement, coEqual, WhenGiven);
    } else {
        services.AddCondition(u"VW_CBTES.FEC_IMPUT"_qs, period(Vars), coBetween, WhenGiven);
        services.AddCondition(u"VW_CBTES.CBTE_EST_ID"_qs, 0, coNotEqual, WhenGiven);
    }
    // Sorting by name first keeps a client's vouchers together, by date within the name.
    services.AddOrderBy(u"CBTE_DATOS.RZ_SOC"_qs, false);
    services.AddOrderBy(u"VW_CBTES.FEC_IMPUT"_qs, false);
    services.Open();
    showSysReport(RepSysID, Vars, Period);
}

// Serves numbers 98 and 99 alike. The voucher number is checked before the dataset is looked up,
// and the form gets no variables, so what it prints has to come from the opened rows.
void TMDR::openLegalizationForm(int RepSysID, const TVariables& Vars)
{
    using namespace MDRSysReportsUnit;
    // Every caller names the voucher; without one there is no form to print.
    if (integer(Vars, "CBTE_ID") <= 0)
        RaiseCliError(u"Se debe seleccionar un comprobante."_qs);
    TFBClientDataSet& legal = *DataSetByName(u"tbCbteLeg"_qs);
    const ClosedAfter closed(legal);
    reset(legal);
    legal.Params().ParamByName(u"CBTE_ID"_qs).SetValue(given(Vars, "CBTE_ID"));
    legal.Open();
    showSysReport(RepSysID, Vars, {});
}
