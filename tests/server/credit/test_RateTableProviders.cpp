/*
 * Checks the interest rate tables of the demo data from three sides: rows read through a
 * ProviderEngine, answers of the numbered calls 98 and 87 of rdmMDC made in a session, and the
 * menu action declared for writing them. Several tests call once on the demo rows, change a row
 * with plain SQL and call again, so their statements cannot be reordered. The suite runs once for
 * each test backend.
 */
#include "server/credit/RateTableProviders.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"

#include <gmock/gmock.h>

namespace RateTableProvidersTests {

using namespace AppServerTestSupport;

// The demo's personal loan line 2 offers a fixed table (its default) and a
// variable one: 60 % in the first half of 2025, 48 % from July on.
class RateTablesTest : public ClerkSessionTest
{
protected:
    DataPacket read(const QString& module, const QString& provider, const QList<QPair<QString, Variant>>& params,
                    const Variant& conditions = Variant())
    {
        // Parameters travel as an array of name and value pairs: LN_CRED_ID with 2 becomes one
        // inner array holding both. The conditions go apart from them, in the request envelope.
        VariantArray items;
        for (const auto& [name, value] : params)
            items.append(Variant::arrayOf({name, value}));
        ProviderEngine engine(db());
        const ProviderDecl& decl = m_modules->find(module).providers().find(provider);
        return decodePacket(engine.getRecords(decl, -1, Variant(items), RequestEnvelope(Variant(), conditions)).packet);
    }

    int table(const QString& description)
    {
        return db().scalar(u"SELECT TASAS_INT_ID FROM TASAS_INT WHERE DESCRIPCION = ?"_qs, {description}).toInt();
    }

    // An empty result means the call was accepted. Only Exception is caught, so an error of an
    // unrelated type still fails the test.
    QString refusalOf(int number, VariantArray arguments)
    {
        try {
            callInSession(u"rdmMDC"_qs, number, std::move(arguments));
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }
};

TEST_P(RateTablesTest, EveryStoredTableHasATypeAndACategory)
{
    const DataPacket rates = read(u"rdmMDO"_qs, u"prTasasInt"_qs, {});
    EXPECT_THAT(ColumnTexts(rates, u"TASAS_TIPO"_qs), testing::Each(testing::AnyOf(u"Fija"_qs, u"Variable"_qs)));
    EXPECT_THAT(ColumnTexts(rates, u"TASAS_CATEG"_qs), testing::Each(testing::Not(QString())));
    // The fixed flag is kept both on the table and on its type; this counts the tables where the
    // two disagree.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM TASAS_INT t JOIN TASAS_TIPO y ON y.TASASINT_TIPO_ID = "
                          "t.TASASINT_TIPO_ID WHERE y.IS_FIXED <> t.IS_FIXED"_qs)
                  .toInt(),
              0);
    // The invoice's punitive-rate list still reads the fixed tables of a category.
    const DataPacket punitive = read(u"rdmMDL"_qs, u"prTasasInt"_qs, {{u"TASASCATEG_ID"_qs, 1}},
                                     Variant::arrayOf({Condition(u"IS_FIXED"_qs, u"S"_qs, 1)}));
    // Both checks are needed: an empty list would satisfy the second one alone.
    EXPECT_THAT(ColumnTexts(punitive, u"DESCRIPCION"_qs), testing::Contains(u"Préstamos personales fija"_qs));
    EXPECT_THAT(ColumnTexts(punitive, u"DESCRIPCION"_qs),
                testing::Not(testing::Contains(u"Préstamos personales variable"_qs)));
    // ElementsAre also fixes the count and the order: exactly two types, the fixed one first.
    EXPECT_THAT(ColumnTexts(read(u"rdmMDL"_qs, u"prTasasTipo"_qs, {}), u"IS_FIXED"_qs), testing::ElementsAre(u"S", u"N"));
}

TEST_P(RateTablesTest, ALineListsThePeriodsOfItsTablesAndAnswersItsDefaultFirst)
{
    const DataPacket periods = read(u"rdmMDL"_qs, u"prLineaTasasIntDet"_qs, {{u"LN_CRED_ID"_qs, 2}});
    // One period of the fixed table plus the two of the variable one.
    EXPECT_EQ(periods.levels.front().store.rowCount(), 3);
    const int fixed = table(u"Préstamos personales fija"_qs);
    const int fixedRow = db().scalar(u"SELECT TASAS_INT_DET_ID FROM TASAS_INT_DET WHERE TASAS_INT_ID = ?"_qs, {fixed}).toInt();
    // Call 98 answers the id of the period's row, not a percentage. The variable table has a
    // period on 1 March too, so the default decides.
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 98, {2, TDateTime::encodeDate(2025, 3, 1)}).toInt(), fixedRow);
    // A single statement moves the default: the fixed table gets N and the line's other table S,
    // so the line keeps exactly one.
    db().exec(u"UPDATE LINEA_TASAS SET DEFECTO = CASE WHEN TASAS_INT_ID = ? THEN 'N' ELSE 'S' END WHERE LN_CRED_ID = 2"_qs,
              {fixed});
    const int variable = table(u"Préstamos personales variable"_qs);
    const int firstHalf = db().scalar(u"SELECT TASAS_INT_DET_ID FROM TASAS_INT_DET WHERE TASAS_INT_ID = ? "
                                      "AND FEC_INI = '2025-01-01'"_qs,
                                      {variable})
                              .toInt();
    // The arguments are those of the first call; only DEFECTO has changed, so the new answer comes
    // from the flag.
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 98, {2, TDateTime::encodeDate(2025, 3, 1)}).toInt(), firstHalf);
}

TEST_P(RateTablesTest, ARateBetweenTwoPeriodsIsRefusedInSpanish)
{
    const int variable = table(u"Préstamos personales variable"_qs);
    // Starting the second period on 1 August instead of 1 July leaves July without a percentage.
    db().exec(u"UPDATE TASAS_INT_DET SET FEC_INI = '2025-08-01' WHERE TASAS_INT_ID = ? AND FEC_INI = '2025-07-01'"_qs,
              {variable});
    // The last day of a period still belongs to it: 30 June gives 60.
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 87, {variable, TDateTime::encodeDate(2025, 6, 30)}).toCurrency(),
              Currency::fromInt(60));
    EXPECT_EQ(refusalOf(87, {variable, TDateTime::encodeDate(2025, 7, 15)}),
              u"La tasa de interés %1 no tiene un porcentaje vigente al 15/07/2025: la fecha cae entre dos de sus "
              "períodos."_qs.arg(variable));
    // A date before the first period is not a gap: it answers zero instead of being refused.
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 87, {variable, TDateTime::encodeDate(2024, 7, 15)}).toCurrency(), Currency());
}

TEST_P(RateTablesTest, TheRateTableIsWrittenByWhoReachesItsMenuEntry)
{
    // Looks only at what the module declares; nothing is written and no call is made here.
    const ServerModule& mdg = m_modules->find(u"rdmMDG"_qs);
    EXPECT_EQ(mdg.writeMenuAction(u"prTasaInt"_qs), u"acTasasInt"_qs);
    EXPECT_TRUE(mdg.providers().contains(u"prTasaInt"_qs));
}

INSTANTIATE_TEST_SUITE_P(Backends, RateTablesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RateTableProvidersTests
