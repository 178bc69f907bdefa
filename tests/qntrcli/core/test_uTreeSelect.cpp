/*
 * Checks which nodes a tree picker lets the user choose, by F10's action and by Enter. The picker
 * is shown without a modal loop, so a choice only sets ModalResult and the same window serves for
 * node after node.
 */
#include "qntrcli/core/uTreeSelect.h"

#include "vcl/Actions.h"
#include "vcl/Form.h"
#include "vcl/ModalResult.h"
#include "TreeBrowserFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace TreeSelectTest {

// A picker of accounts that refuses first-level accounts (those right under the root).
class TselPruebaCuentas : public TreeBrowserWindow<TTreeSelect>
{
    Q_OBJECT

public:
    using TreeBrowserWindow::TreeBrowserWindow;

    // Reads the dataset's current record, so the answer follows the node the tree stands on.
    bool CanSelect() override { return tbCuentas->FieldByName(QStringLiteral("PARENT_ID"))->AsInteger() != 1; }
};

class TreeSelectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        picker = CreateUnownedForm<TselPruebaCuentas>();
        picker->show();
    }

    void pressEnter() { QTest::keyClick(picker->trlBrowser(), Qt::Key_Return); }

    RecordingMessageBoxes boxes;
    TFormPtr<TselPruebaCuentas> picker;
};

TEST_F(TreeSelectTest, TheRootAndRefusedNodesAreNotChosen)
{
    const struct
    {
        int id;
        // Node 1 is the root, 2 and 3 are refused, and 4 has a parent other than the root.
        bool chosen;
    } cases[] = {{1, false}, {2, false}, {3, false}, {4, true}};
    for (const auto& [id, chosen] : cases) {
        picker->SetModalResult(mrNone);
        picker->locate(id);
        // The enabled state is refreshed by hand before it is read.
        picker->acSelect()->Update();
        EXPECT_EQ(picker->acSelect()->Enabled(), chosen) << id;
        picker->acSelect()->Execute();
        EXPECT_EQ(picker->ModalResult(), chosen ? mrOk : mrNone) << "F10 on " << id;
        // Cleared again so that an mrOk left by the action cannot pass for Enter's.
        picker->SetModalResult(mrNone);
        pressEnter();
        EXPECT_EQ(picker->ModalResult(), chosen ? mrOk : mrNone) << "Enter on " << id;
    }
    EXPECT_EQ(picker->tbCuentas->FieldByName(QStringLiteral("CTA_ID"))->AsInteger(), 4) << "the dataset stays on the node";
}

TEST_F(TreeSelectTest, APickerHasNoNavigationBarAndAnEmptyTreeChoosesNothing)
{
    EXPECT_FALSE(picker->ShowNavBar());
    picker->tbCuentas->EmptyDataSet();
    picker->acSelect()->Update();
    EXPECT_FALSE(picker->acSelect()->Enabled());
    pressEnter();
    EXPECT_EQ(picker->ModalResult(), mrNone);
}

} // namespace TreeSelectTest

#include "test_uTreeSelect.moc"
