#include "server/credit/PaymentAnnulment.h"

#include "ClerkSessionTest.h"
#include "server/ProviderEngine.h"
#include "server/vouchers/VoucherAnnulment.h"

namespace PaymentAnnulmentTests {

using namespace AppServerTestSupport;

constexpr int OrderDefinition = 9001;
constexpr int CashierDefinition = 9003;
constexpr int AidDefinition = 33;

// An approved aid with one instalment, paid out by an order the cashier
// pays; the payments' relations are saved as the dialogs save them.
class PaymentAnnulmentTest : public ClerkSessionTest
{
protected:
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        m_member = db().scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs).toInt();
        m_admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        m_aid = voucher(AidDefinition, 8, m_member);
        m_instalment = voucher(AidDefinition, 8, m_member);
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                  {m_instalment, m_aid});
        m_order = voucher(OrderDefinition, 10, m_member, 7);
        db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, IMPORTE, SALDO, "
                  "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, 1000, 1000, 1000, 1 FROM ARTICULOS "
                  "WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
                  {m_order});
    }

    int voucher(int definition, int state, int entity, int type = 0)
    {
        return db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, "
                                    "IMPORTE, SALDO, USR_ID) VALUES (?, ?, ?, ?, '2026-12-01', 1000, 0, ?)"_qs,
                                    {definition, type > 0 ? QVariant(type) : QVariant(), state, entity, m_admin},
                                    u"CBTE_ID"_qs)
            .toInt();
    }

    // The relation rows a voucher's save carries, through the voucher
    // provider's own relations; empty when they stood.
    std::string relate(int saving, const QList<std::pair<int, int>>& relatedAndWanted)
    {
        const ProviderDecl& voucher = m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs);
        const ProviderDecl* relations = nullptr;
        for (const ProviderDetail& detail : voucher.details)
            if (detail.fieldName == u"qrCbteCbte")
                relations = detail.provider.get();
        ProviderDelta delta(*relations);
        int temporary = 0;
        for (const auto& [related, wanted] : relatedAndWanted)
            delta.add(0, rsInserted,
                      {{u"CBTE_CBTE_ID"_qs, --temporary}, {u"CBTE_ID"_qs, saving}, {u"CBTE_REL_ID"_qs, related},
                       {u"CBTEREL_CLASIF_ID"_qs, 3}, {u"CBTE_EST_ID"_qs, wanted}});
        ProviderEngine engine(db());
        const ApplyResult outcome =
            engine.applyUpdates(*relations, delta.packet, -1, ApplyRequest{m_admin, Variant(), u"PC-CAJA-1"_qs});
        return outcome.errors.isEmpty() ? std::string() : outcome.errors.front().message.toStdString();
    }

    int payByCashier()
    {
        const int payment = voucher(CashierDefinition, 1, 1);
        EXPECT_EQ(relate(payment, {{m_order, 6}, {m_aid, 5}}), "");
        return payment;
    }

    void annul(int cbteId)
    {
        const Variant reply = AnnulVoucher(db(), m_admin, cbteId);
        ASSERT_FALSE(reply[0].toBool()) << reply[1].toString().toStdString();
    }

    int stateOf(int cbteId)
    {
        return db().scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toInt();
    }

    int m_member = 0, m_admin = 0, m_aid = 0, m_instalment = 0, m_order = 0;
};

// Annulling the cashier's payment leaves the order waiting for payment and
// its aid as the order left it, and the cashier can pay it again; annulling
// the order then leaves the aid approved, ready for another order. The
// instalment never moves.
TEST_P(PaymentAnnulmentTest, AnnullingAPaymentLeavesWhatItPaidPayableAgain)
{
    ASSERT_EQ(relate(m_order, {{m_aid, 10}}), "");
    const int payment = payByCashier();
    EXPECT_EQ(stateOf(m_order), 6);
    EXPECT_EQ(stateOf(m_aid), 5);

    annul(payment);
    EXPECT_EQ(stateOf(m_order), 10);
    EXPECT_EQ(stateOf(m_aid), 10);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_EST_HIST WHERE CBTE_ID IN (?, ?) AND CBTE_EST_ID = 10"_qs,
                          {m_order, m_aid})
                  .toInt(),
              3);

    annul(payByCashier());
    EXPECT_EQ(stateOf(m_order), 10);

    annul(m_order);
    EXPECT_EQ(stateOf(m_aid), 8);
    EXPECT_EQ(stateOf(m_instalment), 8);
    const int another = voucher(OrderDefinition, 10, m_member, 7);
    EXPECT_EQ(relate(another, {{m_aid, 10}}), "");
    EXPECT_EQ(stateOf(m_aid), 10);
}

// Relations saved before the server kept the state they found (the demo's
// order among them) give back the state the paying process starts from.
TEST_P(PaymentAnnulmentTest, RelationsStoredWithoutTheirFormerStateGiveBackThePayingProcesssOwn)
{
    const int payment = voucher(CashierDefinition, 1, 1);
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 6 WHERE CBTE_ID = ?"_qs, {m_order});
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 5 WHERE CBTE_ID = ?"_qs, {m_aid});
    for (const auto& [cbteId, related] : {std::pair{m_order, m_aid}, std::pair{payment, m_order}})
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 3)"_qs,
                  {cbteId, related});
    annul(payment);
    EXPECT_EQ(stateOf(m_order), 10);
    EXPECT_EQ(stateOf(m_aid), 10);
    annul(m_order);
    EXPECT_EQ(stateOf(m_aid), 8);
}

// An order that paid nothing left its aid in force; annulled, it leaves the
// aid approved. A voucher a rejection ended stays rejected.
TEST_P(PaymentAnnulmentTest, AnOrderOfNothingGivesBackItsAidInForce)
{
    db().exec(u"UPDATE CBTES SET IMPORTE = 0 WHERE CBTE_ID = ?"_qs, {m_order});
    const int rejected = voucher(AidDefinition, 8, m_member);
    ASSERT_EQ(relate(m_order, {{m_aid, 5}, {rejected, 5}}), "");
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 9 WHERE CBTE_ID = ?"_qs, {rejected});
    annul(m_order);
    EXPECT_EQ(stateOf(m_aid), 8);
    EXPECT_EQ(stateOf(rejected), 9);
}

INSTANTIATE_TEST_SUITE_P(Backends, PaymentAnnulmentTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PaymentAnnulmentTests
