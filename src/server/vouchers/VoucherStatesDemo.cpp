/*
 * Seeds the demo with vouchers of one client in different situations: awaiting approval, rejected,
 * annulled, paid by a credit note, booked in a journal entry, and authorised electronically. Four
 * migration steps run in order; the first creates client 000003 and its account, and the later
 * ones find them again by code and do nothing when the client is missing. Vouchers start as plain
 * rows from InsertDemoClientVoucher and get a book in one of two ways: filed afterwards under the
 * number they have, with the book's counter raised past it, or numbered by the book itself before
 * authorisation.
 */
#include "server/vouchers/VoucherStatesDemo.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/accounting/JournalEntries.h"
#include "server/fiscal/SimulatedTaxAuthority.h"
#include "server/persons/PersonsDemo.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VoucherNumbering.h"

#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace VoucherStatesDemoDetail {

constexpr int InvoiceDefinition = 1;
constexpr int CreditNoteDefinition = 3;
// A voucher state (CBTE_EST_ID), unlike the definition keys around it.
constexpr int PendingApproval = 7;
constexpr int CreditInvoiceDefinition = 107;
// The credit note that reverts the MiPyME credit invoices.
constexpr int CreditInvoiceNoteDefinition = 10;
// Marks a book as electronic when it stands in WEB_SERV_ID, and names the service asked to
// authorise the voucher.
constexpr int DemoWebService = 1;
constexpr int ElectronicInvoiceDefinition = 8;
constexpr int PlainCreditNoteDefinition = 3;
// A voucher type, compared with TALONARIOS.CBTETIPO_ID. It shares the value 3 with the credit-note
// definition but is a different key, so the two must not be swapped.
constexpr int CreditNoteType = 3;

QVariant insertClient(Database& database)
{
    // The VAT class is looked up by its code RI. Without that class the SELECT is empty and no
    // person is inserted.
    const QVariant person = database.insertReturning(
        u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, IVA_CLASIF_ID, PAIS_ID) "
        "SELECT 'Almacén La Esquina S.A.', '30712345698', 1, IVA_CLASIF_ID, 1 FROM IVA_CLASIF WHERE COD_IVA = 'RI'"_qs,
        {}, u"PER_ID"_qs);
    // The later steps search CLIENTES for this code, so it must stay the same as the '000003' in
    // their queries.
    return InsertShopClientOf(database, person, u"000003"_qs);
}

QVariant insertAccount(Database& database, const QVariant& client)
{
    // The owner is the pair BZO_ID 1 and the client's key in ID; the later steps find the account
    // by that same pair.
    return database.insertReturning(
        u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, NRO_CTA, CUENTA, CTA_EST_ID, FEC_INI, DEFECTO) "
        "VALUES (1, ?, 301, 'CC-000003', 'CC-000003', 'Cta. Cte. Almacén La Esquina S.A.', 1, '2024-01-02', 'S')"_qs,
        {client}, u"CTA_ID"_qs);
}


void insertDemo(Database& database)
{
    // The voucher lines are copied from article GTOADM, so without it the vouchers would have no
    // lines. Leaving here also means client 000003 is not created, which makes the later steps
    // skip their work too.
    if (database.scalar(u"SELECT COUNT(*) FROM ARTICULOS WHERE COD_ART = 'GTOADM'"_qs).toInt() == 0)
        return;
    const int userId = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
    const QVariant client = insertClient(database);
    const QVariant account = insertAccount(database, client);

    const qint64 pending =
        InsertDemoClientVoucher(database, InvoiceDefinition, client, account, u"A"_qs, 7601, 1200, 1200,
                                u"2026-11-16"_qs);
    // InsertDemoClientVoucher stores each voucher in state 1, so the waiting state has to be set
    // afterwards.
    database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {PendingApproval, pending});

    const qint64 rejected =
        InsertDemoClientVoucher(database, InvoiceDefinition, client, account, u"A"_qs, 7602, 800, 800,
                                u"2026-11-16"_qs);
    // Rejection, and the annulment below, go through the server's own functions instead of setting
    // the state by hand as for the pending invoice.
    RejectVoucher(database, userId, rejected, u"Precio distinto del acordado."_qs, -1);

    const qint64 annulled =
        InsertDemoClientVoucher(database, InvoiceDefinition, client, account, u"A"_qs, 7603, 500, 500,
                                u"2026-11-17"_qs);
    AnnulVoucher(database, userId, annulled);

    // The invoice and the note that pays it are both inserted with amount 1500 and balance 0,
    // because the settlement row below is written directly and changes no balance itself.
    const qint64 paid =
        InsertDemoClientVoucher(database, InvoiceDefinition, client, account, u"A"_qs, 7604, 1500, 0, u"2026-11-18"_qs);
    // Number 7601 is also the pending invoice's; the two belong to different definitions.
    const qint64 note =
        InsertDemoClientVoucher(database, CreditNoteDefinition, client, account, u"A"_qs, 7601, 1500, 0,
                                u"2026-11-20"_qs);
    // The note is bound twice, as CBTE_ID and as CBTE_APLIC_ID, and the paid invoice as
    // CBTE_CANCEL_ID. The 1500 must equal the amount of both vouchers, since their balances
    // already say they are fully settled.
    database.exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, CTA_ID) "
                  "VALUES (?, ?, ?, 1500, 1, ?, ?)"_qs,
                  {note, paid, note, client, account});
    // Comes after the note is inserted, so that it gets its book and the book's counter moves past
    // 7601.
    PutDemoVouchersOnTheirBooks(database, CreditNoteDefinition);
}

// The first electronic book of the definition and letter at the demo
// computers; null for none.
QVariant electronicBook(Database& database, int definition, const QString& letter)
{
    // MIN without a GROUP BY gives one row even when nothing matches, so a missing book arrives as
    // a null value, which the callers test for.
    return database.scalar(u"SELECT MIN(a.TAL_ID) FROM PC_USR_TAL a JOIN TALONARIOS t ON t.TAL_ID = a.TAL_ID "
                           "WHERE a.CBTEDEF_ID = ? AND t.LETRA_CBTE = ? AND t.WEB_SERV_ID = ?"_qs,
                           {definition, letter, DemoWebService});
}

// Puts the voucher of client 000003 on the electronic book as the number
// after the book's last one, with the client's data, and has the demo
// authority authorise it.
void authoriseOnBook(Database& database, qint64 voucher, const QVariant& client, int talId, int lastNumber,
                     TDateTime issued)
{
    // NRO_CBTE holds the next number to give, so the counter is set before the number is taken:
    // with lastNumber 119 it becomes 120, and the voucher is issued as 120. This overwrites
    // whatever the counter held.
    database.exec(u"UPDATE TALONARIOS SET NRO_CBTE = ? WHERE TAL_ID = ?"_qs, {lastNumber + 1, talId});
    const VoucherBook book = VoucherBook::load(database, talId);
    // The voucher was inserted with point of sale 3; the book's own replaces it here, before the
    // number is taken, so that number and point of sale belong to the same series.
    database.exec(u"UPDATE CBTES SET TAL_ID = ?, CBTE_PTOVTA = ?, CBTETIPO_ID = 1, DISCRIMINA_IVA = 'S' WHERE CBTE_ID = ?"_qs,
                  {book.talId, book.pointOfSale, voucher});
    TakeNextNumber(database, book, issued, voucher);
    // Copies the client's data as it stands now. The LEFT JOIN still gives a row when the person
    // has no VAT class.
    database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT, IVA_CLASIF_ID, DOMICILIO, IVA_CLASIF, COD_BZO) "
                  "SELECT ?, p.RZ_SOC, p.CUIT, p.IVA_CLASIF_ID, 'Av. San Martín 1450', i.IVA_CLASIF, '000003' "
                  "FROM PERSONAS p JOIN CLIENTES c ON c.PER_ID = p.PER_ID "
                  "LEFT JOIN IVA_CLASIF i ON i.IVA_CLASIF_ID = p.IVA_CLASIF_ID WHERE c.CLI_ID = ?"_qs,
                  {voucher, client});
    const int userId = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
    // Asked last, once the voucher has its number and client data. An empty text means authorised;
    // any other text is the reason for refusal and is thrown, so the step fails instead of leaving
    // an unauthorised voucher in the demo.
    const QString refusal = SimulatedTaxAuthority::AuthoriseVoucher(database, DemoWebService, voucher, userId);
    if (!refusal.isEmpty())
        throw Exception(refusal);
}

// The MiPyME credit note and its electronic books (point of sale 8, letters
// A and B) at the demo computers; an authorised credit invoice of client
// 000003 that a clerk of the annulment group can revert with it.
void insertReversalDemo(Database& database)
{
    const QVariant client = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE COD_CLI = '000003'"_qs);
    const QVariant creditInvoiceBook = electronicBook(database, CreditInvoiceDefinition, u"B"_qs);
    // Without the client or an electronic B book for the credit invoice there is nothing to
    // revert, so the credit-note definition and its books are not created either.
    if (client.isNull() || creditInvoiceBook.isNull())
        return;
    // The classification is copied from the credit invoice's definition; the type is 3, the same
    // as that of the books created below.
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
                  "SELECT ?, 1, 3, CBTECLASIF_ID, 'Nota de Crédito' FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
                  {CreditInvoiceNoteDefinition, CreditInvoiceDefinition});
    for (const QString& letter : {u"A"_qs, u"B"_qs}) {
        const QVariant book = database.insertReturning(
            u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
            "RESET_NRO_BY, CANT_DEC, MET_CALC_ID, WEB_SERV_ID, CAE_TIPO_SOLIC_ID) VALUES (?, 8, ?, 3, 'S', 1, 0, 2, 1, ?, 2)"_qs,
            {u"Notas de Crédito %1 electrónicas - Punto de venta 8"_qs.arg(letter), letter, DemoWebService}, u"TAL_ID"_qs);
        // The cross join gives the book to each user at each of the two computers: three users
        // would make six rows per letter. DEFECTO 'S' makes it the default there.
        database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, ?, ?, "
                      "'S' FROM PCS p, USUARIOS u WHERE p.PC_NOMBRE IN ('PC-CAJA-1', 'PC-ADMIN')"_qs,
                      {book, CreditInvoiceNoteDefinition});
        // Links the book to the definition itself, apart from users and computers. A book can have
        // several such links, which the last step uses to share these books with the plain credit
        // notes.
        database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs,
                      {book, CreditInvoiceNoteDefinition});
    }

    const QVariant account = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client});
    // Number 0 is a placeholder; authoriseOnBook replaces it with the book's next one.
    const qint64 invoice =
        InsertDemoClientVoucher(database, CreditInvoiceDefinition, client, account, u"B"_qs, 0, 2400, 2400,
                                u"2026-11-23"_qs);
    // The book has issued a hundred and nineteen credit invoices before it.
    authoriseOnBook(database, invoice, client, creditInvoiceBook.toInt(), 119, TDateTime::encodeDate(2026, 11, 23));
}

// An invoice of client 000003 as a saved one stands: its counterparty data,
// its footer (subtotal, VAT 21 %, total) and its journal entry, so that the
// viewer's tabs and the entry actions have something to show.
void insertBookedInvoice(Database& database)
{
    const QVariant client = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE COD_CLI = '000003'"_qs);
    if (client.isNull())
        return;
    const QVariant account = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client});
    const qint64 invoice =
        InsertDemoClientVoucher(database, InvoiceDefinition, client, account, u"A"_qs, 7605, 1210, 1210,
                                u"2026-11-24"_qs);
    database.exec(u"UPDATE CBTES SET CBTETIPO_ID = 1, DISCRIMINA_IVA = 'S', COND_VTA_ID = 2 WHERE CBTE_ID = ?"_qs,
                  {invoice});
    // InsertDemoClientVoucher writes the full amount as the net price too. Here the net becomes
    // 1000, so that with 21 % VAT (210) it reaches the final 1210 and agrees with the footer.
    database.exec(u"UPDATE CBTE_DET SET PR_NETO = 1000, PR_NETO_DR = 1000, PR_FINAL_DR = 1210 WHERE CBTE_ID = ?"_qs,
                  {invoice});
    database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT, IVA_CLASIF_ID, DOMICILIO, IVA_CLASIF, COD_BZO, MAIL) "
                  "SELECT ?, p.RZ_SOC, p.CUIT, p.IVA_CLASIF_ID, 'Av. San Martín 1450', i.IVA_CLASIF, '000003', "
                  "'compras@laesquina.com.ar' FROM PERSONAS p JOIN CLIENTES c ON c.PER_ID = p.PER_ID "
                  "LEFT JOIN IVA_CLASIF i ON i.IVA_CLASIF_ID = p.IVA_CLASIF_ID WHERE c.CLI_ID = ?"_qs,
                  {invoice, client});
    // One statement serves the three footer rows; columns that do not apply to a row, such as the
    // rate of the subtotal, are bound as NULL.
    const QString footer = u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, PORC, BASE_IMPONIBLE, "
                           "MONTO_IMPTO, IMPORTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs;
    database.exec(footer, {invoice, -100, u"Subtotal"_qs, QVariant(), QVariant(), QVariant(), 1000, QVariant(), 1000});
    database.exec(footer, {invoice, 100, u"IVA 21%"_qs, 17, 1, 21, 1000, 210, 210});
    // The total must match the voucher's IMPORTE: base 1000 plus tax 210 gives 1210.
    database.exec(footer, {invoice, 0, u"Total"_qs, QVariant(), QVariant(), QVariant(), 1000, 210, 1210});
    const int userId = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
    // Generated last, when the line, the client's data and the footer are in place. No entry key
    // means failure, and the outcome's text is thrown so the step does not pass without its entry.
    const EntryOutcome entry = JournalEntries::GenerateVoucherEntry(database, userId, invoice, 0);
    if (entry.entryId <= 0)
        throw Exception(entry.text);
}

// An authorised electronic invoice of client 000003 that a clerk of the
// annulment group reverts with a credit note: the electronic credit-note
// books of point of sale 8 also number the plain credit notes (the paper
// book stays the one proposed), as one series of the authority's.
void insertElectronicInvoiceReversal(Database& database)
{
    const QVariant client = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE COD_CLI = '000003'"_qs);
    const QVariant invoiceBook = electronicBook(database, ElectronicInvoiceDefinition, u"A"_qs);
    if (client.isNull() || invoiceBook.isNull())
        return;
    // Finds the electronic credit-note books made by the reversal step through their assignment to
    // its definition. Both inserts below embed it, so each must append its three binds
    // (definition, type, service) after its own.
    const QString noteBooks = u"SELECT DISTINCT a.TAL_ID FROM PC_USR_TAL a JOIN TALONARIOS t ON t.TAL_ID = a.TAL_ID "
                              "WHERE a.CBTEDEF_ID = ? AND t.CBTETIPO_ID = ? AND t.WEB_SERV_ID = ?"_qs;
    // Repeats each user and computer assignment of those books for the plain credit note. The
    // first two binds are the new definition and the one copied from; the last three belong to the
    // subquery. If the reversal step created no books, nothing is added.
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT a.PC_ID, a.USR_ID, "
                  "a.TAL_ID, ?, 'N' FROM PC_USR_TAL a WHERE a.CBTEDEF_ID = ? AND a.TAL_ID IN (%1) "
                  "ORDER BY a.PC_USR_TAL_ID"_qs.arg(noteBooks),
                  {PlainCreditNoteDefinition, CreditInvoiceNoteDefinition, CreditInvoiceNoteDefinition, CreditNoteType,
                   DemoWebService});
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) SELECT t.TAL_ID, ? FROM TALONARIOS t "
                  "WHERE t.TAL_ID IN (%1) ORDER BY t.TAL_ID"_qs.arg(noteBooks),
                  {PlainCreditNoteDefinition, CreditInvoiceNoteDefinition, CreditNoteType, DemoWebService});

    const QVariant account = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client});
    // Inserted with number 0 and then numbered by the book: a last number of 39 makes it invoice
    // 40.
    const qint64 invoice = InsertDemoClientVoucher(database, ElectronicInvoiceDefinition, client, account, u"A"_qs, 0,
                                                   1815, 1815, u"2026-11-25"_qs);
    // The book has issued thirty-nine invoices before it.
    authoriseOnBook(database, invoice, client, invoiceBook.toInt(), 39, TDateTime::encodeDate(2026, 11, 25));
}

} // namespace VoucherStatesDemoDetail

// Inserts a voucher in state 1 at point of sale 3, with one line, and returns its key. The issue
// day, given as yyyy-MM-dd text, also serves as posting and due date. The balance is separate from
// the amount, so a settled voucher is passed 0. No book is set and no counter moves: the caller
// must file the voucher or let a book number it.
qint64 InsertDemoClientVoucher(Database& database, int definition, const QVariant& client, const QVariant& account,
                               const QString& letter, int number, double amount, double balance, const QString& issued)
{
    const qint64 voucher =
        database
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, "
                             "FEC_VENC, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, FEC_ALTA) "
                             "VALUES (?, 1, ?, ?, ?, ?, ?, 3, ?, ?, ?, ?, (SELECT MIN(USR_ID) FROM USUARIOS), ?)"_qs,
                             {definition, client, account, issued, issued, issued, number, letter, amount, balance,
                              issued + u" 10:00:00.000"_qs},
                             u"CBTE_ID"_qs)
            .toLongLong();
    // One unit of article GTOADM at the whole amount, with net and final price equal. If the
    // article is missing the SELECT is empty and the voucher is left without a line, with no
    // error.
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, "
                  "IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ?, ?, ART_CLASIF_ID "
                  "FROM ARTICULOS WHERE COD_ART = 'GTOADM'"_qs,
                  {voucher, amount, amount, balance, amount});
    return voucher;
}

namespace VoucherStatesDemoDetail {

// A voucher still without a book, with the book chosen for it. The issue date is kept because the
// numbering period is worked out from it.
struct UnbookedVoucher
{
    qint64 cbteId;
    int talId;
    TDateTime issued;
};

} // namespace VoucherStatesDemoDetail

// Brings a book's counter up to the vouchers already filed on it, so the next number it gives is
// not one they hold. A book that never resets keeps its next number in TALONARIOS; the others keep
// the last number of each period in TALONARIO_NROS. Counters go up here, never down.
void RaiseDemoBookCounters(Database& database, const VoucherBook& book)
{
    // A voucher filed on the book for its reprint but issued at another
    // point of sale or letter holds no number of the book's series.
    const QString ofTheSeries = u"SELECT MAX(CBTE_NRO) FROM CBTES WHERE TAL_ID = ? AND CBTE_PTOVTA = ? "
                                "AND CBTE_LETRA = ?"_qs;
    const QVariantList series{book.talId, book.pointOfSale, book.letter};
    if (book.resetBy == ResetNroBy::Never) {
        // With 7601 as the highest number, a counter at 1 or at 7601 becomes 7602, and one at 8000
        // stays. With no vouchers in the series MAX is NULL, the comparison fails and nothing
        // changes. The subquery appears twice, so the binds are the series, the book, and the
        // series again.
        database.exec(u"UPDATE TALONARIOS SET NRO_CBTE = (%1) + 1 WHERE TAL_ID = ? AND NRO_CBTE <= (%1)"_qs.arg(ofTheSeries),
                      series + QVariantList{book.talId} + series);
        return;
    }
    // The periods are read into a list first, so the query over CBTES has ended before the
    // counters are written.
    QList<std::pair<int, int>> lastByPeriod;
    database.select(u"SELECT NRO_PERIODO, MAX(CBTE_NRO) FROM CBTES WHERE TAL_ID = ? AND CBTE_PTOVTA = ? "
                    "AND CBTE_LETRA = ? GROUP BY NRO_PERIODO"_qs,
                    series, [&](const QSqlQuery& row) {
                        lastByPeriod.append({row.value(0).toInt(), row.value(1).toInt()});
                    });
    for (const auto& [period, last] : lastByPeriod) {
        // Makes sure the period has a row, starting at 0, because the update below can only raise
        // one that exists. An existing row is left alone.
        database.exec(u"INSERT INTO TALONARIO_NROS (TAL_ID, PERIODO, ULT_NRO) VALUES (?, ?, 0) "
                      "ON CONFLICT (TAL_ID, PERIODO) DO NOTHING"_qs,
                      {book.talId, period});
        // The last number itself is stored, without adding one: if the highest is 12, a counter at
        // 0 becomes 12 and one at 20 stays.
        database.exec(u"UPDATE TALONARIO_NROS SET ULT_NRO = ? WHERE TAL_ID = ? AND PERIODO = ? AND ULT_NRO < ?"_qs,
                      {last, book.talId, period, last});
    }
}

// Files the definition's vouchers that have no book on the book matching their type, point of sale
// and letter, then raises the counters of the books used. An empty list of numbers means all such
// vouchers; otherwise those numbers alone. Vouchers already on a book are left as they are.
void PutDemoVouchersOnTheirBooks(Database& database, int definition, const QList<int>& numbers)
{
    using namespace VoucherStatesDemoDetail;
    // The definition is bound first because its placeholder precedes the IN list. Two numbers,
    // 7601 and 7602, produce "IN (?, ?)" and three binds in all.
    QVariantList binds{definition};
    QStringList placeholders;
    for (const int number : numbers) {
        binds.append(number);
        placeholders.append(u"?"_qs);
    }
    const QString onlyNumbers =
        numbers.isEmpty() ? QString() : u" AND c.CBTE_NRO IN (%1)"_qs.arg(placeholders.join(u", "_qs));
    QList<UnbookedVoucher> vouchers;
    // The book's type is compared with the definition's, since the voucher's own type is only set
    // below. Where several books match, the lowest key wins.
    database.select(u"SELECT c.CBTE_ID, c.FEC_EMISION, (SELECT MIN(t.TAL_ID) FROM TALONARIOS t JOIN CBTE_DEF d "
                    "ON d.CBTETIPO_ID = t.CBTETIPO_ID WHERE d.CBTEDEF_ID = c.CBTEDEF_ID AND t.PTO_VTA = c.CBTE_PTOVTA "
                    "AND t.LETRA_CBTE = c.CBTE_LETRA) FROM CBTES c WHERE c.CBTEDEF_ID = ? AND c.TAL_ID IS NULL%1 "
                    "ORDER BY c.CBTE_ID"_qs.arg(onlyNumbers),
                    binds, [&](const QSqlQuery& row) {
                        // No matching book: the voucher keeps its number and stays without one.
                        if (row.value(2).isNull())
                            return;
                        vouchers.append({row.value(0).toLongLong(), row.value(2).toInt(),
                                         database.dialect()
                                             .fromSqlValue(row.value(1), ftDate, u"FEC_EMISION"_qs)
                                             .toDateTime()});
                    });
    QSet<int> books;
    for (const UnbookedVoucher& voucher : vouchers) {
        const VoucherBook book = VoucherBook::load(database, voucher.talId);
        // The period comes from the voucher's own issue date and the book's reset rule, so an
        // older voucher counts in its own period and not in the current one.
        database.exec(u"UPDATE CBTES SET TAL_ID = ?, CBTETIPO_ID = ?, NRO_PERIODO = ? WHERE CBTE_ID = ?"_qs,
                      {book.talId, book.voucherType, NumberingPeriod(book.resetBy, voucher.issued), voucher.cbteId});
        books.insert(book.talId);
    }
    // Done after all the vouchers are filed, because the highest number is searched among those
    // already carrying the book's key. The set makes each book come up once, however many vouchers
    // it received.
    for (const int talId : books)
        RaiseDemoBookCounters(database, VoucherBook::load(database, talId));
}

// The order of the versions matters: the client comes from step 1, and step 4 shares the
// credit-note books that step 2 creates.
void AddVoucherStatesDemoMigrations(Migrations& migrations)
{
    MigrationStep demo;
    demo.version = 1;
    demo.code = VoucherStatesDemoDetail::insertDemo;
    MigrationStep reversal;
    reversal.version = 2;
    reversal.code = VoucherStatesDemoDetail::insertReversalDemo;
    MigrationStep booked;
    booked.version = 3;
    booked.code = VoucherStatesDemoDetail::insertBookedInvoice;
    migrations.add(u"voucher_states_demo"_qs,
                   {demo, reversal, booked, MigrationStep(4, {}, VoucherStatesDemoDetail::insertElectronicInvoiceReversal)});
}
