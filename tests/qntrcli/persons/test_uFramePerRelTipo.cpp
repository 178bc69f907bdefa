#include "qntrcli/persons/uFramePerRelTipo.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "vcl/PopupEdit.h"
#include "vcl/grid/GridTreeListView.h"

namespace FramePerRelTipoTest {

using FramePerRelTipoTest = PersonDialogsFixture;

// The relation types open as a tree under their groups; a key shows its
// relation in the edit, and closing the data closes the list.
TEST_F(FramePerRelTipoTest, TheRelationTypesOpenAsATreeAndAKeyShowsItsRelation)
{
    TPopupEdit edit;
    TfrmPerRelTipo frame;
    frame.PopupEdit = &edit;
    edit.SetPopupControl(&frame);
    frame.OpenData();
    ASSERT_TRUE(frame.tbPerRelTipo->Active());
    EXPECT_EQ(frame.tbPerRelTipo->RecordCount(), 8);
    const DataSetTreeModel* tree = frame.cxDBTreeList()->DataController();
    const QModelIndex family = tree->IndexOfKeyText(u"1"_qs);
    ASSERT_TRUE(family.isValid());
    EXPECT_FALSE(family.parent().isValid());
    const QModelIndex child = tree->IndexOfKeyText(u"3"_qs);
    ASSERT_TRUE(child.isValid());
    EXPECT_EQ(child.parent().siblingAtColumn(0), family.siblingAtColumn(0));
    frame.SetKeyValue(3);
    EXPECT_EQ(edit.text(), u"Hijo/a"_qs);
    frame.CloseData();
    EXPECT_FALSE(frame.tbPerRelTipo->Active());
}

} // namespace FramePerRelTipoTest
