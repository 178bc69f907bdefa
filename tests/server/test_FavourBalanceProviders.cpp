/*
 * Checks that the provider prCbteSaldosImput lists just the credit notes a client can still apply.
 * SetUp stores five notes for one client and account, of which only m_live has both an accepted
 * state and a balance. The favour helper then sends the provider its parameters, conditions and
 * order through a ProviderEngine and decodes the packet that comes back. The test varies the sign
 * and the conditions and looks for the id of m_live among the vouchers and their lines.
 */
#include "server/vouchers/BalanceProviders.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace FavourBalanceProvidersTests {

using namespace AppServerTestSupport;

// Vouchers in the first demo client's favour: a live credit note (sign -1)
// with a balance, one annulled, one rejected, one waiting for approval and
// one already applied. Owed vouchers have the other sign.
class FavourBalanceProvidersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        // Client and account are looked up, not fixed, so the test does not depend on the ids the
        // demo data received.
        m_client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
        m_account = db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {m_client}).toInt();
        m_live = creditNote(1, 200);
        // These notes have a balance like the live one and differ only in state, so the state
        // alone must keep them out.
        for (const int state : {0, 9, 7})
            creditNote(state, 200);
        // Here the state is the accepted one and the zero balance must keep the note out.
        creditNote(1, 0);
    }

    QString creditNote(int state, int saldo)
    {
        // The increment gives each note its own number, starting at 91, while the other header
        // values stay the same. The amount is 200 in all cases; only the open balance varies.
        db().exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_VENC, CBTE_PTOVTA, CBTE_NRO, "
                  "CBTE_LETRA, IMPORTE, SALDO, USR_ID) SELECT 3, ?, ?, ?, '2024-02-10', '2024-02-10', 3, ?, 'B', 200, ?, "
                  "MIN(USR_ID) FROM USUARIOS"_qs,
                  {state, m_client, m_account, ++m_number, saldo});
        // The highest id is that of the row just inserted, as long as ids grow and nothing else
        // writes vouchers meanwhile.
        const QString id = db().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toString();
        // The voucher gets one line, copied from an existing article and carrying the same balance
        // as its header.
        db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, IMPORTE, "
                  "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, 200, 200, ?, 200, ART_CLASIF_ID "
                  "FROM ARTICULOS WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
                  {id, saldo});
        return id;
    }

    // As the voucher module asks for them.
    DataPacket favour(const Variant& conditions, const Variant& signo = -1)
    {
        // Each parameter travels as a pair of name and value.
        const auto param = [](const QString& name, const Variant& value) { return Variant::arrayOf({name, value}); };
        ProviderEngine engine(db());
        const ProviderCatalog& providers = m_modules->find(u"rdmMDC"_qs).providers();
        return decodePacket(
            engine
                .getRecords(providers.find(u"prCbteSaldosImput"_qs), -1,
                            Variant(VariantArray{param(u"BZO_ID"_qs, 1), param(u"PRC_ID"_qs, 3),
                                                 param(u"PRCSEC_ID"_qs, 0), param(u"SIGNO"_qs, signo)}),
                            RequestEnvelope(Variant(), conditions,
                                            Variant::arrayOf({OrderItem(u"VW_CBTES.CBTE_ID, VW_CBTES.CBTE_NRO"_qs)})))
                .packet);
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_client = 0;
    int m_account = 0;
    int m_number = 90;
    QString m_live;
};

TEST_P(FavourBalanceProvidersTest, OnlyLiveCreditsWithABalanceAreListedWithTheirLines)
{
    const int accountType = db().scalar(u"SELECT CTA_TIPO_ID FROM CUENTAS WHERE CTA_ID = ?"_qs, {m_account}).toInt();
    // The notes fall due on 2024-02-10, so the limit of 2024-03-01 lets them in and the 2024-02-09
    // used at the end leaves them out.
    const Variant conditions = Variant::arrayOf({Condition(u"VW_CBTES.ID"_qs, m_client, 1),
                                                 Condition(u"VW_CBTES.FEC_VENC"_qs, TDateTime::encodeDate(2024, 3, 1), 6),
                                                 Condition(u"CUENTAS.CTA_TIPO_ID"_qs, Variant::arrayOf({accountType}), 12),
                                                 Condition(u"CUENTAS.CTA_ID"_qs, m_account, 1)});
    const DataPacket rows = favour(conditions);
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_ID"_qs), QStringList{m_live});
    EXPECT_EQ(ColumnTexts(rows, u"CBTEDEF_ID"_qs), QStringList{u"3"_qs});
    // The live note has a single line, so its id comes up once among the lines as well.
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_ID"_qs, 1), QStringList{m_live});

    // With the opposite sign other vouchers may be listed, so only the absence of the live credit
    // is checked.
    EXPECT_FALSE(ColumnTexts(favour(conditions, 1), u"CBTE_ID"_qs).contains(m_live));
    // The sign as text lists the same credits as the number.
    EXPECT_EQ(ColumnTexts(favour(conditions, u"-"_qs), u"CBTE_ID"_qs), QStringList{m_live});
    EXPECT_FALSE(ColumnTexts(favour(conditions, u"+"_qs), u"CBTE_ID"_qs).contains(m_live));
    const Variant earlier = Variant::arrayOf({Condition(u"VW_CBTES.FEC_VENC"_qs, TDateTime::encodeDate(2024, 2, 9), 6)});
    EXPECT_TRUE(ColumnTexts(favour(earlier), u"CBTE_ID"_qs).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, FavourBalanceProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace FavourBalanceProvidersTests
