/*
 * Tests the picker for the articles of one provider, which can be searched by the provider's own
 * codes. The fixture adds the data module that this picker needs to those of the base fixture. The
 * tests leave the picker in three ways, by its select action, by assigning an article to the
 * provider and by Enter in the list, and each must end in mrOk with the chosen article first in a
 * result of five elements.
 */
#include "qntrcli/stock/uSelectArtProv.h"

#include "ArticlePickerFixture.h"

#include "qntrcli/datamodules/uMDP.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QTest>

namespace SelectArtProvTest {

// Adds the TMDP module to the article picker fixture and keeps it alive for the length of one
// test.
class SelectArtProv : public ArticlePickerFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, since it sets up the md used below. A fatal failure in it returns
        // only from its own function, so it is asked for here before going on.
        ArticlePickerFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdp.reset(CreateDataModule<TMDP>(nullptr));
        // Run once more after the new module exists, so that it gets the session as well.
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        // The module goes before the base fixture takes down what it was set up with. After a
        // failed SetUp the pointer is null and the reset does nothing.
        mdp.reset();
        ArticlePickerFixture::TearDown();
    }

    std::unique_ptr<TMDP> mdp;
};

// The search goes by the provider's code and finds one row. The result carries both codes, the
// provider's CAL-100 and the article's own MATE01.
TEST_F(SelectArtProv, TheProvidersArticlesShowWithTheirOwnCodes)
{
    Variant result;
    const int modal = run<TdlgSelectArtProv>(&TdlgSelectArtProv::tbArtProv, {1, 0, u"Cód. Art. Prov."_qs, u"CAL"_qs},
                                             result, [this](TdlgSelectArtProv& picker) {
                                                 const Variant envelope = recorder->envelopes.value(u"prArtProvSelect"_qs);
                                                 EXPECT_FALSE(envelope.isUnassigned());
                                                 ASSERT_EQ(picker.tbArtProv->RecordCount(), 1);
                                                 picker.acSelect()->Execute();
                                             });
    EXPECT_EQ(modal, mrOk);
    ASSERT_EQ(result.count(), 5);
    EXPECT_EQ(result[0].toInt(), Mate);
    EXPECT_EQ(result[1].toString(), u"CAL-100"_qs);
    EXPECT_EQ(result[2].toString(), u"MATE01"_qs);
}

// The lambda neither selects nor closes: AssignArt itself has to store the link between article
// and provider, choose the article and end the picker.
TEST_F(SelectArtProv, AssigningAnArticleClosesThePickerWithItChosen)
{
    Variant result;
    const int modal = run<TdlgSelectArtProv>(&TdlgSelectArtProv::tbArtProv, {1, 0}, result,
                                             [](TdlgSelectArtProv& picker) { picker.AssignArt(Yerba); });
    EXPECT_EQ(modal, mrOk);
    ASSERT_EQ(result.count(), 5);
    EXPECT_EQ(result[0].toInt(), Yerba);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ART_PROV WHERE ART_ID = ? AND PROV_ID = 1"_qs, {Yerba}).toInt(), 1);
}

// A preset search opens the picker on its rows: Down picks the next one and
// Enter takes it.
TEST_F(SelectArtProv, APresetSearchOpensOnTheListWhereEnterTakesTheArrowsPick)
{
    // A second code starting with CAL, so that the preset search finds two rows and Down has
    // somewhere to go.
    exec(u"INSERT INTO ART_PROV (ART_ID, PROV_ID, COD_ART_PROV, U_MED_CPRA_ID, MDA_CPRA_ID, PR_LISTA, PR_CPRA) "
         "VALUES (?, 1, 'CAL-200', 1, 1, '100.0000', '100.0000')"_qs,
         {Yerba});
    Variant result;
    int picked = 0;
    const int modal = run<TdlgSelectArtProv>(&TdlgSelectArtProv::tbArtProv, {1, 0, u"Cód. Art. Prov."_qs, u"CAL"_qs},
                                             result, [&](TdlgSelectArtProv& picker) {
                                                 ASSERT_EQ(picker.tbArtProv->RecordCount(), 2);
                                                 // The focus is taken as the picker left it on
                                                 // opening; setting it here would hide a picker that
                                                 // opens with the focus elsewhere.
                                                 QWidget* focused = QApplication::focusWidget();
                                                 EXPECT_EQ(focused, picker.grdBrowser());
                                                 picker.tbArtProv->First();
                                                 QTest::keyClick(focused, Qt::Key_Down);
                                                 EXPECT_EQ(picker.tbArtProv->RecNo(), 2);
                                                 // Noted while the picker is still open, to be
                                                 // compared with the result once Enter has closed it.
                                                 picked = picker.tbArtProv->FieldByName(u"ART_ID"_qs)->AsInteger();
                                                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                                             });
    EXPECT_EQ(modal, mrOk) << "Enter left the picker open";
    ASSERT_EQ(result.count(), 5);
    EXPECT_EQ(result[0].toInt(), picked);
}

} // namespace SelectArtProvTest
