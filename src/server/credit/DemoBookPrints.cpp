/*
 * Fills in the print settings of a book's assignments, first collecting those without a report row
 * and then inserting one row per report for each.
 */
#include "server/credit/DemoBookPrints.h"

#include "server/Database.h"

#include <QSqlQuery>
#include <QString>

namespace DemoBookPrintsDetail {

constexpr int Preview = 4;
constexpr int NoMail = 1;

} // namespace DemoBookPrintsDetail

void PreviewOnDemoBook(Database& database, const QVariant& book, int definition, const QList<int>& reports)
{
    using namespace DemoBookPrintsDetail;
    // The ids are gathered before the first insert, so the NOT EXISTS test does not meet rows
    // written below.
    QList<QVariant> unprinted;
    database.select(u"SELECT a.PC_USR_TAL_ID FROM PC_USR_TAL a WHERE a.TAL_ID = ? AND a.CBTEDEF_ID = ? AND NOT EXISTS "
                    "(SELECT 1 FROM PCUSRTAL_REPSYS s WHERE s.PC_USR_TAL_ID = a.PC_USR_TAL_ID) "
                    "ORDER BY a.PC_USR_TAL_ID"_qs,
                    {book, definition}, [&](const QSqlQuery& row) { unprinted.append(row.value(0)); });
    // NRO_ORDEN counts from 1: reports 7 and 9 get 1 and 2.
    for (const QVariant& assignment : unprinted)
        for (qsizetype order = 0; order < reports.size(); ++order)
            database.exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, "
                          "MAIL_OPC_ID) VALUES (?, ?, ?, ?, 1, ?)"_qs,
                          {reports[order], assignment, int(order + 1), Preview, NoMail});
}
