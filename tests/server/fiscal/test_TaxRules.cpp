/*
 * Checks the server's rule that a tax carries a rate or a fixed amount, not both, and that neither
 * is negative. Each case builds a delta with one inserted row, applies it through ProviderEngine
 * as the admin user and compares the first error message, empty when the row was saved. A count of
 * IMPUESTOS before and after confirms that only the accepted rows were stored.
 */
#include "server/fiscal/TaxRules.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/ApplyResult.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace TaxRulesTests {

using namespace AppServerTestSupport;

// Taxes saved through "prImpuesto", as the tax dialog sends them.
class TaxRulesTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    }

    // The first refusal's text; empty when saved.
    QString save(const char16_t* rate, const char16_t* amount)
    {
        const ProviderDecl& taxes = m_modules->find(u"rdmMDA"_qs).providers().find(u"prImpuesto"_qs);
        ProviderDelta delta(taxes);
        // Only the rate and the amount change between calls. Each row is sent with the key -1, and
        // the final count requires every accepted one to be stored as a row of its own.
        delta.add(0, rsInserted,
                  {{u"IMPTO_ID"_qs, -1}, {u"IMPUESTO"_qs, u"Tasa municipal"_qs}, {u"IMPTOCLASIF_ID"_qs, 1},
                   {u"AFIP_IMPTOCLASIF_ID"_qs, 1}, {u"ALICUOTA"_qs, Currency::parse(rate)},
                   {u"MONTO_IMPTO"_qs, Currency::parse(amount)}});
        ProviderEngine engine(db());
        const ApplyResult outcome = engine.applyUpdates(taxes, delta.packet, -1, ApplyRequest{m_admin, Variant()});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_admin = 0;
};

// A tax is a rate or an amount: the server refuses what the dialog refuses,
// a negative figure before two figures at once.
TEST_P(TaxRulesTest, ATaxIsARateOrAnAmountNeverNegative)
{
    const QString negative = u"Debe ingresar valores mayores o iguales a 0."_qs;
    const QString both = u"No puede ingresar una alícuota y un monto a la vez."_qs;
    // Zero in both figures is accepted. The pair -1 and 10 breaks both rules and must get the
    // message about negative figures, which fixes the order of the checks.
    const struct
    {
        const char16_t* rate;
        const char16_t* amount;
        QString refusal;
    } cases[] = {
        {u"21", u"0", {}}, {u"0", u"10", {}}, {u"0", u"0", {}},
        {u"21", u"10", both}, {u"-1", u"10", negative}, {u"0", u"-0.01", negative},
    };
    // Counted first because the migrated database may already hold taxes.
    const int before = db().scalar(u"SELECT COUNT(*) FROM IMPUESTOS"_qs).toInt();
    int saved = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(save(c.rate, c.amount), c.refusal) << QString::fromUtf16(c.rate).toStdString() << " / "
                                                     << QString::fromUtf16(c.amount).toStdString();
        // Three cases expect no refusal, so the table must end with three rows more.
        saved += c.refusal.isEmpty() ? 1 : 0;
    }
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM IMPUESTOS"_qs).toInt(), before + saved);
}

INSTANTIATE_TEST_SUITE_P(Backends, TaxRulesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace TaxRulesTests
