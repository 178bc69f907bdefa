/*
 * Sends row changes through the provider engine and checks which ones the price rules refuse, down
 * to the exact Spanish message, then reads the source that offers articles for bulk loading.
 * Changes are built as a delta, applied, and reduced to one string, so a saved row compares equal
 * to an empty text. Nested rows travel under a master row that itself stays unchanged, while a
 * provider's article is sent as a master row. Cases of one test share a database, so an accepted
 * change is visible to the cases after it.
 */
#include "server/articles/PriceRules.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/articles/ArticlesDemo.h"

namespace PriceRulesTests {

using namespace AppServerTestSupport;
using namespace DemoArticles;

constexpr int Wholesale = 2; // the demo's second list, which holds the mate

class PriceRulesTest : public ClerkSessionTest
{
protected:
    // The price list, provider article and bulk-load providers used here are all looked up by name
    // in this one module.
    const ProviderDecl& provider(const QString& name) { return m_modules->find(u"rdmMDA"_qs).providers().find(name); }

    // One nested row under an unchanged master row; the first refusal's text, empty when saved.
    // A modified row follows its original values.
    QString saveNested(const QString& name, const QString& masterKey, const Variant& master, RowState state,
                       const Values& row, const Values& original = {})
    {
        const ProviderDecl& decl = provider(name);
        ProviderDelta delta(decl);
        const auto parent = delta.add(0, rsUnmodified, {{masterKey, master}});
        // The master's own values do not change, but its state must also carry the detail flag to
        // announce the nested row; the state given to add() is plain unmodified, so it is
        // overwritten here.
        delta.packet.levels[0].rowStates[parent] = quint8(rsUnmodified | rsDetailUpdates);
        if (state == rsModified)
            delta.add(1, rsOriginal, original, parent);
        // Passing the parent ties the row to the master added above; level 1 is the nested level,
        // level 0 the master's.
        delta.add(1, state, row, parent);
        ProviderEngine engine(db());
        const ApplyResult result = engine.applyUpdates(decl, delta.packet, 0, {});
        return result.errors.isEmpty() ? QString() : result.errors[0].message;
    }

    // Key of the row that joins the article to its provider, which is the master of the cascade
    // steps. The query sets no order, so it suits an article with a single such row.
    int providerArticle(int artId)
    {
        return db().scalar(u"SELECT ART_PROV_ID FROM ART_PROV WHERE ART_ID = ?"_qs, {artId}).toInt();
    }
};

// The rules hold whatever the client sends: an article may be in a list
// once (an edit of its own row is no repetition), its margin is never
// negative, a cascade step never takes more than the whole price.
TEST_P(PriceRulesTest, ListArticlesAndCascadeStepsAreRefusedInSpanish)
{
    const int mateRow = db().scalar(u"SELECT LST_PR_ART_ID FROM LST_PR_ART WHERE LST_PR_ID = ? AND ART_ID = ?"_qs,
                                    {Wholesale, Mate})
                            .toInt();
    // The refusal quotes the article's description, so the expected text is built from the stored
    // one instead of a literal.
    const QString description = db().scalar(u"SELECT DESCRIPCION FROM ARTICULOS WHERE ART_ID = ?"_qs, {Mate}).toString();
    // Key -1 stands in for a row not stored yet. Margin 0 is within the rule, which leaves the
    // repeated article as the reason to refuse.
    const Values newMate{{u"LST_PR_ART_ID"_qs, -1}, {u"LST_PR_ID"_qs, Wholesale}, {u"ART_ID"_qs, Mate},
                         {u"MDA_ID"_qs, 1},        {u"PORC_MARGEN"_qs, 0_cur},    {u"PR_NETO"_qs, 1_cur},
                         {u"PR_FINAL"_qs, 1_cur}};
    const int cascadeOf = providerArticle(Mate);
    // The margin the demo stores for the mate, sent as the original values of the first edit.
    const Values storedMargin{{u"LST_PR_ART_ID"_qs, mateRow}, {u"PORC_MARGEN"_qs, Currency::fromDouble(8.6)}};
    struct Case
    {
        const char* what;
        QString provider, masterKey;
        Variant master;
        RowState state;
        Values row;
        QString refusal;
        Values original = {};
    };
    // The order matters: the accepted edit changes the margin from 8.6 to 9, and the negative
    // margin after it therefore states 9 as its original. The refused values lie just past their
    // limits, -0.01 against 0 and -100.01 against -100, while exactly -100 is accepted.
    const QList<Case> cases{
        {"the mate again", u"prLstPrecio"_qs, u"LST_PR_ID"_qs, Wholesale, rsInserted, newMate,
         u"El Artículo [%1] ya fue asignado a la Lista de Precios."_qs.arg(description)},
        {"its own row edited", u"prLstPrecio"_qs, u"LST_PR_ID"_qs, Wholesale, rsModified,
         {{u"LST_PR_ART_ID"_qs, mateRow}, {u"PORC_MARGEN"_qs, 9_cur}}, QString(), storedMargin},
        {"a negative margin", u"prLstPrecio"_qs, u"LST_PR_ID"_qs, Wholesale, rsModified,
         {{u"LST_PR_ART_ID"_qs, mateRow}, {u"PORC_MARGEN"_qs, Currency::fromDouble(-0.01)}},
         u"El Porc. de margen debe ser mayor o igual a 0"_qs, {{u"LST_PR_ART_ID"_qs, mateRow}, {u"PORC_MARGEN"_qs, 9_cur}}},
        {"a step below -100", u"prArtProv"_qs, u"ART_PROV_ID"_qs, cascadeOf, rsInserted,
         {{u"ART_PROV_DR_ID"_qs, -1}, {u"ART_PROV_ID"_qs, cascadeOf}, {u"NRO_ORDEN"_qs, 3},
          {u"PORC_DTORGO"_qs, Currency::fromDouble(-100.01)}},
         u"El porcentaje no puede ser menor a -100."_qs},
        {"a step of -100", u"prArtProv"_qs, u"ART_PROV_ID"_qs, cascadeOf, rsInserted,
         {{u"ART_PROV_DR_ID"_qs, -1}, {u"ART_PROV_ID"_qs, cascadeOf}, {u"NRO_ORDEN"_qs, 3},
          {u"PORC_DTORGO"_qs, Currency::fromDouble(-100)}},
         QString()},
    };
    for (const Case& test : cases)
        EXPECT_EQ(saveNested(test.provider, test.masterKey, test.master, test.state, test.row, test.original),
                  test.refusal)
            << test.what;
    // Still one row: the refused insert left nothing behind and the accepted edit changed the
    // existing row instead of adding another.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM LST_PR_ART WHERE LST_PR_ID = ? AND ART_ID = ?"_qs, {Wholesale, Mate})
                  .toInt(),
              1);
}

// Provider 1 already calls the mate "CAL-100": the yerba may not take that
// code from the same provider, another code is fine.
TEST_P(PriceRulesTest, AProviderCodeNamesOneArticleOfItsProvider)
{
    const ProviderDecl& decl = provider(u"prArtProv"_qs);
    // Each call builds a fresh delta, so a refused row is not sent again with the next one. Only
    // the code varies between calls.
    const auto save = [&](const QString& code) {
        ProviderDelta delta(decl);
        delta.add(0, rsInserted,
                  {{u"ART_PROV_ID"_qs, -1}, {u"ART_ID"_qs, Yerba}, {u"PROV_ID"_qs, 1}, {u"COD_ART_PROV"_qs, code},
                   {u"MDA_CPRA_ID"_qs, 1}, {u"PR_LISTA"_qs, 100_cur}, {u"PORC_DTO_RGO"_qs, 0_cur},
                   {u"PR_CPRA"_qs, 100_cur}, {u"PROV_REF"_qs, u"N"_qs}, {u"UPD_PRECIO"_qs, u"N"_qs}});
        ProviderEngine engine(db());
        const ApplyResult result = engine.applyUpdates(decl, delta.packet, 0, {});
        return result.errors.isEmpty() ? QString() : result.errors[0].message;
    };
    EXPECT_EQ(save(u"CAL-100"_qs), u"El código de proveedor [CAL-100] ya está asignado a otro artículo del proveedor."_qs);
    // The same row with another code is saved, which shows that the refusal above came from the
    // code and not from another field.
    EXPECT_EQ(save(u"YER-1"_qs), QString());
}

// The bulk-load source offers goods only, narrowed by the provider that sells them.
TEST_P(PriceRulesTest, TheBulkLoadSourceFiltersGoodsByProvider)
{
    ProviderEngine engine(db());
    // A null Variant sends no conditions, so the same call also reads the unfiltered source.
    const auto articles = [&](const Variant& conditions) {
        const DataPacket packet = decodePacket(
            engine.getRecords(provider(u"prSelecArtFilter"_qs), -1, Variant(), RequestEnvelope(Variant(), conditions))
                .packet);
        return ColumnTexts(packet, u"ART_ID"_qs);
    };
    // Comparing the whole list proves both that the mate is found once and that the other articles
    // are left out.
    EXPECT_EQ(articles(Variant::arrayOf({Condition(u"ART_PROV.PROV_ID"_qs, 1, 1)})),
              QStringList{QString::number(Mate)});
    // Without a filter the yerba is there, so the provider condition removed it above; the expense
    // article is missing even here, so the source itself leaves it out.
    const QStringList all = articles(Variant());
    EXPECT_TRUE(all.contains(QString::number(Yerba)));
    EXPECT_FALSE(all.contains(QString::number(GastosAdm)));
}

INSTANTIATE_TEST_SUITE_P(Backends, PriceRulesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PriceRulesTests
