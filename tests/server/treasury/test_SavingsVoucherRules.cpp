/*
 * Checks that a deposit or withdrawal voucher with an amount of 0 is refused and that a positive
 * one passes. The fixture migrates the core schema first; check() then inserts a voucher and calls
 * CheckSavingsVoucher within the same write transaction, and the test compares the text that comes
 * back with the expected refusal.
 */
#include "server/treasury/SavingsVoucherRules.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"

namespace SavingsVoucherRulesTests {

using namespace AppServerTestSupport;

class SavingsVoucherRulesTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // A stored voucher of the process's first definition for the amount; the
    // check's refusal, empty when it passes.
    QString check(int process, const char* amount)
    {
        try {
            db().writeTransaction([&] {
                // The definition and the user are the lowest ids found in their tables, so this
                // relies on the rows that MigrateCore has put there.
                const qint64 cbte =
                    db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, USR_ID) "
                                         "SELECT (SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = ?), 1, 1, "
                                         "'2026-12-01', ?, MIN(USR_ID) FROM USUARIOS"_qs,
                                         {process, QString::fromLatin1(amount)}, u"CBTE_ID"_qs)
                        .toLongLong();
                CheckSavingsVoucher(db(), cbte);
            });
        } catch (const Exception& refusal) {
            // Caught outside writeTransaction, so the exception has already left the transaction
            // by the time its text is returned.
            return refusal.message();
        }
        return QString();
    }
};

// A deposit or withdrawal of nothing is refused, whatever its dialog let through.
TEST_P(SavingsVoucherRulesTest, ADepositOrWithdrawalMovesSomeMoney)
{
    const QString empty = u"Debe ingresar los valores del comprobante: su importe no puede ser 0."_qs;
    const struct
    {
        int process;
        const char* amount;
        bool refused;
    } cases[] = {{20, "0", true}, {21, "0", true}, {20, "0.01", false}, {21, "1500", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.process);
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(check(c.process, c.amount), c.refused ? empty : QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SavingsVoucherRulesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace SavingsVoucherRulesTests
