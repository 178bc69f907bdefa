/*
 * Tests the deposit tree that CreateDepositTree attaches to a popup edit. One test works through
 * the IDepositTree interface, opening the data, choosing a deposit and comparing its name and
 * classification with SQL; the other drops the list down and measures its cells. Both reach the
 * frame through the edit's PopupControl. The tree must go before the edit it serves, so it is
 * declared after the edit or in an inner scope.
 */
#include "qntrcli/stock/uFrameDeposito.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/InProcessServerFixture.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/PopupEdit.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTreeListView.h"

#include <gtest/gtest.h>

#include <memory>

namespace FrameDepositoTest {

class FrameDepositoTest : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked here before the module is created.
        if (HasFatalFailure())
            return;
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        md->SetSessionOnModules();
        RegisterStockServices();
    }
    void TearDown() override
    {
        // Released before the base teardown, the reverse of the order in SetUp. After an early
        // return there the pointer is null and this does nothing.
        mdl.reset();
        InProcessServerFixture::TearDown();
    }

    std::unique_ptr<TMDL> mdl;
};

// The demo's central deposit is its own parent and heads the tree; a deposit
// under it is chosen with its classification.
TEST_F(FrameDepositoTest, TheTreeHangsFromTheRootDepositAndGivesTheChosenOnesClassification)
{
    const int central = scalar(u"SELECT DEP_ID FROM DEPOSITOS WHERE DEP_ID = PARENT_ID"_qs).toInt();
    const int branch = scalar(u"SELECT MIN(DEP_ID) FROM DEPOSITOS WHERE DEP_ID <> PARENT_ID"_qs).toInt();
    ASSERT_GT(central, 0);
    ASSERT_GT(branch, 0);
    TPopupEdit edit;
    {
        // The inner scope destroys the tree while the edit is still alive, so the edit can be
        // inspected afterwards.
        std::unique_ptr<IDepositTree> tree = CreateDepositTree(edit);
        EXPECT_EQ(tree->DepID(), 0);
        tree->OpenData();
        auto* frame = qobject_cast<TfrmDeposito*>(edit.PopupControl());
        ASSERT_NE(frame, nullptr);
        const QModelIndex root = frame->cxDBTreeList()->DataController()->IndexOfKeyText(QString::number(central));
        ASSERT_TRUE(root.isValid());
        EXPECT_FALSE(root.parent().isValid());
        const QModelIndex child = frame->cxDBTreeList()->DataController()->IndexOfKeyText(QString::number(branch));
        // Model indexes compare equal only when their columns match too, so both sides are brought
        // to column 0. An invalid child would fail here as well, since its parent could not equal
        // the valid root.
        EXPECT_EQ(child.parent().siblingAtColumn(0), root.siblingAtColumn(0));

        tree->SetDepID(branch);
        EXPECT_EQ(tree->DepID(), branch);
        EXPECT_EQ(edit.text(), scalar(u"SELECT DEP_DSCR FROM DEPOSITOS WHERE DEP_ID = ?"_qs, {branch}).toString());
        EXPECT_EQ(tree->DepClasif(),
                  scalar(u"SELECT c.DEP_CLASIF FROM DEPOSITOS d JOIN DEP_CLASIF c ON c.DEP_CLASIF_ID = "
                         "d.DEP_CLASIF_ID WHERE d.DEP_ID = ?"_qs,
                         {branch})
                      .toString());
        tree->CloseData();
        // The frame still exists after CloseData; only its dataset is closed.
        EXPECT_FALSE(frame->tbDepositos->Active());
    }
    // The tree left the edit as it went.
    EXPECT_EQ(edit.PopupControl(), nullptr);
}

// Dropped down, the picker shows each deposit's name whole, indented under
// its parent's, with its classification beside it.
TEST_F(FrameDepositoTest, TheDropDownShowsTheNamesWholeAndIndented)
{
    TPopupEdit edit;
    edit.resize(200, edit.sizeHint().height());
    std::unique_ptr<IDepositTree> tree = CreateDepositTree(edit);
    tree->OpenData();
    edit.show();
    edit.DropDown();
    auto* frame = qobject_cast<TfrmDeposito*>(edit.PopupControl());
    ASSERT_NE(frame, nullptr);
    GridTreeListView& list = *frame->cxDBTreeList();
    ASSERT_TRUE(list.isVisible());
    const QAbstractItemModel& model = *list.model();
    const QModelIndex root = model.index(0, 1);
    // Column 1 holds the names and column 2 the classification, while children are reached through
    // column 0 of the root.
    const QModelIndex branch = model.index(0, 1, model.index(0, 0));
    ASSERT_EQ(branch.data().toString(), u"Depósito Filial Córdoba"_qs);
    EXPECT_GT(list.visualRect(branch).left(), list.visualRect(root).left());
    EXPECT_GE(list.visualRect(branch).width(), list.fontMetrics().horizontalAdvance(branch.data().toString()));
    const QModelIndex clasif = model.index(0, 2, model.index(0, 0));
    // right() is left plus width minus one, so in a viewport 300 pixels wide a cell that ends
    // flush at the edge gives 299.
    EXPECT_LE(list.visualRect(clasif).right(), list.viewport()->width());
    // The popup is closed before its data, so the list is not left showing while its dataset
    // closes.
    edit.ClosePopup();
    tree->CloseData();
}

} // namespace FrameDepositoTest
