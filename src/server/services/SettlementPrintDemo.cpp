/*
 * Gives the rental and the service liquidation a report template each and moves the books that
 * print them over to it. The templates go in first, so that the report ids printBooksOf then
 * writes have a template behind them. It needs the books, their definitions and their report
 * assignments to be there already: a book added later is not touched by this step.
 */
#include "server/services/SettlementPrintDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/credit/DemoBookPrints.h"
#include "server/reports/ReportDemoTemplates.h"
#include "server/services/RentalSettlementSchema.h"
#include "server/services/ServiceSettlementSchema.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <utility>

namespace SettlementPrintDemoDetail {

// The number is both the id the template is inserted under and the one written into the books'
// assignments, so the two uses must stay equal.
constexpr int RentalSettlementReport = 142;
constexpr int ServiceSettlementReport = 143;
// The internal voucher's template the books were first given: it has no
// place for a liquidation's lines.
constexpr int InternalVoucherReport = 69;

void printBooksOf(Database& database, int process, int report)
{
    // The pairs are collected before anything is written, so no update runs while the query is
    // still being read. A book serving two definitions of the process appears twice, once with
    // each.
    QList<std::pair<QVariant, QVariant>> books;
    database.select(u"SELECT tc.TAL_ID, tc.CBTEDEF_ID FROM TALONARIO_CBTEDEF tc JOIN CBTE_DEF d "
                    "ON d.CBTEDEF_ID = tc.CBTEDEF_ID WHERE d.PRC_ID = ? ORDER BY tc.TAL_ID, tc.CBTEDEF_ID"_qs,
                    {process}, [&](const QSqlQuery& row) { books.append({row.value(0), row.value(1)}); });
    // For a rental book, assignments holding report 69 change to 142; one holding another report
    // does not match and stays.
    for (const auto& [book, definition] : books) {
        // Only what the demo set: an assignment a clerk changed keeps its reports.
        database.exec(u"UPDATE PCUSRTAL_REPSYS SET REP_SYS_ID = ? WHERE REP_SYS_ID = ? AND PC_USR_TAL_ID IN "
                      "(SELECT PC_USR_TAL_ID FROM PC_USR_TAL WHERE TAL_ID = ? AND CBTEDEF_ID = ?)"_qs,
                      {report, InternalVoucherReport, book, definition});
        PreviewOnDemoBook(database, book, definition.toInt(), {report});
    }
}

void insertDemo(Database& database)
{
    InsertDemoReportTemplate(database, RentalSettlementReport, u"Liquidación de alquileres"_qs,
                             u"La liquidación mensual de alquileres con cada concepto, su inquilino e importe."_qs);
    InsertDemoReportTemplate(database, ServiceSettlementReport, u"Liquidación de servicios"_qs,
                             u"La liquidación mensual de servicios con cada concepto, su cliente, neto e impuestos."_qs);
    printBooksOf(database, RentalSettlementProcess, RentalSettlementReport);
    printBooksOf(database, ServiceSettlementProcess, ServiceSettlementReport);
}

} // namespace SettlementPrintDemoDetail

void AddSettlementPrintDemoMigrations(Migrations& migrations)
{
    migrations.add(u"settlement_print_demo"_qs, {MigrationStep(1, {}, SettlementPrintDemoDetail::insertDemo)});
}
