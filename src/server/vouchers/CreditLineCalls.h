#pragma once

class Database;
class ServerModule;

#include "common/Currency.h"
#include "common/DateTime.h"

// The table's percentage in force at the date, 0 before its first period; a
// date between two of its periods, or a table that does not exist, raises.
Currency CreditRateAt(Database& database, int table, TDateTime date);

// Vouchers already use the line.
bool IsCreditLineUsed(Database& database, int line);

// rdmMDC's calls over the credit lines and rate tables (the session id first):
//   27 IsLineaCreditoUsada   LN_CRED_ID: Boolean, vouchers already use the line
//   87 GetTasaInt            TASAS_INT_ID, date: the table's percentage in force
//                            at the date (currency), 0 before its first period;
//                            a date between two periods is refused
//   98 GetLineaTasaIntDetID  LN_CRED_ID, date: TASAS_INT_DET_ID of the line's
//                            rate row in force (its default table first), -1
//                            for none
void AddCreditLineCalls(ServerModule& module);
