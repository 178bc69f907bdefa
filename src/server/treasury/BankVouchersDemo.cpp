/*
 * Prepares the database for bank vouchers and fills it with demo data. One migration module adds
 * the bank columns, the reconciliation table and a trigger that defaults bank dates; the other
 * inserts accounts, voucher definitions, value rules, two waiting cheques and a provisional
 * reconciliation, then adjusts those rows in later versions. The second writes FEC_CD and the
 * reconciliation table, so it needs the first to have run. Its steps find each other's rows by
 * account number or process, not by passed keys, and skip their work when a row they need is
 * absent.
 */
#include "server/treasury/BankVouchersDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/CoreSchema.h"
#include "server/SqlDialect.h"
#include "server/core/BzoPropsSchema.h"
#include "server/treasury/ReconciliationRules.h"
#include "server/treasury/TreasuryDemoRows.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace BankVouchersDemoDetail {

// The BZO_ID of banks, in accounts and in voucher definitions; BankVoucherListProvider filters on
// the same number.
constexpr int BankObject = 4;
constexpr int NonFiscalType = 14;
// The LIST_KIND under which PRC_CONFIG_IDS holds the account types a process offers.
constexpr int AccountTypeList = 11;
constexpr int CashBoxType = 101;
constexpr int CurrentAccountType = 201;
constexpr int SavingsAccountType = 202;
// Movement directions as CTAMOV_OPER_ID stores them, seen from the account: in adds to it, out
// takes from it.
constexpr int In = 1;
constexpr int Out = 2;
// Value types and states.
constexpr int Cash = 1;
constexpr int ReceivedCheque = 2;
constexpr int OwnCheque = 3;
constexpr int InPortfolio = 1;
constexpr int Deposited = 2;
constexpr int Credited = 5;
// A movement state, unlike its neighbours, which are value states: it goes into CTAMOV_EST_ID, not
// VAL_EST_ID.
constexpr int PendingCrediting = 4;
constexpr int Issued = 6;
// The definition the cheque-books browser lets annul an issued cheque of.
constexpr int OwnChequeIssueDefinition = 43;
// The definition the reconciliation browser lists.
constexpr int ReconciliationDefinition = 54;
// Concept articles of bank statements and opening balances.
constexpr int BankConceptGroup = 5;

// Table and column names are put into the text and must be fixed names from this code; the values
// are bound. The key is bound twice, for the new row and for the existence test, and an existing
// row keeps its text.
void insertIfMissing(Database& database, const QString& table, const QString& key, int id, const QString& column,
                     const QString& text)
{
    database.exec(u"INSERT INTO %1 (%2, %3) SELECT ?, ? WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = ?)"_qs.arg(
                      table, key, column),
                  {id, text, id});
}

// Value state 17 is the one a bank's rejection gives, and voucher state 11 the one the demo
// reconciliation is stored in.
void insertStates(Database& database)
{
    insertIfMissing(database, u"VAL_ESTADOS"_qs, u"VAL_EST_ID"_qs, 6, u"VAL_ESTADO"_qs, u"Emitido"_qs);
    insertIfMissing(database, u"VAL_ESTADOS"_qs, u"VAL_EST_ID"_qs, 17, u"VAL_ESTADO"_qs, u"Rechazado por el banco"_qs);
    insertIfMissing(database, u"CBTE_ESTADOS"_qs, u"CBTE_EST_ID"_qs, 11, u"CBTE_ESTADO"_qs, u"Conciliación provisoria"_qs);
    insertIfMissing(database, u"CBTE_ESTADOS"_qs, u"CBTE_EST_ID"_qs, 12, u"CBTE_ESTADO"_qs, u"Conciliación definitiva"_qs);
}

// Returns the new account's key, or null when the bank has no such branch, in which case nothing
// is inserted.
QVariant insertAccount(Database& database, const QString& branch, int type, const QString& name, const QString& number,
                       const QString& start)
{
    // MIN picks one bank row if the branch is repeated and gives null if there is none, which is
    // what the next test relies on.
    const QVariant bank = database.scalar(u"SELECT MIN(BCO_ID) FROM BANCOS WHERE COD_BCO = '011' AND NRO_SUC = ?"_qs,
                                          {branch});
    if (bank.isNull())
        return QVariant();
    const QVariant account = database.insertReturning(
        u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
        "VALUES (?, ?, ?, ?, 1, ?, ?, 'N')"_qs,
        {BankObject, bank, type, name, start, number}, u"CTA_ID"_qs);
    database.exec(u"INSERT INTO CTA_MDAS (CTA_ID, MDA_ID) VALUES (?, 1)"_qs, {account});
    return account;
}

// Two accounts at the company's bank, each with a cheque book, the second
// one's of deferred cheques, worked by the administrator at every computer;
// the cashier works the first, where the counter receipt takes deposits.
void insertAccounts(Database& database)
{
    const QVariant main = insertAccount(database, u"0001"_qs, CurrentAccountType,
                                        u"Banco Nación Cta. Cte. 1234/5"_qs, u"1234/5"_qs, u"2024-01-10"_qs);
    const QVariant second = insertAccount(database, u"0213"_qs, CurrentAccountType, u"Banco Nación Córdoba Cta. Cte. 9876/1"_qs, u"9876/1"_qs,
                  u"2020-01-01"_qs);
    // Cheque books and permissions are written only when both accounts exist.
    if (main.isNull() || second.isNull())
        return;
    // The next number to use, NRO_CHQ_PROX, starts at 0 in both books.
    const QString book = u"INSERT INTO CHEQUERAS (CTA_ID, NRO_CHEQUERA, NRO_CHQ_INI, NRO_CHQ_FIN, NRO_CHQ_PROX, CHQ_DIF) "
                         "VALUES (?, ?, ?, ?, 0, ?)"_qs;
    // The ranges include both ends: the first book has 10050 - 10001 + 1 = 50 cheques, the second
    // 25.
    database.exec(book, {main, 1, 10001, 10050, u"N"_qs});
    database.exec(book, {second, 2, 20001, 20025, u"S"_qs});
    // A null PC_ID makes the assignment hold at any computer. The user's key comes from a select,
    // so a missing user simply gets no row.
    for (const QVariant& account : {main, second})
        database.exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
                      "SELECT NULL, USR_ID, ?, 'N', 2 FROM USUARIOS WHERE USR_NAME = 'admin'"_qs,
                      {account});
    database.exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
                  "SELECT NULL, USR_ID, ?, 'N', 2 FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs,
                  {main});
}

void insertProperty(Database& database, int definition, const QString& name, const QString& value)
{
    InsertDefinitionProperty(database, definition, name, value);
}

void insertRule(Database& database, int process, int valueType, int initialState, int finalState, int accountType,
                int direction)
{
    InsertValueRule(database, process, valueType, initialState, finalState, accountType, direction);
}

QVariant insertConcept(Database& database, const QString& code, const QString& name, int group)
{
    return InsertConceptArticle(database, code, name, group);
}

// The table in insertVouchers fills these fields by position, so a new field belongs at the end,
// with a default.
struct BankVoucher
{
    int process;
    const char16_t* name;
    int direction; // 0: none
    // Null when the process needs no concept article of its own.
    const char16_t* conceptName;
    // The own cheques' issue is numbered by its book and cheque, not by a voucher book.
    bool fromBook = true;
    // The definition the program knows by number; 0: the next free one.
    int definition = 0;
};

// A definition of the bank vouchers, numbered by the banks' book; the
// account picker offers bank accounts.
int insertDefinition(Database& database, const BankVoucher& voucher, const QVariant& book)
{
    const QString name = QString::fromUtf16(voucher.name);
    // The process may already exist, and is then left with the name it has.
    if (database.scalar(u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = ?"_qs, {voucher.process}).toInt() == 0)
        database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, ?)"_qs,
                      {voucher.process, name, BankObject});
    // A wanted number already in use is not overwritten; the definition then takes the next free
    // one, like those that ask for none.
    const bool taken = voucher.definition > 0
                       && database.scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {voucher.definition})
                                  .toInt()
                              > 0;
    // Only numbers below 100 are looked at: with 60 as the highest among them the new one is 61,
    // whatever exists from 100 up. An empty table gives 1.
    const int definition =
        voucher.definition > 0 && !taken
            ? voucher.definition
            : database.scalar(u"SELECT COALESCE(MAX(CBTEDEF_ID), 0) + 1 FROM CBTE_DEF WHERE CBTEDEF_ID < 100"_qs).toInt();
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, ?, ?, 1, ?, ?)"_qs,
                  {definition, BankObject, NonFiscalType, name, voucher.process});
    // Direction 0 leaves the property out altogether instead of storing a zero.
    if (voucher.direction > 0)
        insertProperty(database, definition, u"CTAMOV_OPER_ID"_qs, QString::number(voucher.direction));
    insertProperty(database, definition, u"COND_VTA_ID"_qs, u"1"_qs);
    if (voucher.fromBook) {
        insertProperty(database, definition, u"USA_TALONARIO"_qs, u"S"_qs);
        database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
        // The cross join pairs each computer with each user: 3 computers and 4 users give 12 rows,
        // all with this book as the default.
        database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, "
                      "?, ?, 'S' FROM PCS p, USUARIOS u"_qs,
                      {book, definition});
    } else {
        insertProperty(database, definition, u"USA_TALONARIO"_qs, u"N"_qs);
    }
    // Both bank account types are offered, although the demo accounts are current accounts only.
    for (const int type : {CurrentAccountType, SavingsAccountType})
        database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                      {voucher.process, AccountTypeList, type});
    if (voucher.conceptName) {
        // The article's code is built from the process number, so process 30 gets BCO30.
        const QVariant article = insertConcept(database, u"BCO%1"_qs.arg(voucher.process),
                                               QString::fromUtf16(voucher.conceptName), BankConceptGroup);
        database.exec(u"INSERT INTO PRC_CPTOS (PRC_ID, ART_ID) VALUES (?, ?)"_qs, {voucher.process, article});
    }
    return definition;
}

void insertVouchers(Database& database)
{
    // One book is shared by the definitions that number from a book, so their vouchers draw on a
    // single sequence.
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES ('Bancos X - Punto de venta 20', 20, 'X', ?, 'S', 1, 0, 2, 1)"_qs,
        {NonFiscalType}, u"TAL_ID"_qs);
    // The order affects the numbers. If 20 is the highest in use below 100, the first three get 21
    // to 23, the cheque issue its 43, the next three 44 to 46, the reconciliation its 54 and the
    // last one 55.
    const BankVoucher vouchers[] = {
        {30, u"Depósito bancario", In, u"Depósito bancario"},
        {31, u"Extracción bancaria", Out, u"Extracción bancaria"},
        {68, u"Saldo inicial de cuenta banco", In, nullptr},
        {47, u"Emisión de cheque propio", Out, nullptr, false, OwnChequeIssueDefinition},
        {10, u"Cobro de cheque propio", Out, nullptr},
        {33, u"Resumen de cuenta bancaria", Out, nullptr},
        {32, u"Gestión de valores bancarios", 0, u"Gestión de valores bancarios"},
        {62, u"Conciliación bancaria", 0, nullptr, true, ReconciliationDefinition},
        {85, u"Liquidación de cupones", In, u"Liquidación de cupones de tarjeta"},
    };
    for (const BankVoucher& voucher : vouchers)
        insertDefinition(database, voucher, book);
    // A deposit takes cash and cheques in portfolio out of the cash box; an
    // extraction brings cash into it.
    insertRule(database, 30, Cash, 0, 1, CashBoxType, Out);
    // Only a cheque in portfolio can be deposited, and depositing it moves it from state 1 to
    // state 2, the state from which the value-management rule later credits it.
    insertRule(database, 30, ReceivedCheque, InPortfolio, Deposited, CashBoxType, Out);
    insertRule(database, 31, Cash, 0, 1, CashBoxType, In);
    // An own cheque leaves the bank account issued; cashed, it is paid at once.
    insertRule(database, 47, OwnCheque, 0, Issued, CurrentAccountType, Out);
    // Writes only the exit from the bank; cashingIntoTheCashBox adds the matching entry into the
    // cash box.
    insertRule(database, 10, OwnCheque, 0, Credited, CurrentAccountType, Out);
    // These concepts are general ones: they get an article but no row in PRC_CPTOS, so they are
    // tied to no process.
    for (const auto& [code, name] : {std::pair{u"SALDOINI", u"Saldo inicial"}, std::pair{u"COMBCO", u"Comisión bancaria"},
                                     std::pair{u"IMPDEBCRED", u"Impuesto a los débitos y créditos"},
                                     std::pair{u"INTBCO", u"Intereses acreditados"}})
        insertConcept(database, QString::fromUtf16(code), QString::fromUtf16(name), BankConceptGroup);
}

// Writes the three rows a received cheque needs: the value, its cheque data and its entry into the
// account. The value comes first because the other two carry its key.
QVariant insertReceivedCheque(Database& database, const QVariant& account, int state, int movementState,
                              const QString& number, const QString& day, const QString& due, double amount)
{
    const QVariant value = database.insertReturning(
        u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (?, ?, ?)"_qs,
        {ReceivedCheque, amount, state}, u"VAL_ID"_qs);
    // An aggregate without GROUP BY returns one row even from an empty table, so the cheque data
    // is always attempted, with a null bank if there is none.
    database.exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_ID, BCO_NRO_SUC, BCO_NRO_CTA, CP, FEC_EMISION, FEC_CD, "
                  "CHQ_3ROS) SELECT ?, ?, MIN(BCO_ID), '001', '0012345', '5000', ?, ?, 'S' FROM BANCOS"_qs,
                  {value, number, day, due});
    // The due day is given as the bank date, so the default of the movement's own date does not
    // apply. No voucher is named, so ValueEntryVoucherProvider returns no row for these cheques
    // unless a later entry has one.
    database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, FEC_CD, IMPORTE, NOTA) "
                  "VALUES (?, ?, 1, ?, ?, ?, ?, 'Cheque de tercero')"_qs,
                  {account, value, movementState, day, due, amount});
    return value;
}

// Two received cheques were deposited in the main bank account and wait for
// the bank.
void insertReceivedCheques(Database& database)
{
    // The account is found by its number; it is null when insertAccounts found no branch, and then
    // no cheque is written.
    const QVariant bank = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 4 AND NRO_CTA = '1234/5'"_qs);
    if (bank.isNull())
        return;
    // An entry in the pending state with no later exit is what waitingMovement looks for, so both
    // cheques can be settled by a value-management voucher, for 4200 + 1750 = 5950 together.
    insertReceivedCheque(database, bank, Deposited, PendingCrediting, u"00733001"_qs, u"2026-11-25"_qs,
                         u"2026-11-28"_qs, 4200);
    insertReceivedCheque(database, bank, Deposited, PendingCrediting, u"00733002"_qs, u"2026-11-25"_qs,
                         u"2026-11-29"_qs, 1750);
}

// November of the main bank account reconciled provisionally: a cash
// deposit the statement showed; the cheques still pending stay out.
void insertProvisionalReconciliation(Database& database)
{
    // Needs both the account and the definition of process 62, so it has to run after
    // insertAccounts and insertVouchers.
    const QVariant bank = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 4 AND NRO_CTA = '1234/5'"_qs);
    const QVariant definition = database.scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 62"_qs);
    if (bank.isNull() || definition.isNull())
        return;
    // Cash is stored as a value too, here without a state.
    const QVariant value = database.insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, 50000)"_qs,
                                                    {Cash}, u"VAL_ID"_qs);
    // The movement's date and bank date are equal, and both fall within the reconciled month.
    const QVariant movement = database.insertReturning(
        u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, FEC_CD, IMPORTE, NOTA) "
        "VALUES (?, ?, 1, 5, '2026-11-10', '2026-11-10', 50000, 'Depósito de efectivo')"_qs,
        {bank, value}, u"CTA_MOV_ID"_qs);
    // The bank and account are copied from the account's own row so that they agree. The voucher
    // is issued on 1 December for the period from 1 to 30 November, and its documented amount
    // equals the 50000 of the one movement.
    const QVariant voucher = database.insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, IMPORTE, "
        "IMP_SOLICITADO, IMP_DOCUMENTADO, USR_ID) SELECT ?, 11, ID, CTA_ID, '2026-12-01', '2026-11-01', '2026-11-30', "
        "50000, 0, 50000, (SELECT MIN(USR_ID) FROM USUARIOS) FROM CUENTAS WHERE CTA_ID = ?"_qs,
        {definition, bank}, u"CBTE_ID"_qs);
    // Ties the movement to the reconciliation; the two pending cheques get no row here.
    database.exec(u"INSERT INTO CBTE_BCO_CONCIL (CBTE_ID, CTA_MOV_ID, FEC_CD, FEC_MOV_CONCIL, CTAMOV_EST_ID) "
                  "VALUES (?, ?, '2026-11-10', '2026-11-10', 1)"_qs,
                  {voucher, movement});
}

// A movement's bank date starts as its own date, whoever writes the movement;
// a reconciliation may move it later.
void defaultBankDates(Database& database)
{
    // A PostgreSQL trigger can change the new row before it is stored. The other dialect's trigger
    // cannot assign to NEW, so it updates the row just after the insert.
    if (database.dialect().isPostgres()) {
        database.exec(u"CREATE OR REPLACE FUNCTION CTASMOV_FEC_CD() RETURNS trigger AS $$ BEGIN "
                      "IF NEW.FEC_CD IS NULL THEN NEW.FEC_CD = NEW.FEC_MOV; END IF; RETURN NEW; END $$ "
                      "LANGUAGE plpgsql"_qs);
        database.exec(u"CREATE TRIGGER CTASMOV_FEC_CD BEFORE INSERT ON CTASMOV FOR EACH ROW "
                      "EXECUTE FUNCTION CTASMOV_FEC_CD()"_qs);
    } else {
        database.exec(u"CREATE TRIGGER CTASMOV_FEC_CD AFTER INSERT ON CTASMOV FOR EACH ROW WHEN NEW.FEC_CD IS NULL "
                      "BEGIN UPDATE CTASMOV SET FEC_CD = NEW.FEC_MOV WHERE CTA_MOV_ID = NEW.CTA_MOV_ID; END"_qs);
    }
    // The triggers act on inserts alone, so movements already stored are filled once here.
    database.exec(u"UPDATE CTASMOV SET FEC_CD = FEC_MOV WHERE FEC_CD IS NULL"_qs);
}

// The deposit took its rule for cheques in portfolio from two demos, so a
// cheque was marked "Depositado" twice: a process keeps one of two rules
// alike in every figure, the first, and the copy goes.
void dropRepeatedValueRules(Database& database)
{
    // Looks for rules assigned to the same process and section that agree in type, states, account
    // types and direction, and keeps the one with the lowest key. If rules 5, 8 and 12 are alike,
    // 8 and 12 are dropped.
    constexpr int ValuesSection = 3;
    // Collected first and deleted afterwards, so that the deletions cannot alter the query that
    // finds the copies.
    QList<std::pair<qint64, QVariant>> repeated;
    // In SQL null never equals null, so COALESCE to -1 is what lets two rules with the same empty
    // field count as alike.
    database.select(u"SELECT s.PRCSECDEF_ID, s.ID FROM PRCSECDEF s JOIN VAL_EST_EVOL b ON b.VALESTEVOL_ID = s.ID "
                    "WHERE s.PRCSEC_ID = ? AND EXISTS (SELECT 1 FROM PRCSECDEF e JOIN VAL_EST_EVOL a "
                    "ON a.VALESTEVOL_ID = e.ID WHERE e.PRC_ID = s.PRC_ID AND e.PRCSEC_ID = s.PRCSEC_ID "
                    "AND a.VALESTEVOL_ID < b.VALESTEVOL_ID AND a.VAL_TIPO_ID = b.VAL_TIPO_ID "
                    "AND COALESCE(a.VALEST_INI_ID, -1) = COALESCE(b.VALEST_INI_ID, -1) "
                    "AND COALESCE(a.VALEST_FIN_ID, -1) = COALESCE(b.VALEST_FIN_ID, -1) "
                    "AND COALESCE(a.CTA_TIPO_ID, -1) = COALESCE(b.CTA_TIPO_ID, -1) "
                    "AND a.CTAMOV_OPER_ID = b.CTAMOV_OPER_ID "
                    "AND COALESCE(a.CTAMOV_EST_ID, -1) = COALESCE(b.CTAMOV_EST_ID, -1) "
                    "AND COALESCE(a.CTA_TIPO_VIRTUAL_ID, -1) = COALESCE(b.CTA_TIPO_VIRTUAL_ID, -1)) "
                    "ORDER BY s.PRCSECDEF_ID"_qs,
                    {ValuesSection}, [&](const QSqlQuery& row) {
                        repeated.append({row.value(0).toLongLong(), row.value(1)});
                    });
    for (const auto& [assignment, rule] : repeated) {
        // The assignment goes first; otherwise the next statement would still find it and keep the
        // rule.
        database.exec(u"DELETE FROM PRCSECDEF WHERE PRCSECDEF_ID = ?"_qs, {assignment});
        // The rule itself is deleted only when no other assignment of this section, from whatever
        // process, still refers to it.
        database.exec(u"DELETE FROM VAL_EST_EVOL WHERE VALESTEVOL_ID = ? AND NOT EXISTS "
                      "(SELECT 1 FROM PRCSECDEF s WHERE s.PRCSEC_ID = ? AND s.ID = ?)"_qs,
                      {rule, ValuesSection, rule});
    }
}

// Cashing an own cheque brings its money into the cash box the clerk names,
// besides taking it out of the bank; databases whose cashing still has the
// bank's rule alone get the cash box's.
void cashingIntoTheCashBox(Database& database)
{
    constexpr int CashingProcess = 10;
    constexpr int ValuesSection = 3;
    // One text serves both counts; only the direction bound last changes.
    const QString rules = u"SELECT COUNT(*) FROM PRCSECDEF s JOIN VAL_EST_EVOL r ON r.VALESTEVOL_ID = s.ID "
                          "WHERE s.PRC_ID = ? AND s.PRCSEC_ID = ? AND r.VAL_TIPO_ID = ? AND r.CTAMOV_OPER_ID = ?"_qs;
    // Acts on exactly one exit and no entry, the situation insertVouchers leaves. With an entry
    // already there, or with several exits, the rules stay as they are, so a repeated run adds
    // nothing.
    if (database.scalar(rules, {CashingProcess, ValuesSection, OwnCheque, Out}).toInt() == 1
        && database.scalar(rules, {CashingProcess, ValuesSection, OwnCheque, In}).toInt() == 0)
        insertRule(database, CashingProcess, OwnCheque, 0, Credited, CashBoxType, In);
}

// The supervisor annuls the unused cheques of the books, which saves an
// annulled issue voucher on their bank account: he works the accounts too.
void supervisorWorksTheBankAccounts(Database& database)
{
    // The accounts are picked by bank object and number, and those the supervisor already works
    // are skipped, so no assignment is doubled.
    database.exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
                  "SELECT NULL, u.USR_ID, c.CTA_ID, 'N', 2 FROM USUARIOS u JOIN CUENTAS c ON c.BZO_ID = ? "
                  "AND c.NRO_CTA IN ('1234/5', '9876/1') WHERE u.USR_NAME = ? AND NOT EXISTS "
                  "(SELECT 1 FROM PC_USR_CTA a WHERE a.USR_ID = u.USR_ID AND a.CTA_ID = c.CTA_ID)"_qs,
                  {BankObject, QString::fromUtf16(DemoSupervisorUser)});
}

} // namespace BankVouchersDemoDetail

// defaultBankDates reads and writes FEC_CD, one of the columns this same step adds, so the column
// and the code must stay together.
void AddBankColumnsMigrations(Migrations& migrations)
{
    using namespace BankVouchersDemoDetail;
    MigrationStep step;
    step.version = 1;
    step.addedColumns = {{&Tables::CbteDet(), u"CTAMOV_OPER_ID"_qs},
                         {&Tables::CbteDet(), u"FECHA"_qs},
                         {&Tables::CtasMov(), u"FEC_CD"_qs},
                         {&Tables::CtasMov(), u"CBTEDET_ID"_qs}};
    step.tables = {&Tables::CbteBcoConcil()};
    step.code = defaultBankDates;
    migrations.add(u"bank_columns"_qs, {step});
}

// Registers the demo rows as version 1 and three later adjustments of what that version wrote.
void AddBankVouchersMigrations(Migrations& migrations)
{
    using namespace BankVouchersDemoDetail;
    MigrationStep step;
    step.version = 1;
    // The order matters: the cheques and the reconciliation look up the main account by number,
    // and the reconciliation also needs the definition insertVouchers creates. Run earlier, they
    // would find nothing and return without an error.
    step.code = [](Database& database) {
        insertStates(database);
        insertAccounts(database);
        insertVouchers(database);
        insertReceivedCheques(database);
        insertProvisionalReconciliation(database);
    };
    // Version 3 completes the cashing rules of version 1, and version 4 selects the accounts it
    // created, so both depend on its rows.
    migrations.add(u"bank_vouchers"_qs, {step, MigrationStep(2, {}, dropRepeatedValueRules),
                                         MigrationStep(3, {}, cashingIntoTheCashBox),
                                         MigrationStep(4, {}, supervisorWorksTheBankAccounts)});
}
