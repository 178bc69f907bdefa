/*
 * Tests the numbered treasury calls of rdmMDC: permission on an account, confirming or annulling
 * cash vouchers, balances, limit totals and account lookups. The fixture logs in through rdmMain
 * and keeps the session and user ids; mdc() puts the session id in front of the arguments of each
 * call, and refusalOf() turns an exception into text. Helpers insert accounts, assignments,
 * vouchers and movements straight into the tables, so the expected figures follow from rows
 * visible in the test. SetUp must migrate the schema before it logs in, as login and cash box both
 * come from the demo data.
 */
#include "server/treasury/TreasuryCalls.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"

namespace TreasuryCallsTests {

using namespace AppServerTestSupport;

// Logged in as the demo clerk at PC-CAJA-1; the demo's cash boxes are
// assigned to both demo users at every computer.
class TreasuryCallsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        VariantArray arguments = LoginArguments(u"cajero"_qs, ClerkPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        // The login answers with an array, the session id first and the user id second.
        const Variant login = m_modules->find(u"rdmMain"_qs).call(1, context);
        m_sessionId = login[0].toString();
        m_userId = login[1].toInt();
        m_box = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = '1'"_qs).toInt();
    }

    Variant mdc(int number, VariantArray arguments)
    {
        // Tests list a call's arguments without the session id, which is added here as the first
        // one.
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDC"_qs).call(number, context);
    }

    QString refusalOf(int number, VariantArray arguments)
    {
        // The call is really carried out: when it is not refused its effect stays in the database,
        // and the result is an empty text.
        try {
            mdc(number, std::move(arguments));
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    // A cash voucher on the account waiting at its destination.
    int waitingVoucher(int CtaID)
    {
        db().exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, USR_ID, CTA_ID) "
                  "SELECT 1, 2, 1, '2026-03-02', MIN(USR_ID), ? FROM USUARIOS"_qs,
                  {CtaID});
        // Reads the new id back as the highest one, which holds as long as ids grow and nothing
        // else inserts vouchers in between.
        return db().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    // The states met in these tests are 2 for waiting, 1 for confirmed and 0 for annulled.
    int stateOf(int CbteID) { return db().scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {CbteID}).toInt(); }

    // An account of its own for a test: owner kind, type and name.
    int account(int BzoID, int CtaTipoID, const QString& name)
    {
        return db().insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA) "
                                    "VALUES (?, 1, ?, ?, 1, '2026-01-01', ?)"_qs,
                                    {BzoID, CtaTipoID, name, u"T-"_qs + name}, u"CTA_ID"_qs)
            .toInt();
    }

    // Assigned to the user at the computer named, or at every computer.
    void assign(int UsrID, int CtaID, const QString& computer = QString())
    {
        // Without a computer the name is bound as null, the comparison matches no row and PC_ID is
        // stored as null, which stands for every computer. A misspelled computer name ends the
        // same way, so it would widen the assignment instead of failing.
        db().exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, CTA_TIPO_RAIZ_ID) "
                  "VALUES ((SELECT PC_ID FROM PCS WHERE PC_NOMBRE = ?), ?, ?, 1)"_qs,
                  {computer.isEmpty() ? QVariant() : QVariant(computer), UsrID, CtaID});
    }

    // A value of the type moved into (1) or out of (2) the account.
    void move(int CtaID, int ValTipoID, int direction, int state, const QString& day, double amount)
    {
        // The amount is written twice, on the value and on its movement, so the two agree.
        const QVariant value = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, ?)"_qs,
                                                    {ValTipoID, amount}, u"VAL_ID"_qs);
        db().exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                  "VALUES (?, ?, ?, ?, ?, ?)"_qs,
                  {CtaID, value, direction, state, day, amount});
    }

    int otherUser() { return db().scalar(u"SELECT MIN(USR_ID) FROM USUARIOS WHERE USR_ID <> ?"_qs, {m_userId}).toInt(); }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    QString m_sessionId;
    int m_userId = 0;
    int m_box = 0;
};

// The question the client asks (call 2) and the confirmation of a cash
// voucher (call 8) apply one rule: each row's answer and confirmation agree.
TEST_P(TreasuryCallsTest, PermissionAndConfirmationAgreeOnEveryAccount)
{
    // The message shows the account number and then its name. account() numbers an account "T-"
    // plus its name, so Cuenta3 appears as T-Cuenta3-Cuenta3.
    const QString refused = u"No tiene permiso para operar sobre la cuenta: T-%1-%1."_qs;
    // Rows with bzoId 5 or 4 need an assignment to the session's user that covers PC-CAJA-1;
    // otherwise the answer is -1. Rows with bzoId 1 or 2 answer 0 whether or not somebody is
    // assigned, and 0 still lets the voucher be confirmed: just a negative answer refuses.
    const struct
    {
        int bzoId;
        int type;
        const char* assignment; // "mine", "mine here", "mine elsewhere", "other's" or none
        int permission;
    } cases[] = {
        {5, 101, "mine", 1},
        {5, 101, "mine here", 1},
        {5, 101, "mine elsewhere", -1},
        {5, 101, "other's", -1},
        {5, 101, "", -1},
        {5, 1, "", -1},
        {4, 201, "mine", 1},
        {4, 201, "", -1},
        {1, 301, "", 0},
        {1, 302, "other's", 0},
        {2, 401, "", 0},
    };
    EXPECT_EQ(mdc(3, {1, m_userId, u"PC"_qs}).toInt(), m_box);
    EXPECT_EQ(mdc(3, {2, m_userId, u"PC"_qs}).toInt(),
              db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE NRO_CTA = '1234/5'"_qs).toInt())
        << "the bank account the counter receipt takes deposits into";
    EXPECT_EQ(mdc(3, {3, m_userId, u"PC"_qs}).toInt(), 0);
    int row = 0;
    for (const auto& c : cases) {
        // Numbering the name by row gives each account its own number and makes the refusal text
        // point to its row.
        const QString name = u"Cuenta%1"_qs.arg(++row);
        const int cta = account(c.bzoId, c.type, name);
        // Wrapped in a QByteArray so that == compares the text; between two const char pointers it
        // would compare addresses. An empty text matches no branch and leaves the account
        // unassigned.
        const QByteArray assignment(c.assignment);
        if (assignment == "mine")
            assign(m_userId, cta);
        else if (assignment == "mine here")
            assign(m_userId, cta, u"PC-CAJA-1"_qs);
        else if (assignment == "mine elsewhere")
            assign(m_userId, cta, u"PC-ADMIN"_qs);
        else if (assignment == "other's")
            assign(otherUser(), cta);
        EXPECT_EQ(mdc(2, {cta, m_userId, u"PC-CAJA-1"_qs}).toInt(), c.permission) << row;
        const int voucher = waitingVoucher(cta);
        // Action 3 confirms the voucher, so this line both performs the confirmation and captures
        // its refusal.
        EXPECT_EQ(refusalOf(8, {voucher, 3}), c.permission < 0 ? refused.arg(name) : QString()) << row;
        // A refused voucher must still be waiting, state 2, and not be left half changed.
        EXPECT_EQ(stateOf(voucher), c.permission < 0 ? 2 : 1) << row;
    }
    EXPECT_LT(mdc(2, {999999, m_userId, u"PC-CAJA-1"_qs}).toInt(), 0) << "no such account";
    EXPECT_EQ(mdc(2, {m_box, m_userId, u"PC-CAJA-1"_qs}).toInt(), 1) << "the demo's main cash box";
    // The user passed in has to be the one logged in; naming another is refused, not answered for
    // that user.
    EXPECT_EQ(refusalOf(2, {m_box, otherUser(), u"PC"_qs}),
              u"El usuario indicado no es el de la sesión: la consulta se rechaza."_qs);
}

// A waiting cash voucher is confirmed or annulled once.
TEST_P(TreasuryCallsTest, AWaitingCashVoucherIsConfirmedOrAnnulledOnce)
{
    const int confirmed = waitingVoucher(m_box);
    mdc(8, {confirmed, 3});
    EXPECT_EQ(stateOf(confirmed), 1);
    // Action 0 annuls, but the voucher has left the waiting state, so it is refused and stays
    // confirmed.
    EXPECT_EQ(refusalOf(8, {confirmed, 0}), u"El comprobante ya no está pendiente de confirmación."_qs);
    EXPECT_EQ(stateOf(confirmed), 1);

    const int annulled = waitingVoucher(m_box);
    EXPECT_EQ(refusalOf(8, {annulled, 7}), u"La acción 7 no existe para un comprobante de caja."_qs);
    // Succeeds because the unknown action 7 left the voucher waiting.
    mdc(8, {annulled, 0});
    EXPECT_EQ(stateOf(annulled), 0);
}

// Movements up to the date add up; an annulled one never counts and those
// pending crediting are not yet available.
TEST_P(TreasuryCallsTest, BalancesComeFromTheMovementsUpToTheDate)
{
    const int cta = account(4, 201, u"Banco"_qs);
    // Call 16 tells whether the account has movements: false here, true once the rows below exist.
    EXPECT_FALSE(mdc(16, {cta}).toBool());
    move(cta, 1, 1, 1, u"2026-04-01"_qs, 1000.00);
    move(cta, 2, 1, 1, u"2026-04-02"_qs, 250.50);
    move(cta, 1, 2, 1, u"2026-04-03"_qs, 300.25);
    move(cta, 6, 1, 4, u"2026-04-03"_qs, 80.00);
    move(cta, 1, 1, 0, u"2026-04-03"_qs, 9999.99);
    move(cta, 1, 1, 1, u"2026-04-04"_qs, 1.00);
    EXPECT_TRUE(mdc(16, {cta}).toBool());

    const Variant all = Variant::null();
    // Call 6 gives the whole balance, 19 the available part and 18 the part pending crediting. Up
    // to 3 April, call 6 gives 1000 + 250.50 - 300.25 + 80 = 1030.25; without the pending 80, call
    // 19 gives 950.25. Filtering by value types 1 and 6 gives 1000 - 300.25 + 80 = 779.75. An
    // empty list filters nothing, just like null.
    const struct
    {
        int call;
        int day;
        Variant filter;
        const char* balance;
    } cases[] = {
        {6, 1, all, "1000"},
        {6, 3, all, "1030.25"},
        {19, 3, all, "950.25"},
        {18, 3, all, "80"},
        {18, 2, all, "0"},
        {6, 30, all, "1031.25"},
        {6, 3, 2, "250.50"},
        {6, 3, Variant(VariantArray{1, 6}), "779.75"},
        {6, 3, Variant(VariantArray{}), "1030.25"},
        {6, 0, all, "0"},
    };
    for (const auto& c : cases) {
        // Day 0 stands for 31 March, the day before the first movement, where the balance must be
        // 0.
        const TDateTime day = c.day ? TDateTime::encodeDate(2026, 4, c.day) : TDateTime::encodeDate(2026, 3, 31);
        VariantArray arguments{cta, day};
        // Just call 6 takes a filter by value type; 18 and 19 are called with the account and the
        // date.
        if (c.call == 6)
            arguments.append(c.filter);
        EXPECT_EQ(mdc(c.call, arguments).toCurrency(), Currency::parse(QString::fromLatin1(c.balance)))
            << c.call << " " << c.day << " " << c.filter.debugText().toStdString();
    }
    EXPECT_TRUE(refusalOf(6, {cta, TDateTime::encodeDate(2026, 4, 3), u"efectivo"_qs})
                    .endsWith(u"no es una lista de tipos de valor."_qs));
    EXPECT_EQ(refusalOf(19, {cta, Variant::null()}), u"Falta la fecha."_qs);
    // The demo's main cash box: its opening cash, a cheque, cash paid out, an
    // annulled income and the cash payment orders 0001-00003401 and 3403 hand over.
    EXPECT_EQ(mdc(6, {m_box, TDateTime::encodeDate(2026, 12, 31), all}).toCurrency(), Currency::parse(u"131501.50"));
}

// What a customer voucher holds against the account's maximum balance and
// monthly limit.
TEST_P(TreasuryCallsTest, LimitTotalsAreTheOwedBalanceAndTheMonthOnCurrentAccount)
{
    const int cta = account(1, 301, u"Socio"_qs);
    // IMPORTE and SALDO are set separately because the two totals read different columns: the owed
    // balance adds what is left to pay, the month the full amount.
    const auto voucher = [&](int definition, int state, int condition, const char* due, double amount, double balance) {
        db().exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, USR_ID, CTA_ID, "
                  "COND_VTA_ID, IMPORTE, SALDO) SELECT ?, ?, 1, '2026-05-01', ?, MIN(USR_ID), ?, ?, ?, ? FROM USUARIOS"_qs,
                  {definition, state, QString::fromLatin1(due), cta, condition, amount, balance});
    };
    voucher(1, 1, 2, "2026-05-10", 500.00, 300.00);  // invoice on account, in May
    voucher(2, 1, 1, "2026-05-20", 100.00, 100.00);  // cash debit note: owed, not on account
    voucher(1, 0, 2, "2026-05-15", 1000.00, 1000.00); // annulled
    voucher(4, 1, 1, "2026-05-12", 50.00, 50.00);    // receipt: in the member's favour
    voucher(3, 1, 2, "2026-05-12", 70.00, 70.00);    // credit note
    voucher(1, 1, 2, "2026-06-01", 200.25, 200.25); // invoice on account, in June

    // The due date picks the month, and the issue date does so when no due date is given. Vouchers
    // are placed by their own due date: all were issued on 1 May, yet the one due on 1 June counts
    // for June. May comes to 500, since the debit note is not on account and the credit note is
    // left out.
    const struct
    {
        TDateTime issued;
        TDateTime due;
        const char* month;
    } cases[] = {
        {TDateTime::encodeDate(2026, 5, 3), TDateTime::encodeDate(2026, 5, 31), "500"},
        {TDateTime::encodeDate(2026, 5, 3), TDateTime::encodeDate(2026, 6, 1), "200.25"},
        {TDateTime::encodeDate(2026, 6, 30), TDateTime(), "200.25"},
        {TDateTime::encodeDate(2026, 7, 1), TDateTime(), "0"},
    };
    for (const auto& c : cases) {
        const Variant totals = mdc(89, {cta, c.issued, c.due, 1});
        // Stops the test if the pair is incomplete, before its elements are read.
        ASSERT_EQ(totals.count(), 2);
        // 300 + 100 + 200.25: the open balances of both invoices and the debit note. The annulled
        // invoice, the receipt and the credit note are left out, not subtracted, and the dates
        // asked for make no difference.
        EXPECT_EQ(totals[0].toCurrency(), Currency::parse(u"600.25")) << c.month;
        EXPECT_EQ(totals[1].toCurrency(), Currency::parse(QString::fromLatin1(c.month))) << c.month;
    }
}

// Lookups that find nothing answer with a value instead of an exception: -1 for an owner without a
// person, 0 for an account that belongs to no client, and an empty text for an unknown account
// type.
TEST_P(TreasuryCallsTest, AccountCountsOwnersAndTypeNames)
{
    const int client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    // Expected values are read from the tables, so the test still holds if the demo client gains
    // or loses accounts.
    const int accounts =
        db().scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client}).toInt();
    EXPECT_EQ(mdc(15, {1, client}).toInt(), accounts);
    EXPECT_TRUE(mdc(16, {m_box}).toBool());
    EXPECT_EQ(mdc(78, {1, client}).toInt(),
              db().scalar(u"SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {client}).toInt());
    EXPECT_EQ(mdc(78, {5, 1}).toInt(), -1);
    const int member = db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client}).toInt();
    EXPECT_EQ(mdc(35, {member}).toInt(), client);
    EXPECT_EQ(mdc(35, {m_box}).toInt(), 0);
    EXPECT_EQ(mdc(91, {302}).toString(), u"Caja de ahorro"_qs);
    EXPECT_EQ(mdc(91, {999}).toString(), QString());
}

// Runs each test above once for every backend that TestBackends() returns.
INSTANTIATE_TEST_SUITE_P(Backends, TreasuryCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace TreasuryCallsTests
