#include "server/treasury/ValueConfirmationCalls.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"

namespace ValueConfirmationCallsTests {

using namespace AppServerTestSupport;

class ValueConfirmationCallsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        VariantArray arguments = LoginArguments(u"cajero"_qs, ClerkPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }

    bool confirmed(int CbteID)
    {
        VariantArray arguments{m_sessionId, CbteID};
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDC"_qs).call(121, context).toBool();
    }

    int newVoucher()
    {
        return db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, USR_ID) "
                                    "SELECT 1, 1, 1, '2026-03-02', MIN(USR_ID) FROM USUARIOS"_qs,
                                    {}, u"CBTE_ID"_qs)
            .toInt();
    }

    int account(int CtaTipoID)
    {
        return db().insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA) "
                                    "VALUES (5, 1, ?, 'Cuenta de prueba', 1, '2026-01-01', ?)"_qs,
                                    {CtaTipoID, u"P-%1"_qs.arg(++m_accounts)}, u"CTA_ID"_qs)
            .toInt();
    }

    // A value the voucher moves out of its first account and, when a second
    // is named, into that one in the state given.
    void moveValue(int CbteID, int from, int to, int state)
    {
        const QVariant value =
            db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (6, 500)"_qs, {}, u"VAL_ID"_qs);
        const QString move = u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, "
                             "IMPORTE) VALUES (?, ?, ?, ?, ?, '2026-03-02', 500)"_qs;
        db().exec(move, {from, CbteID, value, 2, 1});
        if (to > 0)
            db().exec(move, {to, QVariant(), value, 1, state});
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    QString m_sessionId;
    int m_accounts = 0;
};

// A loan paid out by transfer can be imputed once the bank has credited the
// transfer; a value still waiting on a cash box does not hold it back.
TEST_P(ValueConfirmationCallsTest, AVoucherIsConfirmedUnlessAValueItMovedWaitsOnABank)
{
    const int box = account(101);
    const struct
    {
        const char* what;
        int destinationType; // 0: the value goes nowhere else
        int state;
        bool confirmed;
    } cases[] = {
        {"no values", -1, 0, true},
        {"only out of the cash box", 0, 0, true},
        {"waiting to be credited at a bank", 201, 4, false},
        {"credited at a bank", 201, 1, true},
        {"waiting at a savings bank account", 202, 4, false},
        {"waiting at another cash box", 103, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int voucher = newVoucher();
        if (c.destinationType >= 0)
            moveValue(voucher, box, c.destinationType > 0 ? account(c.destinationType) : 0, c.state);
        EXPECT_EQ(confirmed(voucher), c.confirmed);
    }
}

// The demo's second member owes the instalments of a loan whose transfer the
// bank has not credited; the first member's loan was paid out in full.
TEST_P(ValueConfirmationCallsTest, TheDemoHasALoanWaitingForItsTransfer)
{
    const auto loanOf = [&](const QString& member) {
        return db().scalar(u"SELECT MIN(c.CBTE_ID) FROM CBTES c JOIN CLIENTES k ON k.CLI_ID = c.ID "
                           "WHERE c.CBTEDEF_ID = 33 AND k.COD_CLI = ?"_qs,
                           {member})
            .toInt();
    };
    EXPECT_FALSE(confirmed(loanOf(u"A000002"_qs)));
    EXPECT_TRUE(confirmed(loanOf(u"A000001"_qs)));
}

INSTANTIATE_TEST_SUITE_P(Backends, ValueConfirmationCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ValueConfirmationCallsTests
