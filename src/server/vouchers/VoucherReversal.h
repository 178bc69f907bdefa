#pragma once

#include <QString>
#include <QtGlobal>

class Database;

// The modes a reversal is asked for: an electronic invoice, debit note or
// fiscal receipt reverted by a credit note, and an electronic credit invoice annulled or
// rejected by its buyer, whose credit note carries the annulment code.
inline constexpr int VoucherReversalMode = 72;
inline constexpr int CreditInvoiceReversalMode = 145;

// The states a reversal leaves on the voucher it reverts: reverted, and for
// a credit invoice annulled or (annulment code "S") rejected by the buyer.
// An accepted credit invoice can no longer be reverted.
inline constexpr int RevertedVoucherState = 14;
inline constexpr int CreditInvoiceAnnulledState = 15;
inline constexpr int CreditInvoiceRejectedState = 18;
inline constexpr int CreditInvoiceAcceptedState = 19;

struct VoucherReversalRequest
{
    qint64 cbteId = 0;
    int mode = VoucherReversalMode;
    QString annulmentCode; // "S" or "N", mode 145 only
    QString note;
    QString computerName;
};

// Reverts an authorised electronic voucher (an invoice, a debit note or a
// fiscal receipt the client was charged by) by a credit note the server issues in one transaction: the
// note of the definition of the same business object and class (the
// definition's pair), on the user's book of the same letter and web service,
// numbered, carrying the voucher's counterparty data, lines and footer,
// cancelling what the voucher still owed, related to it and authorised by
// the simulated tax authority. The voucher moves to its reversed state with
// its history and audit rows. Returns the credit note's key.
//
// When the authority refuses the note nothing is written but a process-log
// row of the voucher with the reason, and the answer is 0. A voucher that is
// unknown, not live, already reverted, not authorised, of a kind or mode that
// cannot be reverted, or without a book for its note raises an Exception in
// Spanish and writes nothing.
qint64 ReverseVoucher(Database& database, int userId, const VoucherReversalRequest& request);
