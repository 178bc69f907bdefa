/*
 * Exercises a helper that renumbers the rows of an in-memory dataset through an integer order
 * field. The fixture shares one dataset between the tests' own edits and the helper, so each check
 * also depends on which row is current and on whether an edit is pending. The tests position the
 * dataset, call the helper, post where it leaves an edit open, and then compare the rows read back
 * in index order.
 */
#include "qntrcli/core/uOrderCol.h"

#include "midas/ClientDataSet.h"
#include "midas/DataSetTypes.h"
#include "midas/Field.h"
#include "common/FieldTypes.h"
#include "vcl/WidgetTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace OrderColTests {

// A detail list A..D numbered 1..4, ordered by its index on ORDEN.
class OrderColTest : public testing::Test
{
protected:
    // Runs after the members are constructed, so orderCol is built over a dataset that has no
    // fields yet. The index comes after CreateDataSet, and the rows come last.
    void SetUp() override
    {
        dataSet.AddField(u"NAME"_qs, ftString, 10);
        dataSet.AddField(u"ORDEN"_qs, ftInteger);
        dataSet.CreateDataSet();
        dataSet.AddIndex(u"ORDEN"_qs, u"ORDEN"_qs);
        fill({{u"A"_qs, 1}, {u"B"_qs, 2}, {u"C"_qs, 3}, {u"D"_qs, 4}});
    }

    void fill(std::initializer_list<std::pair<QString, int>> rows)
    {
        for (const auto& [name, order] : rows) {
            dataSet.Append();
            dataSet.FieldByName(u"NAME"_qs)->SetAsString(name);
            dataSet.FieldByName(u"ORDEN"_qs)->SetAsInteger(order);
            dataSet.Post();
        }
    }

    // ASSERT_TRUE returns only from this helper: a name that is not found marks the test as
    // failed, but the calling test body carries on.
    void goTo(const QString& name) { ASSERT_TRUE(dataSet.Locate(u"NAME"_qs, Variant(name))); }
    QString current() const { return dataSet.FieldByName(u"NAME"_qs)->AsString(); }

    // "name:order" of every row, in the index order.
    QStringList rows()
    {
        // Settles a pending edit before the index changes and the walk starts. The walk ends past
        // the last row, so tests check current() before calling rows().
        dataSet.CheckBrowseMode();
        dataSet.SetIndexName(u"ORDEN"_qs);
        QStringList result;
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            result << current() + u':' + dataSet.FieldByName(u"ORDEN"_qs)->AsString();
        return result;
    }

    TClientDataSet dataSet;
    // Keeps the address of dataSet, which must therefore stay declared first so that it is built
    // earlier and destroyed later.
    TOrderCol orderCol{&dataSet, u"ORDEN"_qs};
    RecordingMessageBoxes boxes;
};

TEST_F(OrderColTest, MovesSwapOrdersWithTheNeighbourAndLeaveTheRowInEdit)
{
    goTo(u"C"_qs);
    orderCol.MoveUp();
    EXPECT_EQ(dataSet.State(), dsEdit);
    EXPECT_EQ(current(), u"C"_qs);
    dataSet.Post();
    // C held 3 and B held 2; the move exchanges the two numbers, and A and D keep theirs.
    EXPECT_EQ(rows(), (QStringList{u"A:1"_qs, u"C:2"_qs, u"B:3"_qs, u"D:4"_qs}));

    goTo(u"A"_qs);
    orderCol.MoveDown();
    EXPECT_EQ(dataSet.State(), dsEdit);
    dataSet.Post();
    EXPECT_EQ(rows(), (QStringList{u"C:1"_qs, u"A:2"_qs, u"B:3"_qs, u"D:4"_qs}));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(OrderColTest, RepeatedMovesBeforeTheHostPostsKeepMovingTheSameRow)
{
    goTo(u"D"_qs);
    // No Post between the calls: D goes from 4 to 3, 2 and 1, while C, B and A are each pushed one
    // number up.
    orderCol.MoveUp();
    orderCol.MoveUp();
    orderCol.MoveUp();
    EXPECT_EQ(current(), u"D"_qs);
    dataSet.Post();
    EXPECT_EQ(rows(), (QStringList{u"D:1"_qs, u"A:2"_qs, u"B:3"_qs, u"C:4"_qs}));
}

TEST_F(OrderColTest, MovingPastEitherEndSaysSoAndChangesNothing)
{
    struct Case
    {
        const char* row;
        bool up;
        QString message;
    };
    const Case cases[]{
        {"A", true, u"   No puede establecer un nro. de orden menor."_qs},
        {"D", false, u"   No puede establecer un nro. de orden mayor."_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The cases share one fixture, so earlier messages are dropped for the count of one below
        // to belong to this case alone.
        boxes.boxes.clear();
        goTo(QString::fromLatin1(c.row));
        c.up ? orderCol.MoveUp() : orderCol.MoveDown();
        EXPECT_EQ(dataSet.State(), dsBrowse);
        EXPECT_EQ(current(), QString::fromLatin1(c.row));
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, c.message);
        EXPECT_EQ(rows(), (QStringList{u"A:1"_qs, u"B:2"_qs, u"C:3"_qs, u"D:4"_qs}));
    }
}

TEST_F(OrderColTest, RenumberClosesTheGapOfADeletedRow)
{
    goTo(u"B"_qs);
    dataSet.Delete();
    // The deletion leaves 1, 3 and 4; renumbering gives C 2 and D 3. Controls must be enabled
    // again afterwards.
    orderCol.Renumber();
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_FALSE(dataSet.ControlsDisabled());
    EXPECT_EQ(rows(), (QStringList{u"A:1"_qs, u"C:2"_qs, u"D:3"_qs}));
}

TEST_F(OrderColTest, RenumberKeepsTheOrderWhenTheNewNumbersAreHigher)
{
    // Numbers that grow move rows within the order's own index as they are
    // written; every row is still numbered once, in the order it had.
    dataSet.EmptyDataSet();
    fill({{u"A"_qs, -2}, {u"B"_qs, -1}, {u"C"_qs, 0}});
    // With this index active, writing 1 to A (-2) sorts it after C (0). A plain walk with Next
    // from there would reach the end without numbering B and C.
    dataSet.SetIndexName(u"ORDEN"_qs);
    orderCol.Renumber();
    EXPECT_EQ(rows(), (QStringList{u"A:1"_qs, u"B:2"_qs, u"C:3"_qs}));
}

} // namespace OrderColTests
