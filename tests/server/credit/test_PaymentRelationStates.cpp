/*
 * Checks how saving a relation between two vouchers moves the state of the related one, and how
 * annulling, rejecting and approving calls treat vouchers already related. The fixture inserts
 * vouchers straight into the tables in a chosen state, then drives either the relation provider's
 * hook or a server function, and reads the state back from CBTES. The states met here are 0
 * annulled, 5 in force, 6 paid, 7 waiting for approval, 8 approved, 9 rejected and 10 waiting for
 * the cashier. In CBTE_CBTE the voucher that approves, pays or derives from another is CBTE_ID,
 * and the one it acts on is CBTE_REL_ID.
 */
#include "server/credit/PaymentRelationStates.h"

#include "ClerkSessionTest.h"
#include "ConcurrentOutcomes.h"
#include "LockWaits.h"
#include "ProviderTestSupport.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/ProviderEngine.h"
#include "server/credit/PaymentOrderOwes.h"
#include "server/vouchers/VoucherAnnulment.h"

#include <QThread>

namespace PaymentRelationStatesTests {

using namespace AppServerTestSupport;

// Values for CBTEDEF_ID. The tests pass the same relation fields to one hook and expect different
// rules according to the definition of the saving voucher: an approval, an order or a cashier's
// payment.
constexpr int OrderDefinition = 9001;
constexpr int ApprovalDefinition = 9002;
constexpr int CashierDefinition = 9003;
// Loans, their instalments and plain aids are all inserted under this definition; what sets an
// instalment apart in these tests is its relation of class 2 to the loan.
constexpr int AidDefinition = 33;

class PaymentRelationStatesTest : public ClerkSessionTest
{
protected:
    // The base set-up runs first because the lookups need its database. Ids are looked up by code
    // or name, so the tests depend on those three rows being in the seed data and not on their
    // numbers.
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        m_member = db().scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs).toInt();
        m_admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        m_clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
    }

    // Inserts the header alone, with no lines and a SALDO of 0, and returns the new CBTE_ID. A
    // type of 0 is stored as NULL in CBTETIPO_ID. No provider rule runs, so a test can start from
    // whatever state it needs.
    int voucher(Database& database, int definition, int state, int entity, const char* amount = "1000",
                int type = 0)
    {
        return database
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, "
                             "USR_ID) VALUES (?, ?, ?, ?, '2026-12-01', ?, 0, ?)"_qs,
                             {definition, type > 0 ? QVariant(type) : QVariant(), state, entity,
                              QString::fromLatin1(amount), m_admin},
                             u"CBTE_ID"_qs)
            .toInt();
    }
    int voucher(int definition, int state, int entity, const char* amount = "1000", int type = 0)
    {
        return voucher(db(), definition, state, entity, amount, type);
    }

    // An order waiting for the cashier with what its line of that article
    // class still owes.
    int order(const char* owes, int articleClass = 1)
    {
        const int id = voucher(OrderDefinition, 10, m_member, "1000", 7);
        db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, IMPORTE, SALDO, "
                  "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, 1000, 1000, ?, ? FROM ARTICULOS WHERE "
                  "ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
                  {id, QString::fromLatin1(owes), articleClass});
        return id;
    }

    int stateOf(int cbteId)
    {
        return db().scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toInt();
    }

    // A relation row the saving voucher carries, run through the rule the
    // voucher provider gives its relations; empty when it stood.
    QString relate(Database& database, int saving, int related, int wanted, int userId)
    {
        // The relation rule belongs to a detail of the voucher provider, so it is found through
        // its parent by field name.
        const ProviderDecl& voucher = m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs);
        const ProviderDecl* relations = nullptr;
        for (const ProviderDetail& detail : voucher.details)
            if (detail.fieldName == u"qrCbteCbte")
                relations = detail.provider.get();
        ApplyRequest request{userId, Variant(), u"PC-CAJA-1"_qs};
        ApplyRow row{ApplyKind::Insert, *relations, database,
                     {{u"CBTE_ID"_qs, saving}, {u"CBTE_REL_ID"_qs, related}, {u"CBTEREL_CLASIF_ID"_qs, 3},
                      {u"CBTE_EST_ID"_qs, wanted}},
                     {}, request, {}, {}};
        // The catch sits outside the transaction, so a refusal leaves writeTransaction as an
        // exception before it becomes text. The tests then read the state back to see that nothing
        // was kept.
        try {
            database.writeTransaction([&] { relations->beforeUpdateRecord(row); });
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }
    // A user id of 0 stands for the administrator, so only tests about permissions need to name a
    // user.
    QString relate(int saving, int related, int wanted, int userId = 0)
    {
        return relate(db(), saving, related, wanted, userId ? userId : m_admin);
    }

    int m_member = 0;
    int m_admin = 0;
    int m_clerk = 0;
};

// An approval decides only on what waits for it, approving (8 or 5) or
// rejecting (9); a clerk away from the approval desk decides nothing.
TEST_P(PaymentRelationStatesTest, AnApprovalDecidesOnlyOnPendingVouchers)
{
    // One approval voucher serves all the cases, while each case gets an aid of its own, so no
    // decision affects the next one.
    const int approval = voucher(ApprovalDefinition, 1, 1);
    const struct
    {
        const char* what;
        int stored;
        int wanted;
        int userIsClerk;
        bool stands;
        // A case that stands ends in the wanted state, one refused in the stored one: 7 asked to
        // become 8 ends at 8, but 8 asked to become 9 stays at 8.
        int after;
    } cases[] = {
        {"approved", 7, 8, 0, true, 8},
        {"in force", 7, 5, 0, true, 5},
        {"rejected", 7, 9, 0, true, 9},
        {"already approved", 8, 9, 0, false, 8},
        {"annulled", 0, 8, 0, false, 0},
        {"to a state approval never gives", 7, 6, 0, false, 7},
        {"by a clerk without the desk", 7, 8, 1, false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int aid = voucher(AidDefinition, c.stored, m_member);
        const QString refusal = relate(approval, aid, c.wanted, c.userIsClerk ? m_clerk : m_admin);
        EXPECT_EQ(refusal.isEmpty(), c.stands) << refusal.toStdString();
        EXPECT_EQ(stateOf(aid), c.after);
    }
    // The table only tells whether a case was refused. This pins the text as well, and shows that
    // rejecting needs the desk just as approving does.
    const int aid = voucher(AidDefinition, 7, m_member);
    EXPECT_EQ(relate(approval, aid, 9, m_clerk), u"El usuario cajero no tiene permiso para modificar estos datos."_qs);
}

// A payment order pays its client's approved aids, which take the order's
// own state, or 5 when it pays nothing.
TEST_P(PaymentRelationStatesTest, AnOrderPaysItsClientsApprovedAids)
{
    // These orders have no lines, so what differs between them is the header amount. With 68500
    // the aid may take the order's state 10 but not 5; with 0 it may take 5.
    const int order = voucher(OrderDefinition, 10, m_member, "68500", 7);
    const int emptyOrder = voucher(OrderDefinition, 10, m_member, "0", 7);
    // Needs a second client in the seed data, since without one the query gives NULL and the id
    // becomes 0.
    const int other = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_ID <> ?"_qs, {m_member}).toInt();
    const struct
    {
        const char* what;
        int order;
        int entity;
        int stored;
        int wanted;
        bool stands;
    } cases[] = {
        {"approved, the order's state", order, m_member, 8, 10, true},
        {"approved, in force by an order of 0", emptyOrder, m_member, 8, 5, true},
        {"in force by an order that pays", order, m_member, 8, 5, false},
        {"still pending approval", order, m_member, 7, 10, false},
        {"another client's", order, other, 8, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int aid = voucher(AidDefinition, c.stored, c.entity);
        const QString refusal = relate(c.order, aid, c.wanted);
        EXPECT_EQ(refusal.isEmpty(), c.stands) << refusal.toStdString();
        // A refused aid must be left in the state it was stored in, not merely reported as
        // refused.
        EXPECT_EQ(stateOf(aid), c.stands ? c.wanted : c.stored);
    }
}

// The cashier pays an order waiting for payment and its aids follow it;
// an order paid already is refused.
TEST_P(PaymentRelationStatesTest, TheCashierPaysAnOrderOnce)
{
    const int aid = voucher(AidDefinition, 10, m_member);
    // The local variable hides the fixture's method of the same name even inside its own
    // initialiser, hence the explicit this.
    const int order = this->order("1000");
    // The order must already be related to the aid before the cashier pays, because that stored
    // row is what ties the aid to a paid order. The loose aid below has no such row and is
    // refused.
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 3)"_qs, {order, aid});
    const int first = voucher(CashierDefinition, 1, 1);
    EXPECT_EQ(relate(first, order, 6), QString());
    EXPECT_EQ(relate(first, aid, 5), QString());
    EXPECT_EQ(stateOf(order), 6);
    EXPECT_EQ(stateOf(aid), 5);
    // A second payment voucher is used so that the refusal comes from the order being at 6 and not
    // from reusing the first payment.
    const int second = voucher(CashierDefinition, 1, 1);
    EXPECT_EQ(relate(second, order, 6),
              u"La orden de pago %1 no está pendiente de pago: ya fue pagada o anulada."_qs.arg(order));
    const int loose = voucher(AidDefinition, 8, m_member);
    EXPECT_FALSE(relate(second, loose, 5).isEmpty()) << "an aid no order pays";
}

// An order whose lines owe nothing the cashier pays (nothing at all, or
// only a withholding it keeps back) stays waiting: paying it would mark it
// paid for no payment.
TEST_P(PaymentRelationStatesTest, TheCashierPaysNoOrderThatOwesNothing)
{
    const struct
    {
        const char* what;
        const char* owes;
        int articleClass;
    } cases[] = {{"owes nothing", "0", 1}, {"owes only a withholding", "1000", 6}};
    // Both cases must give the same refusal although the second line has a SALDO of 1000: its
    // article class, 6, keeps that amount out of what the cashier pays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int owing = order(c.owes, c.articleClass);
        const int payment = voucher(CashierDefinition, 1, 1);
        EXPECT_EQ(relate(payment, owing, 6), u"La orden de pago %1 no tiene importe a pagar."_qs.arg(owing));
        EXPECT_EQ(stateOf(owing), 10);
    }
}

// Orders stored before, waiting for the cashier with lines that owed
// nothing, owe them whole; an order paid, or one already owing, is left.
TEST_P(PaymentRelationStatesTest, WaitingOrdersStoredOwingNothingOweTheirLines)
{
    // The header insert does not set COND_VTA_ID, so it is set afterwards; returning the id lets
    // the call wrap order().
    const auto onCurrentAccount = [&](int id) {
        db().exec(u"UPDATE CBTES SET COND_VTA_ID = 2 WHERE CBTE_ID = ?"_qs, {id});
        return id;
    };
    const int waiting = onCurrentAccount(order("0"));
    const int paid = onCurrentAccount(order("0"));
    // Starts as a copy of the waiting order and differs only in its state, so the state alone
    // explains why its line is left at 0.
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 6 WHERE CBTE_ID = ?"_qs, {paid});
    const int partly = onCurrentAccount(order("400"));
    OweWaitingPaymentOrders(db());
    // The balance is read as text and parsed into Currency, so the comparison is made on exact
    // amounts. Each order has one line, which makes the query return a single value.
    const auto owes = [&](int id) {
        return Currency::parse(
            db().scalar(u"SELECT CAST(SALDO AS VARCHAR(30)) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {id}).toString());
    };
    // The line goes from 0 to its full IMPORTE of 1000, while the order that owed 400 keeps 400
    // and is not raised to 1000.
    EXPECT_EQ(owes(waiting), Currency::fromInt(1000));
    EXPECT_EQ(owes(paid), Currency());
    EXPECT_EQ(owes(partly), Currency::fromInt(400));
}

// Two cashiers paying one order at once: one payment stands.
TEST_P(PaymentRelationStatesTest, AnOrderPaidTwiceAtOnceIsPaidOnce)
{
    const int order = this->order("1000");
    const int first = voucher(CashierDefinition, 1, 1);
    const int second = voucher(CashierDefinition, 1, 1);
    // Hands each of the two calls a different payment voucher: the one that reads 0 takes the
    // first, the other the second.
    QAtomicInt next = 0;
    const QStringList outcomes = ConcurrentOutcomes(2, [&] {
        // Each call opens its own connection, so the two payments are separate transactions
        // competing for the same order.
        Database own(dbSettings());
        return relate(own, next.fetchAndAddOrdered(1) == 0 ? first : second, order, 6, m_admin);
    });
    ASSERT_EQ(outcomes.size(), 2);
    // Which payment wins is left open. The indexes rely on the empty outcome coming first in the
    // list, and the size is asserted beforehand so that reading both is valid.
    EXPECT_EQ(outcomes[0], QString());
    EXPECT_TRUE(outcomes[1].contains(u"%1"_qs.arg(order))) << outcomes[1].toStdString();
    EXPECT_EQ(stateOf(order), 6);
    // The final state would be 6 after one payment or two; the history tells them apart, since a
    // second payment would leave a second row.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_EST_HIST WHERE CBTE_ID = ? AND CBTE_EST_ID = 6"_qs, {order})
                  .toInt(),
              1);
}

// An aid annulled by another clerk while the cashier pays its order: the
// payment waits for the annulment and is then refused whole, the aid staying
// annulled and the order unpaid.
TEST_P(PaymentRelationStatesTest, AnAidAnnulledWhileItsOrderIsPaidStaysAnnulled)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite's single writer never lets the two meet";
    const int aid = voucher(AidDefinition, 10, m_member);
    const int order = this->order("1000");
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 3)"_qs, {order, aid});
    const int cashier = voucher(CashierDefinition, 1, 1);
    QString refusal;
    QThread* payment = nullptr;
    // Three connections take part: this one holds the aid's row, the thread's own one pays, and
    // db() watches for the lock.
    Database annulment(dbSettings());
    annulment.writeTransaction([&] {
        // The update stays uncommitted while the thread runs, so the payment meets a locked row
        // whose new state it cannot see yet.
        annulment.exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {aid});
        payment = QThread::create([&] {
            Database own(dbSettings());
            refusal = relate(own, cashier, order, 6, m_admin);
        });
        payment->start();
        // The annulment commits once the payment waits for the aid's row.
        WaitUntilALockIsAwaited(db(), *payment);
    });
    // Waiting first is needed twice over: a running QThread must not be deleted, and the refusal
    // is written by that thread, so it may be read only once it has ended.
    payment->wait();
    delete payment;
    // The message names the aid and not the order, although the order is the voucher being paid:
    // the aid is the one that changed.
    EXPECT_EQ(refusal.toStdString(),
              u"El comprobante %1 cambió de estado mientras se guardaba: vuelva a consultarlo."_qs.arg(aid).toStdString());
    EXPECT_EQ(stateOf(aid), 0);
    EXPECT_EQ(stateOf(order), 10);
}

// Call 82 approves only a pending voucher, and only for users of the
// approval desk.
TEST_P(PaymentRelationStatesTest, ApprovingByCallNeedsTheDesk)
{
    const int aid = voucher(AidDefinition, 7, m_member);
    // The administrator's id is passed as an argument in each call, yet the first one is refused
    // naming cajero: the permission follows the user of the session.
    const auto approve = [&](int state) -> QString {
        try {
            callInSession(u"rdmMDC"_qs, 82, {aid, state, m_admin});
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_EQ(approve(8), u"El usuario cajero no tiene permiso para modificar estos datos."_qs);
    EXPECT_EQ(stateOf(aid), 7);
    logInAs(u"admin"_qs, AdminPassword);
    // This refusal must leave the aid at 7, or the approval on the next line would have nothing
    // pending to decide on.
    EXPECT_FALSE(approve(9).isEmpty()) << "82 does not reject";
    EXPECT_EQ(approve(8), QString());
    EXPECT_EQ(stateOf(aid), 8);
    EXPECT_EQ(approve(8), u"El comprobante %1 no está pendiente de aprobación."_qs.arg(aid));
}

// A loan's instalments keep the state the loan was issued in; deciding on
// the loan decides on them: rejected, nobody owes them; approved, they stand
// with it. An instalment already elsewhere, or another member's voucher
// related to it, stays as it was.
TEST_P(PaymentRelationStatesTest, ALoansInstalmentsFollowTheDecisionOnIt)
{
    const int approval = voucher(ApprovalDefinition, 1, 1);
    const int other = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_ID <> ?"_qs, {m_member}).toInt();
    // The instalment is the CBTE_ID side and the loan the CBTE_REL_ID side, with class 2;
    // approvals and payments use class 3.
    const auto relateInstalment = [&](int instalment, int loan) {
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                  {instalment, loan});
    };
    const struct
    {
        const char* what;
        int wanted;
        bool byCall;
    } cases[] = {
        {"rejected by an approval voucher", 9, false},
        {"approved by an approval voucher", 8, false},
        {"in force by an approval voucher", 5, false},
        {"approved by call", 8, true},
    };
    // Needed for the case made by call, which checks the session's user. The other cases pass the
    // administrator's id to the hook directly.
    logInAs(u"admin"_qs, AdminPassword);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int loan = voucher(AidDefinition, 7, m_member);
        const int first = voucher(AidDefinition, 7, m_member);
        const int second = voucher(AidDefinition, 7, m_member);
        // The two vouchers that must not move fail a different condition each: this one is the
        // member's but already at 0, the next is still at 7 but belongs to another client.
        const int annulled = voucher(AidDefinition, 0, m_member);
        const int othersVoucher = voucher(AidDefinition, 7, other);
        for (const int related : {first, second, annulled, othersVoucher})
            relateInstalment(related, loan);
        if (c.byCall)
            callInSession(u"rdmMDC"_qs, 82, {loan, c.wanted, m_admin});
        else
            EXPECT_EQ(relate(approval, loan, c.wanted), QString());
        EXPECT_EQ(stateOf(loan), c.wanted);
        EXPECT_EQ(stateOf(first), c.wanted);
        EXPECT_EQ(stateOf(second), c.wanted);
        EXPECT_EQ(stateOf(annulled), 0);
        EXPECT_EQ(stateOf(othersVoucher), 7);
        // The instalment's change must be recorded in its own history, exactly once, and not just
        // appear in its header.
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_EST_HIST WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs,
                              {first, c.wanted})
                      .toInt(),
                  1);
    }
}

// Rejecting a loan by itself rejects its instalments still waiting with it,
// which no longer stop the rejection; one already in force still does.
TEST_P(PaymentRelationStatesTest, ARejectedLoanTakesItsWaitingInstalmentsAlong)
{
    // Returns a loan waiting at 7 with one instalment in the state given, so the two halves of the
    // test differ only in that state.
    const auto loanWith = [&](int instalmentState) {
        const int loan = voucher(AidDefinition, 7, m_member);
        const int instalment = voucher(AidDefinition, instalmentState, m_member);
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                  {instalment, loan});
        return std::pair{loan, instalment};
    };
    const auto [loan, waiting] = loanWith(7);
    const Variant reply = RejectVoucher(db(), m_admin, loan, u"Sin ingresos"_qs, 0);
    // The first field of the reply is true when the voucher was refused, and the second holds the
    // message, printed here if the rejection fails.
    EXPECT_FALSE(reply[0].toBool()) << reply[1].toString().toStdString();
    EXPECT_EQ(stateOf(loan), 9);
    EXPECT_EQ(stateOf(waiting), 9);

    const auto [blocked, inForce] = loanWith(5);
    const Variant refused = RejectVoucher(db(), m_admin, blocked, u"Sin ingresos"_qs, 0);
    EXPECT_TRUE(refused[0].toBool());
    EXPECT_EQ(refused[1].toString(),
              u"El comprobante no se puede rechazar: se generaron a partir de él 1 comprobante(s) vigente(s). "
              "Anúlelos antes."_qs);
    // The refusal changes neither voucher: the loan is still waiting at 7 and can be decided
    // later.
    EXPECT_EQ(stateOf(blocked), 7);
    EXPECT_EQ(stateOf(inForce), 5);
}

// An aid paid out stays while its order or the cashier's payment stands,
// and so does the order while its payment stands; the approval that let it
// be paid blocks nothing. Once they are annulled, the aid is.
TEST_P(PaymentRelationStatesTest, AnAidPaidOutIsAnnulledOnlyAfterItsOrderAndPayment)
{
    const int approval = voucher(ApprovalDefinition, 1, 1);
    const int aid = voucher(AidDefinition, 5, m_member);
    const int instalment = voucher(AidDefinition, 5, m_member);
    const int order = voucher(OrderDefinition, 6, m_member, "1000", 7);
    const int payment = voucher(CashierDefinition, 1, 1);
    // Hides the fixture's method and stores the row without running the rule, because the vouchers
    // are created already paid or in force and not taken through each step.
    const auto relate = [&](int cbteId, int related, int relation) {
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, ?)"_qs,
                  {cbteId, related, relation});
    };
    relate(approval, aid, 3);
    relate(instalment, aid, 2);
    relate(order, aid, 3);
    relate(payment, order, 3);
    relate(payment, aid, 3);
    // The third field of the reply is an encoded packet listing vouchers. Only rows with
    // REG_TIPO_ID 1 are collected, in the order they are listed, so the expected lists check order
    // too.
    const auto blocking = [&](const Variant& reply) {
        QList<int> listed;
        const DataPacket items = decodePacket(reply[2].toBytes());
        const RecordStore& store = items.levels.front().store;
        for (int row = 0; row < store.rowCount(); ++row)
            if (store.value(row, store.indexOf(u"REG_TIPO_ID")).toInt() == 1)
                listed.append(store.value(row, store.indexOf(u"CBTE_ID")).toInt());
        return listed;
    };

    const Variant refused = AnnulVoucher(db(), m_admin, aid);
    // Asserted, not just expected, because the list of blocking vouchers is decoded from this
    // reply next.
    ASSERT_TRUE(refused[0].toBool());
    // The 2 are the order and the cashier's payment, both related to the aid with class 3, and the
    // 1 is the instalment. The approval is also related with class 3 but is not counted.
    EXPECT_EQ(refused[1].toString().toStdString(),
              u"El comprobante no se puede anular: lo pagan 2 orden(es) de pago o pago(s) vigente(s) y se generaron "
              "a partir de él 1 comprobante(s) vigente(s). Anúlelos antes."_qs.toStdString());
    EXPECT_EQ(blocking(refused), (QList<int>{order, payment, instalment}));
    // The order is blocked by the payment alone. The aid it pays is on the other side of the
    // relation and does not hold it back.
    const Variant orderRefused = AnnulVoucher(db(), m_admin, order);
    ASSERT_TRUE(orderRefused[0].toBool());
    EXPECT_EQ(blocking(orderRefused), QList<int>{payment});
    EXPECT_EQ(stateOf(aid), 5);
    EXPECT_EQ(stateOf(order), 6);

    // The sequence matters: the payment blocks the order, and the payment, order and instalment
    // all block the aid, so the aid has to come last.
    for (const int cbteId : {payment, order, instalment, aid})
        EXPECT_FALSE(AnnulVoucher(db(), m_admin, cbteId)[0].toBool()) << cbteId;
    EXPECT_EQ(stateOf(aid), 0);
    // Annulling the aid leaves the voucher that approved it as it was.
    EXPECT_EQ(stateOf(approval), 1);
}

// Runs each test once for every backend that TestBackends returns, with BackendName supplying the
// suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, PaymentRelationStatesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PaymentRelationStatesTests
