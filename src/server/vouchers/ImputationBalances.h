#pragma once

#include "common/Currency.h"
#include "common/Variant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class Database;

// One imputation as stored in CBTE_IMPUT. CBTE_ID is the voucher that
// records it. A row whose cancelled voucher is that same voucher applies a
// voucher in the client's favour (CBTE_APLIC_ID) to it; any other row pays
// the cancelled voucher.
struct Imputation
{
    qint64 recordedBy = 0;
    qint64 cancelled = 0;
    qint64 applied = 0;
    Currency amount;    // MONTO_IMPUT: what the paying voucher hands over
    Currency surcharge; // IMP_RGO: the surcharges paid with it
    Currency discount;  // IMP_DTO: the discounts granted with it

    static Imputation fromValues(const QHash<QString, Variant>& values);

    bool appliesFavour() const { return cancelled == recordedBy && applied != recordedBy; }
};

// The balances an imputation moves: a favour voucher's by the amount
// applied; a cancelled voucher's by the amount less the surcharges paid
// with it (they are no part of its balance) plus the discounts granted.
// Each is one guarded update, so two vouchers imputing one balance at once
// never take it below zero: the second is refused naming the voucher.
// A voucher that is one of a principal's own (a loan's instalment, of the
// loan's entity and relation class 2) takes its principal's balance along:
// the principal owes what its live own vouchers still owe.
void ApplyImputation(Database& database, const Imputation& imputation);
void GiveBackImputation(Database& database, const Imputation& imputation);

// A principal voucher (a loan) owes what its live own vouchers (its
// instalments: of its entity, related to it by class 2) still owe, read from
// the stored rows. Whatever changes an own voucher's balance or state runs
// inside one of these, which lock the principals first (on PostgreSQL, in
// key order) and then bring their balances along: MoveOwnVoucherBalance for
// the principals Voucher is one of the own vouchers of, MovePrincipalBalances
// for principals already known. A principal without own vouchers keeps its
// balance.
void MoveOwnVoucherBalance(Database& database, qint64 voucher, const std::function<void()>& move);
void MovePrincipalBalances(Database& database, const QList<qint64>& principals, const std::function<void()>& move);

// Every principal in force with own vouchers owes what they owe: loans
// stored with a balance of their own (0, or their whole amount) come right.
void FollowOwnVouchersOfEveryPrincipal(Database& database);

// Whether the voucher under VoucherAlias owes on its own in a total of what
// an entity owes: a principal with own vouchers owes through them, so that
// a loan and its instalments are one debt, counted once.
QString CountsAsOwnDebtCondition(const QString& voucherAlias);

// Whether the voucher whose key the SQL expression gives may be imputed: it
// is neither annulled nor rejected, and it counts in the books (is not
// pending approval). A principal's own voucher is judged by its principal
// as well: a loan's instalments are issued in the state of their loan and
// stay in it, so while the loan waits for approval nothing of it is owed.
QString ImputableVoucherCondition(const QString& voucherKey);

// A line of an imputation lowers the balance of the voucher line it names by
// its amount (which already counts the line's discount when the line is paid
// whole). A line without a voucher line pays a surcharge and moves nothing.
void ApplyImputedLine(Database& database, qint64 cbteDetId, Currency amount);
void GiveBackImputedLine(Database& database, qint64 cbteDetId, Currency amount);

// A credit voucher (its type's sign -1) saved as a voucher imputes to the
// vouchers it cancels no more than its own amount: a credit note cannot pay
// more than its concepts.
void CheckImputedWithinAmount(Database& database, qint64 cbteId);
