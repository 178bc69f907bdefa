#include "server/vouchers/FinancialNotesDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/accounting/AccountingDemo.h"
#include "server/core/BzoPropsSchema.h"
#include "server/vouchers/SalesVouchersDemo.h"
#include "server/vouchers/VoucherDefinitionsDemo.h"
#include "server/vouchers/VouchersSchema.h"

#include "common/DateTime.h"

#include <QString>

#include <utility>
#include <QVariant>

namespace FinancialNotesDemoDetail {

constexpr int CreditNoteProcess = 72;
constexpr int CreditNoteType = 3;

void insertCreditNote(Database& database)
{
    const int definition = NextDemoDefinitionId(database);
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, 1, ?, 1, 'Nota de Crédito financiera', ?)"_qs,
                  {definition, CreditNoteType, CreditNoteProcess});
    database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, 'S' "
                  "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = 'USA_TALONARIO'"_qs,
                  {BzoCbteDef, definition, BzoCbteDef});
    const QVariant book = database.scalar(
        u"SELECT MIN(TAL_ID) FROM TALONARIOS WHERE CBTETIPO_ID = ? AND LETRA_CBTE = 'A' AND PTO_VTA = 3"_qs,
        {CreditNoteType});
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                  "SELECT p.PC_ID, u.USR_ID, ?, ?, 'S' FROM PCS p, USUARIOS u "
                  "WHERE p.PC_NOMBRE IN ('PC-CAJA-1', 'PC-ADMIN')"_qs,
                  {book, definition});
}

// Financing interest: a concept of its own, untaxed.
void insertInterestConcept(Database& database)
{
    database.exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, "
                  "U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) "
                  "VALUES ('INTFIN', 'Intereses por financiación', 3, 0, 4, 1, 1, 3, 1, 0, 0, 2, ?)"_qs,
                  {SqlDialect::dateTimeText(TDateTime::encodeDateTime(2026, 10, 1, 9, 0, 0))});
}

constexpr int ReceiptProcess = 3;
constexpr int FiscalReceiptProcess = 104;
// The fiscal printer prints the receipt as the fiscal ticket of an invoice.
constexpr int FiscalTicketType = 1;

// The fiscal receipt: its definition, a book of each letter on the cash
// desk's Hasar printer, the receipt's values and surcharge concepts.
void insertFiscalReceipt(Database& database)
{
    database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, 'Recibo fiscal', 1)"_qs,
                  {FiscalReceiptProcess});
    const int definition = NextDemoDefinitionId(database);
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, 1, ?, 1, 'Recibo fiscal', ?)"_qs,
                  {definition, FiscalTicketType, FiscalReceiptProcess});
    for (const auto& [name, value] : {std::pair{u"USA_TALONARIO"_qs, u"S"_qs}, std::pair{u"TIENE_VALORES"_qs, u"S"_qs},
                                      std::pair{u"COND_VTA_ID"_qs, u"1"_qs}})
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                      "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                      {BzoCbteDef, definition, value, BzoCbteDef, name});
    for (const QString& letter : {u"A"_qs, u"B"_qs}) {
        const QVariant book = database.insertReturning(
            u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
            "RESET_NRO_BY, CANT_DEC, MET_CALC_ID, IMPR_FISCAL_ID) VALUES (?, 4, ?, ?, 'S', 1, 0, 2, 1, "
            "(SELECT MIN(IMPR_FISCAL_ID) FROM IMPR_FISCALES WHERE MARCA = 'H'))"_qs,
            {u"Recibos %1 - Controlador fiscal"_qs.arg(letter), letter, FiscalTicketType}, u"TAL_ID"_qs);
        database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
        database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                      "SELECT p.PC_ID, u.USR_ID, ?, ?, 'S' FROM PCS p, USUARIOS u "
                      "WHERE p.PC_NOMBRE IN ('PC-CAJA-1', 'PC-ADMIN')"_qs,
                      {book, definition});
    }
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) SELECT ?, PRCSEC_ID, ID FROM PRCSECDEF "
                  "WHERE PRC_ID = ?"_qs,
                  {FiscalReceiptProcess, ReceiptProcess});
}

// The receipt's surcharge and interest concepts (classes 10, 4 and 5) serve
// the notes and the fiscal receipt too, whose balances carry them.
void insertBalanceConcepts(Database& database)
{
    for (const int process : {11, CreditNoteProcess, FiscalReceiptProcess})
        database.exec(u"INSERT INTO PRC_CPTOS (PRC_ID, ART_ID) SELECT ?, c.ART_ID FROM PRC_CPTOS c "
                      "JOIN ARTICULOS a ON a.ART_ID = c.ART_ID WHERE c.PRC_ID = ? AND a.ART_CLASIF_ID IN (4, 5, 10) "
                      "AND NOT EXISTS (SELECT 1 FROM PRC_CPTOS x WHERE x.PRC_ID = ? AND x.ART_ID = c.ART_ID)"_qs,
                      {process, ReceiptProcess, process});
}

// Lines without taxes of their own are sold as not taxed.
void insertNonTaxedTax(Database& database)
{
    const QVariant tax = database.insertReturning(
        u"INSERT INTO IMPUESTOS (IMPUESTO, IMPTOCLASIF_ID, ALICUOTA, MONTO_IMPTO) SELECT 'No gravado', IMPTOCLASIF_ID, "
        "0, 0 FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs,
        {}, u"IMPTO_ID"_qs);
    database.exec(u"UPDATE PARAM_SYS SET VALOR = ? WHERE PARAM = 'ImptoNoGravID'"_qs, {tax.toString()});
}

// A not-taxed row with an amount books where the other taxes do; the tax
// keeps an account someone gave it, and one renamed or given a rate is no
// longer the demo's.
void assignNonTaxedAccount(Database& database)
{
    const QVariant parameter = database.scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'ImptoNoGravID'"_qs);
    bool isNumber = false;
    const qint64 id = parameter.toString().trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return;
    const QVariant tax = database.scalar(
        u"SELECT IMPTO_ID FROM IMPUESTOS WHERE IMPTO_ID = ? AND IMPUESTO = 'No gravado' AND ALICUOTA = 0"_qs, {id});
    if (!tax.isNull())
        AssignDemoAccount(database, DemoAccounting::TaxesKind, tax.toLongLong(), DemoAccounting::VatAccount);
}

constexpr int Clients = 1;
constexpr int DebitNoteProcess = 11;
// The demo's reports of the invoices of letters A and B.
constexpr int InvoiceAReport = 58;
constexpr int InvoiceBReport = 59;

// The client definition of a process; 0 when there is none.
int clientDefinition(Database& database, int process)
{
    return database.scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = ? AND BZO_ID = ?"_qs,
                           {process, Clients})
        .toInt();
}

// The debit note's definition left the property out although it has books,
// so its vouchers were saved with no book and no number.
void numberDebitNotesFromTheirBooks(Database& database, int definition)
{
    database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT p.BZO_ID, p.BZOPROP_ID, ?, 'S' "
                  "FROM BZO_PROPS p WHERE p.BZO_ID = ? AND p.PROP_NAME = 'USA_TALONARIO' AND NOT EXISTS "
                  "(SELECT 1 FROM BZO_PROP_DEF d WHERE d.BZO_ID = p.BZO_ID AND d.BZOPROP_ID = p.BZOPROP_ID AND d.ID = ?) "
                  "AND EXISTS (SELECT 1 FROM TALONARIO_CBTEDEF b WHERE b.CBTEDEF_ID = ?)"_qs,
                  {definition, BzoCbteDef, definition, definition});
}

// A note of a definition that has books of letter A only gets one of letter
// B beside it, at the same point of sale, for the members it is issued to
// with B: assigned wherever its A book is, printing the invoice B's report
// with the A book's options. A definition given a B book already is left as
// it is.
void addBookOfLetterB(Database& database, int definition, const QString& name)
{
    const QString ofLetter = u"SELECT MIN(t.TAL_ID) FROM TALONARIOS t JOIN TALONARIO_CBTEDEF b ON b.TAL_ID = t.TAL_ID "
                             "WHERE b.CBTEDEF_ID = ? AND t.LETRA_CBTE = ?"_qs;
    if (!database.scalar(ofLetter, {definition, u"B"_qs}).isNull())
        return;
    const QVariant bookA = database.scalar(ofLetter, {definition, u"A"_qs});
    if (bookA.isNull())
        return;
    const int pointOfSale = database.scalar(u"SELECT PTO_VTA FROM TALONARIOS WHERE TAL_ID = ?"_qs, {bookA}).toInt();
    // One series per point of sale, type and letter: a book that numbers it
    // already serves this note too.
    QVariant bookB = database.scalar(
        u"SELECT MIN(b.TAL_ID) FROM TALONARIOS a JOIN TALONARIOS b ON b.PTO_VTA = a.PTO_VTA "
        "AND b.CBTETIPO_ID = a.CBTETIPO_ID AND b.LETRA_CBTE = 'B' AND b.FEC_BAJA IS NULL WHERE a.TAL_ID = ?"_qs,
        {bookA});
    if (bookB.isNull())
        bookB = database.insertReturning(
            u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
            "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) SELECT ?, PTO_VTA, 'B', CBTETIPO_ID, NRO_AUTOMATICO, 1, "
            "RESET_NRO_BY, CANT_DEC, MET_CALC_ID FROM TALONARIOS WHERE TAL_ID = ?"_qs,
            {name.arg(pointOfSale), bookA}, u"TAL_ID"_qs);
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {bookB, definition});
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT a.PC_ID, a.USR_ID, ?, "
                  "a.CBTEDEF_ID, a.DEFECTO FROM PC_USR_TAL a WHERE a.TAL_ID = ? AND a.CBTEDEF_ID = ? AND NOT EXISTS "
                  "(SELECT 1 FROM PC_USR_TAL x WHERE x.PC_ID = a.PC_ID AND x.USR_ID = a.USR_ID "
                  "AND x.CBTEDEF_ID = a.CBTEDEF_ID AND x.TAL_ID = ?)"_qs,
                  {bookB, bookA, definition, bookB});
    database.exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, IMPRESORA_ID, NRO_ORDEN, OPC_IMP_ID, "
                  "CANT_COPIAS, MAIL_OPC_ID, MAIL_TPL_ID) SELECT CASE WHEN r.REP_SYS_ID = ? THEN ? ELSE r.REP_SYS_ID END, "
                  "b.PC_USR_TAL_ID, r.IMPRESORA_ID, r.NRO_ORDEN, r.OPC_IMP_ID, r.CANT_COPIAS, r.MAIL_OPC_ID, "
                  "r.MAIL_TPL_ID FROM PC_USR_TAL b JOIN PC_USR_TAL a ON a.PC_ID = b.PC_ID AND a.USR_ID = b.USR_ID "
                  "AND a.CBTEDEF_ID = b.CBTEDEF_ID AND a.TAL_ID = ? JOIN PCUSRTAL_REPSYS r "
                  "ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID WHERE b.TAL_ID = ? AND b.CBTEDEF_ID = ? AND NOT EXISTS "
                  "(SELECT 1 FROM PCUSRTAL_REPSYS x WHERE x.PC_USR_TAL_ID = b.PC_USR_TAL_ID)"_qs,
                  {InvoiceAReport, InvoiceBReport, bookA, bookB, definition});
}

// Both notes number from their books, of either letter.
void bookBothFinancialNotes(Database& database)
{
    if (const int debitNote = clientDefinition(database, DebitNoteProcess); debitNote > 0) {
        numberDebitNotesFromTheirBooks(database, debitNote);
        addBookOfLetterB(database, debitNote, u"Notas de Débito B - Punto de venta %1"_qs);
    }
    if (const int creditNote = clientDefinition(database, CreditNoteProcess); creditNote > 0)
        addBookOfLetterB(database, creditNote, u"Notas de Crédito B - Punto de venta %1"_qs);
}

} // namespace FinancialNotesDemoDetail

void AddFinancialNotesDemoMigrations(Migrations& migrations)
{
    using namespace FinancialNotesDemoDetail;
    MigrationStep demo;
    demo.version = 1;
    demo.code = [](Database& database) {
        insertCreditNote(database);
        insertInterestConcept(database);
        // A note settled in cash pays the client back from the cashier's box.
        InsertCashPaidOut(database, CreditNoteProcess);
    };
    MigrationStep fiscalReceipt;
    fiscalReceipt.version = 2;
    fiscalReceipt.addedColumns = {{&Tables::CbteDet(), u"CANCEL_CBTEDET_ID"_qs}};
    fiscalReceipt.code = [](Database& database) {
        insertFiscalReceipt(database);
        insertBalanceConcepts(database);
        insertNonTaxedTax(database);
    };
    migrations.add(u"financial_notes"_qs, {demo, fiscalReceipt, MigrationStep(3, {}, assignNonTaxedAccount),
                                           MigrationStep(4, {}, bookBothFinancialNotes)});
}
