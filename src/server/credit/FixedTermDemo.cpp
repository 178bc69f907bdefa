/*
 * Seeds a demo database with fixed-term deposits: their definitions and book, three credit lines,
 * and two certificates for one client. Everything hangs from one migration step that runs
 * insertDemo, whose order matters, because lines refer to definitions and certificates to both. A
 * certificate is stored as one voucher plus a set of related ones, a single voucher for the
 * capital and one for each interest period. Rows are written straight with SQL, so totals,
 * balances and relations have to be kept in agreement here by hand. The footer is written by a
 * function outside the detail namespace, with the same order numbers that
 * CheckFixedTermCertificate reads.
 */
#include "server/credit/FixedTermDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/accounting/AccountingDemo.h"
#include "server/core/BzoPropsSchema.h"
#include "server/credit/CreditConceptsDemo.h"
#include "server/vouchers/VoucherStatesDemo.h"

#include <QString>
#include <QVariant>

namespace FixedTermDemoDetail {

constexpr int FixedTermType = 303;
constexpr int CashBoxType = 101;
constexpr int DepositProcess = 23;
constexpr int PaymentProcess = 24;
constexpr int Certificate = 59;
// These are keys of CBTE_DEF, while the process numbers above are keys of PROCESOS; that 23 and 24
// occur in both does not link them.
constexpr int CapitalVoucher = 23;
constexpr int PaymentVoucher = 24;
constexpr int InterestVoucher = 25;
constexpr int ReceiptType = 4;
constexpr int NonFiscalType = 14;
constexpr int InterestClass = 8;
constexpr int InstalmentSet = 2;
constexpr int InForce = 5;
constexpr int PaidState = 6;
constexpr int ValuesSection = 3;
constexpr int AccountTypeList = 11;
constexpr int DefinitionList = 14;

// True when no row has that key. The table and column names become part of the SQL text and only
// the value is bound, so the names must come from literals in the code, as they do here.
bool missing(Database& database, const QString& table, const QString& key, const QVariant& value)
{
    return database.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table, key), {value}).toInt() == 0;
}

// The property's id is looked up by its name within the definitions' business object. A name that
// is not in BZO_PROPS selects no row, so nothing is inserted and no error is raised.
void insertProperty(Database& database, int definition, const QString& name, const QString& value)
{
    database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                  "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                  {BzoCbteDef, definition, value, BzoCbteDef, name});
}

// Cash comes into the cash box with a deposit and leaves it with a payment.
void insertCashRule(Database& database, int process, int direction)
{
    // The id is worked out first because two rows need it: the rule itself and the PRCSECDEF row
    // that ties it to the process's values section. The second call sees the first one's row and
    // takes the next number.
    const int id = database.scalar(u"SELECT COALESCE(MAX(VALESTEVOL_ID), 0) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    database.exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, CTA_TIPO_ID, "
                  "CTAMOV_OPER_ID, CTAMOV_EST_ID, CTA_TIPO_VIRTUAL_ID) VALUES (?, 1, NULL, 1, ?, ?, 1, NULL)"_qs,
                  {id, CashBoxType, direction});
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, ?, ?)"_qs, {process, ValuesSection, id});
}

void insertDefinitions(Database& database)
{
    // Shared catalog rows are added only when absent, so rows already there keep their names.
    if (missing(database, u"CTAS_TIPOS"_qs, u"CTA_TIPO_ID"_qs, FixedTermType))
        database.exec(u"INSERT INTO CTAS_TIPOS (CTA_TIPO_ID, CTA_TIPO, PARENT_ID) VALUES (?, 'Plazo fijo', 3)"_qs,
                      {FixedTermType});
    if (missing(database, u"ART_CLASIF"_qs, u"ART_CLASIF_ID"_qs, InterestClass))
        database.exec(u"INSERT INTO ART_CLASIF (ART_CLASIF_ID, ART_CLASIF) VALUES (?, 'Estímulo de plazo fijo')"_qs,
                      {InterestClass});
    // A receipt paid on the spot is "paid".
    if (missing(database, u"CBTE_ESTADOS"_qs, u"CBTE_EST_ID"_qs, PaidState))
        database.exec(u"INSERT INTO CBTE_ESTADOS (CBTE_EST_ID, CBTE_ESTADO) VALUES (?, 'Pagado')"_qs, {PaidState});
    for (const auto& [process, name] : {std::pair{DepositProcess, u"Depósito a plazo fijo"_qs},
                                        std::pair{PaymentProcess, u"Pago de plazo fijo"_qs}})
        if (missing(database, u"PROCESOS"_qs, u"PRC_ID"_qs, process))
            database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, 1)"_qs, {process, name});
    // When the certificate's definition already exists, it is only given its process, and only if
    // it has none. The deposit process is inserted just above, so the reference finds its row.
    if (missing(database, u"CBTE_DEF"_qs, u"CBTEDEF_ID"_qs, Certificate))
        database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                      "VALUES (?, 1, ?, 1, 'Certificado de depósito', ?)"_qs,
                      {Certificate, ReceiptType, DepositProcess});
    else
        database.exec(u"UPDATE CBTE_DEF SET PRC_ID = ? WHERE CBTEDEF_ID = ? AND PRC_ID IS NULL"_qs,
                      {DepositProcess, Certificate});
    // Only the payment has a process. The capital and interest vouchers have a null one, since
    // they come into being as part of a certificate's set.
    const struct
    {
        int definition;
        int type;
        const char16_t* name;
        QVariant process;
    } definitions[] = {{CapitalVoucher, NonFiscalType, u"Capital de plazo fijo", QVariant()},
                       {PaymentVoucher, ReceiptType, u"Pago de plazo fijo", PaymentProcess},
                       {InterestVoucher, NonFiscalType, u"Estímulo de plazo fijo", QVariant()}};
    // Inserted without a missing() test, so keys 23, 24 and 25 must still be free in CBTE_DEF.
    for (const auto& d : definitions)
        database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                      "VALUES (?, 1, ?, 1, ?, ?)"_qs,
                      {d.definition, d.type, QString::fromUtf16(d.name), d.process});
    // Entries on the member's side, as the other members' vouchers have them.
    for (const int definition : {Certificate, CapitalVoucher, PaymentVoucher, InterestVoucher})
        AssignDemoAccount(database, DemoAccounting::DefinitionsKind, definition, DemoAccounting::DebtorsAccount);

    // The new book's key is needed at once, to attach the definitions and the users to it.
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES ('Plazo fijo X - Punto de venta 11', 11, 'X', ?, 'S', 1, 0, 2, 1)"_qs,
        {ReceiptType}, u"TAL_ID"_qs);
    // Only the certificate and the payment are numbered from the book; the capital and interest
    // definitions are not attached to it.
    for (const int definition : {Certificate, PaymentVoucher}) {
        insertProperty(database, definition, u"USA_TALONARIO"_qs, u"S"_qs);
        insertProperty(database, definition, u"COND_VTA_ID"_qs, u"1"_qs);
        database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
        // Pairs every PC with every user: two PCs and three users give six assignments for each
        // definition, and none at all if either table is empty.
        database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, "
                      "?, ?, 'S' FROM PCS p, USUARIOS u"_qs,
                      {book, definition});
    }
    // Property values are stored as text, hence the conversion of the state's number.
    insertProperty(database, InterestVoucher, u"CBTE_EST_ID"_qs, QString::number(InForce));
    const QString configure = u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs;
    // Both processes accept the fixed-term account type, each with a row of its own.
    for (const int process : {DepositProcess, PaymentProcess})
        database.exec(configure, {process, AccountTypeList, FixedTermType});
    // A payment settles only what certificates owe.
    for (const int definition : {CapitalVoucher, InterestVoucher})
        database.exec(configure, {PaymentProcess, DefinitionList, definition});
    insertCashRule(database, DepositProcess, 1);
    insertCashRule(database, PaymentProcess, 2);
}

// Article ids handed from insertLines to insertCertificate, so that the lines' concepts and the
// certificates' detail use the same articles. As QVariant they can be bound directly.
struct Concepts
{
    QVariant capital, interest;
};

// Lines of the certificate with the rate table they take first; the capital
// becomes a voucher of the set at issue, the interest one per period.
Concepts insertLines(Database& database)
{
    // Must come first: the concepts below refer to these articles, and insertLine later copies its
    // code and description from them.
    PlaceDemoCreditConcepts(database);
    const Concepts concepts{DemoCreditConcepts::Capital, DemoCreditConcepts::FixedTermStimulus};
    const int rate = database.scalar(u"SELECT COALESCE(MAX(TASAS_INT_ID), 0) + 1 FROM TASAS_INT"_qs).toInt();
    // MIN without grouping returns one row even if no fixed type exists, so the rate is inserted
    // in any case, then with a null type.
    database.exec(u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION, TASASCATEG_ID, TASAS_TIPO, IS_FIXED, "
                  "TASASINT_TIPO_ID, PORC_INTERES) SELECT ?, 'Plazo fijo 36,5 %', 2, 'Fija', 'S', MIN(TASASINT_TIPO_ID), "
                  "36.5 FROM TASAS_TIPO WHERE IS_FIXED = 'S'"_qs,
                  {rate});
    // The single period starts on the same day as the lines below, so the rate covers their whole
    // validity. 36.5 % a year is 0.1 % a day over 365 days.
    database.exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, PORC_TASA) VALUES (?, '2020-01-01', 36.5)"_qs,
                  {rate});
    // The three lines differ only in code, name and these two flags: calendar goes to
    // CUOTAS_IGUALES and compensatory to APLICA_COMPENSATORIO.
    const struct
    {
        const char16_t* code;
        const char16_t* name;
        const char* calendar;
        const char* compensatory;
    } lines[] = {{u"PFM", u"Plazo fijo mensual", "N", "N"},
                 {u"PFCAL", u"Plazo fijo por mes calendario", "S", "N"},
                 {u"PFCMP", u"Plazo fijo con interés compensatorio", "N", "S"}};
    for (const auto& l : lines) {
        // Read again on each pass, so the three lines get consecutive keys.
        const int line = database.scalar(u"SELECT COALESCE(MAX(LN_CRED_ID), 0) + 1 FROM LINEAS_CREDITO"_qs).toInt();
        // The limits leave room for the demo certificates: 1 to 13 periods, capital from 1,000 to
        // 10,000,000 and 30 to 365 days, against 100,000 over 3 periods and 90 days, and 50,000
        // over 2 periods and 60 days.
        database.exec(u"INSERT INTO LINEAS_CREDITO (LN_CRED_ID, LN_COD, LN_DESCRIPCION, CBTEDEF_ID, MDA_ID, FEC_INI, "
                      "FEC_FIN, TASA_CLASIF_ID, CAP_SIST_CALC_ID, SIS_CALCULO, CUOTA_MIN, CUOTA_MAX, CAP_MIN, CAP_MAX, "
                      "DIAS_MIN, DIAS_MAX, CUOTAS_IGUALES, APLICA_COMPENSATORIO, CUOTA_DTO, DIA_PRIMER_VENC, "
                      "DIAS_PRE_APROB, PUNIT_DIAS, REDONDEO_CUOTA, CAP_MAX_LINEA) VALUES (?, ?, ?, ?, 1, '2020-01-01', "
                      "'2049-12-31', 1, 1, 'Francés', 1, 13, 1000, 10000000, 30, 365, ?, ?, 0, 0, 0, 1, 2, 0)"_qs,
                      {line, QString::fromUtf16(l.code), QString::fromUtf16(l.name), Certificate,
                       QString::fromLatin1(l.calendar), QString::fromLatin1(l.compensatory)});
        // It is the line's only rate and must be the default, or the next save of the line through
        // its provider would be refused.
        database.exec(u"INSERT INTO LINEA_TASAS (LN_CRED_ID, TASAS_INT_ID, DEFECTO) VALUES (?, ?, 'S')"_qs, {line, rate});
        const QString addConcept = u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, CBTEDEF_ID, REQUERIDO, "
                                "ENABLED, NRO_ORDEN, CANCELA_EN_EMISION, CBTEREL_CLASIF_ID) VALUES (?, ?, ?, ?, 'S', 'S', ?, "
                                "'N', ?)"_qs;
        // The capital names a definition and a relation, the interest on the next line neither;
        // both are left null there rather than 0.
        database.exec(addConcept, {line, concepts.capital, 0, CapitalVoucher, 1, InstalmentSet});
        database.exec(addConcept, {line, concepts.interest, 1, QVariant(), 2, QVariant()});
    }
    return concepts;
}

// Inserts one voucher and returns its key, which its lines and relations need. State, point of
// sale 11, letter X and the 36.5 rate are the same for all of them. The issue date also serves as
// the accounting date, and with a fixed hour as the time of entry. The caller gives the balance
// separately from the amount, and it must match what is left on the voucher's lines.
qint64 insertVoucher(Database& database, int definition, int type, const QVariant& client, const QVariant& account,
                     const QVariant& line, int number, double amount, double balance, const QString& issued,
                     const QString& due)
{
    return database
        .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, "
                         "FEC_VENC, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, LN_CRED_ID, PORC_INTERES, USR_ID, "
                         "FEC_ALTA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 11, ?, 'X', ?, ?, ?, 36.5, "
                         "(SELECT MIN(USR_ID) FROM USUARIOS), ?)"_qs,
                         {definition, type, InForce, client, account, issued, issued, due, number, amount, balance, line,
                          issued + u" 10:00:00.000"_qs},
                         u"CBTE_ID"_qs)
        .toLongLong();
}

// Code, description and class are copied from the article, so the parts of a voucher can be told
// apart by class. With quantity 1, the same amount is net price, final price and total. An article
// that does not exist selects nothing, and no line is written.
void insertLine(Database& database, qint64 voucher, const QVariant& article, double amount, double balance)
{
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, "
                  "IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ?, ?, ART_CLASIF_ID "
                  "FROM ARTICULOS WHERE ART_ID = ?"_qs,
                  {voucher, amount, amount, balance, amount, article});
}

// One interest period: its due date as ISO text, its interest, and whether a payment has already
// settled it.
struct Period
{
    const char* due;
    double interest;
    bool paid;
};

// A certificate of the compensatory line with its capital voucher and one
// interest voucher per period; a paid period is settled by a payment issued
// on its due date.
void insertCertificate(Database& database, const Concepts& concepts, const QVariant& client, const QVariant& account,
                       int number, double capital, const QString& issued, const QString& due,
                       std::initializer_list<Period> periods)
{
    // The line is found by its code, so insertLines has to run first.
    const QVariant line = database.scalar(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO WHERE LN_COD = 'PFCMP'"_qs);
    double interest = 0;
    double owed = 0;
    // Totals are needed before the certificate is written. For 3,100 paid, 3,000 and 2,900,
    // interest is 9,000 and owed is 5,900.
    for (const Period& p : periods) {
        interest += p.interest;
        owed += p.paid ? 0 : p.interest;
    }
    // With a capital of 100,000 that makes an amount of 109,000 and a balance of 105,900, since a
    // paid period lowers the balance but not the amount.
    const qint64 certificate = insertVoucher(database, Certificate, ReceiptType, client, account, line, number,
                                             capital + interest, capital + owed, issued, due);
    // The number of periods and the bare capital are what a certificate is measured by against its
    // line's limits; IMPORTE would not do, as it includes the interest.
    database.exec(u"UPDATE CBTES SET CUOTAS = ?, IMP_DOCUMENTADO = ? WHERE CBTE_ID = ?"_qs,
                  {int(periods.size()), capital, certificate});
    insertLine(database, certificate, concepts.capital, capital, capital);
    // The interest line keeps its full amount but only the unpaid part as balance, so the two
    // lines' balances add up to the certificate's: 100,000 + 5,900.
    insertLine(database, certificate, concepts.interest, interest, owed);
    InsertDemoCertificateFooter(database, certificate, capital, interest);
    const QString relate = u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, ?)"_qs;

    // The capital falls due once, on the certificate's last day, and is owed in full even when
    // some periods are paid.
    const qint64 capitalVoucher = insertVoucher(database, CapitalVoucher, NonFiscalType, client, account, line, number,
                                                capital, capital, issued, due);
    insertLine(database, capitalVoucher, concepts.capital, capital, capital);
    // The direction matters: the voucher goes in CBTE_ID and the certificate in CBTE_REL_ID, which
    // is how the certificate's check finds the set.
    database.exec(relate, {capitalVoucher, certificate, InstalmentSet});
    int period = 0;
    for (const Period& p : periods) {
        const QString periodDue = QString::fromLatin1(p.due);
        // Issued with the certificate but due at the end of its own period. The counter goes up in
        // this call, so vouchers are numbered from 1 and the payment below uses the same number.
        const qint64 voucher = insertVoucher(database, InterestVoucher, NonFiscalType, client, account, line, ++period,
                                             p.interest, p.paid ? 0 : p.interest, issued, periodDue);
        insertLine(database, voucher, concepts.interest, p.interest, p.paid ? 0 : p.interest);
        database.exec(relate, {voucher, certificate, InstalmentSet});
        if (!p.paid)
            continue;
        // The number joins certificate and period: certificate 1, period 1 gives 11. That stays
        // unique only while a certificate has fewer than ten periods. The payment is issued and
        // due on the period's date, has no balance left and names no credit line itself.
        const qint64 payment = insertVoucher(database, PaymentVoucher, ReceiptType, client, account, QVariant(),
                                             number * 10 + period, p.interest, 0, periodDue, periodDue);
        insertLine(database, payment, concepts.interest, p.interest, 0);
        // Links the three vouchers: the payment applies to the interest voucher as the one
        // cancelled, with the certificate as parent. The whole interest is settled without
        // surcharge or discount, which is why the interest voucher was stored with a balance of 0.
        database.exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, CBTE_PARENT_ID, SALDO, IMP_RGO, "
                      "IMP_DTO, MONTO_IMPUT, BZO_ID, ID, CTA_ID, LN_CRED_ID, USR_ID, FEC_EMISION) VALUES (?, ?, ?, ?, ?, 0, "
                      "0, ?, 1, ?, ?, ?, (SELECT MIN(USR_ID) FROM USUARIOS), ?)"_qs,
                      {payment, voucher, payment, certificate, p.interest, p.interest, client, account, line, periodDue});
    }
}

void insertDemo(Database& database)
{
    insertDefinitions(database);
    const Concepts concepts = insertLines(database);
    const QVariant first = database.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs);
    const QVariant second = database.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs);
    // Without both demo clients the definitions and lines remain in place, but no accounts or
    // certificates are created.
    if (first.isNull() || second.isNull())
        return;
    QVariant accounts[2];
    int n = 0;
    for (const auto& [client, code] : {std::pair{first, u"A000001"_qs}, std::pair{second, u"A000002"_qs}}) {
        // Accounts follow the order of the clients, so accounts[1] belongs to the second. The
        // index has already moved on when the currency is added, hence n - 1.
        accounts[n++] = database.insertReturning(
            u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, NRO_CTA, CUENTA, CTA_EST_ID, FEC_INI, DEFECTO) "
            "VALUES (1, ?, ?, ?, ?, ?, 1, '2026-01-02', 'N')"_qs,
            {client, FixedTermType, u"PF-"_qs + code, u"PF-"_qs + code, u"Plazo fijo "_qs + code}, u"CTA_ID"_qs);
        database.exec(u"INSERT INTO CTA_MDAS (CTA_ID, MDA_ID) VALUES (?, 1)"_qs, {accounts[n - 1]});
    }
    // 100,000.00 earn 100.00 a day; 50,000.00, 50.00.
    insertCertificate(database, concepts, second, accounts[1], 1, 100000, u"2026-08-04"_qs, u"2026-11-02"_qs,
                      {{"2026-09-04", 3100, true}, {"2026-10-04", 3000, false}, {"2026-11-02", 2900, false}});
    // Both periods here last 30 days at 50.00 a day. The periods of the certificate above last 31,
    // 30 and 29 days, which gives its 3,100, 3,000 and 2,900.
    insertCertificate(database, concepts, second, accounts[1], 2, 50000, u"2026-11-16"_qs, u"2027-01-15"_qs,
                      {{"2026-12-16", 1500, false}, {"2027-01-15", 1500, false}});
    // Comes last, once the certificates and the payment exist, and covers just the two definitions
    // that were attached to the book.
    for (const int definition : {Certificate, PaymentVoucher})
        PutDemoVouchersOnTheirBooks(database, definition);
}

} // namespace FixedTermDemoDetail

// Writes the three rows that CheckFixedTermCertificate compares by NRO_ORDEN: -100 the capital, 1
// the interest and 0 their sum. Percentage and tax are 0, so base and amount are equal. The caller
// must pass the same capital and interest as the certificate's lines, as the footer is not derived
// from them.
void InsertDemoCertificateFooter(Database& database, qint64 certificate, double capital, double interest)
{
    const QString footer = u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                           "VALUES (?, ?, ?, 0, ?, 0, ?)"_qs;
    database.exec(footer, {certificate, -100, u"Neto Gravado"_qs, capital, capital});
    database.exec(footer, {certificate, 1, u"Total Intereses"_qs, interest, interest});
    database.exec(footer, {certificate, 0, u"Total"_qs, capital + interest, capital + interest});
}

void AddFixedTermDemoMigrations(Migrations& migrations)
{
    // Only registers the step; the demo rows are written when the migration runs insertDemo.
    MigrationStep demo;
    demo.version = 1;
    demo.code = FixedTermDemoDetail::insertDemo;
    migrations.add(u"fixed_term_demo"_qs, {demo});
}
