#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"

#include <QList>
#include <QString>

class Database;

// What a generation call answers: the new entry's id (0 for none) and the
// text naming why there is none.
struct EntryOutcome
{
    qint64 entryId = 0;
    QString text;

    Variant reply() const { return Variant::arrayOf({entryId, text}); }
};

// The journal entries the server books for vouchers, from the accounts
// assigned to business objects (CBL_BZO), each in one write transaction.
//
// A voucher's entry: per article line the account of its article (kind 3)
// for the amount its IMP_FIELD names (the line's net total by default); per
// footer tax row (BZO_ID 17) the account of the tax for its amount; and the
// balancing line, the voucher's IMPORTE, on the account of its definition
// (kind 6). The balancing line is a debit for invoices and debit notes (type
// sign 1) and a credit for credit notes and receipts (sign -1), the other
// lines on the other side; a voucher of sign 0 books nothing. Each value the
// voucher moved books on its type's account (kind 9), and each voucher in
// favour it applies takes back, on that voucher's definition account, the
// credit it left the counterparty; a voucher of sign 1 books their total
// against its balancing line, being paid at once. The surcharges a voucher
// charges on what it pays late book on the account of its process's
// surcharge concept, not its counterparty's; the discounts it grants on
// what it pays settle the counterparty too and give back, on the account of
// each line that earned them, what that line booked. A provider's payment (an
// order, or a voucher that hands values over or withholds) books no line
// (its line names what it pays), each withholding on its concept's account
// and settles the provider by what it withholds and hands over, the rest
// staying owed until the cashier pays it; the certificate of a withholding
// books nothing. The cashier's payment of a payment order, of a type that
// books nothing of its own, books the values it hands out against the
// order's definition account. A client's payment order that pays aids lends
// each aid's whole capital where the aid's capital line books; what its
// other lines keep back of it (withheld, or paying the debt the aid
// refinances) is owed on their accounts, and the rest is owed to the member
// until the values it hands over pay it. A loan whose type books books its whole plan
// (each concept where its credit line or article books, the taxes, the
// member's account for its amount), and its instalments nothing. A bank voucher whose values move between its
// bank account and another of the association's (a deposit, an extraction)
// books only them: what moved on the bank account on its definition's
// account, the rest on its types' accounts. An assignment
// counts when its operation has no accrual and its account belongs to the
// fiscal year's chart; of several, the lowest operation. A difference
// between debit and credit up to the year's ROUND_ERROR_TOLER goes to its
// CBL_ROUND_ID. Any refusal leaves the database as it was.
namespace JournalEntries {

inline constexpr int EntryKindAutomatic = 1;
inline constexpr int EntryKindGrouping = 3;

// TIPO_MOV of an entry's audit rows.
enum class AuditKind : int { Change = 0, Insert = 1, Delete = 2 };

// The numbers of a new entry of the year, taken inside the caller's write
// transaction: concurrent saves get consecutive numbers.
struct EntryNumbers
{
    int entry = 0;  // NRO_ASIENTO
    int minute = 0; // NRO_MINUTA
};
EntryNumbers TakeEntryNumbers(Database& database, int cblEjerId);

// The refusals of entries clerks write or delete: only years in state 1
// (open) or 2 (current) take changes; the date lies inside its year; a
// closed sub-period takes no new dates and loses no entries.
void RequireEditableYear(Database& database, int cblEjerId);
void RequireDateInYear(Database& database, int cblEjerId, TDateTime date);
void RequireOpenSubPeriod(Database& database, int cblEjerId, TDateTime date);

// userId 0 or less: written without a user.
void WriteAudit(Database& database, qint64 cblAsiId, AuditKind kind, int userId);

// How a deletion goes: whose it is, and whether the entries must lie in an
// editable year and an open sub-period (a clerk's deletion; an annulment
// removes its voucher's entry wherever it lies).
struct EntryDeletion
{
    int userId = 0;
    bool onlyEditable = false;
};

// CblEjerID 0 or less: the fiscal year holding the voucher's date.
EntryOutcome GenerateVoucherEntry(Database& database, int userId, qint64 cbteId, int cblEjerId);
// One entry dated entryDate for every voucher of the definition issued from
// first to last that has no entry yet; any voucher refused refuses them all.
EntryOutcome GenerateGroupingEntry(Database& database, int userId, int cbteDefId, int cblEjerId, TDateTime first,
                                   TDateTime last, TDateTime entryDate);

// What the voucher books in the year (its fiscal year when cblEjerId is 0 or
// less), one line per account with its debit or credit, debits first; before
// any difference of rounding. Nothing is written; a voucher that cannot take
// an entry raises an Exception naming it and why.
struct PostingLine
{
    int cblId = 0;
    Currency debit;
    Currency credit;
};
QList<PostingLine> VoucherPostings(Database& database, qint64 cbteId, int cblEjerId);

// The entry booking the voucher (its own or a grouping one), -1 for none.
qint64 VoucherEntryId(Database& database, qint64 cbteId);
// Each returns the entries deleted, with their lines and voucher links.
int DeleteEntry(Database& database, qint64 cblAsiId, const EntryDeletion& how = {});
// The voucher's own entries; a grouping entry stays.
int DeleteVoucherEntries(Database& database, qint64 cbteId, const EntryDeletion& how = {});
int DeleteGroupingEntries(Database& database, TDateTime fecha, const EntryDeletion& how = {});

// "Factura 3-217/A Pérez, Juan": the voucher as entries describe it.
QString VoucherEntryDescription(Database& database, qint64 cbteId);

} // namespace JournalEntries
