/*
 * Tests two helpers that work on a grid's displayed rows: a running balance up to a row, and the
 * keys of the selected rows. The fixture shows four movements of two accounts in a grid, and row
 * numbers count what the grid displays, so grouping shifts them. Message boxes are recorded, which
 * lets the tests check a warning's text without anyone closing it.
 */
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "common/Exceptions.h"
#include "midas/Field.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/uAppToolsGridRows.h"
#include "vcl/WidgetTestSupport.h"

#include <QItemSelectionModel>

#include <gtest/gtest.h>

namespace AppToolsGridRowsTests {

// Movements of two accounts: ID, CUENTA, DEBE, HABER.
class GridMovements : public testing::Test
{
protected:
    void SetUp() override
    {
        movements.AddField(QStringLiteral("ID"), ftInteger);
        movements.AddField(QStringLiteral("CUENTA"), ftString, 10);
        movements.AddField(QStringLiteral("DEBE"), ftCurrency);
        movements.AddField(QStringLiteral("HABER"), ftCurrency);
        movements.CreateDataSet();
        const struct
        {
            int id;
            const char* account;
            int debit;
            int credit;
        } rows[] = {{1, "A", 100, 0}, {2, "A", 0, 40}, {3, "B", 500, 0}, {4, "B", 0, 125}};
        // The amounts are chosen so that the balance tells which rows were added: account A nets
        // +60 and account B +375.
        for (const auto& row : rows) {
            movements.Append();
            movements.FieldByName(QStringLiteral("ID"))->SetAsInteger(row.id);
            movements.FieldByName(QStringLiteral("CUENTA"))->SetAsString(QString::fromLatin1(row.account));
            movements.FieldByName(QStringLiteral("DEBE"))->SetAsCurrency(Currency::fromInt(row.debit));
            movements.FieldByName(QStringLiteral("HABER"))->SetAsCurrency(Currency::fromInt(row.credit));
            movements.Post();
        }
        source.SetDataSet(&movements);
        grid.SetDataSource(&source);
        grid.CreateAllItems();
    }

    // Every balance starts from an opening 1000, with DEBE added and HABER subtracted.
    Currency balanceAt(int row)
    {
        return CalcGridRunningBalance(&grid, row, QStringLiteral("DEBE"), Currency::fromInt(1000),
                                      QStringLiteral("HABER"));
    }

    // Adds the rows to the selection without clearing it, so the order of the list is the order of
    // selecting.
    void selectRows(std::initializer_list<int> rows)
    {
        for (int row : rows)
            grid.selectionModel()->select(grid.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    RecordingMessageBoxes boxes;
    TClientDataSet movements;
    TDataSource source;
    GridTableView grid;
};

TEST_F(GridMovements, RunningBalanceAddsTheRowsAboveUpToTheGroupRow)
{
    // Row 0 gives 1000 + 100. Ungrouped, row 3 takes in both accounts: 1000 + 100 - 40 + 500 - 125
    // = 1435.
    EXPECT_EQ(balanceAt(0), Currency::fromInt(1100));
    EXPECT_EQ(balanceAt(3), Currency::fromInt(1435));
    // Grouping inserts a row above each account. Row 5 is now movement 4, and its sum stops at
    // group row B: 1000 + 500 - 125 = 1375.
    grid.SetGroupFields({QStringLiteral("CUENTA")});
    // A, 1, 2, B, 3, 4
    EXPECT_EQ(balanceAt(5), Currency::fromInt(1375)) << "account B only";
    EXPECT_EQ(balanceAt(2), Currency::fromInt(1060));
    EXPECT_EQ(balanceAt(3), Currency::fromInt(1000)) << "a group row adds nothing";
}

TEST_F(GridMovements, SelectedIDsComeInTheGridsOrder)
{
    grid.SetMultiSelect(true);
    // Row 3 (ID 4) is selected before row 1 (ID 2), yet the result must be 2, 4.
    selectRows({3, 1});
    Variant ids;
    GetSelectedIDs(&grid, QStringLiteral("ID"), QString(), ids);
    EXPECT_EQ(ids, Variant::arrayOf({Variant(2), Variant(4)}));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(GridMovements, NoSelectionWarnsAndAbortsSilently)
{
    grid.SetMultiSelect(true);
    grid.ClearRowSelection();
    for (const QString& message : {QString(), QStringLiteral("Elija los movimientos a conciliar.")}) {
        // A preset value shows that the output is left alone when the call aborts.
        Variant ids = Variant(7);
        EXPECT_THROW(GetSelectedIDs(&grid, QStringLiteral("ID"), message, ids), EAbort);
        EXPECT_EQ(ids, Variant(7));
        ASSERT_FALSE(boxes.boxes.isEmpty());
        // Taking the box out empties the list, so the second round cannot pass on the first
        // round's warning. An empty message selects the default text.
        EXPECT_EQ(boxes.boxes.takeLast().text,
                  message.isEmpty() ? QStringLiteral("No ha seleccionado ningún registro.") : message);
    }
}

} // namespace AppToolsGridRowsTests
