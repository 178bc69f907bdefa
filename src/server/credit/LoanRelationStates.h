#pragma once

#include "common/Variant.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

class Database;
struct ApplyRow;

// A relation row a new voucher saves moves the voucher it names only where
// the loan's process allows it, reading that voucher's stored row:
// - a loan related to a loan request (class 1) approves it, 7 to 8, once:
//   a request of another member, not pending approval any more (approved,
//   rejected, annulled) or expired refuses the loan, and of two loans saved
//   at once from one request only the first one stands; a loan from a
//   request made on the web is stored pending (2) for the member there;
// - a loan related to a voucher it refinances (class 4) takes it to its
//   cancelled state, 8, when it is the member's and still standing.
// Whatever state the client names for the related voucher is not read.
void LoanRelationRule(ApplyRow& row);

// A guarantee stored with a voucher must be one of the voucher's member's
// guarantees, attached once.
void CheckVoucherGuarantee(Database& database, qint64 cbteId, const QHash<QString, Variant>& values);
