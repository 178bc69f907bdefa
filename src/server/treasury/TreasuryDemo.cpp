#include "server/treasury/TreasuryDemo.h"

#include "server/Database.h"

#include <QString>

void InsertClientAccountTypesDemo(Database& database)
{
    // List kind 11: the account types a process allows. Invoices, debit and
    // credit notes and credit invoices take client current accounts (301).
    for (int process : {39, 11, 44, 143})
        database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) SELECT ?, 11, 301 "
                      "WHERE NOT EXISTS (SELECT 1 FROM PRC_CONFIG_IDS WHERE PRC_ID = ? AND LIST_KIND = 11)"_qs,
                      {process, process});
}
