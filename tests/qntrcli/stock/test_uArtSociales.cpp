/*
 * Tests the browser of social concepts and the dialog it opens. The browser searches the articles
 * of one group, and Edit opens the current row in a modal dialog that works on the article dataset
 * of the shared data module.
 */
#include "qntrcli/stock/uArtSociales.h"

#include "ArticlesFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/stock/StockMenuActions.h"
#include "qntrcli/stock/uArtSocial.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

namespace ArtSocialesTests {

using ArtSocialesTest = ArticlesFixture;

// Tells DriveModal which modal window to wait for.
bool isSocialConcept(QWidget* widget) { return qobject_cast<TdlgArtSocial*>(widget) != nullptr; }

// The menu's browser lists the concepts of group 3 only; a concept opens in
// its dialog, which leaves the article dataset closed when it is cancelled.
TEST_F(ArtSocialesTest, TheSocialConceptsOpenInTheirDialog)
{
    RegisterStockMenuActions();
    ASSERT_NE(FindWindowClass(u"TwndArtSociales"_qs), nullptr);
    TwndArtSociales* browser = ShowMDIChild<TwndArtSociales>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->windowTitle(), u"Conceptos sociales"_qs);
    browser->DoSearch(true);
    GridTableView& grid = *browser->grdBrowser();
    // The key column is fetched but hidden from the clerk; the code column stays visible.
    EXPECT_TRUE(grid.isColumnHidden(grid.ColumnByFieldName(u"ART_ID"_qs)));
    EXPECT_FALSE(grid.isColumnHidden(grid.ColumnByFieldName(u"COD_ART"_qs)));
    TFBClientDataSet& list = *browser->tbArtSociales;
    // Compared with a count from the database, so an article of another group in the list would
    // show.
    EXPECT_EQ(list.RecordCount(),
              stored(u"SELECT COUNT(*) FROM ARTICULOS WHERE ART_GRP_ID = 3"_qs).toInt());
    ASSERT_TRUE(list.Locate(u"COD_ART"_qs, Variant(u"CSOCIAL"_qs)));
    DriveModal([&] { browser->acEdit()->Execute(); }, isSocialConcept, [](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgArtSocial*>(widget);
        EXPECT_EQ(dialog->DataSet()->FieldByName(u"COD_ART"_qs)->AsString(), u"CSOCIAL"_qs);
        dialog->acCancel()->Execute();
    });
    // The dataset is shared with the other article dialogs, so a cancelled one must not leave it
    // open.
    EXPECT_FALSE(mda->tbArticulo->Active());
    browser->close();
}

} // namespace ArtSocialesTests
