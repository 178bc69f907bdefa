/*
 * Fills a demo database in six numbered steps with a provider's payment orders, one client's
 * current account and savings deposits with their certificates. Later steps build on rows of
 * earlier ones: they find the client by its code and the books and definitions by their keys or
 * descriptions. Balances are written as final figures rather than worked out from the imputations,
 * so amounts, balances and imputations must be kept in agreement by hand. A step whose base data
 * is absent leaves the database as it was.
 */
#include "server/vouchers/ClientAccountDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/accounting/AccountingDemo.h"
#include "server/persons/PersonsDemo.h"
#include "server/credit/CreditConceptsDemo.h"
#include "server/credit/FixedTermDemo.h"
#include "server/vouchers/VoucherDefinitionsDemo.h"
#include "server/vouchers/VoucherStatesDemo.h"

#include <QString>
#include <QVariant>

namespace ClientAccountDemoDetail {

constexpr int PaymentOrdersProcess = 134;
constexpr int PaymentOrderType = 7;
// The same number as the process, but a key of CBTE_DEF; the two are bound to different columns.
constexpr int PaymentOrderDefinition = 134;
constexpr int ProcessDefinitionsList = 9;

// The first value must be the key, as it is both looked up and bound to the insert's first
// placeholder: {134, 7, 134} checks for definition 134 before inserting it. An existing row is
// left untouched, even if its other columns differ. Table and key are spliced into the SQL, so
// they must be identifiers written in the code.
void insertIfMissing(Database& database, const QString& table, const QString& key, const QString& insert,
                     const QVariantList& values)
{
    if (database.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table, key), {values.first()}).toInt() == 0)
        database.exec(insert, values);
}

// Payment orders of the first provider: one standing, one annulled.
void insertPaymentOrders(Database& database)
{
    // MIN over an empty table gives null, and then not even the type or the process is created.
    const QVariant provider = database.scalar(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs);
    if (provider.isNull())
        return;
    insertIfMissing(database, u"CBTE_TIPOS"_qs, u"CBTETIPO_ID"_qs,
                    u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, 'Orden de Pago', -1)"_qs,
                    {PaymentOrderType});
    insertIfMissing(database, u"PROCESOS"_qs, u"PRC_ID"_qs,
                    u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, 'Órdenes de pago', 2)"_qs,
                    {PaymentOrdersProcess});
    // Comes after the type and the process because its row refers to both.
    insertIfMissing(database, u"CBTE_DEF"_qs, u"CBTEDEF_ID"_qs,
                    u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                    "VALUES (?, 2, ?, 1, 'Orden de pago', ?)"_qs,
                    {PaymentOrderDefinition, PaymentOrderType, PaymentOrdersProcess});
    // Lists the definition among the process's own, which is how the process and its vouchers are
    // tied in the configuration.
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                  {PaymentOrdersProcess, ProcessDefinitionsList, PaymentOrderDefinition});
    // Orders 3401 and 3403 stand with state 1; 3402 has state 0, the annulled one.
    const struct
    {
        int number;
        int state;
        double amount;
        const char* issued;
    } orders[] = {{3401, 1, 2500, "2026-11-20"}, {3402, 0, 900, "2026-11-23"}, {3403, 1, 1300, "2026-12-01"}};
    for (const auto& order : orders) {
        const QString issued = QString::fromLatin1(order.issued);
        // The one issue date also serves as imputation and due date, and the entry time is that
        // day at 11:00. The balance is 0 for each order, standing or annulled.
        database.exec(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
            "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, FEC_ALTA) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, "
            "'X', ?, 0, (SELECT MIN(USR_ID) FROM USUARIOS), ?)"_qs,
            {PaymentOrderDefinition, PaymentOrderType, order.state, provider, issued, issued, issued, order.number,
             order.amount, issued + u" 11:00:00.000"_qs});
    }
    // The book they were issued from, which goes on after them.
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES ('Órdenes de pago X - Punto de venta 1', 1, 'X', ?, 'S', 1, 0, 2, 1)"_qs,
        {PaymentOrderType}, u"TAL_ID"_qs);
    // Step 4 finds the book through this row when it assigns it to the demo computers.
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, PaymentOrderDefinition});
    PutDemoVouchersOnTheirBooks(database, PaymentOrderDefinition);
}


// What client 000004, a distributor on current account, did over October and
// November 2026.
constexpr int Invoice = 1;
constexpr int DebitNote = 2;
constexpr int CreditNote = 3;
constexpr int Receipt = 4;
// Account types: the box that takes the values in, and below it the client's current account.
constexpr int CashierBoxType = 103;
constexpr int ClientAccountType = 301;
constexpr int ThirdPartyCheque = 2;
constexpr int Cash = 1;
constexpr int InWallet = 1;
constexpr int MoneyIn = 1;

// Keys stay in QVariant, as the inserts return them, so they can be bound again unconverted.
// insertStatementClient fills all three before any voucher is made.
struct StatementClient
{
    QVariant client;
    QVariant account;
    QVariant cashBox;
};

// The applying voucher goes into both CBTE_ID and CBTE_APLIC_ID, the one it acts on into
// CBTE_CANCEL_ID. No balance is changed here: the caller must already have created both vouchers
// with the balances that result from the imputation.
void impute(Database& database, const StatementClient& owner, qint64 by, qint64 cancelled, double amount,
            const QString& date)
{
    database.exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, CTA_ID, "
                  "FEC_EMISION) VALUES (?, ?, ?, ?, 1, ?, ?, ?)"_qs,
                  {by, cancelled, by, amount, owner.client, owner.account, date});
}

// A value the receipt brings into the collections box; a cheque also has its
// data.
void receive(Database& database, const StatementClient& owner, qint64 receipt, double amount, const QString& date,
             const QString& cheque = QString(), const QString& issued = QString(), const QString& payable = QString())
{
    // An empty cheque number is what makes the value cash; any other makes it a third-party
    // cheque.
    const QVariant value = database.insertReturning(
        u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (?, ?, ?)"_qs,
        {cheque.isEmpty() ? Cash : ThirdPartyCheque, amount, InWallet}, u"VAL_ID"_qs);
    // The drawer's name and CUIT are the client's own, and the bank is the one with the lowest
    // key, which keeps the select to one row. Dates are ISO text, so comparing them as strings
    // compares days: issued 2026-10-15 and payable 2026-11-15 gives CHQ_DIF 'S', while the same
    // day for both gives 'N'.
    if (!cheque.isEmpty())
        database.exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_ID, BCO_NRO_SUC, BCO_NRO_CTA, CP, FEC_EMISION, "
                      "FEC_CD, CUIT, CHQ_3ROS, CHQ_DIF, LIBRADOR_CHQ) SELECT ?, ?, b.BCO_ID, '001', '4521/07', "
                      "'5500', ?, ?, p.CUIT, 'N', ?, p.RZ_SOC FROM BANCOS b, CLIENTES c JOIN PERSONAS p "
                      "ON p.PER_ID = c.PER_ID WHERE c.CLI_ID = ? AND b.BCO_ID = (SELECT MIN(BCO_ID) FROM BANCOS)"_qs,
                      {value, cheque, issued, payable, payable > issued ? u"S"_qs : u"N"_qs, owner.client});
    // This movement links the value to its receipt and to the box; the client's received cheques
    // are listed from such movements, not from the values alone.
    database.exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                  "VALUES (?, ?, ?, ?, 1, ?, ?)"_qs,
                  {owner.cashBox, receipt, value, MoneyIn, date, amount});
}

// Rows go in from owner to owned: the person, then the client made of it, then the account whose
// ID is the client's key. The box belongs to another BZO_ID and does not depend on the client.
StatementClient insertStatementClient(Database& database)
{
    StatementClient owner;
    // The collections box the cashier takes the client's values into.
    owner.cashBox = database.insertReturning(
        u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
        "VALUES (5, 1, ?, 'Caja cobranzas', 1, '2024-01-02', '4', 'N')"_qs,
        {CashierBoxType}, u"CTA_ID"_qs);
    // The tax class is looked up by its code, so without an 'RI' row the select is empty and no
    // person is inserted.
    const QVariant person = database.insertReturning(
        u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, IVA_CLASIF_ID, PAIS_ID) SELECT 'Distribuidora Los Andes S.R.L.', "
        "'30709887765', 1, IVA_CLASIF_ID, 1 FROM IVA_CLASIF WHERE COD_IVA = 'RI'"_qs,
        {}, u"PER_ID"_qs);
    owner.client = InsertShopClientOf(database, person, u"000004"_qs);
    owner.account = database.insertReturning(
        u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, NRO_CTA, CUENTA, CTA_EST_ID, FEC_INI, DEFECTO) "
        "VALUES (1, ?, ?, 'CC-000004', 'CC-000004', 'Cta. Cte. Distribuidora Los Andes S.R.L.', 1, '2024-01-02', "
        "'S')"_qs,
        {owner.client, ClientAccountType}, u"CTA_ID"_qs);
    return owner;
}

// Two months of client 000004's current account: an invoice paid in part by
// a cheque and raised by a late-payment debit note, one paid by a cheque and
// cash, one still owed, and a credit note in the client's favour.
void insertStatementDemo(Database& database)
{
    // The check precedes every insert, so that a missing article or bank leaves no half-made
    // client. The cheques need a bank, and the vouchers' expense line uses that article.
    if (database.scalar(u"SELECT COUNT(*) FROM ARTICULOS WHERE COD_ART = 'GTOADM'"_qs).toInt() == 0
        || database.scalar(u"SELECT COUNT(*) FROM BANCOS"_qs).toInt() == 0)
        return;
    const StatementClient owner = insertStatementClient(database);
    // Creates the voucher, then copies the type from its definition and sets the due date, neither
    // of which is among the arguments of the insert. The balance is passed in ready made.
    const auto voucher = [&](int definition, const QString& letter, int number, double amount, double balance,
                             const QString& issued, const QString& due) {
        const qint64 key = InsertDemoClientVoucher(database, definition, owner.client, owner.account, letter, number,
                                                   amount, balance, issued);
        database.exec(u"UPDATE CBTES SET CBTETIPO_ID = (SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?), "
                      "FEC_VENC = ? WHERE CBTE_ID = ?"_qs,
                      {definition, due, key});
        return key;
    };
    // The 450 is the final balance after the imputations below: 1000 less the receipt's 600 plus
    // the debit note's 50.
    const qint64 october = voucher(Invoice, u"A"_qs, 7701, 1000, 450, u"2026-10-02"_qs, u"2026-10-19"_qs);
    const qint64 paidInOctober = voucher(Receipt, u"X"_qs, 7701, 600, 0, u"2026-10-18"_qs, u"2026-10-18"_qs);
    impute(database, owner, paidInOctober, october, 600, u"2026-10-18"_qs);
    // Issued in October and payable in November, so it is recorded as a deferred cheque.
    receive(database, owner, paidInOctober, 600, u"2026-10-18"_qs, u"00012345"_qs, u"2026-10-15"_qs,
            u"2026-11-15"_qs);

    // Settled in full by receipt 7702, whose 500 is made up of a 300 cheque and 200 in cash; hence
    // both balances are 0.
    const qint64 lateOctober = voucher(Invoice, u"A"_qs, 7702, 500, 0, u"2026-10-26"_qs, u"2026-11-10"_qs);
    const qint64 paidInNovember = voucher(Receipt, u"X"_qs, 7702, 500, 0, u"2026-11-12"_qs, u"2026-11-12"_qs);
    impute(database, owner, paidInNovember, lateOctober, 500, u"2026-11-12"_qs);
    receive(database, owner, paidInNovember, 300, u"2026-11-12"_qs, u"00012399"_qs, u"2026-11-12"_qs,
            u"2026-11-12"_qs);
    // No cheque number is given, so this part is received as cash.
    receive(database, owner, paidInNovember, 200, u"2026-11-12"_qs);

    voucher(Invoice, u"A"_qs, 7703, 800, 800, u"2026-11-16"_qs, u"2026-12-10"_qs);
    // Its own balance is 0 because its 50 is carried by the October invoice, to which it is
    // imputed; a balance here as well would count it twice.
    const qint64 interest = voucher(DebitNote, u"A"_qs, 7704, 50, 0, u"2026-11-20"_qs, u"2026-11-20"_qs);
    impute(database, owner, interest, october, 50, u"2026-11-20"_qs);
    // Not imputed to anything, so its whole 150 stays in the client's favour. The balances then
    // net to 450 + 800 - 150 = 1100, the same as debits of 2350 less credits of 1250.
    voucher(CreditNote, u"A"_qs, 7705, 150, 150, u"2026-11-25"_qs, u"2026-11-25"_qs);
    for (const int definition : {DebitNote, CreditNote, Receipt})
        PutDemoVouchersOnTheirBooks(database, definition);
}

// The capture classes, the deposit that captures savings and its
// certificate (definition 59, which the certificates' balance lists), each
// carrying its capital and its incentive as lines.
void insertCaptureDemo(Database& database)
{
    // Null when the statement step inserted no client; nothing is created then.
    const QVariant client = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE COD_CLI = '000004'"_qs);
    if (client.isNull())
        return;
    // Needed before the lines below, which copy their article from ARTICULOS by the concepts' keys
    // and would insert nothing if it were not there.
    PlaceDemoCreditConcepts(database);
    // Step 5 repeats this 17 as a literal to find the deposit definition, so both must change
    // together.
    constexpr int CaptureClass = 17;
    constexpr int CertificateClass = 18;
    constexpr int CertificateDefinition = 59;
    database.exec(u"INSERT INTO CBTES_CLASIF (CBTECLASIF_ID, CBTE_CLASIF) VALUES (?, 'Captación'), (?, 'Certificado')"_qs,
                  {CaptureClass, CertificateClass});
    // The key is whatever comes next, not a fixed number, which is why step 5 looks the definition
    // up by its description and class.
    const int deposit = NextDemoDefinitionId(database);
    // Receipt is bound here as the voucher type, not as a definition.
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) VALUES "
                  "(?, 1, ?, ?, 'Depósito de ahorro'), (?, 1, ?, ?, 'Certificado de depósito')"_qs,
                  {deposit, Receipt, CaptureClass, CertificateDefinition, Receipt, CertificateClass});
    // Their entries credit the member's side, as the other members' receipts
    // do.
    for (const int definition : {deposit, CertificateDefinition})
        AssignDemoAccount(database, DemoAccounting::DefinitionsKind, definition, DemoAccounting::DebtorsAccount);
    // Each deposit is paired with a certificate of the same number, issue date and capital; only
    // the certificate earns an incentive and has a later due date. At a consult date of 2026-11-15
    // the first certificate has accrued its 90 and the second, due in 2027, still 0.
    const struct
    {
        int definition;
        int number;
        const char* issued;
        const char* due;
        double capital;
        double incentive;
    } vouchers[] = {
        {deposit, 8801, "2026-08-03", "2026-08-03", 3000, 0},
        {CertificateDefinition, 8801, "2026-08-03", "2026-11-01", 3000, 90},
        {deposit, 8802, "2026-10-01", "2026-10-01", 5000, 0},
        {CertificateDefinition, 8802, "2026-10-01", "2027-01-29", 5000, 150},
    };
    for (const auto& v : vouchers) {
        // The voucher's amount must equal the sum of its lines, so certificate 8801 is for 3000 +
        // 90 = 3090.
        const double amount = v.capital + v.incentive;
        const qint64 key = InsertDemoClientVoucher(database, v.definition, client, QVariant(), u"X"_qs, v.number,
                                                   amount, amount, QString::fromLatin1(v.issued));
        // Certificates come from the fixed-term book, at its point of sale.
        database.exec(u"UPDATE CBTES SET CBTETIPO_ID = ?, FEC_VENC = ?, SALDO = ?, CBTE_PTOVTA = ? WHERE CBTE_ID = ?"_qs,
                      {Receipt, QString::fromLatin1(v.due), v.definition == deposit ? 0.0 : amount,
                       v.definition == deposit ? 3 : 11, key});
        // The line the voucher was created with goes first; left in place, it would add to the
        // capital and incentive lines and break their match with the amount.
        database.exec(u"DELETE FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {key});
        const QString line = u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, "
                             "SALDO, IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, ?, 1, ?, ?, ?, ?, ART_CLASIF_ID "
                             "FROM ARTICULOS WHERE ART_ID = ?"_qs;
        // Scales the lines' balances to agree with the voucher's: 0 for a deposit, the full amount
        // for a certificate.
        const double owed = v.definition == deposit ? 0.0 : 1.0;
        database.exec(line, {key, u"Capital"_qs, v.capital, v.capital, owed * v.capital, v.capital,
                             DemoCreditConcepts::Capital});
        // Deposits have no incentive and so get the capital line alone.
        if (v.incentive > 0)
            database.exec(line, {key, u"Estímulo"_qs, v.incentive, v.incentive, owed * v.incentive, v.incentive,
                                 DemoCreditConcepts::FixedTermStimulus});
        if (v.definition == CertificateDefinition)
            InsertDemoCertificateFooter(database, key, v.capital, v.incentive);
    }
}

// The payment orders' book at the demo computers, as the purchases' own
// order book is, so a clerk there reprints the orders from it; a book
// already assigned stays as it is.
void assignPaymentOrderBook(Database& database)
{
    // Every user gets the book at each of the two computers, as the default one: with 3 users, one
    // book gives 6 rows. NOT EXISTS looks at the book alone, so a single assignment anywhere is
    // enough to skip it.
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, "
                  "b.TAL_ID, b.CBTEDEF_ID, 'S' FROM TALONARIO_CBTEDEF b, PCS p, USUARIOS u WHERE b.CBTEDEF_ID = ? "
                  "AND p.PC_NOMBRE IN ('PC-CAJA-1', 'PC-ADMIN') AND NOT EXISTS (SELECT 1 FROM PC_USR_TAL a "
                  "WHERE a.TAL_ID = b.TAL_ID) ORDER BY b.TAL_ID, p.PC_ID, u.USR_ID"_qs,
                  {PaymentOrderDefinition});
}

// The savings deposits were issued from the receipts' book of their point
// of sale.
void putDepositsOnTheirBook(Database& database)
{
    // MIN makes a missing definition come back as null, as happens when the capture step found no
    // client.
    const QVariant deposit = database.scalar(
        u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE CBTE_DSCR = 'Depósito de ahorro' AND CBTECLASIF_ID = 17"_qs);
    // The certificates bear the same two numbers, but under definition 59, so passing the
    // deposit's key leaves them out.
    if (!deposit.isNull())
        PutDemoVouchersOnTheirBooks(database, deposit.toInt(), {8801, 8802});
}

// A receipt settles what it imputes with its values; the line of
// administrative expenses every demo voucher was made with would book the
// amount twice.
void takeLinesOffReceipts(Database& database)
{
    // Invoices 7701 and 7702 share the receipts' numbers; the condition on the definition is what
    // keeps their lines.
    database.exec(u"DELETE FROM CBTE_DET WHERE COD_ART = 'GTOADM' AND CBTE_ID IN (SELECT c.CBTE_ID FROM CBTES c "
                  "JOIN CLIENTES k ON k.CLI_ID = c.ID WHERE c.CBTEDEF_ID = ? AND k.COD_CLI = '000004' "
                  "AND c.CBTE_NRO IN (7701, 7702))"_qs,
                  {Receipt});
}

} // namespace ClientAccountDemoDetail

void AddClientAccountDemoMigrations(Migrations& migrations)
{
    using namespace ClientAccountDemoDetail;
    // The order matters: 3 needs the client of 2, 4 the book of 1, 5 the deposits of 3 and 6 the
    // receipts of 2. A new step belongs at the end with the next number, so that the ones before
    // it keep theirs.
    migrations.add(u"client_account_demo"_qs, {MigrationStep(1, {}, insertPaymentOrders),
                                               MigrationStep(2, {}, insertStatementDemo),
                                               MigrationStep(3, {}, insertCaptureDemo),
                                               MigrationStep(4, {}, assignPaymentOrderBook),
                                               MigrationStep(5, {}, putDepositsOnTheirBook),
                                               MigrationStep(6, {}, takeLinesOffReceipts)});
}
