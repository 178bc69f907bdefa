/*
 * Adds the bank debits migrations: tables and columns first, then demo data, then the detail lines
 * of the demo vouchers. The demo data builds on itself: processes, definitions and their shared
 * numbering book come first, then the account's file format, and last an invoice, the internal
 * receipt that pays it and an unused credit note. These rows are written straight to the tables,
 * so balances, imputation and states are set by hand and have to agree with each other. Point of
 * sale 93 and the voucher notes tie the steps together, since the last step finds its vouchers by
 * them.
 */
#include "server/treasury/BankDebitsDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/treasury/BankDebitNote.h"
#include "server/treasury/BankLiquidation.h"
#include "server/treasury/TreasuryDemoRows.h"
#include "server/vouchers/LiquidationSchema.h"

#include <QString>
#include <QVariant>

namespace BankDebitsDemoDetail {

constexpr int ClientObject = 1;
constexpr int BankObject = 4;
constexpr int ReceiptType = 4;
constexpr int InvoiceType = 1;
constexpr int CreditNoteType = 3;
constexpr int NonFiscalType = 14;
constexpr int DebitNoteDefinition = 9370;
constexpr int LiquidationDefinition = 9305;
constexpr int DebitedInvoiceDefinition = 9371;
constexpr int BankConceptGroup = 5;
constexpr int In = 1;
constexpr int Out = 2;

// A process already stored keeps its name and object; the insert then adds nothing. It runs before
// the definition that names the process in PRC_ID.
void insertProcess(Database& database, int process, const QString& name)
{
    database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT ?, ?, ? WHERE NOT EXISTS "
                  "(SELECT 1 FROM PROCESOS WHERE PRC_ID = ?)"_qs,
                  {process, name, BankObject, process});
}

// Sets up all that one bank definition needs besides its book, which the caller creates beforehand
// and passes in. The definition itself is inserted without an existence check, so a second call
// with the same number would add it again or fail on its key.
void insertBankDefinition(Database& database, int process, int definition, const QString& name, int direction,
                          const QVariant& book)
{
    insertProcess(database, process, name);
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, ?, ?, 1, ?, ?)"_qs,
                  {definition, BankObject, NonFiscalType, name, process});
    // The direction is stored as property text: "2" for the debit note, which takes money out of
    // the account, and "1" for the liquidation, which brings it in.
    InsertDefinitionProperty(database, definition, u"CTAMOV_OPER_ID"_qs, QString::number(direction));
    InsertDefinitionProperty(database, definition, u"COND_VTA_ID"_qs, u"1"_qs);
    InsertDefinitionProperty(database, definition, u"USA_TALONARIO"_qs, u"S"_qs);
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
    // The cross join makes the book the default for each pair of PC and user stored at this
    // moment: 3 PCs and 4 users give 12 rows. Pairs added later get nothing from here.
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, "
                  "?, ?, 'S' FROM PCS p, USUARIOS u"_qs,
                  {book, definition});
    // The bank accounts the vouchers move: current and savings accounts.
    for (const int type : {201, 202})
        database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, 11, ?)"_qs, {process, type});
}

void insertDefinitions(Database& database)
{
    // Other setup may already have stored the internal receipt's definition, so it is added only
    // when absent. It must exist before insertReversible stores a receipt of that definition.
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {InternalReceiptDefinition}).toInt()
        == 0)
        database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
                      "VALUES (?, ?, ?, 1, 'Recibo interno')"_qs,
                      {InternalReceiptDefinition, ClientObject, ReceiptType});
    // One book numbers both bank definitions, which is why its voucher type is the NonFiscalType
    // they are inserted with. Its point of sale and letter, 93 and X, are also those insertVoucher
    // writes.
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES ('Débitos bancarios X - Punto de venta 93', 93, 'X', ?, 'S', 1, 0, "
        "2, 1)"_qs,
        {NonFiscalType}, u"TAL_ID"_qs);
    insertBankDefinition(database, DebitNoteProcess, DebitNoteDefinition, u"Nota de débito bancaria"_qs, Out, book);
    insertBankDefinition(database, BankLiquidationProcess, LiquidationDefinition, u"Liquidación bancaria"_qs, In, book);
    const QVariant article =
        InsertConceptArticle(database, u"BCO70"_qs, u"Débito bancario revertido"_qs, BankConceptGroup);
    // The concept article is tied to the debit note's process only; the liquidation gets none
    // here.
    database.exec(u"INSERT INTO PRC_CPTOS (PRC_ID, ART_ID) VALUES (?, ?)"_qs, {DebitNoteProcess, article});
}

// The bank returns its debits in the format the demo's agreements use.
void linkDebitsFormat(Database& database)
{
    // MIN gives null instead of no row when nothing matches, so the check below covers a missing
    // account as well as a missing format. Either one missing leaves the link out without failing
    // the migration.
    const QVariant account = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 4 AND NRO_CTA = '1234/5'"_qs);
    const QVariant format = database.scalar(u"SELECT MIN(ARCH_ID) FROM ARCHIVOS WHERE ARCH_DSCR = 'Rendición de débitos (banco)'"_qs);
    if (account.isNull() || format.isNull())
        return;
    database.exec(u"INSERT INTO CTA_CONV_ARCH (CTA_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (?, ?, 1, ?)"_qs,
                  {account, format, u"debitos.txt"_qs});
}

// Stores a live voucher (state 1) and returns its key. The one day serves as issue, imputation and
// due date. Amount and balance are taken as given, so the caller must pass the balance that fits
// the payments it stores: 1000 and 0 for the paid invoice, 250.5 twice for the unused note.
QVariant insertVoucher(Database& database, int definition, int type, const QVariant& client, const QString& day,
                       int number, double amount, double balance, const QString& note)
{
    return database.insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, CBTE_PTOVTA, "
        "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, NOTA) VALUES (?, 1, ?, ?, ?, ?, ?, 93, ?, 'X', ?, ?, "
        "(SELECT MIN(USR_ID) FROM USUARIOS), ?)"_qs,
        {definition, type, client, day, day, day, number, amount, balance, note}, u"CBTE_ID"_qs);
}

// A member's service invoice of November paid by an internal receipt of the
// bank's debit, and a credit note in his favour not yet used.
void insertReversible(Database& database)
{
    // The second member: the first one's vouchers are other lists' fixtures.
    const QVariant client =
        database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_ID > (SELECT MIN(CLI_ID) FROM CLIENTES)"_qs);
    // An invoice of its own kind: the other kinds' vouchers are counted by their fixtures.
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
                  "VALUES (?, ?, ?, 1, 'Factura de débito automático')"_qs,
                  {DebitedInvoiceDefinition, ClientObject, InvoiceType});
    const QVariant invoiceDefinition = DebitedInvoiceDefinition;
    const QVariant noteDefinition =
        database.scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 1 AND CBTETIPO_ID = 3"_qs);
    // With fewer than two clients the client query gives null, and no voucher is stored, though
    // the definition above stays. A missing credit note definition has the same effect.
    if (client.isNull() || invoiceDefinition.isNull() || noteDefinition.isNull())
        return;
    // The balance is already 0 because the imputation below is a plain insert and doesn't lower
    // it.
    const QVariant invoice = insertVoucher(database, invoiceDefinition.toInt(), InvoiceType, client, u"2026-11-05"_qs,
                                           9301, 1000, 0, u"Factura debitada por el banco"_qs);
    const QVariant receipt = insertVoucher(database, InternalReceiptDefinition, ReceiptType, client, u"2026-11-10"_qs,
                                           9302, 1000, 0, u"Débito bancario de noviembre"_qs);
    // The receipt both records and applies the payment, as in the rows a bank liquidation stores.
    // The 1000 equals the invoice's whole amount, with no surcharge or discount, so undoing it
    // brings the invoice back to a balance of 1000.
    database.exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, IMP_RGO, IMP_DTO, "
                  "BZO_ID, ID, FEC_EMISION, USR_ID) VALUES (?, ?, ?, 1000, 0, 0, 1, ?, '2026-11-10', "
                  "(SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
                  {receipt, invoice, receipt, client});
    // Its balance equals its amount, so a debit note that reverses it has to take back the whole
    // 250.5.
    insertVoucher(database, noteDefinition.toInt(), CreditNoteType, client, u"2026-11-20"_qs, 9303, 250.5, 250.5,
                  u"Nota de crédito a favor"_qs);
}

// The debited invoice and the credit note carry their amount as a line of
// administrative expenses, as the other demo invoices and notes do, so their
// entries balance.
void insertLines(Database& database)
{
    // The notes listed here must match the texts insertReversible writes, letter for letter, or
    // the vouchers get no line. NOT EXISTS passes over vouchers that already have a line. Without
    // the article GTOADM nothing is inserted.
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, "
                  "IMPORTE, ART_CLASIF_ID) SELECT c.CBTE_ID, a.ART_ID, a.COD_ART, a.DESCRIPCION, 1, c.IMPORTE, "
                  "c.IMPORTE, c.SALDO, c.IMPORTE, a.ART_CLASIF_ID FROM CBTES c, ARTICULOS a WHERE a.COD_ART = 'GTOADM' "
                  "AND c.CBTE_PTOVTA = 93 AND c.NOTA IN ('Factura debitada por el banco', 'Nota de crédito a favor') "
                  "AND NOT EXISTS (SELECT 1 FROM CBTE_DET d WHERE d.CBTE_ID = c.CBTE_ID) ORDER BY c.CBTE_ID"_qs);
}

} // namespace BankDebitsDemoDetail

// The versions set the order: tables and the GEN_NCR column, then the demo rows, then their lines,
// which need the vouchers of the second step. Within that step insertDefinitions comes before
// insertReversible, whose receipt uses the internal receipt's definition.
void AddBankDebitsMigrations(Migrations& migrations)
{
    using namespace BankDebitsDemoDetail;
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::CbteRever()};
    schema.addedColumns = {{&Tables::CbteLiq(), u"GEN_NCR"_qs}};
    MigrationStep demo;
    demo.version = 2;
    demo.code = [](Database& database) {
        insertDefinitions(database);
        linkDebitsFormat(database);
        insertReversible(database);
    };
    migrations.add(u"bank_debits"_qs, {schema, demo, MigrationStep(3, {}, insertLines)});
}
