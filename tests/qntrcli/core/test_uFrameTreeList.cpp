/*
 * Checks a tree that drops down from an edit box and lets the user pick a node by mouse or
 * keyboard. Picking stores the node's key in the frame, shows its name in the edit and closes the
 * drop-down; moving the focus within the tree does none of this. By default only leaves can be
 * picked, and AllowParentSelect opens that to parents. The fixture links frame and edit both ways,
 * then drops the list down and expands it, because the clicks need nodes that are laid out.
 */
#include "qntrcli/core/uFrameTreeList.h"

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "vcl/PopupEdit.h"
#include "vcl/grid/GridTreeListView.h"
#include "vcl/WidgetTestSupport.h"

#include <QSignalSpy>
#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace FrameTreeListTest {

// Warehouses: 1 Central (under the root 255) > 2 Norte, 3 Sur; 4 Tienda.
class TfrmDepositoTest : public TfrmTreeList
{
public:
    explicit TfrmDepositoTest(TDataSource* source)
    {
        cxDBTreeList()->SetKeyField(QStringLiteral("ID"));
        cxDBTreeList()->SetParentField(QStringLiteral("PARENT_ID"));
        GridColumn key;
        key.fieldName = QStringLiteral("ID");
        GridColumn name;
        name.fieldName = QStringLiteral("NOMBRE");
        // The order of the columns matters to click(), which aims at column 1, the name.
        cxDBTreeList()->SetColumns({key, name});
        cxDBTreeList()->SetDataSource(source);
    }
    void OpenData() override { ++opened; }
    void CloseData() override { --opened; }
    int opened = 0;
};

class FrameTreeListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        warehouses.FieldDefs().Add("ID", ftInteger, 0, true);
        warehouses.FieldDefs().Add("PARENT_ID", ftInteger);
        warehouses.FieldDefs().Add("NOMBRE", ftString, 30);
        warehouses.CreateDataSet();
        // No row has the ID 255, so Central and Tienda become top-level nodes. Norte and Sur point
        // to 1 and hang under Central, which makes Central the only parent.
        for (const auto& [id, parent, name] :
             {std::tuple{1, 255, "Central"}, {2, 1, "Norte"}, {3, 1, "Sur"}, {4, 255, "Tienda"}}) {
            warehouses.Append();
            warehouses.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
            warehouses.FieldByName(QStringLiteral("PARENT_ID"))->SetAsInteger(parent);
            warehouses.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QString::fromUtf8(name));
            warehouses.Post();
        }
        warehouses.First();
        source.SetDataSet(&warehouses);
        frame = std::make_unique<TfrmDepositoTest>(&source);
        // The frame needs the edit to write the picked name into it, and the edit needs the frame
        // as its drop-down content.
        frame->PopupEdit = &edit;
        edit.SetPopupControl(frame.get());
        edit.resize(200, 24);
        edit.show();
        edit.DropDown();
        // Nodes under a collapsed parent have no rectangle on screen, so click() could not hit
        // Norte or Sur without this.
        frame->cxDBTreeList()->FullExpand();
    }

    // Finds a node by the text of its key, for example "3" for Sur, so the tests do not depend on
    // row positions.
    QModelIndex node(int id) const
    {
        return frame->cxDBTreeList()->DataController()->IndexOfKeyText(QString::number(id));
    }

    void click(int id)
    {
        GridTreeListView* tree = frame->cxDBTreeList();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(node(id).siblingAtColumn(1)).center());
    }

    TClientDataSet warehouses;
    TDataSource source;
    TPopupEdit edit;
    // Declared last, so the frame is destroyed before the edit and the data it uses.
    std::unique_ptr<TfrmDepositoTest> frame;
};

TEST_F(FrameTreeListTest, ALeafIsPickedAParentOnlyWhenAllowed)
{
    QSignalSpy changed(&edit, &TPopupEdit::EditValueChanged);
    click(1);
    EXPECT_TRUE(edit.DroppedDown()) << "a parent node only takes the focus";
    EXPECT_TRUE(frame->IsKeyEmpty());

    click(3);
    EXPECT_FALSE(edit.DroppedDown());
    EXPECT_EQ(frame->KeyValue(), Variant(3));
    EXPECT_EQ(edit.text(), QStringLiteral("Sur"));
    // Two clicks were made, but only the one on Sur changed the value; the click on the parent
    // sent no signal.
    EXPECT_EQ(changed.count(), 1);

    frame->AllowParentSelect = true;
    // The previous pick closed the list, so it has to be opened again before the next click.
    edit.DropDown();
    click(1);
    EXPECT_FALSE(edit.DroppedDown());
    EXPECT_EQ(frame->KeyValue(), Variant(1));
    EXPECT_EQ(edit.text(), QStringLiteral("Central"));
}

TEST_F(FrameTreeListTest, EscClosesKeepingTheKeyAndEnterPicksLikeAClick)
{
    frame->SetKeyValue(Variant(2));
    EXPECT_EQ(edit.text(), QStringLiteral("Norte"));
    GridTreeListView* tree = frame->cxDBTreeList();
    // Moving the focus to Tienda is not a pick, so Esc leaves the key at 2 and the text at
    // "Norte".
    tree->setCurrentIndex(node(4));
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(edit.DroppedDown());
    EXPECT_EQ(frame->KeyValue(), Variant(2));
    EXPECT_EQ(edit.text(), QStringLiteral("Norte"));

    edit.DropDown();
    tree->setCurrentIndex(node(1));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(edit.DroppedDown()) << "Enter on a parent does not pick it";
    tree->setCurrentIndex(node(4));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_FALSE(edit.DroppedDown());
    EXPECT_EQ(frame->KeyValue(), Variant(4));
    EXPECT_EQ(edit.text(), QStringLiteral("Tienda"));
}

TEST_F(FrameTreeListTest, SetKeyValueMovesToTheNodeAndAnUnknownKeyShowsNoText)
{
    frame->SetKeyValue(Variant(3));
    // Setting the key also moves the dataset to the matching row, not just the tree.
    EXPECT_EQ(warehouses.FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    EXPECT_EQ(frame->GetNodeText(), QStringLiteral("Sur"));
    EXPECT_EQ(edit.text(), QStringLiteral("Sur"));

    // No row has key 99. The frame keeps the key as given, and the edit shows an empty text in
    // place of the previous "Sur".
    frame->SetKeyValue(Variant(99));
    EXPECT_EQ(frame->KeyValue(), Variant(99));
    EXPECT_EQ(edit.text(), QString());
}

TEST_F(FrameTreeListTest, KeysOfZeroOrBelowOrNoneAreEmpty)
{
    // Covers an unset value, a null, zero, a negative number and a valid key. The boundary is
    // between 0 and 1.
    const std::pair<Variant, bool> cases[] = {
        {Variant(), true}, {Variant::null(), true}, {Variant(0), true}, {Variant(-2), true}, {Variant(1), false},
    };
    for (const auto& [key, empty] : cases) {
        frame->SetKeyValue(key);
        EXPECT_EQ(frame->IsKeyEmpty(), empty) << key.debugText().toStdString();
    }
}

TEST_F(FrameTreeListTest, TheHandShowsOverNodesThatCanBePicked)
{
    GridTreeListView* tree = frame->cxDBTreeList();
    QTest::mouseMove(tree->viewport(), tree->visualRect(node(2)).center());
    EXPECT_EQ(tree->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // Central is a parent and AllowParentSelect is still off, so the pointer has to go back to the
    // arrow after the hand shown over Norte.
    QTest::mouseMove(tree->viewport(), tree->visualRect(node(1)).center());
    EXPECT_EQ(tree->viewport()->cursor().shape(), Qt::ArrowCursor);
}

} // namespace FrameTreeListTest
