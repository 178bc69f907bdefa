/*
 * Compares the stock query's rows with a listing worked out independently in C++ from the stored
 * parameters and movements. The set-up adds pairs of article and deposit that are easy to miss,
 * then both sides are reduced to the same map from pair to text. Equality of the maps therefore
 * covers missing pairs, extra pairs, quantities and the presence of parameters at once. Searches
 * are checked by restricting the worked-out listing in the same way.
 */
#include "server/articles/StockQueryProviders.h"

#include "reports/ReportProvidersTest.h"
#include "server/articles/ArticlesDemo.h"

#include <QSqlQuery>

#include <map>
#include <utility>

namespace StockQueryProvidersTests {

using namespace DemoArticles;

// The demo's stock with a few pairs only one way of listing finds: a third
// deposit reached only by a transfer, parameters without movements, and
// movements that cancel out.
class StockQueryProvidersTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        m_clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        m_third = db().insertReturning(u"INSERT INTO DEPOSITOS (PARENT_ID, DEP_COD, DEP_DSCR, DEP_CLASIF_ID) "
                                       "VALUES (?, 'ROS', 'Depósito Rosario', 2)"_qs,
                                       {DepositoCentral}, u"DEP_ID"_qs)
                      .toInt();
        const QString move = u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE, DEP_DST_ID) "
                             "VALUES (?, ?, '2026-11-02', ?, '', ?)"_qs;
        // 12.5 enter the central deposit and 4.25 leave it for the third one, a net 8.25 more in
        // the central deposit and 4.25 in the third, where no movement has that deposit as its
        // DEP_ID.
        db().exec(move, {Yerba, DepositoCentral, 12.5, QVariant()});
        db().exec(move, {Yerba, DepositoCentral, -4.25, m_third});
        // In and out by the same 3: the pair has movements but a stock of 0, and must still be
        // listed.
        db().exec(move, {Yerba, DepositoFilial, 3, QVariant()});
        db().exec(move, {Yerba, DepositoFilial, -3, QVariant()});
        // Parameters alone, with no movement of the phone in this deposit.
        db().exec(u"INSERT INTO STOCK (DEP_ID, ART_ID, CANT_MIN, CANT_MAX, CANT_PTO_PED) VALUES (?, ?, 1, 5, 2)"_qs,
                  {m_third, Celular});
    }

    // "article/deposit stock parameters" of every pair, in key order.
    using Listing = std::map<std::pair<int, int>, QString>;

    // Four fixed decimals make both sides comparable as text and hide tiny differences in
    // floating-point sums: 4.25 without parameters gives "4.2500 -".
    static QString line(double stock, bool parameters)
    {
        return u"%1 %2"_qs.arg(stock, 0, 'f', 4).arg(parameters ? u"set"_qs : u"-"_qs);
    }

    // What the stock query lists, worked out from every stored row: the
    // pairs with parameters or movements on either side of a transfer.
    Listing expected(int article = 0, int deposit = 0)
    {
        std::map<std::pair<int, int>, double> stock;
        std::map<std::pair<int, int>, bool> parameters;
        db().select(u"SELECT ART_ID, DEP_ID FROM STOCK"_qs, {}, [&](const QSqlQuery& row) {
            // Adding 0 creates the pair without changing its quantity, so parameters without
            // movements still produce an entry.
            stock[{row.value(0).toInt(), row.value(1).toInt()}] += 0;
            parameters[{row.value(0).toInt(), row.value(1).toInt()}] = true;
        });
        db().select(u"SELECT ART_ID, DEP_ID, CANT_MOV, DEP_DST_ID FROM STOCK_MOV"_qs, {}, [&](const QSqlQuery& row) {
            stock[{row.value(0).toInt(), row.value(1).toInt()}] += row.value(2).toDouble();
            // A transfer is stored once, with the quantity signed for its origin, so the
            // destination takes the opposite: -4.25 there becomes +4.25 here.
            if (!row.value(3).isNull())
                stock[{row.value(0).toInt(), row.value(3).toInt()}] -= row.value(2).toDouble();
        });
        Listing listing;
        // The filter comes after the sums, since a deposit's stock may come from rows stored under
        // another deposit. An article or deposit of 0 means no restriction.
        for (const auto& [pair, quantity] : stock) {
            if ((article == 0 || pair.first == article) && (deposit == 0 || pair.second == deposit))
                listing[pair] = line(quantity, parameters.count(pair) > 0);
        }
        return listing;
    }

    Listing listed(const VariantArray& conditions = {})
    {
        const DataPacket packet =
            read(u"rdmMDA"_qs, u"prStkArticulos"_qs, {{"USR_ID", m_clerk}, {"LST_PR_ID", 1}}, conditions);
        const RecordStore& store = packet.levels[0].store;
        Listing listing;
        for (int r = 0; r < store.rowCount(); ++r) {
            const auto row = RecordStore::RowId(r);
            const std::pair<int, int> pair{store.value(row, store.indexOf(u"ART_ID")).toInt(),
                                           store.value(row, store.indexOf(u"DEP_ID")).toInt()};
            // Checked before the assignment, which would silently overwrite a repeated pair. It is
            // an EXPECT because a fatal assertion cannot be used in a function that returns a
            // value.
            EXPECT_EQ(listing.count(pair), 0u) << pair.first << "/" << pair.second << " twice";
            // A null STK_ID tells that the pair has no parameter row, matching the flag expected()
            // keeps.
            listing[pair] = line(store.value(row, store.indexOf(u"CANT_STK")).toDouble(),
                                 !store.isNull(row, store.indexOf(u"STK_ID")));
        }
        return listing;
    }

    int m_clerk = 0;
    int m_third = 0;
};

// Every pair once with its stock, searched by the names the windows send.
TEST_P(StockQueryProvidersTest, ASearchListsThePairsAndStockOfEveryStoredMovement)
{
    const Listing all = expected();
    // These three guard the set-up: if a special pair were missing or had another stock, the
    // comparisons below would no longer cover the case it was added for.
    ASSERT_EQ(all.at({Yerba, m_third}), line(4.25, false)) << "only a transfer reached it";
    ASSERT_EQ(all.at({Yerba, DepositoFilial}), line(0, false));
    ASSERT_EQ(all.at({Celular, m_third}), line(0, true));
    EXPECT_EQ(listed(), all);

    EXPECT_EQ(listed({Variant::arrayOf({u"STOCK.ART_ID"_qs, Yerba, 1})}), expected(Yerba));
    // Finds the yerba that came by transfer and the phone that has only parameters.
    EXPECT_EQ(listed({Variant::arrayOf({u"STOCK.DEP_ID"_qs, m_third, 1})}), expected(0, m_third));
    const QString mateCode = db().scalar(u"SELECT COD_ART FROM ARTICULOS WHERE ART_ID = ?"_qs, {Mate}).toString();
    // The article's code is a column of another table than the stock, yet must narrow the result
    // to the same pairs as its key.
    EXPECT_EQ(listed({Variant::arrayOf({u"ARTICULOS.COD_ART"_qs, mateCode, 1})}), expected(Mate));
}

INSTANTIATE_TEST_SUITE_P(Backends, StockQueryProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace StockQueryProvidersTests
