/*
 * Tests how a voucher settles cheques that wait in a bank account: accepted ones are credited,
 * rejected ones move to another account. The fixture adds a cheque deposited from a cash box to
 * the demo's two, and manage() saves a voucher with its rows in one transaction, returning the
 * refusal as text. The tests then read three things that must agree: the value's state, its
 * movements and the bank's balances. They cover a save and its annulment, the refusals, and two
 * saves of one cheque at once.
 */
#include "server/treasury/BankValueManagement.h"

#include "AppServerTestSupport.h"
#include "ConcurrentOutcomes.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/treasury/AccountBalances.h"
#include "server/treasury/VoucherValueProviders.h"
#include "server/vouchers/VoucherAnnulment.h"


namespace BankValueManagementTests {

using namespace AppServerTestSupport;

// These are states of the value itself (VAL_EST_ID). Movements have their own scale in
// CTAMOV_EST_ID, where here 4 is a deposit still waiting in the bank and 0 one that has been
// processed.
constexpr int Rejected = 17;
constexpr int Deposited = 2;
constexpr int Credited = 5;

// The demo's main bank account holds two cheques deposited without a voucher
// (00733001 for 4,200 and 00733002 for 1,750, both waiting for the bank);
// a third, 00990001 for 1,000, came by a deposit from the main cash box.
class BankValueManagementTest : public StorageTest
{
protected:
    void SetUp() override
    {
        // The demo's rows must exist before the lookups, and the lookups must come before
        // voucher(), which writes m_bank and m_admin into the header.
        StorageTest::SetUp();
        MigrateCore(db());
        m_admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        m_bank = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 4 AND NRO_CTA = '1234/5'"_qs).toInt();
        m_box = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND CTA_TIPO_ID = 101"_qs).toInt();
        m_returned = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE CTA_TIPO_ID = 106"_qs).toInt();
        ASSERT_GT(m_bank, 0);
        ASSERT_GT(m_returned, 0);
        const int deposit = voucher(30, u"2026-11-26"_qs, 1000);
        // The value starts in state 2, Deposited, like the demo's cheques, so that it can be
        // accepted or rejected in the same way.
        m_deposited = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (2, 1000, 2)"_qs,
                                           {}, u"VAL_ID"_qs)
                          .toInt();
        db().exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ) VALUES (?, '00990001')"_qs, {m_deposited});
        // One deposit makes two movements of the same value: out of the cash box (direction 2) and
        // into the bank (direction 1, waiting in state 4). The first tells where the cheque came
        // from, and a rejection without a chosen box needs it.
        for (const auto& [account, direction, state] : {std::tuple{m_box, 2, 1}, std::tuple{m_bank, 1, 4}})
            db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                      "VALUES (?, ?, ?, ?, ?, '2026-11-26', 1000)"_qs,
                      {account, deposit, m_deposited, direction, state});
    }

    int cheque(const char* number)
    {
        return db().scalar(u"SELECT VAL_ID FROM VAL_CHEQUES WHERE NRO_CHQ = ?"_qs, {QString::fromLatin1(number)}).toInt();
    }

    // Inserts just the header, using the lowest voucher definition of the process. A caller inside
    // a transaction on another connection must pass that connection, so that the header belongs to
    // the same transaction as its rows.
    int voucher(int process, const QString& day, double amount, Database* database = nullptr)
    {
        return (database ? *database : db())
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, IMPORTE, USR_ID) "
                             "SELECT MIN(CBTEDEF_ID), 1, 1, ?, ?, ?, ? FROM CBTE_DEF WHERE PRC_ID = ?"_qs,
                             {m_bank, day, amount, m_admin, process}, u"CBTE_ID"_qs)
            .toInt();
    }

    // What the clerk decides about one cheque: the action and the state it should end in, which
    // must match.
    struct Row
    {
        int valId;
        int action; // 1 accept, 0 reject
        int state;
        // -1 means that no returned-cheques box was chosen; accepted rows leave it so.
        int box = -1;
    };

    // The error of saving a management voucher of the amount with the rows;
    // empty when it saved.
    QString manage(const QList<Row>& rows, double amount, Database* database = nullptr)
    {
        Database& target = database ? *database : db();
        ProviderDelta values(*VoucherValuesProvider());
        values.packet.isDelta = false;
        int item = 1;
        // Every row is sent with an amount of 1, whatever the cheque is worth. The voucher's total
        // is still checked against the real amounts, which shows that the stored values count and
        // not the figures sent.
        for (const Row& row : rows)
            values.add(0, rsUnmodified,
                       {{u"FP_VALOR_ID"_qs, item++}, {u"VAL_ID"_qs, row.valId}, {u"VAL_TIPO_ID"_qs, 2},
                        {u"CTA_ID"_qs, m_bank}, {u"ACCION_ID"_qs, row.action}, {u"VAL_EST_ID"_qs, row.state},
                        {u"CTA_CHQ_RECH_ID"_qs, row.box}, {u"IMPORTE"_qs, Currency::fromInt(1)}});
        // Cleared after the last row is added, so that the packet holds plain rows without change
        // states.
        values.packet.levels[0].rowStates.clear();
        try {
            // Header and rows share the transaction, so a refusal thrown while storing the rows
            // takes the header with it.
            target.writeTransaction([&] {
                const int managed = voucher(32, u"2026-12-05"_qs, amount, &target);
                StoreBankValueManagement(target, managed, values.packet, m_admin, u"PC-CAJA-1"_qs);
                // Kept only for saves on the fixture's connection. Concurrent saves bring their
                // own and would otherwise write this member at the same time.
                if (!database)
                    m_managed = managed;
            });
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    int valueState(int valId) { return db().scalar(u"SELECT VAL_EST_ID FROM VALORES WHERE VAL_ID = ?"_qs, {valId}).toInt(); }

    // "account:state" of the voucher's movement of the value.
    QString movementOf(int cbteId, int valId)
    {
        // For example, account 7 with a movement in state 1 gives "7:1". The pair of voucher and
        // value is expected to have one movement.
        return db()
            .scalar(u"SELECT CAST(CTA_ID AS VARCHAR(10)) || ':' || CAST(CTAMOV_EST_ID AS VARCHAR(10)) FROM CTASMOV "
                    "WHERE CBTE_ID = ? AND VAL_ID = ?"_qs,
                    {cbteId, valId})
            .toString();
    }

    // The states of the bank's movements by which the value came in.
    QString waitingStates(int valId)
    {
        // Leaves out the movement of the management voucher, which for an accepted cheque is at
        // the same account. The IS NULL test is needed because the demo's cheques came in without
        // a voucher, and in SQL NULL <> ? is not true.
        QStringList states;
        db().select(u"SELECT CTAMOV_EST_ID FROM CTASMOV WHERE VAL_ID = ? AND CTA_ID = ? AND CTAMOV_OPER_ID = 1 "
                    "AND (CBTE_ID IS NULL OR CBTE_ID <> ?) ORDER BY CTA_MOV_ID"_qs,
                    {valId, m_bank, m_managed}, [&](const QSqlQuery& row) { states.append(row.value(0).toString()); });
        return states.join(u',');
    }

    Currency balance(int day, AccountBalancePart part)
    {
        // The day is one of December 2026; the management voucher is dated the 5th, so 4 and 5
        // give the balance before and after it.
        return AccountBalance(db(), m_bank, TDateTime::encodeDate(2026, 12, day), part);
    }

    int m_admin = 0;
    int m_bank = 0;
    int m_box = 0;
    int m_returned = 0;
    int m_deposited = 0;
    // Stays 0 until a save succeeds, and then waitingStates() has no voucher to leave out.
    int m_managed = 0;
};

// Accepted, a cheque is credited on the voucher's date; rejected, it leaves
// the bank for the returned-cheques box or, without one, for the cash box it
// was deposited from. Annulled, everything waits in the bank again.
TEST_P(BankValueManagementTest, TheBankCreditsOrReturnsWhatWaitedAndAnAnnulmentUndoesIt)
{
    const int first = cheque("00733001");
    const int second = cheque("00733002");
    // Taken before the save, so that the later checks compare differences and do not depend on
    // what else the demo's account holds.
    const Currency pendingBefore = balance(4, AccountBalancePart::PendingCrediting);
    const Currency creditedBefore = balance(4, AccountBalancePart::Credited);
    // One voucher covers the three outcomes: accepted, rejected to the chosen box, and rejected
    // back to its origin. Its amount is the sum of all the cheques, rejected ones included: 4,200
    // + 1,750 + 1,000 = 6,950.
    ASSERT_EQ(manage({{first, 1, Credited}, {second, 0, Rejected, m_returned}, {m_deposited, 0, Rejected}}, 6950),
              QString());

    EXPECT_EQ(valueState(first), Credited);
    EXPECT_EQ(valueState(second), Rejected);
    EXPECT_EQ(valueState(m_deposited), Rejected);
    EXPECT_EQ(movementOf(m_managed, first), u"%1:1"_qs.arg(m_bank));
    EXPECT_EQ(movementOf(m_managed, second), u"%1:1"_qs.arg(m_returned));
    EXPECT_EQ(movementOf(m_managed, m_deposited), u"%1:1"_qs.arg(m_box));
    for (const int value : {first, second, m_deposited})
        EXPECT_EQ(waitingStates(value), u"0"_qs) << "the deposit's movement left the bank";
    // The bank's balances move on the voucher's date, not before.
    EXPECT_EQ(balance(4, AccountBalancePart::Credited), creditedBefore);
    EXPECT_EQ(balance(5, AccountBalancePart::Credited), creditedBefore + Currency::fromInt(4200));
    // All 6,950 stop waiting, but just the accepted 4,200 were credited; the other 2,750 left the
    // bank.
    EXPECT_EQ(balance(5, AccountBalancePart::PendingCrediting), pendingBefore - Currency::fromInt(6950));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_BCO_GES_VAL WHERE CBTE_ID = ? AND ACCION_ID = 0"_qs, {m_managed})
                  .toInt(),
              2);

    // The checks below make sense only after an annulment that went through, so the test stops if
    // the first element of the result is true.
    ASSERT_FALSE(AnnulVoucher(db(), m_admin, m_managed)[0].toBool());
    for (const int value : {first, second, m_deposited}) {
        EXPECT_EQ(valueState(value), Deposited);
        EXPECT_EQ(waitingStates(value), u"4"_qs);
    }
    EXPECT_EQ(balance(5, AccountBalancePart::PendingCrediting), pendingBefore);
    EXPECT_EQ(balance(5, AccountBalancePart::Credited), creditedBefore);
}

// The stored value and its movement decide: every refusal stores nothing.
TEST_P(BankValueManagementTest, AValueIsProcessedOnlyAsItWaitsAndAsTheRulesSay)
{
    const int first = cheque("00733001");
    // A value that came into the main cash box, and so has no movement waiting in the bank.
    const int inCashBox = db().scalar(u"SELECT MIN(VAL_ID) FROM CTASMOV WHERE CTA_ID = ? AND CTAMOV_OPER_ID = 1 "
                                      "AND VAL_ID <> ?"_qs,
                                      {m_box, m_deposited})
                              .toInt();
    ASSERT_GT(inCashBox, 0);
    const struct
    {
        const char* what;
        Row row;
        double amount;
        // An empty text means that any refusal will do; otherwise the message must match exactly.
        QString refusal;
    } cases[] = {
        {"accepted in a state the rules do not give", {first, 1, 3}, 4200,
         u"El cheque Nº 00733001 no puede quedar en el estado 3: aceptado pasa al estado 5."_qs},
        {"rejected in another state", {first, 0, Credited, m_returned}, 4200,
         u"El cheque Nº 00733001 no puede quedar en el estado 5: rechazado pasa al estado 17."_qs},
        {"a value that does not wait in the bank", {inCashBox, 1, 1}, 100, QString()},
        {"rejected with nowhere to go", {first, 0, Rejected}, 4200,
         u"El cheque Nº 00733001 no tiene una cuenta de origen a la que volver: elija una caja de cheques "
         "rechazados."_qs},
        {"a returned-cheques box that is not one", {first, 0, Rejected, m_box}, 4200, QString()},
        {"a total that is not the values'", {first, 1, Credited}, 4000,
         u"El importe del comprobante (4.000,00) no coincide con el total de los valores procesados (4.200,00)."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString refusal = manage({c.row}, c.amount);
        if (c.refusal.isEmpty())
            EXPECT_FALSE(refusal.isEmpty());
        else
            EXPECT_EQ(refusal, c.refusal);
        // The cases share one database, so a refusal that left something behind would also spoil
        // the next case. The first cheque is checked even when the case was about another value.
        EXPECT_EQ(valueState(first), Deposited);
        EXPECT_EQ(waitingStates(first), u"4"_qs);
    }
    // The amount 0 agrees with an empty list, so the refusal is about the missing rows and not the
    // total.
    EXPECT_EQ(manage({}, 0), u"No se ha seleccionado ningún valor para procesar"_qs);
}

// Two clerks processing one cheque at once: one saves.
TEST_P(BankValueManagementTest, TwoVouchersProcessingOneChequeAtOnceGiveOneSave)
{
    const int first = cheque("00733001");
    // Each clerk works through a connection of his own, as two transactions on one connection
    // could not compete for the cheque.
    const QStringList outcomes = ConcurrentOutcomes(2, [&] {
        Database own(dbSettings());
        return manage({{first, 1, Credited}}, 4200, &own);
    });
    EXPECT_EQ(outcomes,
              (QStringList{QString(), u"El cheque Nº 00733001 ya no espera en la cuenta del banco: otro comprobante lo "
                                      "procesó."_qs}));
    // The demo's deposit of this cheque has no voucher, so the one movement counted is that of the
    // save that won.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE VAL_ID = ? AND CBTE_ID IS NOT NULL"_qs, {first}).toInt(),
              1);
}

INSTANTIATE_TEST_SUITE_P(Backends, BankValueManagementTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace BankValueManagementTests
