/*
 * Checks a frame that edits a list through its grid: undoing, deleting, clearing, closing and
 * locking the rows. The frame has no dataset of its own; it reaches the one behind the grid's data
 * source, so the fixture binds only the grid. Most checks watch the dataset's log of pending
 * changes, which grows with each posted edit, insertion or deletion and is emptied by
 * MergeChangeLog.
 */
#include "qntrcli/core/uFrameData.h"

#include "vcl/Actions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/WidgetTestSupport.h"

#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace FrameDataTest {

// A frame over a small detail list of three accounts, saved (no changes pending).
class FrameDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        accounts.SetNegativeKeys(false);
        accounts.FieldDefs().Add("ID", ftInteger, 0, true);
        accounts.FieldDefs().Add("NOMBRE", ftString, 30);
        accounts.CreateDataSet();
        for (const auto& [id, name] : {std::pair{1, "Caja"}, {2, "Bancos"}, {3, "Valores"}})
            add(id, name);
        // Merging makes the three rows the saved state. Otherwise the tests would start with three
        // pending insertions, and UndoData could take back the fixture's own rows.
        accounts.MergeChangeLog();
        accounts.First();
        source.SetDataSet(&accounts);
        frame.grdData()->SetDataSource(&source);
        frame.grdData()->CreateAllItems();
    }

    // Leaves the cursor on the new row and one more insertion in the change log.
    void add(int id, const char* name)
    {
        accounts.Append();
        accounts.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        accounts.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QString::fromUtf8(name));
        accounts.Post();
    }

    QString name() { return accounts.FieldByName(QStringLiteral("NOMBRE"))->AsString(); }
    int id() { return accounts.FieldByName(QStringLiteral("ID"))->AsInteger(); }

    // Members are destroyed in reverse order, so the frame goes first, then the data source, then
    // the dataset they refer to.
    TFBClientDataSet accounts;
    TDataSource source;
    TfrmData frame;
};

TEST_F(FrameDataTest, UndoDataTakesBackChangesLastFirstAndFollowsTheRow)
{
    accounts.Locate(QStringLiteral("ID"), Variant(2));
    accounts.Edit();
    accounts.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Bancos del interior"));
    accounts.Post();
    add(4, "Cheques");
    // Moves the cursor away from the changed rows, so that finding it on row 2 later shows that
    // UndoData moved it.
    accounts.First();

    // The log holds the edit of row 2 and then the insertion of row 4. The first undo removes row
    // 4, so the count drops from 4 to 3; the second restores the old name; the third finds
    // nothing.
    EXPECT_TRUE(frame.UndoData());
    EXPECT_EQ(accounts.RecordCount(), 3) << "the appended row goes first";
    EXPECT_TRUE(frame.UndoData());
    EXPECT_EQ(id(), 2) << "the cursor follows the undone change";
    EXPECT_EQ(name(), QStringLiteral("Bancos"));
    EXPECT_FALSE(frame.UndoData()) << "nothing left to undo";
    EXPECT_FALSE(frame.IsDataModified());
}

TEST_F(FrameDataTest, ModifiedWhileEditingAndWhileChangesArePending)
{
    EXPECT_FALSE(frame.IsDataModified());
    accounts.Edit();
    accounts.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Caja central"));
    EXPECT_TRUE(frame.IsDataModified()) << "an unposted edit";
    accounts.Post();
    EXPECT_TRUE(frame.IsDataModified()) << "a posted change not yet saved";
    accounts.MergeChangeLog();
    EXPECT_FALSE(frame.IsDataModified());
}

TEST_F(FrameDataTest, DeleteDataDeletesTheCurrentRowOnlyWhenThereIsOne)
{
    accounts.Locate(QStringLiteral("ID"), Variant(3));
    EXPECT_TRUE(frame.DeleteData());
    EXPECT_EQ(accounts.RecordCount(), 2);
    EXPECT_FALSE(accounts.Locate(QStringLiteral("ID"), Variant(3)));

    frame.ClearData();
    EXPECT_TRUE(frame.IsDataEmpty());
    // One deletion from DeleteData and two from ClearData make three pending changes.
    EXPECT_EQ(accounts.ChangeCount(), 3) << "every deletion waits to be saved";
    EXPECT_FALSE(frame.DeleteData());
    // The refused deletion adds nothing to the log.
    EXPECT_EQ(accounts.ChangeCount(), 3);
}

TEST_F(FrameDataTest, AFrameWithoutADataSetIsEmptyAndChangesNothing)
{
    TfrmData unbound;
    EXPECT_EQ(unbound.GetDataSet(), nullptr);
    EXPECT_TRUE(unbound.IsDataEmpty());
    EXPECT_FALSE(unbound.IsDataModified());
    EXPECT_FALSE(unbound.DeleteData());
    EXPECT_FALSE(unbound.UndoData());
    // These two calls have no result to compare; they have to return normally with no dataset
    // behind the grid.
    unbound.ClearData();
    unbound.CloseData();
}

TEST_F(FrameDataTest, ReadOnlyLocksTheDataSetHidesTheBarAndDisablesTheButtonsActions)
{
    TAction insert;
    insert.SetOnExecute([](TAction&) {});
    TAction undo;
    undo.SetOnExecute([](TAction&) {});
    // The frame finds the actions to disable through its buttons' default actions, so the test can
    // supply its own.
    frame.btnInsert()->setDefaultAction(&insert);
    frame.btnUndo()->setDefaultAction(&undo);
    // isVisible() is false for any child of a window that is not shown, so the toolbar checks need
    // the frame on screen.
    frame.show();

    frame.SetReadOnly(true);
    EXPECT_TRUE(frame.GetReadOnly());
    EXPECT_TRUE(accounts.ReadOnly());
    EXPECT_FALSE(frame.barData()->isVisible());
    EXPECT_FALSE(insert.Enabled());
    EXPECT_FALSE(undo.Enabled());

    frame.SetReadOnly(false);
    EXPECT_FALSE(accounts.ReadOnly());
    EXPECT_TRUE(frame.barData()->isVisible());
    EXPECT_TRUE(insert.Enabled());

    // Locking the toolbar greys it but keeps it in view, whereas read-only mode hides it.
    frame.SetToolbarLocked(true);
    EXPECT_TRUE(frame.GetToolbarLocked());
    EXPECT_FALSE(frame.barData()->isEnabled());
    EXPECT_TRUE(frame.barData()->isVisible());
}

TEST_F(FrameDataTest, TheDataSetIsAlwaysTheGridsOwn)
{
    TFBClientDataSet other;
    // The argument is ignored: the grid is still bound to accounts, and CloseData then closes that
    // dataset.
    frame.SetDataSet(&other);
    EXPECT_EQ(frame.GetDataSet(), &accounts);
    frame.CloseData();
    EXPECT_FALSE(accounts.Active());
    EXPECT_TRUE(frame.IsDataEmpty());
}

} // namespace FrameDataTest
