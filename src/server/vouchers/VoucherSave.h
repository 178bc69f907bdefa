#pragma once

#include "common/Variant.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

class Database;
struct ApplyCompanions;
struct ApplyRow;
struct DataPacket;
class Variant;
struct TableDecl;

// The rules that save a voucher, a receipt or a cash voucher inside the
// apply's one transaction.

// The header: the session's user, the definition's type, the state the
// server decides (NewVoucherState, CheckStateKeptBySave), and the book's
// point of sale and letter. A number typed for a manual book
// must be free in its series.
void VoucherHeaderRule(ApplyRow& row);

// A voucher created on an automatically numbered book takes the next number
// of the period its RESET_NRO_BY names, whatever number the client proposed.
// It runs last in the save's transaction: on PostgreSQL the book's counter
// stays locked from then to the commit, and the shorter that is, the more
// vouchers a book takes per second. The number, state and keys come back to
// the client's row with the apply's results.
void NumberCreatedVouchers(ApplyCompanions& companions);

// An imputation lowers the balance of the voucher it pays (CBTE_ID), and
// its line detail the balance of each line; removing one gives it back.
void ImputationRule(ApplyRow& row);
void ImputationLineRule(ApplyRow& row);

// The key of the voucher the delta saves (the one the database gave a new
// one); 0 when it deletes it.
qint64 SavedVoucherId(const ApplyCompanions& companions);

// Inserts one row of the table from the values its columns name (the key
// left to the database, texts checked against their size) and answers the
// key the database gave it.
qint64 InsertTableRow(Database& database, const TableDecl& table, const QHash<QString, Variant>& values);

// A data packet the caller data carries (as bytes), decoded within the
// request's memory budget.
DataPacket CompanionPacket(const Variant& value);

// A note is the session user's, dated today unless the clerk dated it.
void VoucherNoteRule(ApplyRow& row);

// What travels in the request's caller data beside the voucher's delta,
// read by position. Its shape tells the road it came by:
//
//   12 positions: a voucher applied by itself (tbCbte's own envelope)
//   11 positions: the same through SaveCbte (call 3000), without extra data
//      0 counterparty data         6 due dates (with their detail)
//      1 [values, companion]       7 reversals
//      2 [voucher set, companion]  8 legalizations
//      3 guarantees                9 discounts and surcharges of imputations
//      4 settlement rows          10 (always empty)
//      5 imputations (with detail) 11 extra data (read, nothing to store)
//    5 positions: a receipt applied by itself: counterparty data, values,
//      discounts and surcharges of imputations, a payment order's
//      withholdings (StorePaymentOrderWithholdings), new due dates of the
//      vouchers it cancels
//    3 positions: a cash voucher applied by itself: counterparty data,
//      values, extra data
//    2 positions: a receipt through SaveRecibo: counterparty data, values
//
// Counterparty data, guarantees, imputations, due dates, imputation discounts, the new
// due dates of cancelled vouchers and a loan's voucher set (StoreVoucherSet)
// are stored; a position whose subsystem this server does not keep yet is
// refused when it is not empty, and the whole apply rolls back. A -1 in a
// column naming a voucher (CBTE_ID, CBTE_APLIC_ID, CBTE_REL_ID) means the
// voucher being saved; other negative keys name rows created earlier in the
// same apply.
void StoreVoucherCompanions(ApplyCompanions& companions);
