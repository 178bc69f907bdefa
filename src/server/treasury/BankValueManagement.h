#pragma once

#include <QString>
#include <QtGlobal>

class Database;
class Migrations;
struct DataPacket;
struct TableDecl;

namespace Tables {
// What a bank value-management voucher did with each value: accepted or
// rejected, the movement that waited in the bank and the state it had.
const TableDecl& CbteBcoGesVal();
} // namespace Tables

// Whether the voucher manages the values waiting in a bank account
// (process 32) instead of being paid with values.
bool IsBankValueManagement(Database& database, qint64 cbteId);

// Stores what the bank did with the values the voucher lists. Each value
// must still wait in the voucher's bank account in a state the process
// handles; the stored value and movement decide, never the packet. Accepted:
// the value takes its process rule's final state and the bank account a
// credited movement on the voucher's date. Rejected (state 17): a cheque
// goes to the returned-cheques box the clerk chose, any other value (or a
// cheque without a box) back to the account it was deposited from. Either
// way the waiting movement leaves the bank's balances.
void StoreBankValueManagement(Database& database, qint64 cbteId, const DataPacket& values, int userId,
                              const QString& computer);

// An annulled management voucher puts the movements it settled back to wait
// in the bank, in the state they had.
void RestoreBankManagedMovements(Database& database, qint64 cbteId);

void AddBankValueManagementMigrations(Migrations& migrations);
