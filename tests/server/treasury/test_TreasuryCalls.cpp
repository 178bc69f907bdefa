#include "server/treasury/TreasuryCalls.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"

namespace TreasuryCallsTests {

using namespace AppServerTestSupport;

// Logged in as the demo clerk; the demo's main cash box is assigned to nobody.
class TreasuryCallsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        VariantArray arguments = LoginArguments(u"cajero"_qs, ClerkPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        const Variant login = m_modules->find(u"rdmMain"_qs).call(1, context);
        m_sessionId = login[0].toString();
        m_userId = login[1].toInt();
        m_box = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = '1'"_qs).toInt();
    }

    Variant mdc(int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDC"_qs).call(number, context);
    }

    QString refusalOf(int number, VariantArray arguments)
    {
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
        return db().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    int stateOf(int CbteID) { return db().scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {CbteID}).toInt(); }

    void assign(int UsrID, int CtaID)
    {
        db().exec(u"INSERT INTO PC_USR_CTA (USR_ID, CTA_ID, CTA_TIPO_RAIZ_ID) VALUES (?, ?, 1)"_qs, {UsrID, CtaID});
    }

    int otherUser() { return db().scalar(u"SELECT MIN(USR_ID) FROM USUARIOS WHERE USR_ID <> ?"_qs, {m_userId}).toInt(); }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    QString m_sessionId;
    int m_userId = 0;
    int m_box = 0;
};

// Open to all while assigned to nobody; once assigned, only to its users.
TEST_P(TreasuryCallsTest, AnAccountIsOperatedByItsAssignedUsersOnly)
{
    ASSERT_GT(m_box, 0);
    EXPECT_EQ(mdc(2, {m_box, m_userId, u"PC"_qs}).toInt(), 0);
    assign(otherUser(), m_box);
    EXPECT_LT(mdc(2, {m_box, m_userId, u"PC"_qs}).toInt(), 0);
    assign(m_userId, m_box);
    EXPECT_EQ(mdc(2, {m_box, m_userId, u"PC"_qs}).toInt(), 1);
    EXPECT_EQ(mdc(3, {1, m_userId, u"PC"_qs}).toInt(), m_box);
    EXPECT_EQ(mdc(3, {2, m_userId, u"PC"_qs}).toInt(), 0);
    EXPECT_EQ(refusalOf(2, {m_box, otherUser(), u"PC"_qs}),
              u"El usuario indicado no es el de la sesión: la consulta se rechaza."_qs);
}

// A waiting cash voucher is confirmed or annulled once; a user who may not
// operate its account is refused and the voucher keeps waiting.
TEST_P(TreasuryCallsTest, AWaitingCashVoucherIsConfirmedOrAnnulledOnce)
{
    const int confirmed = waitingVoucher(m_box);
    mdc(8, {confirmed, 3});
    EXPECT_EQ(stateOf(confirmed), 1);
    EXPECT_EQ(refusalOf(8, {confirmed, 0}), u"El comprobante ya no está pendiente de confirmación."_qs);
    EXPECT_EQ(stateOf(confirmed), 1);

    const int annulled = waitingVoucher(m_box);
    EXPECT_EQ(refusalOf(8, {annulled, 7}), u"La acción 7 no existe para un comprobante de caja."_qs);
    mdc(8, {annulled, 0});
    EXPECT_EQ(stateOf(annulled), 0);

    const int refused = waitingVoucher(m_box);
    assign(otherUser(), m_box);
    EXPECT_EQ(refusalOf(8, {refused, 3}), u"No tiene permiso para operar sobre la cuenta: 1-Caja principal."_qs);
    EXPECT_EQ(stateOf(refused), 2);
}

TEST_P(TreasuryCallsTest, AccountCountsMovementsAndHolders)
{
    const int client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    const int accounts =
        db().scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client}).toInt();
    EXPECT_EQ(mdc(15, {1, client}).toInt(), accounts);
    EXPECT_FALSE(mdc(16, {m_box}).toBool());
    waitingVoucher(m_box);
    EXPECT_TRUE(mdc(16, {m_box}).toBool());
    EXPECT_EQ(mdc(78, {1, client}).toInt(),
              db().scalar(u"SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {client}).toInt());
    EXPECT_EQ(mdc(78, {5, 1}).toInt(), -1);
}

INSTANTIATE_TEST_SUITE_P(Backends, TreasuryCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace TreasuryCallsTests
