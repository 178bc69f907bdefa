#include "grid/DataSetTableModel.h"
#include "grid/GridRowMap.h"
#include "GridFixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFont>
#include <QPersistentModelIndex>

#include <memory>

namespace DataSetTableModelTest {

class DataSetTableModelTest : public GridFixture
{
protected:
    void SetUp() override
    {
        fill({QStringLiteral("Pérez"), QStringLiteral("Álvarez"), QStringLiteral("Gómez"), QStringLiteral("Díaz")});
        GridColumn name;
        name.fieldName = QStringLiteral("NOMBRE");
        name.editable = true;
        GridColumn active;
        active.fieldName = QStringLiteral("ACTIVO");
        active.checkColumn = true;
        active.editable = true;
        GridColumn amount;
        amount.fieldName = QStringLiteral("IMPORTE");
        amount.caption = QStringLiteral("Importe");
        model.SetColumns({name, active, amount});
        model.SetDataSource(&source);
        tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }

    QString text(int row, int column) const { return model.data(model.index(row, column)).toString(); }

    DataSetTableModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DataSetTableModelTest, ShowsTheRowsOfTheDataSetWithCaptionsChecksAndAlignment)
{
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("NOMBRE"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Importe"));
    EXPECT_EQ(text(1, 0), QStringLiteral("Álvarez"));
    EXPECT_EQ(text(1, 1), QStringLiteral("Si"));
    EXPECT_EQ(text(2, 1), QStringLiteral("No"));
    EXPECT_EQ(model.data(model.index(2, 1), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_TRUE(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(DataSetTableModelTest, ReadingRowsNeitherMovesTheCursorNorFiresScrollEvents)
{
    table.SetRecNo(2);
    int scrolls = 0;
    table.AfterScroll = [&](TClientDataSet&) { ++scrolls; };
    for (int row = 0; row < model.rowCount(); ++row)
        text(row, 0);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(scrolls, 0);
}

TEST_F(DataSetTableModelTest, FollowsAppendsEditsDeletesAndFilters)
{
    table.Append();
    field("ID")->SetAsInteger(5);
    field("NOMBRE")->SetAsString(QStringLiteral("Zapata"));
    field("ACTIVO")->SetAsString(QStringLiteral("S"));
    table.Post();
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(text(4, 0), QStringLiteral("Zapata"));
    EXPECT_EQ(model.CurrentRow(), 4);

    table.First();
    table.Edit();
    field("NOMBRE")->SetAsString(QStringLiteral("Paz"));
    EXPECT_EQ(text(0, 0), QStringLiteral("Paz")) << "the row being edited shows its new value";
    table.Post();

    table.Delete();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(text(0, 0), QStringLiteral("Álvarez"));

    table.SetFilter(QStringLiteral("ACTIVO = 'S'"));
    table.SetFiltered(true);
    EXPECT_EQ(model.rowCount(), table.RecordCount());
    EXPECT_EQ(model.rowCount(), 3);

    table.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DataSetTableModelTest, HeldRowsFollowTheirRecordsWhenTheOrderChanges)
{
    const QPersistentModelIndex gomez(model.index(2, 0));
    const QPersistentModelIndex diaz(model.index(3, 0));
    model.RememberPersistentRows();
    model.SortByColumn(0, Qt::AscendingOrder); // Álvarez, Díaz, Gómez, Pérez
    EXPECT_EQ(text(0, 0), QStringLiteral("Álvarez"));
    EXPECT_EQ(gomez.row(), 2);
    EXPECT_EQ(diaz.row(), 1);
    EXPECT_EQ(gomez.data().toString(), QStringLiteral("Gómez"));

    model.SortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(text(0, 0), QStringLiteral("Pérez"));
    EXPECT_EQ(gomez.data().toString(), QStringLiteral("Gómez"));
    EXPECT_EQ(diaz.data().toString(), QStringLiteral("Díaz"));
    EXPECT_EQ(table.IndexNames().size(), 1) << "the previous sort index is dropped";

    table.Locate(QStringLiteral("NOMBRE"), Variant(QStringLiteral("Díaz")));
    table.Delete();
    EXPECT_FALSE(diaz.isValid()) << "a deleted row is no longer held";
    EXPECT_EQ(gomez.data().toString(), QStringLiteral("Gómez"));

    model.SortByColumn(-1, Qt::AscendingOrder);
    EXPECT_TRUE(table.IndexNames().isEmpty());
    EXPECT_EQ(text(0, 0), QStringLiteral("Pérez"));
}

TEST_F(DataSetTableModelTest, AColumnWithoutItsFieldShowsNothingAndDoesNotSort)
{
    GridColumn missing;
    missing.fieldName = QStringLiteral("NO_EXISTE");
    QList<GridColumn> columns = model.Columns();
    columns.append(missing);
    model.SetColumns(columns);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("NO_EXISTE"));
    EXPECT_EQ(text(0, 3), QString());
    model.SortByColumn(3, Qt::AscendingOrder);
    EXPECT_TRUE(table.IndexNames().isEmpty());
    EXPECT_EQ(model.SortColumn(), -1);
}

TEST_F(DataSetTableModelTest, WhileControlsAreDisabledTheViewKeepsWhatItShowed)
{
    EXPECT_EQ(text(3, 0), QStringLiteral("Díaz"));
    table.DisableControls();
    table.SetFilter(QStringLiteral("ID = 1"));
    table.SetFiltered(true);
    table.Last();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(text(3, 0), QStringLiteral("Díaz"));
    table.SetFiltered(false);
    table.First();
    table.EnableControls();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.CurrentRow(), 0);
}

TEST_F(DataSetTableModelTest, EditsInTheGridGoThroughTheDataSet)
{
    ASSERT_TRUE(model.setData(model.index(1, 0), QStringLiteral("Alvear")));
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(text(1, 0), QStringLiteral("Alvear"));
    table.Post();
    EXPECT_EQ(field("NOMBRE")->AsString(), QStringLiteral("Alvear"));

    ASSERT_TRUE(model.setData(model.index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(field("ACTIVO")->AsString(), QStringLiteral("N")) << "moving to the row posted the previous edit";
    table.Post();
    EXPECT_EQ(text(0, 1), QStringLiteral("No"));

    EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("5"))) << "the column is not editable";
    table.SetReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("Otro")));
    EXPECT_EQ(text(0, 0), QStringLiteral("Pérez"));
}

TEST_F(DataSetTableModelTest, ATextTheFieldRefusesLeavesItsValueAndSaysWhy)
{
    GridColumn id;
    id.fieldName = QStringLiteral("IMPORTE");
    id.editable = true;
    model.SetColumns({id});
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("diez")));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_FALSE(boxes.boxes[0].text.isEmpty());
    table.Cancel();
    EXPECT_EQ(field("IMPORTE")->AsInteger(), 10);
}

TEST_F(DataSetTableModelTest, CellStylesAreReadFromTheRowsOwnValues)
{
    model.SetCellStyle([](TClientDataSet& dataSet, const GridColumn&, GridCellStyle& style) {
        if (dataSet.FieldByName(QStringLiteral("ACTIVO"))->AsString() == QLatin1String("N"))
            style.strikeOut = true;
        if (dataSet.FieldByName(QStringLiteral("IMPORTE"))->AsInteger() > 30)
            style.textColor = QColor(Qt::red);
    });
    EXPECT_TRUE(model.data(model.index(2, 0), Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::FontRole).isValid());
    EXPECT_EQ(model.data(model.index(3, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(model.data(model.index(0, 2), Qt::ForegroundRole).isValid());
}

TEST_F(DataSetTableModelTest, ColumnsCanBeBuiltFromTheFields)
{
    field("IMPORTE")->SetVisible(false);
    model.CreateAllItems();
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.Columns()[0].fieldName, QStringLiteral("ID"));
    EXPECT_EQ(model.ColumnOfField(QStringLiteral("nombre")), 1);
    EXPECT_EQ(model.ColumnOfField(QStringLiteral("IMPORTE")), -1);
}

} // namespace DataSetTableModelTest

namespace DataSetTableModelTest {

class LargeDataSetTableModelTest : public GridFixture
{
};

TEST_F(LargeDataSetTableModelTest, ALargeDataSetIsShownAPartAtATimeAndTheCursorIsAlwaysAmongTheRowsShown)
{
    fillNumbered(5000);
    DataSetTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    GridColumn name;
    name.fieldName = QStringLiteral("NOMBRE");
    model.SetColumns({name});
    model.SetDataSource(&source);
    ASSERT_LT(model.rowCount(), 5000);
    ASSERT_TRUE(model.canFetchMore({}));
    const int shown = model.rowCount();
    model.fetchMore({});
    QApplication::processEvents();
    EXPECT_GT(model.rowCount(), shown);

    table.Last();
    EXPECT_EQ(model.rowCount(), 5000);
    EXPECT_EQ(model.CurrentRow(), 4999);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.index(4999, 0).data().toString(), QStringLiteral("Socio 005000"));

    table.Delete();
    EXPECT_EQ(model.rowCount(), 4999);
    EXPECT_EQ(model.CurrentRow(), 4998);
}

} // namespace DataSetTableModelTest

namespace DataSetTableModelTest {

TEST_F(DataSetTableModelTest, GroupedRowsShowAGroupRowBeforeEachGroupAndFollowChanges)
{
    table.SetRecNo(4); // Díaz
    model.SetGroupFields({QStringLiteral("ACTIVO")});
    // ACTIVO: N Gómez; S Pérez, Álvarez, Díaz
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_EQ(text(0, 0), QStringLiteral("ACTIVO : N"));
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(text(1, 0), QStringLiteral("Gómez"));
    EXPECT_EQ(text(2, 0), QStringLiteral("ACTIVO : S"));
    EXPECT_EQ(text(5, 0), QStringLiteral("Díaz"));
    EXPECT_EQ(model.CurrentRow(), 5);
    EXPECT_FALSE(model.flags(model.index(2, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.BookmarkAt(2).isValid());

    const QPersistentModelIndex perez(model.index(3, 0));
    model.RememberPersistentRows();
    table.SetRecNo(2); // Pérez leaves the active ones
    table.Edit();
    field("ACTIVO")->SetAsString(QStringLiteral("N"));
    table.Post();
    EXPECT_EQ(perez.data().toString(), QStringLiteral("Pérez"));
    EXPECT_EQ(perez.row(), 2);
    EXPECT_EQ(text(3, 0), QStringLiteral("ACTIVO : S"));

    model.SortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(text(1, 0), QStringLiteral("Pérez")) << "sorted within its group";
    EXPECT_EQ(text(2, 0), QStringLiteral("Gómez"));

    model.SetGroupFields({});
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(text(0, 0), QStringLiteral("Pérez"));
    EXPECT_EQ(model.SortColumn(), 0);
    EXPECT_EQ(table.IndexNames().size(), 1);
}

} // namespace DataSetTableModelTest

namespace GridRowMapTest {

// Five positions grouped on two levels:
//   row 0 group A (level 0)   row 1 group A1   rows 2, 3 positions 0, 1
//   row 4 group A2            row 5 position 2
//   row 6 group B             row 7 group B1   rows 8, 9 positions 3, 4
GridRowMap twoLevelMap()
{
    GridRowMap map;
    map.SetGroups({{0, 0, 2, "A"}, {1, 0, 1, "A1"}, {1, 2, 2, "A2"}, {0, 3, 4, "B"}, {1, 3, 4, "B1"}});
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
        if (positionAt[row] >= 0)
            EXPECT_EQ(map.RowOf(positionAt[row]), row);
    }
    EXPECT_EQ(map.GroupAt(4)->text, QStringLiteral("A2"));
    EXPECT_EQ(map.GroupAt(6)->level, 0);
    EXPECT_EQ(map.GroupRows(), (std::vector<int>{0, 1, 4, 6, 7}));
    EXPECT_EQ(map.RowOf(-1), -1);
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
