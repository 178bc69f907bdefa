#pragma once

#include "common/DateTime.h"
#include "packet/RecordStore.h"

#include <QString>
#include <QVariant>

class Database;
class ServerModule;

// The cheque book of the account that holds the number: its id, -1 when no
// book of the account holds it, -2 when the book that does is no longer active.
int ChequeBookOfNumber(Database& database, int account, const QString& number);
// Whether an own cheque of the book already carries the number.
bool ChequeNumberUsed(Database& database, int book, const QString& number);
// Whether the date lies in a period of the account whose movements are reconciled.
bool IsAccountDateReconciled(Database& database, int account, TDateTime date);

// The checks of a new own cheque saved with a voucher, on the stored books:
// its number must belong to an active book of its account and be unused, a
// book of cheques that are not deferred is collected on the issue date, and
// no collection date falls in a reconciled period. The book is locked until
// the save ends, so two vouchers cannot take one number. Returns the book.
int CheckNewOwnCheque(Database& database, int account, const RecordStore& values, RecordStore::RowId row);

// rdmMDC's calls on cheque books: 1 GetChequeraIDByNroChq (session, CTA_ID,
// number), 7 ExistsChqNro (session, CHEQUERA_ID, number) and 33
// IsCtaFechaConciliada (session, date, CTA_ID).
void AddChequeBookCalls(ServerModule& module);
