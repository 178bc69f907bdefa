/*
 * Reverts an electronic voucher by issuing a credit note that copies it, cancels what it still
 * owes and is authorised by the tax authority. ReverseVoucher runs issueCreditNote inside one
 * write transaction, so the note, its number, the imputation and the voucher's new state are kept
 * or undone together. The voucher is read first, and that RevertedVoucher feeds the checks, the
 * choice of definition and book, and the note itself. A refusal by the authority travels out as
 * AuthorityRefusal, which rolls everything back before a second transaction logs it. Other
 * failures reach the caller as exceptions.
 */
#include "server/vouchers/VoucherReversal.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "common/RevertibleVoucherTypes.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/fiscal/SimulatedTaxAuthority.h"
#include "server/vouchers/ImputationBalances.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/vouchers/VoucherNumbering.h"
#include "server/vouchers/VoucherSave.h"
#include "server/vouchers/VoucherStateLog.h"
#include "server/vouchers/VouchersSchema.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

namespace VoucherReversalDetail {

// CBTE_TIPOS: the note that takes back what the client owes by.
constexpr int CreditNoteType = 3;
constexpr int LiveVoucherState = 1;
// CBTE_REL_CLASIF 1: the note cancels the voucher it reverts.
constexpr int CancelsRelation = 1;
// Goes with the process log entry of a refusal, whatever business object the voucher's own
// definition has.
constexpr int VoucherBusinessObject = 15;

// What the reversal needs of the voucher as it stood when read; it is not refreshed while the note
// is written. The account, the VAT flag and the sale condition stay QVariant so that a null
// reaches the note as null and not as 0 or an empty text.
struct RevertedVoucher
{
    int state = 0;
    int businessObject = 0;
    int type = 0;
    int voucherClass = 0;
    int sign = 0;
    QVariant entity;
    QVariant account;
    QString letter;
    Currency amount;
    Currency owed;
    QString cae;
    int webService = 0;
    QVariant discriminatesVat;
    QVariant saleCondition;
};

// Raised inside the transaction so that it rolls back; the caller logs it.
struct AuthorityRefusal
{
    QString reason;
};

// On PostgreSQL the voucher stays locked to the commit: a second reversal
// waits for the first and then finds it reverted.
RevertedVoucher storedVoucher(Database& database, qint64 cbteId)
{
    RevertedVoucher voucher;
    bool found = false;
    // Only the CBTES row is locked. PostgreSQL does not accept FOR UPDATE on the optional side of
    // an outer join, which TALONARIOS is here, and the shared definition and type rows stay free
    // for other users.
    const QString lock = database.dialect().isPostgres() ? u" FOR UPDATE OF c"_qs : QString();
    // The voucher's own type goes before its definition's, and the sign is read for whichever
    // applies. The book is joined optionally: a voucher without one is still found, with web
    // service 0, and is then refused as not electronic instead of as nonexistent.
    database.select(
        u"SELECT c.CBTE_EST_ID, d.BZO_ID, COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID), d.CBTECLASIF_ID, t.SIGNO, c.ID, "
        "c.CTA_ID, c.CBTE_LETRA, c.IMPORTE, c.SALDO, c.CAE, b.WEB_SERV_ID, c.DISCRIMINA_IVA, c.COND_VTA_ID "
        "FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
        "JOIN CBTE_TIPOS t ON t.CBTETIPO_ID = COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID) "
        "LEFT JOIN TALONARIOS b ON b.TAL_ID = c.TAL_ID WHERE c.CBTE_ID = ?"_qs
            + lock,
        {cbteId}, [&](const QSqlQuery& row) {
            found = true;
            voucher.state = row.value(0).toInt();
            voucher.businessObject = row.value(1).toInt();
            voucher.type = row.value(2).toInt();
            voucher.voucherClass = row.value(3).toInt();
            voucher.sign = row.value(4).toInt();
            voucher.entity = row.value(5);
            voucher.account = row.value(6);
            voucher.letter = row.value(7).toString().trimmed();
            voucher.amount = StoredAmount(database, row.value(8), u"IMPORTE"_qs);
            voucher.owed = StoredAmount(database, row.value(9), u"SALDO"_qs);
            voucher.cae = row.value(10).toString().trimmed();
            voucher.webService = row.value(11).toInt();
            voucher.discriminatesVat = row.value(12);
            voucher.saleCondition = row.value(13);
        });
    if (!found)
        throw Exception(u"No existe el comprobante %1."_qs.arg(cbteId));
    return voucher;
}

// The refusals, in the order a clerk would want to hear them.
void checkRevertible(const RevertedVoucher& voucher, const VoucherReversalRequest& request)
{
    // The state is judged first, so that a reversal that waited for another to commit hears that
    // the voucher was already reverted. States not listed go on to the checks below.
    switch (voucher.state) {
    case AnnulledVoucherState:
        throw Exception(u"El comprobante ya se encuentra anulado."_qs);
    case RejectedVoucherState:
    case FormerRejectedVoucherState:
        throw Exception(u"El comprobante ya se encuentra rechazado."_qs);
    case RevertedVoucherState:
    case CreditInvoiceAnnulledState:
    case CreditInvoiceRejectedState:
        throw Exception(u"El comprobante ya fue revertido."_qs);
    case CreditInvoiceAcceptedState:
        throw Exception(u"La factura de crédito electrónica esta aceptada."_qs);
    default:
        break;
    }
    if (request.mode != VoucherReversalMode && request.mode != CreditInvoiceReversalMode)
        throw Exception(u"Modo de reversión desconocido: %1."_qs.arg(request.mode));
    if (voucher.sign != 1 || !RevertibleVoucherTypes::isRevertible(voucher.type))
        throw Exception(u"Por el momento, esta opción solo permite revertir facturas de crédito electrónicas, notas "
                        "de débito, recibos y facturas fiscales."_qs);
    // Both are needed later: the web service selects the credit note's book and is the one asked
    // to authorise the note.
    if (voucher.cae.isEmpty() || voucher.webService <= 0)
        throw Exception(u"El comprobante no tiene C.A.E.: no es electrónico, se anula en lugar de revertirse."_qs);
    // The code is required in this mode alone, and must be an upper-case S or N. Refusing anything
    // else here matters because issueCreditNote treats every code other than S as N.
    if (request.mode == CreditInvoiceReversalMode) {
        if (voucher.type != RevertibleVoucherTypes::Invoice)
            throw Exception(u"Solo las facturas de crédito electrónicas se anulan con el código de anulación."_qs);
        if (request.annulmentCode != u"S" && request.annulmentCode != u"N")
            throw Exception(u"El código de anulación debe ser \"S\" o \"N\"."_qs);
    }
}

// The credit note of the voucher's business object and class: the pair of
// its definition.
int creditNoteDefinition(Database& database, const RevertedVoucher& voucher, qint64 cbteId)
{
    // MIN makes the choice repeatable when several enabled definitions fit, taking the lowest id.
    // It also returns a row holding NULL when none fits, hence the test for null below.
    const QVariant definition = database.scalar(
        u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = ? AND CBTECLASIF_ID = ? AND CBTETIPO_ID = ? "
        "AND ENABLED = 'S'"_qs,
        {voucher.businessObject, voucher.voucherClass, CreditNoteType});
    if (definition.isNull() || !definition.isValid())
        throw Exception(u"No hay una definición de nota de crédito para revertir el comprobante %1."_qs.arg(
            DescribeVoucher(database, cbteId)));
    return definition.toInt();
}

// The user's electronic credit-note book of the voucher's letter and web
// service; the one at the clerk's computer when there is one.
int creditNoteBook(Database& database, int userId, int definition, const RevertedVoucher& voucher,
                   const QString& computerName)
{
    int book = 0;
    // Books assigned at the clerk's computer sort first, then by id, and only the first row is
    // kept. With books 7 and 9 assigned, 9 is taken if it belongs to this computer, and 7 if
    // neither does. The optional join on PCS keeps assignments that name no computer as
    // candidates.
    database.select(u"SELECT t.TAL_ID FROM TALONARIOS t JOIN PC_USR_TAL a ON a.TAL_ID = t.TAL_ID "
                    "LEFT JOIN PCS p ON p.PC_ID = a.PC_ID WHERE a.USR_ID = ? AND a.CBTEDEF_ID = ? "
                    "AND t.CBTETIPO_ID = ? AND t.LETRA_CBTE = ? AND t.WEB_SERV_ID = ? AND t.FEC_BAJA IS NULL "
                    "ORDER BY CASE WHEN p.PC_NOMBRE = ? THEN 0 ELSE 1 END, t.TAL_ID"_qs,
                    {userId, definition, CreditNoteType, voucher.letter, voucher.webService, computerName},
                    [&](const QSqlQuery& row) {
                        if (book == 0)
                            book = row.value(0).toInt();
                    });
    if (book == 0)
        throw Exception(u"No tiene asignado un talonario electrónico de notas de crédito de letra %1 para revertir "
                        "el comprobante."_qs.arg(voucher.letter));
    return book;
}

// Copies the voucher's rows of a table to the note, with the columns
// overridden as given.
void copyRows(Database& database, const TableDecl& table, qint64 from, qint64 to,
              const QHash<QString, QString>& overridden = {})
{
    // The key is left out of the column list, so each copied row gets a new one from the database,
    // and ordering by the old key copies the rows in their original order. Values in overridden go
    // into the statement as SQL text and are not bound, so they must be fixed expressions written
    // in the code.
    QStringList names, values;
    for (const TableColumn& column : table.columns) {
        if (column.name == table.keyColumn().name)
            continue;
        names.append(column.name);
        // CBTE_ID is the one bound value of the select list, and it stands before the WHERE
        // clause; that is why the binds below run to, then from. It also takes precedence over any
        // override.
        values.append(column.name == u"CBTE_ID" ? u"?"_qs : overridden.value(column.name, column.name));
    }
    database.exec(u"INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE CBTE_ID = ? ORDER BY %4"_qs.arg(
                      table.name, names.join(u", "_qs), values.join(u", "_qs), table.keyColumn().name),
                  {to, from});
}

// The note cancels what the voucher still owed, line by line.
void cancelOwed(Database& database, int userId, qint64 note, qint64 cbteId, const RevertedVoucher& voucher)
{
    // A voucher already settled in full gets no imputation; its credit note then keeps its whole
    // amount as balance.
    if (voucher.owed <= Currency())
        return;
    const qint64 imputation = InsertTableRow(
        database, Tables::CbteImput(),
        {{u"CBTE_ID"_qs, Variant(note)}, {u"CBTE_CANCEL_ID"_qs, Variant(cbteId)}, {u"CBTE_APLIC_ID"_qs, Variant(note)},
         {u"MONTO_IMPUT"_qs, Variant(voucher.owed)}, {u"BZO_ID"_qs, Variant(voucher.businessObject)},
         {u"ID"_qs, Variant(voucher.entity.toLongLong())},
         {u"CTA_ID"_qs, voucher.account.isNull() ? Variant::null() : Variant(voucher.account.toLongLong())},
         {u"USR_ID"_qs, Variant(userId)}, {u"FEC_EMISION"_qs, Variant(TDateTime::today())}});
    // SALDO is selected twice because each open line is cancelled whole: its balance before and
    // the amount applied are the same figure. This must run before the update below, which sets
    // those balances to 0.
    database.exec(u"INSERT INTO CBTE_IMPUT_DET (CBTEIMPUT_ID, CBTEDET_ID, ART_ID, SALDO, MONTO_IMPUT) "
                  "SELECT ?, CBTEDET_ID, ART_ID, SALDO, SALDO FROM CBTE_DET WHERE CBTE_ID = ? AND SALDO > 0 "
                  "ORDER BY CBTEDET_ID"_qs,
                  {imputation, cbteId});
    database.exec(u"UPDATE CBTE_DET SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {cbteId});
    // Brings the header down by the same amount as the imputation, so that the voucher and its
    // lines both end with nothing owed.
    LowerVoucherBalance(database, cbteId, voucher.owed);
}

// Must run inside a transaction: it writes as it goes and relies on the rollback when a later step
// throws. The checks and the choice of definition and book come before the first insert, so those
// refusals cost no writes.
qint64 issueCreditNote(Database& database, int userId, const VoucherReversalRequest& request)
{
    const RevertedVoucher voucher = storedVoucher(database, request.cbteId);
    checkRevertible(voucher, request);
    const int definition = creditNoteDefinition(database, voucher, request.cbteId);
    const VoucherBook book =
        VoucherBook::load(database, creditNoteBook(database, userId, definition, voucher, request.computerName));
    // Read once, so that the note's three dates and the date its number is taken with agree even
    // if midnight passes meanwhile.
    const TDateTime today = TDateTime::today();
    const QString note = request.note.trimmed().isEmpty()
                             ? u"Reversión de %1."_qs.arg(DescribeVoucher(database, request.cbteId))
                             : request.note.trimmed();
    // The note is for the full amount, but its balance is only the part already settled. A voucher
    // of 1000 that still owes 400 gives a note of 1000 with a balance of 600, and cancelOwed
    // applies the other 400 to the voucher.
    const qint64 creditNote = InsertTableRow(
        database, Tables::Cbtes(),
        {{u"CBTEDEF_ID"_qs, Variant(definition)}, {u"CBTE_EST_ID"_qs, Variant(LiveVoucherState)},
         {u"CBTETIPO_ID"_qs, Variant(CreditNoteType)}, {u"ID"_qs, Variant(voucher.entity.toLongLong())},
         {u"CTA_ID"_qs, voucher.account.isNull() ? Variant::null() : Variant(voucher.account.toLongLong())},
         {u"FEC_EMISION"_qs, Variant(today)}, {u"FEC_IMPUT"_qs, Variant(today)}, {u"FEC_VENC"_qs, Variant(today)},
         {u"CBTE_PTOVTA"_qs, Variant(book.pointOfSale)}, {u"CBTE_LETRA"_qs, Variant(book.letter)},
         {u"TAL_ID"_qs, Variant(book.talId)}, {u"IMPORTE"_qs, Variant(voucher.amount)},
         {u"SALDO"_qs, Variant(voucher.amount - voucher.owed)}, {u"USR_ID"_qs, Variant(userId)},
         {u"NOTA"_qs, Variant(note)},
         {u"DISCRIMINA_IVA"_qs, voucher.discriminatesVat.isNull() ? Variant::null()
                                                                  : Variant(voucher.discriminatesVat.toString())},
         {u"COND_VTA_ID"_qs, voucher.saleCondition.isNull() ? Variant::null()
                                                            : Variant(voucher.saleCondition.toInt())},
         {u"CBTE_ELECTR"_qs, Variant(u"S"_qs)}, {u"FEC_ALTA"_qs, Variant(TDateTime::now())}});
    // Takes the id of the new note, so it has to follow the insert, and it comes before the
    // authorisation so that the note is numbered by then.
    TakeNextNumber(database, book, today, creditNote);
    copyRows(database, Tables::CbteDatos(), request.cbteId, creditNote);
    // The lines' balance is replaced by 0, so that the note does not inherit what the voucher's
    // lines still owe; their other columns are copied as they stand.
    copyRows(database, Tables::CbteDet(), request.cbteId, creditNote, {{u"SALDO"_qs, u"0"_qs}});
    copyRows(database, Tables::CbtePie(), request.cbteId, creditNote);
    cancelOwed(database, userId, creditNote, request.cbteId, voucher);
    database.exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, ?)"_qs,
                  {creditNote, request.cbteId, CancelsRelation});

    // Asked once the note has its number, lines, footer, imputation and relation. An empty answer
    // means it was authorised; any text is the reason for the refusal, and throwing it undoes all
    // of the above.
    const QString refusal = SimulatedTaxAuthority::AuthoriseVoucher(database, voucher.webService, creditNote, userId);
    if (!refusal.isEmpty())
        throw AuthorityRefusal{refusal};

    // The ordinary mode ends in the reverted state. In the credit invoice mode, S leaves the
    // voucher rejected and N leaves it annulled.
    const int reverted = request.mode == VoucherReversalMode ? RevertedVoucherState
                         : request.annulmentCode == u"S"      ? CreditInvoiceRejectedState
                                                              : CreditInvoiceAnnulledState;
    // The update matches only while the voucher is still in the state read at the start. Where
    // storedVoucher takes no lock, this is what notices a change made meanwhile: no row is updated
    // and the whole reversal is rolled back.
    if (database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs,
                      {reverted, request.cbteId, voucher.state})
        != 1)
        throw Exception(u"El comprobante cambió de estado mientras se revertía: vuelva a intentarlo."_qs);
    // Records the same state that was just stored, once the update is known to have matched. The
    // log entry belongs to the reverted voucher, while the audit entry after it belongs to the new
    // note.
    RecordVoucherState(database, request.cbteId, reverted, userId);
    RecordVoucherAudit(database, creditNote, VoucherAuditKind::Created, userId);
    return creditNote;
}

} // namespace VoucherReversalDetail

// Returns the id of the credit note, or 0 when the authority refused it, in which case the voucher
// stays as it was. Callers must test for 0, since a refusal does not raise an exception as the
// other failures do.
qint64 ReverseVoucher(Database& database, int userId, const VoucherReversalRequest& request)
{
    using namespace VoucherReversalDetail;
    qint64 creditNote = 0;
    try {
        // A reverted instalment's loan owes what its live instalments owe afterwards.
        database.writeTransaction([&] {
            MoveOwnVoucherBalance(database, request.cbteId,
                                  [&] { creditNote = issueCreditNote(database, userId, request); });
        });
    } catch (const AuthorityRefusal& refused) {
        // The refusal needs its own transaction, because an entry written in the first one would
        // have been rolled back with the note.
        database.writeTransaction([&] {
            RecordProcessLog(database, {request.mode, VoucherBusinessObject, request.cbteId,
                                        u"La autoridad fiscal rechazó la nota de crédito de la reversión."_qs,
                                        refused.reason},
                             userId);
        });
        return 0;
    }
    return creditNote;
}
