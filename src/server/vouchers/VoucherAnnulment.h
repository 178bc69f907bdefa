#pragma once

#include "common/Variant.h"

#include <QString>

class Database;

// The users' group whose members may annul, reject and reverse vouchers.
inline constexpr int AnnulmentGroup = 8;
// The states of CBTE_ESTADOS an annulment and a rejection leave.
inline constexpr int AnnulledVoucherState = 0;
inline constexpr int RejectedVoucherState = 9;
// The rejected state of the first demo databases, still refused as one.
inline constexpr int FormerRejectedVoucherState = 3;

// A voucher is never deleted: annulling it sets its state, leaves it and its
// lines without balance, gives back the balances its imputations lowered,
// takes back its stock movements, annuls its account movements (a cash box
// no longer holds an annulled receipt's money), leaves what a payment paid
// out unpaid again, deletes its own journal entries and records its state
// history and audit, all in one transaction.
// While another live voucher (neither annulled nor rejected) imputes it (pays
// it, or is paid with it), moved one of its values on, pays it out (a payment
// order or the cashier's payment of one) or was generated from it, nothing is
// written and the reply lists those vouchers (REG_TIPO_ID 1) with the values
// that explain them (REG_TIPO_ID 2); its message counts them by kind.
//
// Reply: [refused, message, packet of the blocking items]; refused is true
// only when blocking items stopped the operation. The packet always has the
// blocking items' fields, and no rows when nothing blocked.
//
// An unknown voucher, one already annulled or rejected, or a serial number
// that already left the deposit the voucher brought it into raise an
// Exception in Spanish and write nothing.
Variant AnnulVoucher(Database& database, int userId, qint64 cbteId);
// The same, leaving the rejected state and the reason as a note of the
// voucher (with the rejection class when classification > 0).
Variant RejectVoucher(Database& database, int userId, qint64 cbteId, const QString& reason, int classification);

// Annuls an invoice issued by a settlement (rents or services): it must be
// related to the settlement voucher, be the client's and have no
// authorisation code (CAE). Returns the invoice's key; a refusal, blocking
// vouchers included, raises an Exception in Spanish.
qint64 AnnulSettlementInvoice(Database& database, int userId, qint64 settlementId, qint64 invoiceId, qint64 clientId);
