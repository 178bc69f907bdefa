/*
 * Tests the deposits browser through its actions and through the tree it draws. The first test
 * moves the focused row with Locate, runs an action on it, and checks the result in the DEPOSITOS
 * table. Its steps build on each other: the deposit inserted under the branch is the one later
 * edited and moved, so they cannot be reordered freely. The second test only reads the tree's
 * model and its on-screen geometry.
 */
#include "qntrcli/stock/uDepositos.h"

#include "ArticlesFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/stock/uDeposito.h"
#include "qntrcli/stock/uFrameDeposito.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PopupEdit.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTreeListView.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace DepositosTests {

using DepositosTest = ArticlesFixture;

bool isDepositDialog(QWidget* widget) { return qobject_cast<TdlgDeposito*>(widget) != nullptr; }

// The demo's tree: the central deposit (the root) and the branch under it.
TEST_F(DepositosTest, NewDepositsHangFromTheFocusedOneAndTheRootIsNotEdited)
{
    TwndDepositos* browser = ShowMDIChild<TwndDepositos>();
    ASSERT_NE(browser, nullptr);
    // The root is recognised by being its own parent, so DEP_ID equals PARENT_ID for it.
    const int root = stored(u"SELECT DEP_ID FROM DEPOSITOS WHERE DEP_ID = PARENT_ID"_qs).toInt();
    const int branch = stored(u"SELECT DEP_ID FROM DEPOSITOS WHERE DEP_COD = 'CBA'"_qs).toInt();
    ASSERT_TRUE(browser->tbNodes->Locate(u"DEP_ID"_qs, root));
    bool opened = false;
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
    // Stopped before the dialogs below are opened, since a running poll would close them while
    // DriveModal is working on them.
    poll.stop();
    EXPECT_FALSE(opened) << "the root deposit is not edited";

    ASSERT_TRUE(browser->tbNodes->Locate(u"DEP_ID"_qs, branch));
    // Propiedades shows a deposit without letting it change.
    DriveModal([&] { browser->acView()->Execute(); }, isDepositDialog, [](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgDeposito*>(widget);
        EXPECT_EQ(dialog->Mode(), dmView);
        EXPECT_EQ(dialog->edDepCod->text(), u"CBA"_qs);
        // Leaves by rejecting, so the branch is still unchanged and focused when the insert below
        // takes it as parent.
        dialog->reject();
    });
    DriveModal([&] { browser->acInsert()->Execute(); }, isDepositDialog, [](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgDeposito*>(widget);
        QTest::keyClicks(dialog->edDepCod, u"ROSARIO"_qs);
        QTest::keyClicks(dialog->edDepDscr, u"Sucursal Rosario"_qs);
        dialog->acOk()->Execute();
    });
    // Looked up by description because the typed code is not stored whole: "ROSARIO" ends up as
    // "ROS".
    const int added = stored(u"SELECT DEP_ID FROM DEPOSITOS WHERE DEP_DSCR = 'Sucursal Rosario'"_qs).toInt();
    ASSERT_GT(added, 0);
    EXPECT_EQ(stored(u"SELECT PARENT_ID FROM DEPOSITOS WHERE DEP_ID = ?"_qs, {added}).toInt(), branch);
    EXPECT_EQ(stored(u"SELECT DEP_COD FROM DEPOSITOS WHERE DEP_ID = ?"_qs, {added}).toString(), u"ROS"_qs)
        << "the code takes three characters";

    // Itself as its parent keeps the parent it had; another deposit moves it.
    const struct
    {
        int picked;
        int parent;
    } cases[] = {{added, branch}, {root, root}};
    // The order matters: the first pass expects the branch to be still the parent, which holds
    // only before the second pass moves the deposit to the root.
    for (const auto& c : cases) {
        ASSERT_TRUE(browser->tbNodes->Locate(u"DEP_ID"_qs, added));
        DriveModal([&] { browser->acEdit()->Execute(); }, isDepositDialog, [&](QWidget* widget) {
            auto* dialog = qobject_cast<TdlgDeposito*>(widget);
            auto* tree = qobject_cast<TfrmDeposito*>(dialog->cbDepositos->PopupControl());
            ASSERT_NE(tree, nullptr);
            // The drop-down must open on the present parent. That is the branch in both passes,
            // because picking the deposit itself in the first one changes nothing.
            EXPECT_EQ(tree->KeyValue().toInt(), dialog->ParentID());
            tree->SetKeyValue(c.picked);
            dialog->acOk()->Execute();
            // A dialog still visible here would mean the accept was refused, so the parent read
            // below would prove nothing.
            EXPECT_FALSE(dialog->isVisible());
        });
        EXPECT_EQ(stored(u"SELECT PARENT_ID FROM DEPOSITOS WHERE DEP_ID = ?"_qs, {added}).toInt(), c.parent);
    }
    EXPECT_FALSE(mda->tbDeposito->Active());
}

// The tree heads its columns and indents each deposit's name under its
// parent's, with room for the indented name whole.
TEST_F(DepositosTest, TheTreeHeadsItsColumnsAndIndentsTheNames)
{
    TwndDepositos* browser = ShowMDIChild<TwndDepositos>();
    ASSERT_NE(browser, nullptr);
    GridTreeListView& tree = *browser->trlBrowser();
    // Lets pending show and layout events run, since the cell rectangles measured below depend on
    // them.
    QApplication::processEvents();
    ASSERT_TRUE(tree.HeaderVisible());
    const QAbstractItemModel& model = *tree.model();
    QStringList captions;
    for (int column = 0; column < model.columnCount(); ++column)
        captions.append(model.headerData(column, Qt::Horizontal).toString());
    EXPECT_EQ(captions, (QStringList{u"Id."_qs, u"Código"_qs, u"Descripción"_qs, u"Clasificación"_qs}));
    // The column is found by its caption, so the geometry checks follow the description wherever
    // it stands; with the captions above it is 2.
    const int name = int(captions.indexOf(u"Descripción"_qs));
    const QModelIndex root = model.index(0, name);
    ASSERT_EQ(model.rowCount(model.index(0, 0)), 1);
    // Child rows hang from column 0 of their parent, so the parent index uses column 0 even though
    // the cell wanted is in the name column.
    const QModelIndex branch = model.index(0, name, model.index(0, 0));
    EXPECT_EQ(branch.data().toString(), u"Depósito Filial Córdoba"_qs);
    EXPECT_GT(tree.visualRect(branch).left(), tree.visualRect(root).left());
    EXPECT_GE(tree.visualRect(branch).width(), tree.fontMetrics().horizontalAdvance(branch.data().toString()));
}

} // namespace DepositosTests
