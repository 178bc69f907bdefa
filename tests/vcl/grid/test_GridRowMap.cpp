#include "vcl/grid/GridRowMap.h"

#include "GridFixture.h"

namespace GridRowMapTest {

// Five positions grouped on two levels:
//   row 0 group A (level 0)   row 1 group A1   rows 2, 3 positions 0, 1
//   row 4 group A2            row 5 position 2
//   row 6 group B             row 7 group B1   rows 8, 9 positions 3, 4
GridRowMap twoLevelMap()
{
    GridRowMap map;
    map.SetGroups({{0, 0, 2, "A", {}, {}}, {1, 0, 1, "A1", {}, {}}, {1, 2, 2, "A2", {}, {}}, {0, 3, 4, "B", {}, {}},
                   {1, 3, 4, "B1", {}, {}}});
    return map;
}

TEST(GridRowMap, GroupRowsComeBeforeTheirFirstDataRow)
{
    const GridRowMap map = twoLevelMap();
    ASSERT_EQ(map.RowCount(5), 10);
    const int positionAt[] = {-1, -1, 0, 1, -1, 2, -1, -1, 3, 4};
    for (int row = 0; row < 10; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(map.PositionAt(row), positionAt[row]);
        EXPECT_EQ(map.GroupAt(row) != nullptr, positionAt[row] < 0);
        if (positionAt[row] >= 0) {
            EXPECT_EQ(map.RowOf(positionAt[row]), row);
        }
    }
    EXPECT_EQ(map.GroupAt(4)->text, QStringLiteral("A2"));
    EXPECT_EQ(map.GroupAt(6)->level, 0);
    EXPECT_EQ(map.GroupRows(), (std::vector<int>{0, 1, 4, 6, 7}));
    EXPECT_EQ(map.RowOf(-1), -1);
}

TEST(GridRowMap, APositionBelongsToOneGroupALevelOuterFirst)
{
    const GridRowMap map = twoLevelMap();
    const std::vector<int> groupsOf[] = {{0, 1}, {0, 1}, {0, 2}, {3, 4}, {3, 4}};
    for (int position = 0; position < 5; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(map.GroupsOf(position), groupsOf[position]);
    }
    EXPECT_TRUE(map.GroupsOf(-1).empty());
    EXPECT_TRUE(GridRowMap().GroupsOf(0).empty());
}

TEST(GridRowMap, AMastersDetailLevelComesRightAfterItBeforeTheNextGroup)
{
    // rows: group A, 0, 1, caption of 1's details, detail 10, detail 11, group B, 2, 3
    GridRowMap map;
    map.SetGroups({{0, 0, 1, "A", {}, {}}, {0, 2, 3, "B", {}, {}}});
    map.SetDetails({{1, {10, 11}}});
    ASSERT_EQ(map.RowCount(4), 9);
    const int positionAt[] = {-1, 0, 1, -1, -1, -1, -1, 2, 3};
    for (int row = 0; row < 9; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(map.PositionAt(row), positionAt[row]);
        if (positionAt[row] >= 0) {
            EXPECT_EQ(map.RowOf(positionAt[row]), row);
        }
    }
    EXPECT_EQ(map.InsertedAt(3)->master, 1);
    EXPECT_EQ(map.InsertedAt(3)->detail, -1);
    EXPECT_EQ(map.InsertedAt(5)->detail, 11);
    EXPECT_EQ(map.GroupAt(6)->text, QStringLiteral("B"));
    EXPECT_EQ(map.GroupAt(4), nullptr);
    EXPECT_EQ(map.GroupRows(), (std::vector<int>{0, 6}));
}

// A row being inserted shows right before the data row it is inserted at,
// after that row's group rows, and after everything when appended.
TEST(GridRowMap, ARowBeingInsertedShowsWhereItWillLand)
{
    struct Case
    {
        int anchor;
        int newRow;
    };
    for (const Case item : {Case{3, 8}, Case{2, 5}, Case{5, 10}, Case{0, 2}}) {
        SCOPED_TRACE(item.anchor);
        GridRowMap map = twoLevelMap();
        map.SetNewRow(item.anchor);
        ASSERT_EQ(map.RowCount(5), 11);
        EXPECT_EQ(map.NewRow(), item.newRow);
        EXPECT_EQ(map.PositionAt(item.newRow), -1);
        EXPECT_EQ(map.GroupAt(item.newRow), nullptr);
        EXPECT_TRUE(map.InsertedAt(item.newRow)->newRecord);
        for (int position = 0; position < 5; ++position)
            EXPECT_EQ(map.PositionAt(map.RowOf(position)), position);
        EXPECT_EQ(map.RowOf(item.anchor < 5 ? item.anchor : 4) > item.newRow, item.anchor < 5);
        map.SetNewRow(-1);
        EXPECT_EQ(map.NewRow(), -1);
        EXPECT_EQ(map.RowCount(5), 10);
    }
    GridRowMap plain;
    plain.SetNewRow(2);
    EXPECT_EQ(plain.RowCount(4), 5);
    EXPECT_EQ(plain.RowCount(2), 3) << "the rows shown reach the new row";
    EXPECT_EQ(plain.RowCount(1), 1);
    EXPECT_EQ(plain.PositionAt(3), 2);
}

// With group footers each group closes right after its last row (after
// that row's detail level), the inner group first, before the next group
// starts; a row appended lands after them all.
TEST(GridRowMap, AGroupsFooterClosesItInnerFirst)
{
    GridRowMap map = twoLevelMap();
    map.SetDetails({{1, {10}}});
    map.SetGroupFooters(true);
    // 0 A, 1 A1, 2 p0, 3 p1, 4 caption, 5 detail, 6 end A1, 7 A2, 8 p2, 9 end A2,
    // 10 end A, 11 B, 12 B1, 13 p3, 14 p4, 15 end B1, 16 end B
    ASSERT_EQ(map.RowCount(5), 17);
    const std::pair<int, const char*> footers[] = {{6, "A1"}, {9, "A2"}, {10, "A"}, {15, "B1"}, {16, "B"}};
    for (const auto& [row, text] : footers) {
        SCOPED_TRACE(row);
        ASSERT_NE(map.FooterAt(row), nullptr);
        EXPECT_EQ(map.FooterAt(row)->text, QString::fromLatin1(text));
        EXPECT_EQ(map.PositionAt(row), -1);
        EXPECT_EQ(map.GroupAt(row), nullptr);
    }
    EXPECT_EQ(map.InsertedAt(5)->detail, 10);
    EXPECT_EQ(map.GroupAt(11)->text, QStringLiteral("B"));
    const int rowOf[] = {2, 3, 8, 13, 14};
    for (int position = 0; position < 5; ++position) {
        EXPECT_EQ(map.RowOf(position), rowOf[position]);
        EXPECT_EQ(map.PositionAt(rowOf[position]), position);
    }
    EXPECT_EQ(map.FooterAt(13), nullptr);
    map.SetNewRow(5);
    EXPECT_EQ(map.NewRow(), 17);
    map.SetGroupFooters(false);
    EXPECT_EQ(map.RowCount(5), 13) << "groups, the detail level and the new row stay";
    EXPECT_EQ(map.FooterAt(16), nullptr);
}

TEST(GridRowMap, WithoutGroupsRowsArePositions)
{
    const GridRowMap map;
    EXPECT_FALSE(map.Grouped());
    EXPECT_EQ(map.RowCount(3), 3);
    EXPECT_EQ(map.PositionAt(2), 2);
    EXPECT_EQ(map.RowOf(2), 2);
    EXPECT_EQ(map.GroupAt(0), nullptr);
}

class GridGroupsTest : public GridFixture
{
};

TEST_F(GridGroupsTest, AGroupStartsAtEveryChangeOfItsFieldOrAnOuterOne)
{
    fill({QStringLiteral("Ana"), QStringLiteral("Ana"), QStringLiteral("Ana"), QStringLiteral("Luis"),
          QStringLiteral("Luis"), QStringLiteral("Luis")});
    table.SetIndexFieldNames(QStringLiteral("ACTIVO;NOMBRE"));
    // ACTIVO;NOMBRE: N Ana (3), N Luis (6), S Ana (1, 2), S Luis (4, 5)
    const std::vector<GridGroupRow> groups = BuildGridGroups(
        table, {field("ACTIVO")->Index(), field("NOMBRE")->Index()}, {QStringLiteral("Activo"), QStringLiteral("Nombre")});
    ASSERT_EQ(groups.size(), 6u);
    const int starts[] = {0, 0, 1, 2, 2, 4};
    const int ends[] = {1, 0, 1, 5, 3, 5};
    const int levels[] = {0, 1, 1, 0, 1, 1};
    for (size_t k = 0; k < groups.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(groups[k].start, starts[k]);
        EXPECT_EQ(groups[k].end, ends[k]);
        EXPECT_EQ(groups[k].level, levels[k]);
    }
    EXPECT_EQ(groups[0].text, QStringLiteral("Activo : N"));
    EXPECT_EQ(groups[5].text, QStringLiteral("Nombre : Luis"));
}

} // namespace GridRowMapTest
