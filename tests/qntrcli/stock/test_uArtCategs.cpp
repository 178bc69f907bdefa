/*
 * Drives the category browser and its dialog against the database, using the root category, which
 * is stored as its own parent. One test goes through editing the root, inserting below it and
 * re-parenting the new category; each step relies on the row the browser was left on by the step
 * before.
 */
#include "qntrcli/stock/uArtCategs.h"

#include "ArticlesFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/stock/uArtCateg.h"
#include "qntrcli/stock/ArticleTreeFrame.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace ArtCategsTests {

using ArtCategsTest = ArticlesFixture;

bool isCategoryDialog(QWidget* widget) { return qobject_cast<TdlgArtCateg*>(widget) != nullptr; }

TEST_F(ArtCategsTest, TheRootTakesChildrenButIsNeitherEditedNorItsOwnChild)
{
    TwndArtCategs* browser = ShowMDIChild<TwndArtCategs>();
    ASSERT_NE(browser, nullptr);
    const int root = stored(u"SELECT ART_CATEG_ID FROM ART_CATEG WHERE ART_CATEG_ID = PARENT_ID"_qs).toInt();
    ASSERT_TRUE(browser->tbNodes->Locate(u"ART_CATEG_ID"_qs, root));

    // Edit on the root does nothing.
    bool opened = false;
    // A modal dialog would block Execute, so the timer, running in that dialog's event loop, notes
    // it and closes it; otherwise a failure would hang the test.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    poll.start();
    browser->acEdit()->Execute();
    poll.stop();
    EXPECT_FALSE(opened);

    // The browser still stands on the root, so the new category should get it as its parent.
    DriveModal([&] { browser->acInsert()->Execute(); }, isCategoryDialog, [](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgArtCateg*>(widget);
        dialog->DataSet()->FieldByName(u"ART_CATEG"_qs)->SetAsString(u"Herramientas"_qs);
        dialog->acOk()->Execute();
    });
    EXPECT_EQ(stored(u"SELECT PARENT_ID FROM ART_CATEG WHERE ART_CATEG = 'Herramientas'"_qs).toInt(), root);

    // Choosing the category itself as its parent keeps the parent it had.
    const int tools = stored(u"SELECT ART_CATEG_ID FROM ART_CATEG WHERE ART_CATEG = 'Herramientas'"_qs).toInt();
    ASSERT_TRUE(browser->tbNodes->Locate(u"ART_CATEG_ID"_qs, tools));
    DriveModal([&] { browser->acEdit()->Execute(); }, isCategoryDialog, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgArtCateg*>(widget);
        auto* tree = dialog->findChild<TfrmArtTree*>();
        ASSERT_NE(tree, nullptr);
        // The category picks its own key as parent; OK still closes the dialog, and the stored
        // parent is still the root.
        tree->SetKeyValue(tools);
        dialog->acOk()->Execute();
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(stored(u"SELECT PARENT_ID FROM ART_CATEG WHERE ART_CATEG_ID = ?"_qs, {tools}).toInt(), root);
    // The dialogs must also leave the shared category dataset closed.
    EXPECT_FALSE(mda->tbArtCateg->Active());
}

} // namespace ArtCategsTests
