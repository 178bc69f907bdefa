/*
 * Checks the model that lays a data set out as grid rows, from plain cells to sorting, editing,
 * grouping with summaries and detail rows under a master. Many tests change the data set and then
 * read the model, which has to follow by itself; others call the model and look at what reached
 * the data set. Once groups or details show, a model row is no longer a record's position, so the
 * expected rows are worked out from the layout. Held indexes are announced with
 * RememberPersistentRows before the change they must survive.
 */
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridCaptions.h"
#include "GridFixture.h"
#include "midas/DataSetErrors.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFont>
#include <QPersistentModelIndex>
#include <QScopeGuard>
#include <QSignalSpy>

#include <memory>
#include <utility>

namespace DataSetTableModelTest {

// Column 0 is NOMBRE, 1 the ACTIVO check and 2 IMPORTE, the one left read-only. The members have
// ids 1 to 4 and amounts 10 to 40, and Gómez, id 3, is the inactive one.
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
        // Watches the model's signals for the rest of the test and reports a broken model rule as
        // a Qt warning, which failOnWarnings turns into a failure.
        tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }

    QString text(int row, int column) const { return model.data(model.index(row, column)).toString(); }

    DataSetTableModel model;
    // Declared after the model so that it goes before it.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DataSetTableModelTest, ShowsTheRowsOfTheDataSetWithCaptionsChecksAndAlignment)
{
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("NOMBRE"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Importe"));
    EXPECT_EQ(text(1, 0), QStringLiteral("Álvarez"));
    // A check column reads as a word as well as a check: S gives Si and N gives No.
    EXPECT_EQ(text(1, 1), QStringLiteral("Si"));
    EXPECT_EQ(text(2, 1), QStringLiteral("No"));
    EXPECT_EQ(model.data(model.index(2, 1), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // An alignment is a set of flags that may hold a vertical part too, so the horizontal one is
    // tested by mask.
    EXPECT_TRUE(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(DataSetTableModelTest, AClosedDataSetShowsItsFieldsTitlesBeforeTheFirstSearch)
{
    // The label sits on the field, not in the rows, so it must outlive the close; IMPORTE shows
    // the caption of its column instead.
    field("NOMBRE")->SetDisplayLabel(QStringLiteral("Nombre"));
    table.Close();
    ASSERT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Importe"));
}

// A field that names no caption of its own takes the program's, open or
// closed; one with a label keeps it.
TEST_F(DataSetTableModelTest, AFieldWithoutACaptionTakesTheDictionarys)
{
    SetFieldCaptionDictionary([](const QString& name) { return QStringLiteral("Dicc. ") + name; });
    // The dictionary is shared by the whole program: left in place, it would retitle the columns
    // of later tests. The guard restores it however the test ends.
    const auto restore = qScopeGuard([] { SetFieldCaptionDictionary(nullptr); });
    field("ACTIVO")->SetDisplayLabel(QStringLiteral("Activo"));
    // Open comes first because nothing opens the table again after the close.
    for (bool open : {true, false}) {
        SCOPED_TRACE(open);
        if (!open)
            table.Close();
        EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Dicc. NOMBRE"));
        EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Activo"));
        EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Importe"));
    }
}

TEST_F(DataSetTableModelTest, ReadingRowsNeitherMovesTheCursorNorFiresScrollEvents)
{
    table.SetRecNo(2);
    int scrolls = 0;
    // Set after the move to record 2, so that move's own scroll is not counted.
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
    // The new record goes to the end and stays current: the fifth record is row 4.
    EXPECT_EQ(model.CurrentRow(), 4);

    table.First();
    table.Edit();
    field("NOMBRE")->SetAsString(QStringLiteral("Paz"));
    // Read before the post, so the model has to take this row from the edit in progress.
    EXPECT_EQ(text(0, 0), QStringLiteral("Paz")) << "the row being edited shows its new value";
    table.Post();

    table.Delete();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(text(0, 0), QStringLiteral("Álvarez"));

    // Of the records left, Álvarez, Díaz and Zapata are active and Gómez is not, hence three rows.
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
    // Called while the rows are still in their old order, so that each held index can be tied to
    // its record before the sort.
    model.RememberPersistentRows();
    model.SortByColumn(0, Qt::AscendingOrder); // Álvarez, Díaz, Gómez, Pérez
    // By code point Á would come after Z; the sort places it with the A.
    EXPECT_EQ(text(0, 0), QStringLiteral("Álvarez"));
    // Gómez is third in both orders, so the index that proves the move is Díaz, from row 3 to row
    // 1.
    EXPECT_EQ(gomez.row(), 2);
    EXPECT_EQ(diaz.row(), 1);
    EXPECT_EQ(gomez.data().toString(), QStringLiteral("Gómez"));

    model.SortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(text(0, 0), QStringLiteral("Pérez"));
    EXPECT_EQ(gomez.data().toString(), QStringLiteral("Gómez"));
    EXPECT_EQ(diaz.data().toString(), QStringLiteral("Díaz"));
    // Each sort makes an index in the data set. The descending one must replace the ascending one,
    // or they would pile up with every click on a header.
    EXPECT_EQ(table.IndexNames().size(), 1) << "the previous sort index is dropped";

    // Delete acts on the current record, so the cursor goes to Díaz first.
    table.Locate(QStringLiteral("NOMBRE"), Variant(QStringLiteral("Díaz")));
    table.Delete();
    EXPECT_FALSE(diaz.isValid()) << "a deleted row is no longer held";
    EXPECT_EQ(gomez.data().toString(), QStringLiteral("Gómez"));

    // Column -1 means no sort: the index goes and the rows return to the table's own order, Pérez
    // first.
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
    // With neither a caption nor a field to ask, the title falls back to the field name.
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("NO_EXISTE"));
    EXPECT_EQ(text(0, 3), QString());
    // Refused without an error: no index is made and the sort column stays at none.
    model.SortByColumn(3, Qt::AscendingOrder);
    EXPECT_TRUE(table.IndexNames().isEmpty());
    EXPECT_EQ(model.SortColumn(), -1);
}

TEST_F(DataSetTableModelTest, AnOrderSetWhileClosedWaitsForTheOpenAndWhatNoLongerFitsIsDropped)
{
    // A copy of the rows, taken while the table is open; giving it back through SetData opens the
    // table again.
    const Variant rows = table.Data();
    table.Close();
    model.SetGroupFields({QStringLiteral("ACTIVO")});
    model.SortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(model.rowCount(), 0);
    table.SetData(rows);
    QStringList shown;
    // A row with no record behind it has a negative position, which is how the group rows are told
    // apart here.
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.PositionOfRow(row) >= 0 ? text(row, 0) : QStringLiteral("grupo"));
    // N comes before S, and within S the names run downwards: Pérez, Díaz, Álvarez.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("grupo"), QStringLiteral("Gómez"), QStringLiteral("grupo"),
                                  QStringLiteral("Pérez"), QStringLiteral("Díaz"), QStringLiteral("Álvarez")}));

    // A layout older than the fields: the open goes on without that order.
    table.Close();
    GridColumn missing;
    missing.fieldName = QStringLiteral("NO_EXISTE");
    model.SetColumns(model.Columns() + QList<GridColumn>{missing});
    model.SetGroupFields({QStringLiteral("NO_EXISTE"), QStringLiteral("ACTIVO")});
    model.SortByColumn(3, Qt::AscendingOrder);
    table.SetData(rows);
    EXPECT_EQ(model.SortColumn(), -1);
    // Just the unknown field is dropped from the grouping; ACTIVO still groups, so row 0 is the N
    // group and row 1 its one member.
    EXPECT_EQ(model.GroupFields(), QStringList{QStringLiteral("ACTIVO")});
    EXPECT_EQ(text(1, 0), QStringLiteral("Gómez"));
}

TEST_F(DataSetTableModelTest, WhileControlsAreDisabledTheViewKeepsWhatItShowed)
{
    EXPECT_EQ(text(3, 0), QStringLiteral("Díaz"));
    table.DisableControls();
    table.SetFilter(QStringLiteral("ID = 1"));
    table.SetFiltered(true);
    table.Last();
    // The filter leaves one record, but the model may not show it until controls are enabled; a
    // view painting in between would otherwise see rows vanish.
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(text(3, 0), QStringLiteral("Díaz"));
    table.SetFiltered(false);
    table.First();
    table.EnableControls();
    // Filter and cursor are back as they were before the model looks again, so it ends with four
    // rows and the first one current.
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.CurrentRow(), 0);
}

TEST_F(DataSetTableModelTest, EditsInTheGridGoThroughTheDataSet)
{
    // Writing to row 1 moves the cursor to record 2 and leaves it in edit; posting is left to the
    // caller.
    ASSERT_TRUE(model.setData(model.index(1, 0), QStringLiteral("Alvear")));
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(text(1, 0), QStringLiteral("Alvear"));
    table.Post();
    EXPECT_EQ(field("NOMBRE")->AsString(), QStringLiteral("Alvear"));

    // The check state is turned into the field's own value, so Unchecked stores N.
    ASSERT_TRUE(model.setData(model.index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(field("ACTIVO")->AsString(), QStringLiteral("N")) << "moving to the row posted the previous edit";
    table.Post();
    EXPECT_EQ(text(0, 1), QStringLiteral("No"));

    EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("5"))) << "the column is not editable";
    // A read-only data set overrides the column's editable mark, both in the flags and in setData.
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
    id.caption = QStringLiteral("Monto");
    model.SetColumns({id});
    // The refusal comes back as false plus one message box, not as an exception; the box names the
    // column by its caption, Monto.
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("diez")));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Monto: ingrese un número."));
    // Drops any edit still open, so the 10 read next is the stored amount of member 1.
    table.Cancel();
    EXPECT_EQ(field("IMPORTE")->AsInteger(), 10);
}

TEST_F(DataSetTableModelTest, CellStylesAreReadFromTheRowsOwnValues)
{
    // The cursor stays on the first row throughout, so these reads are right only if the data set
    // handed over gives the values of the row being styled.
    model.SetCellStyle([](TClientDataSet& dataSet, const GridColumn&, GridCellStyle& style) {
        if (dataSet.FieldByName(QStringLiteral("ACTIVO"))->AsString() == QLatin1String("N"))
            style.strikeOut = true;
        if (dataSet.FieldByName(QStringLiteral("IMPORTE"))->AsInteger() > 30)
            style.textColor = QColor(Qt::red);
    });
    EXPECT_TRUE(model.data(model.index(2, 0), Qt::FontRole).value<QFont>().strikeOut());
    // A cell the callback leaves alone returns no font at all, so the view keeps its own. The same
    // holds for the colour of row 0, whose 10 is not above 30.
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::FontRole).isValid());
    EXPECT_EQ(model.data(model.index(3, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(model.data(model.index(0, 2), Qt::ForegroundRole).isValid());
}

TEST_F(DataSetTableModelTest, ColumnsCanBeBuiltFromTheFields)
{
    // Hidden fields get no column: ID, NOMBRE and ACTIVO remain.
    field("IMPORTE")->SetVisible(false);
    model.CreateAllItems();
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.Columns()[0].fieldName, QStringLiteral("ID"));
    // Field names are matched without regard to case.
    EXPECT_EQ(model.ColumnOfField(QStringLiteral("nombre")), 1);
    EXPECT_EQ(model.ColumnOfField(QStringLiteral("IMPORTE")), -1);
}

} // namespace DataSetTableModelTest

namespace DataSetTableModelTest {

// Starts from the bare fixture because the test fills the table itself; the other one's SetUp
// would already have put four members in it.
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
    // The count is read after pending events have run, so it holds even if the rows are added
    // after the call returns.
    QApplication::processEvents();
    EXPECT_GT(model.rowCount(), shown);

    // The current record must have a row, so a jump to the end brings in everything before it:
    // record 5000 is row 4999 and nothing is left to fetch.
    table.Last();
    EXPECT_EQ(model.rowCount(), 5000);
    EXPECT_EQ(model.CurrentRow(), 4999);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.index(4999, 0).data().toString(), QStringLiteral("Socio 005000"));

    table.Delete();
    EXPECT_EQ(model.rowCount(), 4999);
    // With the last record gone the cursor falls back on the one before it, now row 4998.
    EXPECT_EQ(model.CurrentRow(), 4998);
}

} // namespace DataSetTableModelTest

namespace DataSetTableModelTest {

TEST_F(DataSetTableModelTest, GroupedRowsShowAGroupRowBeforeEachGroupAndFollowChanges)
{
    // Set before grouping, to see the current row move with its record: Díaz goes from row 3 to
    // row 5, past two group rows.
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
    // A group row stands for no record, so it can be neither edited nor bookmarked.
    EXPECT_FALSE(model.flags(model.index(2, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.BookmarkAt(2).isValid());

    const QPersistentModelIndex perez(model.index(3, 0));
    model.RememberPersistentRows();
    // Record numbers follow the group order by now: 1 is Gómez and 2 is Pérez, although Pérez has
    // id 1.
    table.SetRecNo(2); // Pérez leaves the active ones
    table.Edit();
    field("ACTIVO")->SetAsString(QStringLiteral("N"));
    table.Post();
    EXPECT_EQ(perez.data().toString(), QStringLiteral("Pérez"));
    // Pérez joins Gómez under N, so the S group row moves down from row 2 to row 3.
    EXPECT_EQ(perez.row(), 2);
    EXPECT_EQ(text(3, 0), QStringLiteral("ACTIVO : S"));

    model.SortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(text(1, 0), QStringLiteral("Pérez")) << "sorted within its group";
    EXPECT_EQ(text(2, 0), QStringLiteral("Gómez"));

    model.SetGroupFields({});
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(text(0, 0), QStringLiteral("Pérez"));
    // Ungrouping keeps the sort by name, so one index remains, without the group field.
    EXPECT_EQ(model.SortColumn(), 0);
    EXPECT_EQ(table.IndexNames().size(), 1);
}

} // namespace DataSetTableModelTest

namespace DataSetTableModelTest {

TEST_F(DataSetTableModelTest, GroupRowsShowTheSummariesOfTheirRows)
{
    // The summaries are written in the field's display format too.
    field("IMPORTE")->SetDisplayFormat(QStringLiteral("#,##0.00"));
    model.SetGroupFields({QStringLiteral("ACTIVO")});
    model.SetGroupSummary(2, TcxSummaryKind::skSum);
    // N: Gómez 30; S: Pérez 10, Álvarez 20, Díaz 40
    EXPECT_EQ(text(0, 0), QStringLiteral("ACTIVO : N  (Suma Importe = 30,00)"));
    EXPECT_EQ(text(2, 0), QStringLiteral("ACTIVO : S  (Suma Importe = 70,00)"));
    table.Locate(QStringLiteral("ID"), Variant(4));
    table.Edit();
    field("IMPORTE")->Clear();
    table.Post();
    model.SetGroupSummary(2, TcxSummaryKind::skAverage);
    // Díaz's amount is now null: (10 + 20 + 0) / 3 = 10, and with nulls ignored (10 + 20) / 2 =
    // 15.
    EXPECT_EQ(text(2, 0), QStringLiteral("ACTIVO : S  (Promedio Importe = 10,00)")) << "a null counts as zero";
    model.SetSummaryOptions(soNullIgnore);
    EXPECT_EQ(text(2, 0), QStringLiteral("ACTIVO : S  (Promedio Importe = 15,00)"));
    // Column 0 holds names, which cannot be summed.
    EXPECT_ANY_THROW(model.SetGroupSummary(0, TcxSummaryKind::skSum));
}

TEST_F(DataSetTableModelTest, AnEditInPlaceUpdatesItsGroupsSumAndAnEditOfTheGroupMovesTheRow)
{
    field("IMPORTE")->SetDisplayFormat(QStringLiteral("#,##0.00"));
    model.SetGroupFields({QStringLiteral("ACTIVO")});
    model.SetGroupSummary(2, TcxSummaryKind::skSum);
    // 0 N (30): 1 Gómez; 2 S (70): 3 Pérez 10, 4 Álvarez 20, 5 Díaz 40
    const auto setAmount = [this](int id, int amount) {
        // Found by id, since under grouping the record number of a member is not its id.
        table.Locate(QStringLiteral("ID"), Variant(id));
        table.Edit();
        field("IMPORTE")->SetAsInteger(amount);
        table.Post();
    };
    const QPersistentModelIndex diaz(model.index(5, 0));
    model.RememberPersistentRows();
    // Counts full rearrangements. An edit that leaves the rows in place must not cause one.
    QSignalSpy relaidOut(&model, &QAbstractItemModel::layoutChanged);

    setAmount(2, 25); // Álvarez
    // 10 + 25 + 40 = 75; the N group is untouched.
    EXPECT_EQ(text(2, 0), QStringLiteral("ACTIVO : S  (Suma Importe = 75,00)"));
    EXPECT_EQ(text(0, 0), QStringLiteral("ACTIVO : N  (Suma Importe = 30,00)"));
    EXPECT_EQ(text(4, 2), QStringLiteral("25,00"));
    EXPECT_EQ(model.CurrentRow(), 4);
    EXPECT_EQ(diaz.row(), 5);
    EXPECT_EQ(relaidOut.count(), 0) << "no row changed its place";

    // Posts while controls are off name no row: every group is summed again.
    table.DisableControls();
    setAmount(3, 35); // Gómez
    setAmount(4, 45); // Díaz
    table.EnableControls();
    EXPECT_EQ(text(0, 0), QStringLiteral("ACTIVO : N  (Suma Importe = 35,00)"));
    // 10 + 25 + 45 = 80, with Díaz's change made out of the model's sight.
    EXPECT_EQ(text(2, 0), QStringLiteral("ACTIVO : S  (Suma Importe = 80,00)"));

    // Nor does a post whose after-post handler changes another row out of sight.
    bool handling = false;
    table.AfterPost = [&](TClientDataSet&) {
        // setAmount posts as well and so calls this handler again; the flag makes that inner call
        // return at once instead of recursing without end.
        if (std::exchange(handling, true))
            return;
        const TBookmark posted = table.GetBookmark();
        table.DisableControls();
        setAmount(3, 0); // Gómez
        // Back on the posted record before controls are enabled, so the cursor gives no hint that
        // another row was changed.
        table.GotoBookmark(posted);
        table.EnableControls();
        handling = false;
    };
    setAmount(1, 15); // Pérez
    // Left in place, it would set Gómez back to 0 at the posts below.
    table.AfterPost = nullptr;
    EXPECT_EQ(text(0, 0), QStringLiteral("ACTIVO : N  (Suma Importe = 0,00)"));
    // 15 + 25 + 45 = 85.
    EXPECT_EQ(text(2, 0), QStringLiteral("ACTIVO : S  (Suma Importe = 85,00)"));

    // Nor a post refused before it wrote, then made with others out of sight.
    table.BeforePost = [](TClientDataSet&) { RaiseDataSetError(QStringLiteral("Importe inválido")); };
    table.Edit();
    field("IMPORTE")->SetAsInteger(20);
    // The exception leaves the record in edit with 20 still in it, so the later Post can write it
    // once the handler is gone.
    EXPECT_ANY_THROW(table.Post());
    table.BeforePost = nullptr;
    table.DisableControls();
    table.Post(); // Pérez
    setAmount(3, 5); // Gómez
    // Back to Pérez, the record that was current when controls went off, so the changed Gómez is
    // again not the one in view.
    table.Locate(QStringLiteral("ID"), Variant(1));
    table.EnableControls();
    EXPECT_EQ(text(0, 0), QStringLiteral("ACTIVO : N  (Suma Importe = 5,00)"));
    // 20 + 25 + 45 = 90.
    EXPECT_EQ(text(2, 0), QStringLiteral("ACTIVO : S  (Suma Importe = 90,00)"));
    EXPECT_EQ(relaidOut.count(), 0);

    table.Locate(QStringLiteral("ID"), Variant(1)); // Pérez leaves the active ones
    table.Edit();
    field("ACTIVO")->SetAsString(QStringLiteral("N"));
    table.Post();
    // 0 N (25): 1 Gómez 5, 2 Pérez 20; 3 S (70): 4 Álvarez 25, 5 Díaz 45
    EXPECT_EQ(text(0, 0), QStringLiteral("ACTIVO : N  (Suma Importe = 25,00)"));
    EXPECT_EQ(text(2, 0), QStringLiteral("Pérez"));
    EXPECT_EQ(text(3, 0), QStringLiteral("ACTIVO : S  (Suma Importe = 70,00)"));
    EXPECT_EQ(model.CurrentRow(), 2);
    // Pérez moved from one place above Díaz to another above it, so Díaz keeps row 5 even though
    // the rows were laid out again.
    EXPECT_EQ(diaz.row(), 5);
    EXPECT_EQ(diaz.data().toString(), QStringLiteral("Díaz"));
}

TEST_F(DataSetTableModelTest, GroupsOverAnotherIndexAreBuiltAgainAfterAnEditOfTheirField)
{
    model.SetGroupFields({QStringLiteral("ACTIVO")});
    // The form orders the rows its own way: the groups follow the runs of values.
    table.SetIndexFieldNames(QStringLiteral("ID"));
    // S: Pérez, Álvarez; N: Gómez; S: Díaz
    ASSERT_EQ(model.rowCount(), 7);
    // Gómez splits the active members into two runs, which makes three group rows over four
    // records.
    table.Locate(QStringLiteral("ID"), Variant(3));
    table.Edit();
    field("ACTIVO")->SetAsString(QStringLiteral("S")); // no key of the dataset's index changes
    table.Post();
    // The runs on both sides of Gómez merge into one: a single group row and four records.
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(text(0, 0), QStringLiteral("ACTIVO : S"));
    EXPECT_EQ(text(3, 0), QStringLiteral("Gómez"));
}

} // namespace DataSetTableModelTest

namespace DataSetTableModelTest {

// Adherents of the members: 1 has Ana and Beto, 3 has Carla.
class DetailLevelTest : public DataSetTableModelTest
{
protected:
    void SetUp() override
    {
        // First, so that the model already has its columns and its members when the detail level
        // is added.
        DataSetTableModelTest::SetUp();
        adherents.FieldDefs().Add("ADH_ID", ftInteger, 0, true);
        adherents.FieldDefs().Add("ID", ftInteger);
        adherents.FieldDefs().Add("NOMBRE", ftString, 30);
        adherents.CreateDataSet();
        addAdherent(1, "Ana");
        addAdherent(1, "Beto");
        addAdherent(3, "Carla");
        adherentsSource.SetDataSet(&adherents);
        GridColumn name;
        name.fieldName = QStringLiteral("NOMBRE");
        name.caption = QStringLiteral("Adherente");
        // The two ID names are the linking fields of the two data sets: an adherent belongs to the
        // member whose ID it carries.
        model.SetDetailLevel(&adherentsSource, QStringLiteral("ID"), QStringLiteral("ID"), {name});
    }

    void addAdherent(int member, const char* name)
    {
        adherents.Append();
        // Gives a fresh key as long as rows are added and never deleted, as in these tests.
        adherents.FieldByName(QStringLiteral("ADH_ID"))->SetAsInteger(adherents.RecordCount() + 1);
        adherents.FieldByName(QStringLiteral("ID"))->SetAsInteger(member);
        adherents.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QString::fromUtf8(name));
        adherents.Post();
    }

    QStringList column0() const
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(text(row, 0));
        return texts;
    }

    TClientDataSet adherents;
    TDataSource adherentsSource;
};

// A detail column without a caption of its own is titled as the grid's
// headers are, never by its field's name.
TEST_F(DetailLevelTest, ADetailColumnWithoutCaptionTakesTheDictionarys)
{
    SetFieldCaptionDictionary([](const QString& name) { return QStringLiteral("Dicc. ") + name; });
    const auto restore = qScopeGuard([] { SetFieldCaptionDictionary(nullptr); });
    GridColumn name;
    name.fieldName = QStringLiteral("NOMBRE");
    // Replaces the level made in SetUp, whose column had a caption of its own. Row 1 is then the
    // title row above Ana and Beto.
    model.SetDetailLevel(&adherentsSource, QStringLiteral("ID"), QStringLiteral("ID"), {name});
    model.SetExpanded(0, true);
    EXPECT_EQ(text(1, 0), QStringLiteral("Dicc. NOMBRE"));
}

TEST_F(DetailLevelTest, AnExpandedRowShowsItsDetailRowsUnderTheirCaptions)
{
    // Pérez has two adherents and Álvarez none, so just the first can be opened.
    EXPECT_TRUE(model.CanExpand(0));
    EXPECT_FALSE(model.CanExpand(1));
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("+"));
    model.SetExpanded(0, true);
    EXPECT_EQ(column0(), (QStringList{QStringLiteral("Pérez"), QStringLiteral("Adherente"), QStringLiteral("Ana"),
                                      QStringLiteral("Beto"), QStringLiteral("Álvarez"), QStringLiteral("Gómez"),
                                      QStringLiteral("Díaz")}));
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("−"));
    EXPECT_EQ(text(2, 1), QString()) << "the detail level has one column";
    EXPECT_FALSE(model.flags(model.index(2, 0)) & Qt::ItemIsEditable);
    // Three rows were put in under Pérez, so row 4 is Álvarez, the second record, at position 1
    // counted from 0.
    EXPECT_EQ(model.PositionOfRow(4), 1);

    table.SetRecNo(3);
    // Gómez would be row 2 when all is closed; the three rows above it make it 5.
    EXPECT_EQ(model.CurrentRow(), 5);
    model.SetExpanded(0, false);
    EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(DetailLevelTest, ExpandAllOpensEveryRowWithDetailsAndFollowsBothDataSets)
{
    model.ExpandAll(true);
    // Four members, a title and two adherents under Pérez, a title and one under Gómez.
    EXPECT_EQ(model.rowCount(), 4 + 3 + 2);
    addAdherent(2, "Dora");
    EXPECT_EQ(model.rowCount(), 4 + 3 + 2) << "a row that gets details stays closed";
    model.ExpandAll(true);
    // Dora brings a title row and her own, so nine rows become eleven.
    EXPECT_EQ(model.rowCount(), 4 + 4 + 3);

    model.SortByColumn(0, Qt::AscendingOrder); // Álvarez(2), Díaz(4), Gómez(3), Pérez(1)
    // What is open belongs to the record, not to the row number: the details travel with their
    // members when the order changes.
    EXPECT_EQ(column0(), (QStringList{QStringLiteral("Álvarez"), QStringLiteral("Adherente"), QStringLiteral("Dora"),
                                      QStringLiteral("Díaz"), QStringLiteral("Gómez"), QStringLiteral("Adherente"),
                                      QStringLiteral("Carla"), QStringLiteral("Pérez"), QStringLiteral("Adherente"),
                                      QStringLiteral("Ana"), QStringLiteral("Beto")}));
    model.ExpandAll(false);
    EXPECT_EQ(model.rowCount(), 4);
}

} // namespace DataSetTableModelTest
