/*
 * Fills the demo database with what the receipt screens need: concepts, an unused credit note, a
 * loan still waiting for its transfer, and the settings of the receipt definitions.
 * AddReceiptDemoMigrations registers two steps; the first looks up one demo member and passes the
 * client and account down to the helpers, the second sets a default account type. Concepts and
 * settings look for existing rows before inserting, but the vouchers do not, so the first step
 * must run once per database.
 */
#include "server/vouchers/ReceiptDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/accounting/AccountingDemo.h"
#include "server/core/BzoPropsSchema.h"

#include <QString>
#include <QVariant>

namespace ReceiptDemoDetail {

constexpr int RefinancingProcess = 58;
constexpr int LoanDefinition = 33;
constexpr int InstalmentDefinition = 34;
constexpr int CreditNoteDefinition = 3;
constexpr int ReceiptReport = 24;
// The state given to the loan's transfer movement, which marks it as not yet credited by the bank.
constexpr int PendingCrediting = 4;

// A concept like the demo's administrative expenses (group 3).
QVariant addConcept(Database& database, const QString& code, const QString& description)
{
    // An article already there is returned as it is, without touching its data or its account, so
    // the function can be called again for the same code.
    if (const QVariant found = database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {code});
        found.isValid())
        return found;
    // Classification, unit, currency and dates are copied from the article GTOADM, which must
    // exist: without it the SELECT gives no row and nothing is inserted. The group is fixed at 3
    // and both prices start at zero.
    database.exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, "
                  "U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) "
                  "SELECT ?, ?, 3, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, 0, 0, "
                  "AFIP_ART_TIPO_ID, FEC_ALTA FROM ARTICULOS WHERE COD_ART = 'GTOADM'"_qs,
                  {code, description});
    // An INSERT fed by a SELECT hands back no key here, so the new article is looked up by its
    // code.
    const QVariant article = database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {code});
    // Sold at the general price list like every demo article, and booked
    // to the sales account like them.
    AssignDemoAccount(database, DemoAccounting::ArticlesKind, article.toLongLong(), DemoAccounting::SalesAccount);
    return article;
}

// The refinancing concept is also tied to its process; the collection expense is just made
// available as an article.
void insertConcepts(Database& database)
{
    const QVariant refinanced = addConcept(database, u"REFINAN"_qs, u"Deuda refinanciada"_qs);
    // Both keys are bound twice because the placeholders go by position: once for the new row and
    // once for the NOT EXISTS that keeps the pair from being added again.
    database.exec(u"INSERT INTO PRC_CPTOS (PRC_ID, ART_ID) SELECT ?, ? WHERE NOT EXISTS "
                  "(SELECT 1 FROM PRC_CPTOS WHERE PRC_ID = ? AND ART_ID = ?)"_qs,
                  {RefinancingProcess, refinanced, RefinancingProcess, refinanced});
    addConcept(database, u"GTOCOB"_qs, u"Gastos de cobranza"_qs);
}

// Writes the header alone and returns its CBTE_ID; the caller adds the lines. SALDO starts equal
// to IMPORTE, so the voucher is wholly unpaid until a caller changes it. The issue date also
// serves as FEC_IMPUT, and a Null due date is accepted for a voucher that has none.
QVariant insertVoucher(Database& database, int definition, const QVariant& client, const QVariant& account,
                       const QString& issued, const QVariant& due, int number, double amount)
{
    return database.insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, CBTE_PTOVTA, "
        "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, 1, ?, ?, ?, ?, ?, 3, ?, 'X', ?, ?, "
        "(SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
        {definition, client, account, issued, issued, due, number, amount, amount}, u"CBTE_ID"_qs);
}

// With a quantity of 1 the net price, final price, amount and balance are the same figure. The
// line's SALDO must match its share of the header's, or CheckImputations would find a difference
// outside the lines. An unknown article code inserts no line.
void insertLine(Database& database, const QVariant& voucher, const QString& code, double amount)
{
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, "
                  "IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ?, ?, ART_CLASIF_ID "
                  "FROM ARTICULOS WHERE COD_ART = ?"_qs,
                  {voucher, amount, amount, amount, amount, code});
}

// A credit note of 150 the client has not used yet.
void insertFavourVoucher(Database& database, const QVariant& client, const QVariant& account)
{
    const QVariant note =
        insertVoucher(database, CreditNoteDefinition, client, account, u"2024-02-20"_qs, u"2024-02-20"_qs, 901, 150);
    // insertVoucher gives every voucher the letter X, so the note's own letter is set afterwards.
    database.exec(u"UPDATE CBTES SET CBTE_LETRA = 'B' WHERE CBTE_ID = ?"_qs, {note});
    insertLine(database, note, u"GTOADM"_qs, 150);
}

// The bank account the demo's loans are paid out from.
QVariant bankAccount(Database& database)
{
    // Kept in a variable because it runs twice: to look for the account, and to fetch its key
    // after creating it.
    const QString find = u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 201"_qs;
    // MIN over no rows still returns one row holding Null, so a valid result alone does not prove
    // the account exists.
    if (const QVariant found = database.scalar(find); found.isValid() && !found.isNull())
        return found;
    database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
                  "VALUES (5, 1, 201, 'Banco de la Nación Argentina - Cta. Cte.', 1, '2020-01-01', '3', 'N')"_qs);
    return database.scalar(find);
}

// A second loan whose transfer to the client waits for the bank: its two
// instalments cannot be imputed until the bank credits it.
void insertUnconfirmedLoan(Database& database, const QVariant& client, const QVariant& account)
{
    // The loan has no due date of its own; its instalments carry the dates.
    const QVariant loan =
        insertVoucher(database, LoanDefinition, client, account, u"2024-04-02"_qs, QVariant(), 2, 2000);
    // The debt lives in the instalments, 2 x 1000 = 2000, so the loan's own balance is cleared to
    // keep the client from owing it twice.
    database.exec(u"UPDATE CBTES SET SALDO = 0, CUOTAS = 2, LN_CRED_ID = 1 WHERE CBTE_ID = ?"_qs, {loan});
    const QString dues[] = {u"2024-05-10"_qs, u"2024-06-10"_qs};
    // Raised before each use, so the instalments get the numbers 4 and 5.
    int number = 3;
    for (const QString& due : dues) {
        const QVariant instalment =
            insertVoucher(database, InstalmentDefinition, client, account, u"2024-04-02"_qs, due, ++number, 1000);
        database.exec(u"UPDATE CBTES SET LN_CRED_ID = 1 WHERE CBTE_ID = ?"_qs, {instalment});
        insertLine(database, instalment, u"CAPITAL"_qs, 1000);
        // The link goes from the instalment to the loan, the way to find out from an instalment
        // whether its loan was paid out.
        database.exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                      {instalment, loan});
    }
    // The value is created first because the movement below refers to its VAL_ID.
    const QVariant transfer =
        database.insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (6, 2000)"_qs, {}, u"VAL_ID"_qs);
    // Operation 2 is not the incoming one, so the 2000 leave the bank account. The movement hangs
    // from the loan, not from the instalments, and its pending state is what holds them back.
    database.exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE, NOTA) "
                  "VALUES (?, ?, ?, 2, ?, '2024-04-02', 2000, 'Transferencia del préstamo')"_qs,
                  {bankAccount(database), loan, transfer, PendingCrediting});
}

// The receipts book their entry as they are saved; the direct-debit
// receipts' book prints the receipt report like the ordinary one.
void configureReceipts(Database& database)
{
    // Turns a property on for one definition. A value already stored, even one other than S, is
    // left alone, and a property name missing from BZO_PROPS inserts nothing.
    const QString setFlag =
        u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, 'S' FROM BZO_PROPS p "
        "WHERE p.BZO_ID = ? AND p.PROP_NAME = ? AND NOT EXISTS (SELECT 1 FROM BZO_PROP_DEF d "
        "WHERE d.BZO_ID = p.BZO_ID AND d.BZOPROP_ID = p.BZOPROP_ID AND d.ID = ?)"_qs;
    for (const int definition : {4, 6, 7})
        for (const QString& property : {u"GENERA_ASIENTO"_qs, u"GEN_ASI_ONLINE"_qs})
            database.exec(setFlag, {BzoCbteDef, definition, BzoCbteDef, property, definition});
    // The header requires a sale condition: receipts are paid cash. They pay
    // what the shop clients' current accounts (301) and the members' accounts
    // (302) owe.
    for (const int definition : {4, 6, 7})
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, '1' "
                      "FROM BZO_PROPS p WHERE p.BZO_ID = ? AND p.PROP_NAME = 'COND_VTA_ID' AND NOT EXISTS "
                      "(SELECT 1 FROM BZO_PROP_DEF d WHERE d.BZO_ID = p.BZO_ID AND d.BZOPROP_ID = p.BZOPROP_ID "
                      "AND d.ID = ?)"_qs,
                      {BzoCbteDef, definition, BzoCbteDef, definition});
    // The count covers the whole list of the process, so a list that already has an entry is not
    // completed: a process with just 301 keeps just 301.
    for (const int process : {3, 35, RefinancingProcess})
        if (database.scalar(u"SELECT COUNT(*) FROM PRC_CONFIG_IDS WHERE PRC_ID = ? AND LIST_KIND = 11"_qs, {process})
                .toInt() == 0)
            for (const int accountType : {301, 302})
                database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, 11, ?)"_qs,
                              {process, accountType});
    // Copies the first print setting found for the receipt report, with its copies and mail
    // options, to the books of definition 6 that have no report at all. If no book prints that
    // report yet, the join is empty and nothing is added.
    database.exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, "
                  "MAIL_OPC_ID, MAIL_TPL_ID) SELECT r.REP_SYS_ID, a.PC_USR_TAL_ID, 1, r.OPC_IMP_ID, r.CANT_COPIAS, "
                  "r.MAIL_OPC_ID, r.MAIL_TPL_ID FROM PC_USR_TAL a JOIN PCUSRTAL_REPSYS r ON r.PCUSRTAL_REPSYS_ID = "
                  "(SELECT MIN(PCUSRTAL_REPSYS_ID) FROM PCUSRTAL_REPSYS WHERE REP_SYS_ID = ?) "
                  "WHERE a.CBTEDEF_ID = 6 AND NOT EXISTS (SELECT 1 FROM PCUSRTAL_REPSYS s "
                  "WHERE s.PC_USR_TAL_ID = a.PC_USR_TAL_ID)"_qs,
                  {ReceiptReport});
}

// The client and account found here are shared by the credit note and the loan, so both appear in
// the same current account.
void insertDemo(Database& database)
{
    // The second demo member: the first one's balances are the balance
    // engine's own demo.
    const QVariant client = database.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs);
    // Without the demo member there is no one to own the vouchers, and the concepts and settings
    // are skipped too.
    if (!client.isValid() || client.isNull())
        return;
    const QVariant account =
        database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client});
    insertConcepts(database);
    insertFavourVoucher(database, client, account);
    insertUnconfirmedLoan(database, client, account);
    configureReceipts(database);
}

// A receipt's account picker starts on the member's current account (301),
// where what receipts pay is owed; a definition a clerk set stays.
void preferCurrentAccounts(Database& database)
{
    // The NOT EXISTS is what keeps a clerk's choice: 301 is written just where the definition has
    // no CTATIPO_DEF_ID value.
    for (const int definition : {4, 6, 7})
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT p.BZO_ID, p.BZOPROP_ID, ?, "
                      "'301' FROM BZO_PROPS p WHERE p.BZO_ID = ? AND p.PROP_NAME = 'CTATIPO_DEF_ID' AND NOT EXISTS "
                      "(SELECT 1 FROM BZO_PROP_DEF d WHERE d.BZO_ID = p.BZO_ID AND d.BZOPROP_ID = p.BZOPROP_ID "
                      "AND d.ID = ?)"_qs,
                      {definition, BzoCbteDef, definition});
}

} // namespace ReceiptDemoDetail

// The steps belong to the set named receipt_demo and carry versions 1 and 2; a later change to the
// demo data needs a new version after them. Both run a function on the database, since the rows
// depend on keys looked up at that moment.
void AddReceiptDemoMigrations(Migrations& migrations)
{
    MigrationStep demo;
    demo.version = 1;
    demo.code = ReceiptDemoDetail::insertDemo;
    migrations.add(u"receipt_demo"_qs, {demo, MigrationStep(2, {}, ReceiptDemoDetail::preferCurrentAccounts)});
}
