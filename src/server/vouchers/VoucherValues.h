#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class Database;
struct DataPacket;

// The values (forms of payment) a voucher is paid with. Each value names the
// account it moves, the direction and state of the movement and its amount;
// saving them writes one VALORES row and one CTASMOV row per value, tied to
// the voucher, so the account balances move with the save's transaction.

// How a refusal names a value: a cheque by its number, any other by its key.
QString ValueDescription(int valueType, qint64 valId, const QString& chequeNumber);

// Refuses a values packet with a value that names no account or a zero or
// negative amount, before anything of the voucher is stored.
void CheckVoucherValues(const DataPacket& values);

// The accounts the packet's values move or name as their destination, once
// each, in their order.
QList<int> VoucherValueAccounts(const DataPacket& values);

// Replaces the voucher's values with those of the packet. A value without a
// date moves on the voucher's issue date. A value already stored (VAL_ID set:
// a cheque taken from the portfolio) is moved, never stored again: it takes
// the state of its process's rule only while it still sits, in the rule's
// initial state, on the account it was taken from. Values that have moved on since
// (deposited, handed over) are not rewritten: the save is refused. A new
// value enters its destination account (CTA_DST_ID) too when a rule of the
// voucher's process brings its type into an account of that type.
void StoreVoucherValues(Database& database, qint64 cbteId, const DataPacket& values);

// Whether the value sits on the account: it came in there (with its movement
// in that state, when one is named) and has not gone out since.
bool IsValueHeldOn(Database& database, qint64 valId, int account, int movementState = 0);

// Puts the values the voucher took from the portfolio back in the state they
// were taken in, before its movements are annulled: the account they were
// taken from is then where they sit again.
void GiveBackTakenValues(Database& database, qint64 cbteId);
