/*
 * Checks three calls of the rdmMDC module made in a clerk's session: 100 finds a voucher by text,
 * 102 finds one by its printed number, and 101 answers a voucher's header as a packet. Before each
 * test the fixture looks up the ids of known vouchers and clients and writes texts on two of the
 * vouchers, so results are compared with ids read from the database. The two searches answer an
 * id, zero or less when nothing matches; the header call answers rows, none for an unknown id.
 */
#include "server/vouchers/VoucherLinkCalls.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"

namespace VoucherLinkCallsTests {

using namespace AppServerTestSupport;

// The demo's loan (number 1), its three instalments (numbers 1 to 3) and an
// invoice (number 10), all of the first client; the invoice and the first
// instalment are given texts to find.
class VoucherLinkCallsTest : public ClerkSessionTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the lookups below already need the database.
        ClerkSessionTest::SetUp();
        m_client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
        // Has to differ from m_client: with a single client in the table both would be the same
        // id, and the search for another entity would find the invoice.
        m_otherClient = db().scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES"_qs).toInt();
        m_loan = voucher(33, 1);
        m_instalment = voucher(34, 1);
        m_invoice = voucher(1, 10);
        // The percent sign and the underscore are there to be searched for literally; the doubled
        // quote is SQL's way to store the single one in O'Brien.
        db().exec(u"UPDATE CBTES SET NRO_CBTE = 'REM-5%_A', NOTA = 'Entrega a O''Brien' WHERE CBTE_ID = ?"_qs,
                  {m_invoice});
        // Shares the word "entrega" with the invoice's note, so a search for it has two candidates
        // and the date or a filter must choose between them.
        db().exec(u"UPDATE CBTES SET NOTA = 'entrega parcial', CAE = '74123456789012' WHERE CBTE_ID = ?"_qs,
                  {m_instalment});
    }

    // Finds a voucher by definition and number, as the ids themselves are not fixed; answers 0
    // when there is none.
    int voucher(int definition, int number)
    {
        return db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = ? AND CBTE_NRO = ?"_qs, {definition, number})
            .toInt();
    }

    int m_client = 0;
    int m_otherClient = 0;
    int m_loan = 0;
    int m_instalment = 0;
    int m_invoice = 0;
};

// The text is matched as typed inside the external number, the authorisation
// code or the note, within the business object, the two filters and the
// entity; the newest voucher answers.
TEST_P(VoucherLinkCallsTest, FindByTextKeepsWithinTheFiltersAndMatchesTheTextAsTyped)
{
    const Variant none = Variant::null();
    const struct
    {
        const char* what;
        // Against the stored REM-5%_A, "5%_a" matches literally whatever the case, while "5__a"
        // and "rem%a" would match only if the underscore or the percent sign were read as a LIKE
        // wildcard.
        QString text;
        int bzo;
        Variant definitions;
        Variant states;
        // When true the entity is ignored: the other client's id still finds the invoice, and the
        // same id with false finds nothing.
        bool anyEntity;
        // 0 is the first client, 1 the other one, -1 no client; the loop turns these into ids.
        int entity;
        int expected; // 1 the invoice, 2 the instalment, -1 none
    } cases[] = {
        {"a quote, in another case", u"o'BRIEN"_qs, 1, none, none, true, -1, 1},
        {"accents aside", u"ENTRÉGA A"_qs, 1, none, none, true, -1, 1},
        {"percent and underscore are themselves", u"5%_a"_qs, 1, none, none, true, -1, 1},
        {"an underscore is no wildcard", u"5__a"_qs, 1, none, none, true, -1, -1},
        {"a percent sign is no wildcard", u"rem%a"_qs, 1, none, none, true, -1, -1},
        {"the newest of two", u"entrega"_qs, 1, none, none, true, -1, 1},
        {"one definition", u"entrega"_qs, 1, 34, none, true, -1, 2},
        {"a list of definitions", u"entrega"_qs, 1, VariantArray{33, 34}, none, true, -1, 2},
        {"a state none has", u"entrega"_qs, 1, none, VariantArray{2, 3}, true, -1, -1},
        {"the voucher's own state", u"entrega"_qs, 1, none, 1, true, -1, 1},
        {"the entity", u"entrega"_qs, 1, none, none, false, 0, 1},
        {"another entity", u"entrega"_qs, 1, none, none, false, 1, -1},
        {"another entity, any will do", u"entrega"_qs, 1, none, none, true, 1, 1},
        {"the authorisation code", u"7412345"_qs, 1, none, none, true, -1, 2},
        {"another business object", u"entrega"_qs, 2, none, none, true, -1, -1},
        {"no voucher has it", u"factura inexistente"_qs, 1, none, none, true, -1, -1},
        {"a blank text", u"   "_qs, 1, none, none, true, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table holds codes so that its rows stay readable; the real ids come from the
        // fixture.
        const int entity = c.entity == 0 ? m_client : c.entity == 1 ? m_otherClient : -1;
        const int expected = c.expected == 1 ? m_invoice : c.expected == 2 ? m_instalment : -1;
        EXPECT_EQ(call(u"rdmMDC"_qs, 100, {m_sessionId, c.text, c.bzo, c.definitions, c.states, c.anyEntity, entity})
                      .toInt(),
                  expected);
    }
    // A list element that is not a plain number makes the call throw; it is not skipped, nor read
    // as 34.
    EXPECT_THROW(call(u"rdmMDC"_qs, 100, {m_sessionId, u"entrega"_qs, 1, VariantArray{u"34 OR 1=1"_qs}, none, true, -1}),
                 Exception);
}

// Kind 15 names a voucher by its printed number, the newest when books
// share it; a number no voucher has answers -1, an unknown kind is refused.
TEST_P(VoucherLinkCallsTest, IdByNumberFindsTheNewestVoucherOfTheNumber)
{
    EXPECT_EQ(call(u"rdmMDC"_qs, 102, {m_sessionId, 15, 10}).toInt(), m_invoice);
    // A number sent as text is accepted too, and the blank before it does not count.
    EXPECT_EQ(call(u"rdmMDC"_qs, 102, {m_sessionId, 15, u" 10"_qs}).toInt(), m_invoice);
    // The other vouchers numbered 1 (the demo's instalments among them) are older.
    db().exec(u"UPDATE CBTES SET FEC_EMISION = '2024-01-31' WHERE CBTE_NRO = 1 AND CBTE_ID <> ?"_qs, {m_loan});
    // With the others moved back to January 2024, the loan is the newest voucher numbered 1.
    EXPECT_EQ(call(u"rdmMDC"_qs, 102, {m_sessionId, 15, 1}).toInt(), m_loan);
    // "10a" and -10 must not be read as 10, which would find the invoice.
    for (const Variant& unknown : {Variant(999), Variant(0), Variant(-10), Variant(u"10a"_qs), Variant::null()}) {
        SCOPED_TRACE(unknown.toString().toStdString());
        // Holds only that no id comes back: 0 passes as well as -1.
        EXPECT_LE(call(u"rdmMDC"_qs, 102, {m_sessionId, 15, unknown}).toInt(), 0);
    }
    // The number is one that exists, so the kind alone causes the refusal.
    EXPECT_THROW(call(u"rdmMDC"_qs, 102, {m_sessionId, 1, 10}), Exception);
}

// What linking copies: the header with its definition, class and
// counterparty; no row for an unknown voucher.
TEST_P(VoucherLinkCallsTest, LinkedHeaderCarriesWhatTheRelatedListShows)
{
    const DataPacket header = decodePacket(call(u"rdmMDC"_qs, 101, {m_sessionId, m_invoice}).toBytes());
    // Stops the test here when the row is missing, since the column checks that follow all read
    // it.
    ASSERT_EQ(header.levels[0].store.rowCount(), 1);
    EXPECT_EQ(ColumnTexts(header, u"CBTE_ID"_qs), QStringList{QString::number(m_invoice)});
    EXPECT_EQ(ColumnTexts(header, u"CBTE_NRO"_qs), QStringList{u"10"_qs});
    EXPECT_EQ(ColumnTexts(header, u"ID"_qs), QStringList{QString::number(m_client)});
    EXPECT_EQ(ColumnTexts(header, u"NOTA"_qs), QStringList{u"Entrega a O'Brien"_qs});
    // The name is not in CLIENTES but in PERSONAS, reached by PER_ID, so the header has to follow
    // the same join from the voucher's client.
    const QString clientName = db().scalar(u"SELECT p.RZ_SOC FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                                           "WHERE c.CLI_ID = ?"_qs,
                                           {m_client})
                                   .toString();
    EXPECT_EQ(ColumnTexts(header, u"RZ_SOC"_qs), QStringList{clientName});
    for (const QString& field : {u"CBTE_DSCR"_qs, u"CBTE_CLASIF"_qs, u"CBTECLASIF_ID"_qs, u"BZO_ID"_qs,
                                 u"CBTETIPO_ID"_qs, u"CBTEDEF_ID"_qs, u"FEC_EMISION"_qs, u"IMPORTE"_qs})
        EXPECT_FALSE(ColumnTexts(header, field).value(0).isEmpty()) << field.toStdString();

    // An unknown id still answers a packet that decodes, with its header level present and empty.
    const DataPacket unknown = decodePacket(call(u"rdmMDC"_qs, 101, {m_sessionId, 999999}).toBytes());
    EXPECT_EQ(unknown.levels[0].store.rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, VoucherLinkCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VoucherLinkCallsTests
