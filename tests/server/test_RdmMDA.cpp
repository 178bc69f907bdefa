#include "server/RdmMDA.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/vouchers/PricingArithmetic.h"
#include "server/ReadOnlyRunner.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/articles/ArticlePrices.h"
#include "server/articles/ArticlesDemo.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/RecordSetQuery.h"
#include "server/vouchers/PricingRules.h"

#include <QSqlQuery>

namespace RdmMDATests {

using namespace AppServerTestSupport;
using namespace DemoArticles;

TDateTime day(int year, int month, int dayOfMonth) { return TDateTime::encodeDate(year, month, dayOfMonth); }

class RdmMDATest : public ClerkSessionTest
{
protected:
    Variant mda(int number, VariantArray arguments) { return callInSession(u"rdmMDA"_qs, number, std::move(arguments)); }

    const ProviderDecl& provider(const QString& module, const QString& name)
    {
        return m_modules->find(module).providers().find(name);
    }

    DataPacket read(const QString& module, const QString& name, const QList<QPair<QString, Variant>>& params,
                    const Variant& conditions = Variant())
    {
        VariantArray items;
        for (const auto& [param, value] : params)
            items.append(Variant::arrayOf({param, value}));
        ProviderEngine engine(db());
        return decodePacket(
            engine.getRecords(provider(module, name), -1, Variant(items), RequestEnvelope(Variant(), conditions)).packet);
    }

    Currency amount(const QString& sql, const QVariantList& binds = {})
    {
        return db().dialect().fromSqlValue(db().scalar(sql, binds), ftBCD, u"importe"_qs).toCurrency();
    }

};

// Each provider of the articles module opens with its parameter, with its
// nested rows under the names the client's datasets read.
TEST_P(RdmMDATest, EveryProviderOpensByItsParameterWithItsNestedRows)
{
    struct Case
    {
        QString provider;
        QList<QPair<QString, Variant>> params;
        int rows;
        QStringList nested;
    };
    const QList<Case> cases{
        {u"prArtCateg"_qs, {{u"ART_CATEG_ID"_qs, 2}}, 1, {}},
        {u"prImpClasif"_qs, {{u"IMPTOCLASIF_ID"_qs, 2}}, 1, {}},
        {u"prImpuesto"_qs, {{u"IMPTO_ID"_qs, 1}}, 1, {}},
        {u"prArticulo"_qs, {{u"ART_ID"_qs, Mate}}, 1,
         {u"qrArtImpto"_qs, u"qrArt_Prov"_qs, u"qrArt_LstPrBase"_qs, u"qrArt_Costos"_qs, u"qrArt_CblBzo"_qs}},
        {u"prArticulo"_qs, {{u"ART_ID"_qs, -1}}, 0, {}},
        {u"prArtProv"_qs, {{u"PROV_ID"_qs, 1}}, 1, {u"qrArtProvDtoRgo"_qs}},
        {u"prArtProvSelect"_qs, {{u"PROV_ID"_qs, 1}}, 1, {}},
        {u"prMarca"_qs, {{u"MARCA_ID"_qs, 1}}, 1, {}},
        {u"prArtFlia"_qs, {{u"ART_FLIA_ID"_qs, 2}}, 1, {}},
        {u"prMercaderia"_qs, {{u"MERC_ID"_qs, 1}}, 1, {u"qrMercCodigos"_qs}},
        {u"prCosto"_qs, {{u"COSTO_ID"_qs, 1}}, 1, {}},
        {u"prStockMov"_qs, {{u"STK_MOV_ID"_qs, 1}}, 1, {}},
        {u"prImages"_qs, {{u"BZO_ID"_qs, 3}, {u"ID"_qs, Mate}}, 0, {}},
        {u"prLstPrecio"_qs, {{u"LST_PR_ID"_qs, 1}}, 1, {u"qrLstPrecioArt"_qs}},
        {u"prDeposito"_qs, {{u"DEP_ID"_qs, DepositoFilial}}, 1, {}},
        {u"prStockEdit"_qs, {{u"STK_ID"_qs, 1}}, 1, {}},
        {u"prRetencion"_qs, {{u"RET_ID"_qs, 1}}, 1, {}},
        {u"prRetEscala"_qs, {{u"RET_ESCALA_ID"_qs, 1}}, 1, {u"qrRetEscalaDet"_qs}},
        {u"prRetTipo"_qs, {{u"RET_TIPO_ID"_qs, 1}}, 1, {}},
        {u"prDepClasif"_qs, {{u"DEP_CLASIF_ID"_qs, 1}}, 1, {}},
        {u"prCliLstPrArt"_qs, {{u"ART_ID"_qs, Mate}, {u"CLI_ID"_qs, 1}}, 0, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.provider.toStdString());
        const DataPacket packet = read(u"rdmMDA"_qs, test.provider, test.params);
        EXPECT_EQ(packet.levels[0].store.rowCount(), test.rows);
        for (const QString& field : test.nested) {
            const int index = packet.levels[0].store.indexOf(field);
            ASSERT_GE(index, 0) << field.toStdString();
            EXPECT_EQ(packet.levels[0].store.field(index).type, ftDataSet);
        }
    }
    // The nested rows are the record's own.
    const DataPacket article = read(u"rdmMDA"_qs, u"prArticulo"_qs, {{u"ART_ID"_qs, Mate}});
    EXPECT_EQ(ColumnTexts(article, u"PR_NETO"_qs, 3), QStringList{u"8500"_qs});
    const DataPacket cascade = read(u"rdmMDA"_qs, u"prArtProv"_qs, {{u"PROV_ID"_qs, 1}});
    EXPECT_EQ(ColumnTexts(cascade, u"PORC_DTORGO"_qs, 1), (QStringList{u"-10"_qs, u"-5"_qs}));
}

// The stock of an article is the sum of its movements up to the end of the
// day, in one deposit or in all of them.
TEST_P(RdmMDATest, StockAtADateSumsTheMovementsUpToThatDay)
{
    struct Case
    {
        int article, deposit;
        TDateTime date;
        double stock;
    };
    const QList<Case> cases{
        {Mate, DepositoCentral, day(2026, 11, 1), 0},   {Mate, DepositoCentral, day(2026, 11, 2), 50},
        {Mate, DepositoCentral, day(2026, 11, 30), 50}, {Mate, DepositoCentral, day(2026, 12, 1), 45},
        {Mate, DepositoFilial, day(2026, 12, 1), 20},   {Mate, 0, day(2026, 12, 31), 65},
        {Mate, 0, day(2026, 11, 19), 50},               {Celular, DepositoCentral, day(2026, 12, 31), 2},
        {Celular, DepositoFilial, day(2026, 12, 31), 0}, {GastosAdm, 0, day(2026, 12, 31), 0},
        {Tableta, DepositoCentral, day(2026, 12, 31), 2}, {Tableta, DepositoFilial, day(2026, 12, 31), 2},
        {Tableta, 0, day(2026, 11, 30), 5},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.article << " " << test.deposit << " " << test.date.value());
        EXPECT_DOUBLE_EQ(mda(1, {test.article, test.deposit, test.date}).toDouble(), test.stock);
    }
}

// The serial numbers a line may take leave out those the other lines take,
// named or counted from the first in stock; the first of the rest are chosen.
TEST_P(RdmMDATest, SerialsInStockLeaveOutWhatTheOtherLinesTake)
{
    struct Case
    {
        double quantity;
        Variant taken;
        QStringList serials, chosen;
    };
    const QList<Case> cases{
        {1, 0, {u"A15-0001"_qs, u"A15-0003"_qs}, {u"S"_qs, u"N"_qs}},
        {2, Variant(), {u"A15-0001"_qs, u"A15-0003"_qs}, {u"S"_qs, u"S"_qs}},
        {1, Variant::arrayOf({u"A15-0001"_qs}), {u"A15-0003"_qs}, {u"S"_qs}},
        {1, 1, {u"A15-0003"_qs}, {u"S"_qs}},
        {1, 5, {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.serials.join(u',').toStdString());
        const DataPacket packet =
            decodePacket(mda(9, {Celular, DepositoCentral, test.quantity, test.taken}).toBytes());
        EXPECT_EQ(ColumnTexts(packet, u"NRO_SERIE"_qs), test.serials);
        EXPECT_EQ(ColumnTexts(packet, u"SELEC"_qs), test.chosen);
    }
    EXPECT_EQ(decodePacket(mda(9, {Celular, DepositoFilial, 1, 0}).toBytes()).levels[0].store.rowCount(), 0);
    // Each deposit offers its own serials of an article kept in both.
    EXPECT_EQ(ColumnTexts(decodePacket(mda(9, {Tableta, DepositoCentral, 1, 0}).toBytes()), u"NRO_SERIE"_qs),
              (QStringList{u"TB-0002"_qs, u"TB-0003"_qs}));
    EXPECT_EQ(ColumnTexts(decodePacket(mda(9, {Tableta, DepositoFilial, 1, 0}).toBytes()), u"NRO_SERIE"_qs),
              (QStringList{u"TB-0004"_qs, u"TB-0005"_qs}));
}

// Serial numbers entering stock that are already in stock are reported;
// one that left stock may come back.
TEST_P(RdmMDATest, EnteringSerialsAlreadyInStockAreReported)
{
    ReadOnlyRows movements;
    movements.columns = {u"ART_ID"_qs, u"NRO_SERIE"_qs, u"CANT"_qs, u"DEP_ID"_qs};
    movements.rows = {
        {Celular, u"A15-0003"_qs, 1.0, DepositoFilial}, // in stock in the central deposit
        {Celular, u"A15-0002"_qs, 1.0, DepositoFilial}, // sold: it may come back
        {Celular, u"A15-0009"_qs, 1.0, DepositoFilial},
        {Celular, u"A15-0001"_qs, -1.0, DepositoCentral}, // leaving, not checked here
    };
    const Variant reply = mda(7, {Variant(ReadOnlyRowsPacket(movements))});
    ASSERT_TRUE(reply.isArray());
    EXPECT_TRUE(reply[0].toBool());
    const DataPacket existing = decodePacket(reply[1].toBytes());
    EXPECT_EQ(ColumnTexts(existing, u"NRO_SERIE"_qs), QStringList{u"A15-0003"_qs});
    EXPECT_EQ(ColumnTexts(existing, u"COD_ART"_qs), QStringList{u"CEL-A15"_qs});

    movements.rows = {{Celular, u"A15-0010"_qs, 1.0, DepositoCentral}};
    const Variant clean = mda(7, {Variant(ReadOnlyRowsPacket(movements))});
    EXPECT_FALSE(clean[0].toBool());
    EXPECT_EQ(decodePacket(clean[1].toBytes()).levels[0].store.rowCount(), 0);
    EXPECT_THROW(mda(7, {u"no es un paquete"_qs}), Exception);
}

// The bulk change of a list, option by option: what it changes and how it rounds.
TEST_P(RdmMDATest, BulkPercentageChangeRecomputesTheListRows)
{
    // Price lists are written from their window, which the cashier's menu does not show.
    m_sessionId = call(u"rdmMain"_qs, 1, LoginArguments(u"admin"_qs, AdminPassword))[0].toString();
    struct Case
    {
        int option;
        int list;
        int article;
        Currency percent;
        Currency margin, net, final_;
    };
    // A tie at the fifth decimal: 0.0003 x 1.5 = 0.00045 goes up to 0.0005.
    db().exec(u"INSERT INTO LST_PR_ART (LST_PR_ID, ART_ID, MDA_ID, PORC_MARGEN, PR_NETO, PR_FINAL) "
              "VALUES (2, ?, 1, 0, '0.0003', '0.0003')"_qs,
              {Yerba});
    const QList<Case> cases{
        // cost 7182, margin 18.35: margin 20.185 -> 20.19, net 7182 x 1.2019, final x 1.21
        {0, 1, Mate, 10_cur, 20.19_cur, 8632.0458_cur, 10444.7754_cur},
        // net 4200 x 1.025; margin over cost 2900: 48.4483 -> 48.45; VAT 10.5%
        {1, 1, Yerba, 2.5_cur, 48.45_cur, 4305_cur, 4757.025_cur},
        // cost 240000 x 1.01 = 242400 with margin 45.83; VAT 21% and 1500 fixed
        {2, 1, Celular, 1_cur, 45.83_cur, 353491.92_cur, 429225.2232_cur},
        // no cost: the net moves alone, the margin stays
        {1, 1, GastosAdm, -10_cur, 0_cur, 2250_cur, 2722.5_cur},
        // 0.0005 x 1.105 = 0.0005525 -> 0.0006; the margin over 2900 is -100
        {1, 2, Yerba, 50_cur, -100_cur, 0.0005_cur, 0.0006_cur},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "option " << test.option << " article " << test.article);
        EXPECT_EQ(mda(5, {test.option, test.list, Variant::arrayOf({test.article}), test.percent}).toInt(), 1);
        const QString row = u"SELECT %1 FROM LST_PR_ART WHERE LST_PR_ID = ? AND ART_ID = ?"_qs;
        const auto column = [&](const QString& name) {
            return amount(row.arg(db().dialect().selectExpression(name, ftBCD)), {test.list, test.article});
        };
        EXPECT_EQ(column(u"PORC_MARGEN"_qs), test.margin);
        EXPECT_EQ(column(u"PR_NETO"_qs), test.net);
        EXPECT_EQ(column(u"PR_FINAL"_qs), test.final_);
    }
    // The purchase price and the cost moved with option 2.
    EXPECT_EQ(amount(u"SELECT %1 FROM ARTICULOS WHERE ART_ID = ?"_qs.arg(
                         db().dialect().selectExpression(u"PR_CTO"_qs, ftCurrency)),
                     {Celular}),
              242400_cur);
    // Articles outside the list change nothing.
    EXPECT_EQ(mda(5, {1, 2, Variant::arrayOf({Celular, RetGanancias}), 5_cur}).toInt(), 0);

    for (const auto& [option, percent] : QList<QPair<int, Currency>>{
             {1, 0_cur}, {1, -100.01_cur}, {2, -5_cur}, {7, 5_cur}}) {
        SCOPED_TRACE(testing::Message() << option << " " << percent.toString().toStdString());
        EXPECT_THROW(mda(5, {option, BaseLstPrId, Variant::arrayOf({Mate}), percent}), Exception);
    }
}

// A scale's period may not overlap another scale of its type; the scale
// being edited does not count against itself.
TEST_P(RdmMDATest, ScalePeriodsOfATypeDoNotOverlap)
{
    struct Case
    {
        TDateTime first, last;
        int scale, type;
        bool free;
    };
    // The demo's scale 1 of type 1 runs through 2026.
    const QList<Case> cases{
        {day(2027, 1, 1), day(2027, 12, 31), -1, 1, true},
        {day(2026, 12, 31), day(2027, 6, 30), -1, 1, false},
        {day(2025, 1, 1), day(2026, 1, 1), -1, 1, false},
        {day(2026, 3, 1), day(2026, 4, 1), -1, 1, false},
        {day(2025, 1, 1), day(2027, 12, 31), -1, 1, false},
        {day(2026, 2, 1), day(2026, 12, 31), 1, 1, true},
        {day(2026, 2, 1), day(2026, 12, 31), -1, 2, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.first.value() << " " << test.last.value() << " " << test.scale);
        EXPECT_EQ(mda(8, {test.first, test.last, test.scale, test.type}).toBool(), test.free);
    }
    EXPECT_THROW(mda(8, {day(2027, 2, 1), day(2027, 1, 1), -1, 1}), Exception);
}

// Call 10: the client's first list with the article, else the base list,
// else nothing priced.
TEST_P(RdmMDATest, AClientsArticleIsPricedByItsOwnListElseTheBaseList)
{
    constexpr int WithWholesaleList = 17;
    constexpr int WithoutList = 18;
    db().exec(u"INSERT INTO CLI_LST_PRECIOS (CLI_ID, LST_PR_ID, NRO_ORDEN) VALUES (?, 2, 1)"_qs, {WithWholesaleList});
    db().exec(u"DELETE FROM LST_PR_ART WHERE ART_ID = ? AND LST_PR_ID = 1"_qs, {Yerba});
    struct Case
    {
        int client;
        int article;
        int list;
        Currency net;
        Currency final;
    };
    for (const Case& c : {Case{WithWholesaleList, Mate, 2, 7800_cur, 9438_cur}, Case{WithoutList, Mate, 1, 8500_cur, 10285_cur},
                          Case{WithoutList, Yerba, 1, Currency(), Currency()}}) {
        const Variant price = mda(10, {c.client, c.article});
        EXPECT_EQ(price[0].toInt(), c.list) << c.client << " " << c.article;
        EXPECT_EQ(price[1].toCurrency(), c.net) << c.client << " " << c.article;
        EXPECT_EQ(price[2].toCurrency(), c.final) << c.client << " " << c.article;
    }
}

TEST_P(RdmMDATest, CostAndClassificationOfAnArticle)
{
    EXPECT_EQ(mda(2, {Mate, 1}).toCurrency(), 7182_cur);
    EXPECT_EQ(mda(2, {Mate, 2}).toCurrency(), 6840_cur);
    EXPECT_THROW(mda(2, {Mate, 3}), Exception);
    EXPECT_THROW(mda(2, {999, 1}), Exception);
    EXPECT_EQ(mda(3, {RetGanancias}).toInt(), 6);
    EXPECT_EQ(mda(3, {999}).toInt(), -1);
    // A voucher that moved no stock out has no origin deposit.
    EXPECT_EQ(mda(6, {999}).toString(), QString());
}

// A stock movement is the session user's, whoever the client names.
TEST_P(RdmMDATest, AStockMovementIsTheSessionUsers)
{
    ProviderEngine engine(db());
    const ProviderDecl& movements = provider(u"rdmMDA"_qs, u"prStockMov"_qs);
    ProviderDelta delta(movements);
    delta.add(0, rsInserted,
              {{u"STK_MOV_ID"_qs, -1}, {u"ART_ID"_qs, Yerba}, {u"DEP_ID"_qs, DepositoFilial},
               {u"FEC_MOV"_qs, day(2026, 12, 12)}, {u"CANT_MOV"_qs, 3.0}, {u"NRO_SERIE"_qs, u""_qs}, {u"USR_ID"_qs, 999}});
    const int clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
    ApplyRequest request;
    request.userId = clerk;
    const ApplyResult result = engine.applyUpdates(movements, delta.packet, 0, request);
    ASSERT_TRUE(result.errors.isEmpty()) << result.errors[0].message.toStdString();
    EXPECT_EQ(db().scalar(u"SELECT USR_ID FROM STOCK_MOV WHERE ART_ID = ? AND DEP_ID = ?"_qs, {Yerba, DepositoFilial})
                  .toInt(),
              clerk);
    EXPECT_DOUBLE_EQ(mda(1, {Yerba, DepositoFilial, day(2026, 12, 12)}).toDouble(), 3);
}

// An article goes with its own parts; one that moved stock is kept.
TEST_P(RdmMDATest, DeletingAnArticleTakesItsPartsUnlessItMovedStock)
{
    ProviderEngine engine(db());
    const ProviderDecl& articles = provider(u"rdmMDA"_qs, u"prArticulo"_qs);
    ProviderDelta service(articles);
    service.add(0, rsDeleted, StoredValues(db(), articles, u"ART_ID"_qs, GastosAdm));
    const ApplyResult deleted = engine.applyUpdates(articles, service.packet, 0, {});
    EXPECT_TRUE(deleted.errors.isEmpty());
    for (const QString& table : {u"ARTICULOS"_qs, u"ART_IMPTO"_qs, u"LST_PR_ART"_qs})
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM %1 WHERE ART_ID = ?"_qs.arg(table), {GastosAdm}).toInt(), 0)
            << table.toStdString();

    ProviderDelta goods(articles);
    goods.add(0, rsDeleted, StoredValues(db(), articles, u"ART_ID"_qs, Mate));
    const ApplyResult refused = engine.applyUpdates(articles, goods.packet, 0, {});
    ASSERT_EQ(refused.errors.size(), 1);
    EXPECT_NE(refused.errors[0].message.indexOf(u"movimientos de stock"_qs), -1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ART_IMPTO WHERE ART_ID = ?"_qs, {Mate}).toInt(), 1);
}

// A new article saved with its base price row: the row is of list 1 and
// takes the article's new key; its code cannot be taken twice.
TEST_P(RdmMDATest, ANewArticleSavesItsBasePriceInListOne)
{
    ProviderEngine engine(db());
    const ProviderDecl& articles = provider(u"rdmMDA"_qs, u"prArticulo"_qs);
    ProviderDelta delta(articles);
    const auto article = delta.add(0, rsInserted,
                                   {{u"ART_ID"_qs, -1}, {u"COD_ART"_qs, u"BOMB01"_qs},
                                    {u"DESCRIPCION"_qs, u"Bombilla de alpaca"_qs}, {u"ART_GRP_ID"_qs, 2}, {u"ART_CLASIF_ID"_qs, 0},
                                    {u"PERFIL_ID"_qs, 3}, {u"MDA_CTO_ID"_qs, 1}, {u"PR_CPRA"_qs, 1000_cur},
                                    {u"PR_CTO"_qs, 1000_cur}, {u"AFIP_ART_TIPO_ID"_qs, 2}, {u"ART_DSCR_EDIT"_qs, u"N"_qs},
                                    {u"UPD_LST_PRC"_qs, u"N"_qs}});
    const int basePrices = 3; // the level of qrArt_LstPrBase, the article's third nested set
    delta.add(basePrices, rsInserted,
              {{u"LST_PR_ART_ID"_qs, -1}, {u"ART_ID"_qs, -1}, {u"MDA_ID"_qs, 1}, {u"PR_NETO"_qs, 1500_cur},
               {u"PR_FINAL"_qs, 1815_cur}},
              article);
    const ApplyResult result = engine.applyUpdates(articles, delta.packet, 0, {});
    ASSERT_TRUE(result.errors.isEmpty()) << result.errors[0].message.toStdString();
    const int artId = db().scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'BOMB01'"_qs).toInt();
    EXPECT_EQ(db().scalar(u"SELECT LST_PR_ID FROM LST_PR_ART WHERE ART_ID = ?"_qs, {artId}).toInt(), BaseLstPrId);
    EXPECT_FALSE(db().scalar(u"SELECT FEC_ALTA FROM ARTICULOS WHERE ART_ID = ?"_qs, {artId}).isNull());

    // Its code is its own: a second article under it is refused by the box's name.
    const ApplyResult again = engine.applyUpdates(articles, delta.packet, 0, {});
    ASSERT_EQ(again.errors.size(), 1);
    EXPECT_EQ(again.errors[0].message, u"Ya existe un registro con el mismo valor de \"Código\"."_qs);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ARTICULOS WHERE COD_ART = 'BOMB01'"_qs).toInt(), 1);
}

// The mate's VAT goes from 21 % to 10.5 % in one save of the article: every
// list's final price follows its net price at once (7800 x 1.105 = 8619 on
// list 2). Saving again with "carry the cost" on and the cost unchanged
// leaves the typed net of 7800 as it was (the rounded margin of 8.60 over the
// cost of 7182 would give 7799.652); a new cost of 7500 carries to 8145.
TEST_P(RdmMDATest, ATaxChangeRepricesTheListsInTheSameSaveAndATypedNetNeverDrifts)
{
    db().exec(u"UPDATE LST_PR_ART SET PORC_MARGEN = '8.60', PR_NETO = '7800', PR_FINAL = '9438' "
              "WHERE LST_PR_ID = 2 AND ART_ID = ?"_qs,
              {Mate});
    const auto listPrice = [&](int list, const QString& column) {
        return amount(u"SELECT %1 FROM LST_PR_ART WHERE LST_PR_ID = ? AND ART_ID = ?"_qs.arg(
                          db().dialect().selectExpression(column, ftBCD)),
                      {list, Mate});
    };
    const Currency baseNet = listPrice(BaseLstPrId, u"PR_NETO"_qs);
    const ProviderDecl& articles = provider(u"rdmMDA"_qs, u"prArticulo"_qs);
    ProviderEngine engine(db());
    const int vat21 = db().scalar(u"SELECT IMPTO_ID FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs).toInt();
    const int vat105 = db().scalar(u"SELECT IMPTO_ID FROM IMPUESTOS WHERE IMPUESTO = 'IVA 10,5%'"_qs).toInt();
    int taxRow = 0, profile = 0;
    db().select(u"SELECT ART_IMPTO_ID, PERFIL_ID FROM ART_IMPTO WHERE ART_ID = ? AND IMPTO_ID = ?"_qs, {Mate, vat21},
                [&](const QSqlQuery& row) {
                    taxRow = row.value(0).toInt();
                    profile = row.value(1).toInt();
                });
    ASSERT_GT(taxRow, 0);

    ProviderDelta taxes(articles);
    const auto master = taxes.add(0, rsUnmodified, {{u"ART_ID"_qs, Mate}});
    taxes.packet.levels[0].rowStates[master] = quint8(rsUnmodified | rsDetailUpdates);
    const int taxLevel = 1; // qrArtImpto, the article's first nested set
    taxes.add(taxLevel, rsDeleted, {{u"ART_IMPTO_ID"_qs, taxRow}, {u"ART_ID"_qs, Mate}, {u"IMPTO_ID"_qs, vat21},
                                    {u"PERFIL_ID"_qs, profile}},
              master);
    taxes.add(taxLevel, rsInserted, {{u"ART_IMPTO_ID"_qs, -1}, {u"ART_ID"_qs, Mate}, {u"IMPTO_ID"_qs, vat105},
                                     {u"PERFIL_ID"_qs, profile}},
              master);
    ApplyResult result = engine.applyUpdates(articles, taxes.packet, 0, {});
    ASSERT_TRUE(result.errors.isEmpty()) << result.errors[0].message.toStdString();
    EXPECT_EQ(listPrice(2, u"PR_NETO"_qs), 7800_cur);
    EXPECT_EQ(listPrice(2, u"PR_FINAL"_qs), 8619_cur);
    EXPECT_EQ(listPrice(BaseLstPrId, u"PR_NETO"_qs), baseNet);
    EXPECT_EQ(listPrice(BaseLstPrId, u"PR_FINAL"_qs), AddPercentRounded(baseNet, 10.5_cur, 4));

    const auto saveCost = [&](Currency cost) {
        ProviderDelta edit(articles);
        edit.add(0, rsOriginal, {{u"ART_ID"_qs, Mate}, {u"PR_CTO"_qs, 7182_cur}, {u"UPD_LST_PRC"_qs, u"N"_qs}});
        edit.add(0, rsModified, {{u"ART_ID"_qs, Mate}, {u"PR_CTO"_qs, cost}, {u"UPD_LST_PRC"_qs, u"S"_qs}});
        const ApplyResult saved = engine.applyUpdates(articles, edit.packet, 0, {});
        ASSERT_TRUE(saved.errors.isEmpty()) << saved.errors[0].message.toStdString();
    };
    saveCost(7182_cur);
    EXPECT_EQ(listPrice(2, u"PR_NETO"_qs), 7800_cur);
    EXPECT_EQ(listPrice(2, u"PR_FINAL"_qs), 8619_cur);
    saveCost(7500_cur);
    EXPECT_EQ(listPrice(2, u"PR_NETO"_qs), 8145_cur);
    EXPECT_EQ(listPrice(2, u"PR_FINAL"_qs), 9000.225_cur);
}

TEST_P(RdmMDATest, TheBaseListIsNotDeleted)
{
    ProviderEngine engine(db());
    const ProviderDecl& lists = provider(u"rdmMDA"_qs, u"prLstPrecio"_qs);
    ProviderDelta delta(lists);
    delta.add(0, rsDeleted, StoredValues(db(), lists, u"LST_PR_ID"_qs, BaseLstPrId));
    const ApplyResult result = engine.applyUpdates(lists, delta.packet, 0, {});
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_EQ(result.errors[0].message, u"La Lista Base no se puede eliminar."_qs);
}

// The voucher engine's article: one row per deposit with its stock at the
// emission date, withdrawn or not by then.
TEST_P(RdmMDATest, TheVoucherArticleCarriesTheDepositStockAtTheDate)
{
    const auto conditions = [](int deposit) {
        return Variant::arrayOf({Condition(u"ARTICULOS.ART_ID"_qs, Mate, 1), Condition(u"DEP_ID"_qs, deposit, 1)});
    };
    const auto stockAt = [&](int deposit, TDateTime date) {
        return ColumnTexts(read(u"rdmMDO"_qs, u"prArticulo"_qs, {{u"FEC_EMISION"_qs, date}}, conditions(deposit)),
                           u"CANT_STK"_qs);
    };
    EXPECT_EQ(stockAt(DepositoCentral, day(2026, 12, 10)), QStringList{u"45"_qs});
    EXPECT_EQ(stockAt(DepositoFilial, day(2026, 11, 19)), QStringList{u"0"_qs});
    EXPECT_EQ(stockAt(DepositoFilial, day(2026, 11, 20)), QStringList{u"20"_qs});

    db().exec(u"UPDATE ARTICULOS SET FEC_BAJA = ? WHERE ART_ID = ?"_qs,
              {SqlDialect::dateText(day(2026, 12, 15)), Mate});
    const auto withdrawn = [&](TDateTime date) {
        return ColumnTexts(read(u"rdmMDO"_qs, u"prArticulo"_qs, {{u"FEC_EMISION"_qs, date}}, conditions(DepositoCentral)),
                           u"DE_BAJA"_qs);
    };
    EXPECT_EQ(withdrawn(day(2026, 12, 14)), QStringList{u"N"_qs});
    EXPECT_EQ(withdrawn(day(2026, 12, 15)), QStringList{u"S"_qs});
}

// The demo's prices agree with the rules that compute them: each final price
// is its net with the article's sale taxes, the provider's purchase price its
// list price after the chained discounts.
TEST_P(RdmMDATest, TheDemoPricesAgreeWithTheirTaxesAndDiscounts)
{
    const SqlDialect& dialect = db().dialect();
    int rows = 0;
    db().select(u"SELECT ART_ID, %1, %2 FROM LST_PR_ART"_qs.arg(dialect.selectExpression(u"PR_NETO"_qs, ftBCD),
                                                            dialect.selectExpression(u"PR_FINAL"_qs, ftBCD)),
                {}, [&](const QSqlQuery& row) {
                    ++rows;
                    const int article = row.value(0).toInt();
                    const Currency net = dialect.fromSqlValue(row.value(1), ftBCD, u"PR_NETO"_qs).toCurrency();
                    const Currency final_ = dialect.fromSqlValue(row.value(2), ftBCD, u"PR_FINAL"_qs).toCurrency();
                    EXPECT_EQ(FinalFromNet(net, ArticleSaleTaxes(db(), article)), final_) << article;
                });
    EXPECT_EQ(rows, 7);
    const Currency purchase = amount(u"SELECT %1 FROM ART_PROV"_qs.arg(dialect.selectExpression(u"PR_CPRA"_qs, ftBCD)));
    const Currency list = amount(u"SELECT %1 FROM ART_PROV"_qs.arg(dialect.selectExpression(u"PR_LISTA"_qs, ftBCD)));
    EXPECT_EQ(ChainedDiscounts(list, {-10_cur, -5_cur}), purchase);
    EXPECT_EQ(purchase, 6840_cur);
}

INSTANTIATE_TEST_SUITE_P(Backends, RdmMDATest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RdmMDATests
