#include "server/reports/TreasuryPrintDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/reports/ReportDemoTemplates.h"

#include <cstddef>

#include <QString>
#include <QStringList>

namespace TreasuryPrintDemoDetail {

// A number the default preparation serves: the voucher, its lines, footer
// and values.
constexpr int TreasuryReport = 69;
constexpr int PaymentOrderReport = 76;
constexpr int Preview = 4;
constexpr int NoMail = 1;

// The processes of the treasury vouchers that the demo numbers from a book:
// cash income and expense, the fixed fund's rendition, transfers between
// cash boxes, value exchange, third-party cheques cashed, bank deposits,
// extractions, opening balances, own cheques cashed, statements, value
// management, reconciliation, card coupons, the cashier's payment, refund
// liquidations and the bank's debits.
constexpr int TreasuryProcesses[] = {64, 65, 115, 8, 6800, 45, 30, 31, 68, 10, 33, 32, 62, 85, 49, 117, 105, 70};

// The members' account vouchers numbered from a book: savings deposits and
// withdrawals, fixed-term certificates and their payments.
constexpr int AccountProcesses[] = {20, 21, 23, 24};

// The payment orders: to providers (the statement's and the purchases'
// processes) and to clients.
constexpr int PaymentOrderProcesses[] = {134, 52, 51};

// The computers' and users' assignments of the books of these processes, as
// a subselect of PC_USR_TAL_ID (the processes are this file's constants).
template <std::size_t N>
QString assignmentsOf(const int (&Processes)[N])
{
    QStringList processes;
    for (const int process : Processes)
        processes << QString::number(process);
    return u"SELECT a.PC_USR_TAL_ID FROM PC_USR_TAL a WHERE a.TAL_ID IN (SELECT tc.TAL_ID FROM TALONARIO_CBTEDEF tc "
           "JOIN CBTE_DEF d ON d.CBTEDEF_ID = tc.CBTEDEF_ID WHERE d.PRC_ID IN (%1))"_qs.arg(processes.join(u", "_qs));
}

// Only assignments that print nothing yet: a book set up by hand keeps its reports.
template <std::size_t N>
void printBooksOf(Database& database, const int (&Processes)[N])
{
    database.exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, "
                  "MAIL_OPC_ID) SELECT ?, a.PC_USR_TAL_ID, 1, ?, 1, ? FROM PC_USR_TAL a WHERE a.PC_USR_TAL_ID IN "
                  "(%1) AND NOT EXISTS (SELECT 1 FROM PCUSRTAL_REPSYS s "
                  "WHERE s.PC_USR_TAL_ID = a.PC_USR_TAL_ID)"_qs.arg(assignmentsOf(Processes)),
                  {TreasuryReport, Preview, NoMail});
}

void insertDemo(Database& database)
{
    InsertDemoReportTemplate(database, TreasuryReport, u"Comprobante de tesorería"_qs,
                             u"Comprobante interno de caja o banco con sus conceptos y valores."_qs);
    printBooksOf(database, TreasuryProcesses);
}

void insertAccountVouchers(Database& database) { printBooksOf(database, AccountProcesses); }

void insertPaymentOrders(Database& database) { printBooksOf(database, PaymentOrderProcesses); }

// A voucher without values (a stock voucher, a refund) prints no empty values heading.
void refreshTemplate(Database& database) { RefreshDemoReportTemplate(database, TreasuryReport); }

// A payment order prints as one: the vouchers it pays, the values it hands
// over and the withholdings made, where the internal voucher showed none of them.
void printPaymentOrdersAsOrders(Database& database)
{
    InsertDemoReportTemplate(database, PaymentOrderReport, u"Orden de pago"_qs,
                             u"La orden de pago con lo que paga, los valores que entrega y las retenciones."_qs);
    database.exec(u"UPDATE PCUSRTAL_REPSYS SET REP_SYS_ID = ? WHERE REP_SYS_ID = ? AND PC_USR_TAL_ID IN (%1)"_qs.arg(
                      assignmentsOf(PaymentOrderProcesses)),
                  {PaymentOrderReport, TreasuryReport});
}

} // namespace TreasuryPrintDemoDetail

void AddTreasuryPrintDemoMigrations(Migrations& migrations)
{
    MigrationStep demo;
    demo.version = 1;
    demo.code = TreasuryPrintDemoDetail::insertDemo;
    MigrationStep accounts;
    accounts.version = 2;
    accounts.code = TreasuryPrintDemoDetail::insertAccountVouchers;
    migrations.add(u"treasury_print_demo"_qs,
                   {demo, accounts, MigrationStep(3, {}, TreasuryPrintDemoDetail::insertPaymentOrders),
                    MigrationStep(4, {}, TreasuryPrintDemoDetail::refreshTemplate),
                    MigrationStep(5, {}, TreasuryPrintDemoDetail::printPaymentOrdersAsOrders)});
}
