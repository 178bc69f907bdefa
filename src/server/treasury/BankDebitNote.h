#pragma once

#include "server/vouchers/QueryProviders.h"

#include <QtGlobal>

class Database;
class TableDecl;
struct ApplyRequest;
struct DataPacket;

// A bank debit note (process 70) takes back money the bank had credited for
// a client: each of its reversal rows names an internal receipt (definition
// 30) whose payment of one voucher is undone, or a voucher in the client's
// favour whose unused balance is taken back. Either leaves in state 14.

namespace Tables {
// The reversal rows of a debit note: the voucher reversed (CBTE_REC_ID), the
// voucher its payment cancelled (the same one for a favour voucher), the
// client and the amount, with the surcharge and discount the undone payment
// carried, so that annulling the note can restore it.
const TableDecl& CbteRever();
} // namespace Tables

inline constexpr int InternalReceiptDefinition = InternalReceiptDefinitionID;
inline constexpr int DebitNoteProcess = 70;


// Stores the note's reversal rows and undoes what each names, reading the
// stored vouchers and imputations, never the amounts the client sent: a
// receipt's row must carry what the receipt paid of that voucher, a favour
// voucher's its whole balance; every row is of one client, each voucher
// reversed once and still live and not reversed (checked under its lock),
// and the rows add up to the note's amount.
void StoreVoucherReversals(Database& database, qint64 cbteId, const DataPacket& rows, const ApplyRequest& request);

// Annulling a debit note gives back what it undid: the receipts' payments
// and the favour vouchers' balances, each voucher back in state 1.
void GiveBackVoucherReversals(Database& database, qint64 cbteId, int userId);
