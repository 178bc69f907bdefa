#include "server/vouchers/ClientLineArticleCall.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/articles/ArticlesDemo.h"

namespace ClientLineArticleCallTests {

using namespace AppServerTestSupport;
using namespace DemoArticles;
using RowId = RecordStore::RowId;

constexpr int WithWholesaleList = 17;
constexpr int WithoutList = 18;
constexpr int PurchaseProfile = 2;
constexpr int Iva105 = 2;

QList<int> column(const DataPacket& packet, QStringView name)
{
    const RecordStore& rows = packet.levels[0].store;
    QList<int> values;
    for (int row = 0; row < rows.rowCount(); ++row)
        values.append(rows.value(RowId(row), rows.indexOf(name)).toInt());
    return values;
}

QStringList fieldNames(const DataPacket& packet)
{
    QStringList names;
    for (int field = 0; field < packet.levels[0].store.fieldCount(); ++field)
        names.append(packet.levels[0].store.field(field).name);
    return names;
}

class ClientLineArticleCallTest : public ClerkSessionTest
{
protected:
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        db().exec(u"INSERT INTO CLI_LST_PRECIOS (CLI_ID, LST_PR_ID, NRO_ORDEN) VALUES (?, 2, 1)"_qs,
                  {WithWholesaleList});
    }

    Variant mdc(int number, VariantArray arguments) { return callInSession(u"rdmMDC"_qs, number, std::move(arguments)); }

    // Call 124 as the client's line dialog makes it.
    Variant articleLine(int client, int article, int deposit, int method = 1, Currency factor = 1_cur)
    {
        return mdc(124, {client, article, deposit, 2, method, factor, TDateTime::encodeDate(2026, 5, 4)});
    }

    // What the objects module answers a dataset opened without conditions.
    DataPacket openedWithout(const QString& provider, int article)
    {
        return openedWith(provider, Variant::arrayOf({u"ART_ID"_qs, article}));
    }

    DataPacket openedWith(const QString& provider, const Variant& param)
    {
        ProviderEngine engine(db());
        const Variant params = VariantArray{param};
        const ProviderDecl& decl = m_modules->find(u"rdmMDO"_qs).providers().find(provider);
        return decodePacket(engine.getRecords(decl, -1, params, Variant()).packet);
    }

};

// A purchase tax of the mate stays out: a client is never charged it. The
// rows keep the provider's own fields, so the dialog loads them as opened.
TEST_P(ClientLineArticleCallTest, TheTaxesAreTheArticlesSaleOnes)
{
    db().exec(u"INSERT INTO ART_IMPTO (ART_ID, IMPTO_ID, PERFIL_ID) VALUES (?, ?, ?)"_qs,
              {Mate, Iva105, PurchaseProfile});
    const DataPacket taxes = decodePacket(articleLine(WithoutList, Mate, DepositoCentral)[0].toBytes());
    EXPECT_EQ(column(taxes, u"IMPTO_ID"), QList<int>{1});
    const DataPacket all = openedWithout(u"prArtImpto"_qs, Mate);
    EXPECT_EQ(column(all, u"IMPTO_ID"), (QList<int>{1, Iva105}));
    EXPECT_EQ(fieldNames(taxes), fieldNames(all));
}

// The tablets are kept in both deposits: only the line's row comes; a
// computer without a deposit sees none.
TEST_P(ClientLineArticleCallTest, TheStockIsTheLinesDepositOnly)
{
    struct Case
    {
        int deposit;
        QList<int> rows;
    };
    for (const Case& c : {Case{DepositoCentral, {DepositoCentral}}, Case{DepositoFilial, {DepositoFilial}},
                          Case{-1, {}}}) {
        SCOPED_TRACE(c.deposit);
        const DataPacket stock = decodePacket(articleLine(WithoutList, Tableta, c.deposit)[1].toBytes());
        EXPECT_EQ(column(stock, u"DEP_ID"), c.rows);
        EXPECT_EQ(fieldNames(stock), fieldNames(openedWithout(u"prArtDeposito"_qs, Tableta)));
    }
}

// The client's own list, else the base list, else nothing priced; the line
// comes priced exactly as call 40 prices it at that price and list.
TEST_P(ClientLineArticleCallTest, ThePriceAndTheLineAreWhatTheirOwnCallsAnswer)
{
    db().exec(u"DELETE FROM LST_PR_ART WHERE ART_ID = ? AND LST_PR_ID = 1"_qs, {Yerba});
    struct Case
    {
        int client;
        int article;
        int method;
        int list;
        Currency net;
        Currency final;
    };
    const Case cases[] = {
        {WithWholesaleList, Mate, 1, 2, 7800_cur, 9438_cur},
        {WithWholesaleList, Mate, 2, 2, 7800_cur, 9438_cur},
        {WithoutList, Mate, 1, 1, 8500_cur, 10285_cur},
        {WithoutList, Celular, 2, 1, 350000_cur, 425000_cur},
        {WithoutList, Yerba, 1, 1, Currency(), Currency()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client << " " << c.article << " " << c.method);
        const Variant reply = articleLine(c.client, c.article, DepositoFilial, c.method, 1.045_cur);
        const Variant price = reply[2];
        EXPECT_EQ(price[0].toInt(), c.list);
        EXPECT_EQ(price[1].toCurrency(), c.net);
        EXPECT_EQ(price[2].toCurrency(), c.final);
        const Variant line = mdc(40, {1, c.article, DepositoFilial, c.list, -1, 1.0, 2, c.method,
                                      c.method == 1 ? c.net : c.final, Currency(), Currency(), 1.045_cur, false});
        EXPECT_EQ(reply[3].toBytes(), line.toBytes());
    }
}

// The article frame shows the article from the same reply: its rows as the
// objects module reads them at the line's date, one per deposit.
TEST_P(ClientLineArticleCallTest, TheArticlesRowsComeAsTheFrameReadsThem)
{
    const DataPacket article = decodePacket(articleLine(WithoutList, Tableta, DepositoCentral)[4].toBytes());
    const DataPacket all =
        openedWith(u"prArticulo"_qs, Variant::arrayOf({u"FEC_EMISION"_qs, TDateTime::encodeDate(2026, 5, 4)}));
    EXPECT_EQ(fieldNames(article), fieldNames(all));
    const QList<int> ids = column(article, u"ART_ID");
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_EQ(ids, QList<int>(ids.size(), Tableta));
    EXPECT_EQ(ids.size(), column(all, u"ART_ID").count(Tableta));
}

TEST_P(ClientLineArticleCallTest, AnUnknownArticleIsRefusedAsItsPricingRefusesIt)
{
    try {
        articleLine(WithoutList, 987654, DepositoCentral);
        ADD_FAILURE();
    } catch (const Exception& error) {
        EXPECT_NE(error.message().indexOf(u"987654"_qs), -1) << error.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ClientLineArticleCallTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ClientLineArticleCallTests
