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
        if (HasFatalFailure())
            return;
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        md->SetSessionOnModules();
        RegisterStockServices();
    }
    void TearDown() override
    {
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
        std::unique_ptr<IDepositTree> tree = CreateDepositTree(edit);
        EXPECT_EQ(tree->DepID(), 0);
        tree->OpenData();
        auto* frame = qobject_cast<TfrmDeposito*>(edit.PopupControl());
        ASSERT_NE(frame, nullptr);
        const QModelIndex root = frame->cxDBTreeList()->DataController()->IndexOfKeyText(QString::number(central));
        ASSERT_TRUE(root.isValid());
        EXPECT_FALSE(root.parent().isValid());
        const QModelIndex child = frame->cxDBTreeList()->DataController()->IndexOfKeyText(QString::number(branch));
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
        EXPECT_FALSE(frame->tbDepositos->Active());
    }
    // The tree left the edit as it went.
    EXPECT_EQ(edit.PopupControl(), nullptr);
}

} // namespace FrameDepositoTest
