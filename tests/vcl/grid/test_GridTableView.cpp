/*
 * Exercises the grid widget as a clerk would, with real mouse and key events, and checks the
 * dataset behind it as well as what is drawn. Control runs both ways: clicks and keys move the
 * dataset's cursor, write fields and post records, while changes made on the dataset move the
 * focused row, the selection and the footer totals. Most tests share a fixture with five members;
 * a derived one adds rows typed in place. Grid rows count from 0 and RecNo from 1, and group,
 * detail and new rows shift the two further apart.
 */
#include "GridFixture.h"
#include "vcl/grid/GridColumnWidth.h"
#include "vcl/grid/GridFooter.h"
#include "vcl/grid/GridStyles.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/Actions.h"
#include "vcl/Form.h"

#include "common/Currency.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <utility>

namespace GridTableViewTest {

// A shown grid over five members with IDs 1 to 5 and amounts of 10 to 50 in steps of ten, which is
// where totals such as 150 below come from. The third member, Gómez, is the one inactive record.
class GridTableViewTest : public GridFixture
{
protected:
    void SetUp() override
    {
        // The names are not in alphabetical order, so a sort visibly moves rows: ascending, Pérez
        // goes from row 0 to row 4.
        fill({QStringLiteral("Pérez"), QStringLiteral("Álvarez"), QStringLiteral("Gómez"), QStringLiteral("Díaz"),
              QStringLiteral("Benítez")});
        grid = std::make_unique<GridTableView>();
        grid->SetDataSource(&source);
        grid->CreateAllItems();
        // Watches the model's signals during the test and checks that they agree with its
        // contents; in Warning mode a breach is logged and does not stop the run.
        tester = std::make_unique<QAbstractItemModelTester>(grid->DataController(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
        // Size and visibility matter because the clicks below aim at cell rectangles that exist
        // only once the view is laid out.
        grid->resize(500, 300);
        grid->show();
        // Key and focus checks need an active window, or focusWidget() would not give the grid or
        // its editors.
        QApplication::setActiveWindow(grid.get());
    }

    // Reads through the model, so it gives what the grid shows at that row, including a row still
    // being inserted, and not what the dataset's cursor is on.
    QString nameAt(int row) const
    {
        return grid->DataController()->index(row, grid->ColumnByFieldName(QStringLiteral("NOMBRE"))).data().toString();
    }

    // The point is in viewport coordinates, as mouse events sent to the viewport need; callers
    // that work in grid coordinates add the viewport's corner.
    QPoint cellCentre(int row, int column) const
    {
        return grid->visualRect(grid->DataController()->index(row, column)).center();
    }

    std::unique_ptr<GridTableView> grid;
    // Declared after the grid so that it is destroyed first, while the model it watches still
    // exists.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(GridTableViewTest, TheFocusedRowIsTheDataSetsCursorBothWays)
{
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // Record 3 is row 2, since RecNo starts at 1. The click on row 4 then goes the other way and
    // gives RecNo 5.
    table.SetRecNo(3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(4, 1));
    EXPECT_EQ(table.RecNo(), 5);
    QTest::keyClick(grid.get(), Qt::Key_Up);
    EXPECT_EQ(table.RecNo(), 4);
    EXPECT_EQ(field("NOMBRE")->AsString(), QStringLiteral("Díaz"));
}

TEST_F(GridTableViewTest, AHeaderClickSortsAscendingThenDescendingKeepingTheFocusedRecord)
{
    table.SetRecNo(3); // Gómez
    const int nameColumn = grid->ColumnByFieldName(QStringLiteral("NOMBRE"));
    // A few pixels inside the section, clear of the border, where a press could start resizing the
    // column.
    const QPoint header(grid->horizontalHeader()->sectionViewportPosition(nameColumn) + 5, 5);
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
    EXPECT_EQ(nameAt(0), QStringLiteral("Álvarez"));
    EXPECT_EQ(nameAt(4), QStringLiteral("Pérez"));
    // Sorted ascending, Gómez moves from row 2 to row 3; the focus has to follow the record and
    // not stay on the row number.
    EXPECT_EQ(nameAt(grid->currentIndex().row()), QStringLiteral("Gómez"));
    EXPECT_EQ(field("NOMBRE")->AsString(), QStringLiteral("Gómez"));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
    EXPECT_EQ(nameAt(0), QStringLiteral("Pérez"));
    EXPECT_EQ(nameAt(grid->currentIndex().row()), QStringLiteral("Gómez"));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // With sorting off, the click changes nothing and the descending order of the last click
    // stays.
    grid->SetSortable(false);
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
    EXPECT_EQ(nameAt(0), QStringLiteral("Pérez"));
}

TEST_F(GridTableViewTest, SelectedRowsAreReportedAsPositionsAndBookmarksAndSurviveASort)
{
    grid->SetMultiSelect(true);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    // Control adds a row to the selection, where the plain click before it started a new one.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(3, 1));
    EXPECT_EQ(grid->SelectedRowCount(), 2);
    EXPECT_EQ(grid->SelectedRows(), (std::vector<int>{1, 3}));

    // The sort moves Álvarez to row 0 and Díaz to row 2, so the old row numbers no longer name
    // them; bookmarks name the records themselves.
    grid->SortByColumn(grid->ColumnByFieldName(QStringLiteral("NOMBRE")), Qt::AscendingOrder);
    QStringList selected;
    for (const TBookmark& bookmark : grid->SelectedBookmarks()) {
        // Moving the cursor can change the selection, but these moves land on rows that are
        // already selected.
        table.GotoBookmark(bookmark);
        selected.append(field("NOMBRE")->AsString());
    }
    // Compared as sets because the order of the bookmarks is not part of the check.
    EXPECT_EQ(QSet<QString>(selected.begin(), selected.end()),
              (QSet<QString>{QStringLiteral("Álvarez"), QStringLiteral("Díaz")}));

    grid->SelectAllRows();
    EXPECT_EQ(grid->SelectedRowCount(), 5);
    grid->ClearRowSelection();
    EXPECT_EQ(grid->SelectedRowCount(), 0);
}

TEST_F(GridTableViewTest, DeletingTheFocusedRowOfASelectedRangeKeepsTheRestSelected)
{
    grid->SetMultiSelect(true);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(3, 1));
    // Shift extends the selection upwards from row 3 to row 1 and leaves the focus on row 1, so
    // the record deleted next is Álvarez, at one end of the range.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(1, 1));
    ASSERT_EQ(grid->SelectedRowCount(), 3);
    ASSERT_EQ(field("NOMBRE")->AsString(), QStringLiteral("Álvarez"));
    table.Delete();
    QStringList selected;
    for (int row : grid->SelectedRows())
        selected.append(nameAt(row));
    // After the deletion the two remaining records stand at rows 1 and 2. The list is compared in
    // order, so the selected rows must come from top to bottom.
    EXPECT_EQ(selected, (QStringList{QStringLiteral("Gómez"), QStringLiteral("Díaz")}));
    // Whatever row takes the focus after the deletion, the dataset's cursor must be on the same
    // record.
    EXPECT_EQ(nameAt(grid->currentIndex().row()), field("NOMBRE")->AsString());
}

TEST_F(GridTableViewTest, MovingTheCursorOutsideTheSelectionSelectsOnlyTheNewRow)
{
    grid->SetMultiSelect(true);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(2, 1));
    // The cursor is moved by the program and not by the mouse. Row 4 was not selected, so it
    // replaces rows 1 and 2 as the whole selection.
    table.Last();
    EXPECT_EQ(grid->SelectedRows(), std::vector<int>{4});
}

TEST_F(GridTableViewTest, EditingACellWritesTheFieldAndLeavingTheRowPostsIt)
{
    const int nameColumn = grid->ColumnByFieldName(QStringLiteral("NOMBRE"));
    // Columns have to be made editable one by one; F2 opens an editor just where this is set.
    grid->DataController()->Column(nameColumn).editable = true;
    grid->setCurrentIndex(grid->DataController()->index(1, nameColumn));
    QTest::keyClick(grid.get(), Qt::Key_F2);
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Alvear"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor commits on a queued call
    // Enter writes the field but leaves the record in edit state; the post waits until the row is
    // left, with Down below.
    EXPECT_EQ(table.State(), dsEdit);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(nameAt(1), QStringLiteral("Alvear"));
    // The five records appended by the fixture and this one edit make six changes.
    EXPECT_EQ(table.ChangeCount(), 6);
}

// Tab and Shift+Tab reach the window's other controls, from the grid and
// from a cell being edited, whose text is kept.
TEST_F(GridTableViewTest, TabLeavesTheGridForTheNextAndPreviousControls)
{
    // Declared before the guard below, so it is destroyed after the guard has run. Otherwise the
    // window would delete the grid as its child and the fixture's pointer would delete it a second
    // time. The two line edits do belong to the window.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(grid.get());
    layout->addWidget(after);
    // The fixture owns the grid, not the window.
    const auto release = qScopeGuard([this] { grid->setParent(nullptr); });
    // Fixes the order before, grid, after, so that the focus checks do not depend on the order in
    // which the widgets were made.
    QWidget::setTabOrder(before, grid.get());
    QWidget::setTabOrder(grid.get(), after);
    window.show();
    QApplication::setActiveWindow(&window);
    const int nameColumn = grid->ColumnByFieldName(QStringLiteral("NOMBRE"));
    grid->setCurrentIndex(grid->DataController()->index(1, nameColumn));

    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    // Leaving with the keyboard moves the focus between controls, not the current cell.
    EXPECT_EQ(grid->currentIndex().row(), 1);

    // With an editor open, Tab has two things to do: write the text into the cell and leave the
    // grid, instead of going to the next cell.
    grid->DataController()->Column(nameColumn).editable = true;
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_F2);
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Alvear"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents(); // the editor commits on a queued call
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(nameAt(1), QStringLiteral("Alvear"));
}

// A click on a row's button, or the button key on its cell (F4, Alt+Down,
// as in an edit), runs the column's button for that row; elsewhere the key
// presses nothing.
TEST_F(GridTableViewTest, AButtonColumnHandsItsClickToTheColumnOnTheClickedRow)
{
    // The button column reads the same field as the ID column but is added as a further column, so
    // it has an index of its own.
    GridColumn button;
    button.fieldName = QStringLiteral("ID");
    button.buttonColumn = true;
    int clickedRow = -1;
    QString clickedName;
    // The name is read from the dataset inside the callback, which shows that the cursor is
    // already on the clicked record when the callback runs.
    button.onButtonClick = [&](int row) {
        clickedRow = row;
        clickedName = field("NOMBRE")->AsString();
    };
    const int column = grid->AddColumn(button);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, column));
    EXPECT_EQ(clickedRow, 2);
    EXPECT_EQ(clickedName, QStringLiteral("Gómez"));

    grid->setFocus();
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}}) {
        // Reset on each round, so that the click recorded by the round before cannot satisfy the
        // check.
        clickedRow = -1;
        grid->setCurrentIndex(grid->DataController()->index(1, column));
        QTest::keyClick(grid.get(), key, modifiers);
        EXPECT_EQ(clickedRow, 1);
        EXPECT_EQ(clickedName, nameAt(1));
        // TakesKey tells whether the grid would use a key on the current cell: yes for both button
        // keys here, no for F4 on the name cell below.
        EXPECT_TRUE(grid->TakesKey(QKeyEvent(QEvent::KeyPress, key, modifiers)));
    }
    clickedRow = -1;
    grid->setCurrentIndex(grid->DataController()->index(0, grid->ColumnByFieldName(QStringLiteral("NOMBRE"))));
    QTest::keyClick(grid.get(), Qt::Key_F4);
    EXPECT_EQ(clickedRow, -1);
    EXPECT_FALSE(grid->TakesKey(QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier)));
}

TEST_F(GridTableViewTest, HiddenColumnsAndWidthsComeFromTheColumns)
{
    GridColumn name;
    name.fieldName = QStringLiteral("NOMBRE");
    name.width = 140;
    GridColumn id;
    id.fieldName = QStringLiteral("ID");
    id.visible = false;
    // The list replaces the columns made in the fixture, so index 0 is now the name and index 1
    // the hidden ID.
    grid->SetColumns({name, id});
    EXPECT_EQ(grid->columnWidth(0), 140);
    EXPECT_TRUE(grid->isColumnHidden(1));
    grid->SetColumnVisible(1, true);
    EXPECT_FALSE(grid->isColumnHidden(1));
}

// Built on the plain fixture, since this test needs its own row count and a grid with a single
// column.
class GridBestFitTest : public GridFixture
{
};

TEST_F(GridBestFitTest, BestFitFitsTheWidestSampledTextAndReadsABoundedNumberOfRows)
{
    fillNumbered(20000);
    // The long name goes near the top, in record 7, where the sample is expected to meet it; the
    // column starts at 30 pixels, far too narrow for it.
    table.SetRecNo(7);
    table.Edit();
    field("NOMBRE")->SetAsString(QStringLiteral("Un nombre bastante más largo que los demás"));
    table.Post();
    GridTableView grid;
    grid.SetDataSource(&source);
    GridColumn name;
    name.fieldName = QStringLiteral("NOMBRE");
    name.width = 30;
    grid.SetColumns({name});
    grid.resize(400, 300);
    grid.show();
    QSet<int> rowsRead;
    // Used as a probe: the style callback is run with the dataset on the record being asked for,
    // so collecting the IDs shows which records were read.
    grid.DataController()->SetCellStyle([&](TClientDataSet& dataSet, const GridColumn&, GridCellStyle&) {
        rowsRead.insert(dataSet.FieldByName(QStringLiteral("ID"))->AsInteger());
    });
    QApplication::processEvents();
    // Drops the records read while painting, which leaves those read by the best fit alone.
    rowsRead.clear();
    grid.ApplyBestFit(0);
    EXPECT_GT(grid.columnWidth(0), grid.fontMetrics().horizontalAdvance(QStringLiteral("Un nombre bastante más largo")));
    EXPECT_LE(rowsRead.size(), GridTableView::BestFitSampleRows);
    // Guards the limit above: if the callback were never run, zero records would meet it too.
    EXPECT_GT(rowsRead.size(), 0);
}

} // namespace GridTableViewTest

namespace GridTableViewTest {

// The totals come from amounts of 10, 20, 30, 40 and 50. All five give 150, and 100 once the last
// is set to 0; limited to the selection, rows 0 and 2 give 40 and adding row 1 gives 60.
TEST_F(GridTableViewTest, FooterSummariesFollowTheRowsAndTheSelection)
{
    const int amount = grid->ColumnByFieldName(QStringLiteral("IMPORTE"));
    grid->SetFooterVisible(true);
    grid->SetFooterSummary(amount, TcxSummaryKind::skSum);
    EXPECT_EQ(grid->FooterSummaryValue(amount), Variant(Currency::fromInt(150)));
    EXPECT_FALSE(grid->FooterSummaryText(amount).isEmpty());
    const auto* footer = grid->findChild<GridFooter*>();
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_GT(footer->geometry().top(), grid->viewport()->geometry().bottom()) << "the footer lies under the rows";
    // Drawing the grid into a pixmap runs the painting code, footer included; the picture itself
    // is not looked at.
    EXPECT_FALSE(grid->grab().isNull());

    table.Last();
    table.Edit();
    field("IMPORTE")->SetAsInteger(0);
    // The total is asked for again right after the post, so a value kept from before would show as
    // 150.
    table.Post();
    EXPECT_EQ(grid->FooterSummaryValue(amount), Variant(Currency::fromInt(100)));

    grid->SetMultiSelect(true);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(2, 1));
    grid->SetSummaryOptions(soSelectedRecords);
    EXPECT_EQ(grid->FooterSummaryValue(amount), Variant(Currency::fromInt(40)));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(1, 1));
    EXPECT_EQ(grid->FooterSummaryValue(amount), Variant(Currency::fromInt(60)));

    grid->SetFooterSummary(amount, TcxSummaryKind::skNone);
    EXPECT_TRUE(grid->FooterSummaryValue(amount).isNull());
    EXPECT_TRUE(grid->FooterSummaryText(amount).isEmpty());
    // Taken while the footer is still shown, to compare with the taller area the rows get once it
    // is hidden.
    const int rowsBottom = grid->viewport()->geometry().bottom();
    grid->SetFooterVisible(false);
    EXPECT_FALSE(footer->isVisible());
    EXPECT_GT(grid->viewport()->geometry().bottom(), rowsBottom) << "the rows take the footer's room back";
}

TEST_F(GridTableViewTest, AFooterSumOfATextColumnIsRefused)
{
    const int name = grid->ColumnByFieldName(QStringLiteral("NOMBRE"));
    // The refusal has to come before anything is stored, so the column still has skNone
    // afterwards; counting is accepted for text.
    EXPECT_ANY_THROW(grid->SetFooterSummary(name, TcxSummaryKind::skSum));
    EXPECT_EQ(grid->Columns()[name].footerSummary, TcxSummaryKind::skNone);
    grid->SetFooterSummary(name, TcxSummaryKind::skCount);
    EXPECT_EQ(grid->FooterSummaryText(name), QStringLiteral("5"));
}

} // namespace GridTableViewTest

namespace GridTableViewTest {

TEST_F(GridTableViewTest, GroupRowsSpanTheGridAndClickingOneFocusesItsFirstRecord)
{
    grid->SetGroupFields({QStringLiteral("ACTIVO")});
    // N: Gómez; S: Pérez, Álvarez, Díaz, Benítez
    ASSERT_EQ(grid->DataController()->rowCount(), 7);
    // The seven rows are a heading and Gómez, then a heading and the four active members. Headings
    // at rows 0 and 2 span the columns, while the data row between them does not.
    EXPECT_EQ(grid->columnSpan(0, 0), grid->DataController()->columnCount());
    EXPECT_EQ(grid->columnSpan(2, 0), grid->DataController()->columnCount());
    EXPECT_EQ(grid->columnSpan(1, 0), 1);
    // A heading has no record of its own, so the cursor goes to the first one of its group, Pérez
    // at row 3.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 0));
    EXPECT_EQ(field("NOMBRE")->AsString(), QStringLiteral("Pérez"));

    grid->SetMultiSelect(true);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(0, 0));
    // The range covers grid rows 0 to 3, two headings and two records. SelectedRows gives record
    // positions and not grid rows, hence 0 and 1 for grid rows 1 and 3.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(3, 1));
    EXPECT_EQ(grid->SelectedRows(), (std::vector<int>{0, 1})) << "group rows are not records";
    EXPECT_EQ(grid->SelectedBookmarks().size(), 2);

    // Spans have to be taken back too, or the record now at row 0 would still stretch across the
    // columns.
    grid->SetGroupFields({});
    EXPECT_EQ(grid->DataController()->rowCount(), 5);
    EXPECT_EQ(grid->columnSpan(0, 0), 1);
}

// A heading wider than the grid's columns wraps onto a taller row instead of
// being cut, and goes back to one line when it fits again.
TEST_F(GridTableViewTest, AGroupHeadingWiderThanTheColumnsWrapsOntoATallerRow)
{
    // The sum makes the heading's text longer, so that it no longer fits once the columns are
    // narrow.
    grid->SetGroupSummary(grid->ColumnByFieldName(QStringLiteral("IMPORTE")), TcxSummaryKind::skSum);
    grid->SetGroupFields({QStringLiteral("ACTIVO")});
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const auto resizeColumns = [&](int width) {
        for (int column = 0; column < grid->DataController()->columnCount(); ++column)
            grid->horizontalHeader()->resizeSection(column, width);
    };
    // Measures the heading again with the font the model gives it, completed from the grid's font,
    // and wraps it into the spanned width less the cell's padding. It fits when the wrapped text
    // is neither taller than the row nor wider than that space.
    const auto headingFits = [&](int row) {
        const QModelIndex heading = grid->DataController()->index(row, 0);
        const QFontMetrics metrics(qvariant_cast<QFont>(heading.data(Qt::FontRole)).resolve(grid->font()));
        const int width = grid->visualRect(heading).width() - CellTextPadding(*grid);
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, heading.data().toString());
        return wrapped.height() <= grid->rowHeight(row) && wrapped.width() <= width;
    };

    resizeColumns(30);
    // Rows 0 and 2 are the two group headings; row 1 between them is a record.
    for (int row : {0, 2}) {
        EXPECT_GT(grid->rowHeight(row), rowHeight) << row;
        EXPECT_TRUE(headingFits(row)) << grid->DataController()->index(row, 0).data().toString().toStdString();
    }
    EXPECT_EQ(grid->rowHeight(1), rowHeight) << "a data row keeps its height";

    resizeColumns(200);
    EXPECT_EQ(grid->rowHeight(0), rowHeight);
    // Narrowed again so that the headings are tall when grouping ends; rows 0 and 2 then become
    // records and must not keep that height.
    resizeColumns(30);
    grid->SetGroupFields({});
    for (int row = 0; row < grid->DataController()->rowCount(); ++row)
        EXPECT_EQ(grid->rowHeight(row), rowHeight) << row;
}

} // namespace GridTableViewTest

namespace GridTableViewTest {

TEST_F(GridTableViewTest, ARowsMarkOrPlusAndMinusOpenAndCloseItsDetailLevel)
{
    TClientDataSet adherents;
    adherents.FieldDefs().Add("ID", ftInteger);
    adherents.FieldDefs().Add("NOMBRE", ftString, 30);
    adherents.CreateDataSet();
    adherents.Append();
    adherents.FieldByName(QStringLiteral("ID"))->SetAsInteger(2);
    adherents.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Ana"));
    adherents.Post();
    TDataSource adherentsSource;
    adherentsSource.SetDataSet(&adherents);
    GridColumn name;
    name.fieldName = QStringLiteral("NOMBRE");
    // Links each member to the adherents whose ID equals its own. The one adherent has ID 2, so
    // just the member at row 1 has a detail to show.
    grid->SetDetailLevel(&adherentsSource, QStringLiteral("ID"), QStringLiteral("ID"), {name});
    QApplication::processEvents(); // the header takes the width of the marks
    ASSERT_GT(grid->verticalHeader()->width(), 4);

    // The middle of row 1's section in the row header, where its mark is expected.
    const QPoint mark(grid->verticalHeader()->width() / 2,
                      grid->verticalHeader()->sectionViewportPosition(1) + grid->verticalHeader()->sectionSize(1) / 2);
    QTest::mouseClick(grid->verticalHeader()->viewport(), Qt::LeftButton, {}, mark);
    // Opening the level adds a caption row and one detail row: 5 + 2 = 7. The caption is row 2 and
    // the adherent row 3.
    ASSERT_EQ(grid->DataController()->rowCount(), 7);
    EXPECT_EQ(grid->DataController()->index(3, 0).data().toString(), QStringLiteral("Ana"));

    // Plus and minus act on the focused row, so the cursor goes to the master record first.
    table.SetRecNo(2);
    QTest::keyClick(grid.get(), Qt::Key_Minus);
    EXPECT_EQ(grid->DataController()->rowCount(), 5);
    QTest::keyClick(grid.get(), Qt::Key_Plus);
    EXPECT_EQ(grid->DataController()->rowCount(), 7);
    grid->ExpandAll(false);
    EXPECT_EQ(grid->DataController()->rowCount(), 5);
    EXPECT_FALSE(grid->grab().isNull());
}

TEST_F(GridTableViewTest, TheRowHeaderIsAsWideAsEveryRowsMarkNeeds)
{
    // Measured by Qt over every row, with and without detail marks.
    QHeaderView measured(Qt::Vertical);
    // A plain Qt header over the same model serves as the yardstick. It needs the same font, or
    // the two widths could not be compared.
    measured.setModel(grid->DataController());
    measured.setFont(grid->verticalHeader()->font());
    EXPECT_EQ(grid->verticalHeader()->sizeHint(), measured.sizeHint());

    TClientDataSet adherents;
    adherents.FieldDefs().Add("ID", ftInteger);
    adherents.CreateDataSet();
    adherents.Append();
    adherents.FieldByName(QStringLiteral("ID"))->SetAsInteger(4);
    adherents.Post();
    TDataSource adherentsSource;
    adherentsSource.SetDataSet(&adherents);
    grid->SetDetailLevel(&adherentsSource, QStringLiteral("ID"), QStringLiteral("ID"), {});
    // Makes sure the marks are there, since otherwise the second comparison would only repeat the
    // first.
    ASSERT_TRUE(grid->DataController()->RowsMarked());
    EXPECT_EQ(grid->verticalHeader()->sizeHint(), measured.sizeHint());
}

} // namespace GridTableViewTest

namespace GridTableViewTest {

TEST_F(GridTableViewTest, ViewOptionsSwitchOnAndOff)
{
    // An option under a name, with one function that reads it and one that sets it, so one loop
    // can test them alike.
    struct Option
    {
        const char* name;
        std::function<bool()> read;
        std::function<void(bool)> write;
    };
    const Option options[] = {
        {"indicator", [&] { return grid->IndicatorVisible(); }, [&](bool on) { grid->SetIndicatorVisible(on); }},
        {"header", [&] { return grid->HeaderVisible(); }, [&](bool on) { grid->SetHeaderVisible(on); }},
        {"auto width", [&] { return grid->ColumnAutoWidth(); }, [&](bool on) { grid->SetColumnAutoWidth(on); }},
        {"cell auto height", [&] { return grid->CellAutoHeight(); }, [&](bool on) { grid->SetCellAutoHeight(on); }},
        {"grid lines", [&] { return grid->GridLinesVisible(); }, [&](bool on) { grid->SetGridLinesVisible(on); }},
        {"footer", [&] { return grid->FooterVisible(); }, [&](bool on) { grid->SetFooterVisible(on); }},
    };
    for (const Option& option : options) {
        SCOPED_TRACE(option.name);
        // Whatever an option starts as, this order switches it both from on to off and from off to
        // on.
        for (bool on : {true, false, true}) {
            option.write(on);
            EXPECT_EQ(option.read(), on);
        }
    }
    EXPECT_FALSE(grid->grab().isNull());
}

TEST_F(GridTableViewTest, HitTestTellsCellsHeadersAndFooterCells)
{
    grid->SetFooterVisible(true);
    QApplication::processEvents();
    const int nameColumn = grid->ColumnByFieldName(QStringLiteral("NOMBRE"));
    // HitTest takes grid coordinates, while cellCentre gives a point in the viewport, so the
    // viewport's corner is added.
    const QPoint cell = grid->viewport()->geometry().topLeft() + cellCentre(1, nameColumn);
    GridTableView::HitInfo hit = grid->HitTest(cell);
    EXPECT_EQ(hit.code, GridTableView::htCell);
    EXPECT_EQ(hit.column, nameColumn);
    EXPECT_EQ(hit.row, 1);

    const QHeaderView* header = grid->horizontalHeader();
    const QPoint caption = header->geometry().topLeft() + QPoint(header->sectionViewportPosition(nameColumn) + 5, 5);
    hit = grid->HitTest(caption);
    EXPECT_EQ(hit.code, GridTableView::htColumnHeader);
    EXPECT_EQ(hit.column, nameColumn);

    const QWidget* footer = grid->findChild<GridFooter*>();
    // The footer's cells line up with the header's sections, so the same section position finds
    // the column in both.
    hit = grid->HitTest(footer->geometry().topLeft() + QPoint(header->sectionViewportPosition(nameColumn) + 5, 3));
    EXPECT_EQ(hit.code, GridTableView::htFooterCell);
    EXPECT_EQ(hit.column, nameColumn);

    // The point lies where the row header and the column header meet, which belongs to no cell and
    // no column.
    EXPECT_EQ(grid->HitTest(QPoint(1, 1)).code, GridTableView::htNone) << "the corner";
}

TEST_F(GridTableViewTest, RestoringTheLayoutUndoesTheClerksChanges)
{
    const int nameColumn = grid->ColumnByFieldName(QStringLiteral("NOMBRE"));
    // Read before any change, as the width that the restored layout has to give back.
    const int designedWidth = grid->columnWidth(nameColumn);
    grid->SetColumnVisible(0, false);
    grid->ApplyBestFit(nameColumn);
    // The best fit must really have changed the width; otherwise finding the old width after the
    // restore would prove nothing.
    ASSERT_NE(grid->columnWidth(nameColumn), designedWidth);
    grid->DataController()->Column(nameColumn).alignment = Qt::AlignRight;
    grid->SortByColumn(nameColumn, Qt::DescendingOrder);
    grid->SetGroupFields({QStringLiteral("ACTIVO")});
    grid->RestoreDefaultLayout();
    EXPECT_FALSE(grid->isColumnHidden(0));
    EXPECT_FALSE(grid->Columns()[nameColumn].alignment.has_value());
    EXPECT_EQ(grid->columnWidth(nameColumn), designedWidth);
    EXPECT_TRUE(grid->GroupFields().isEmpty());
    // No column is sorted any more, the records are back in the order they were entered, and the
    // dataset keeps no index from the sort.
    EXPECT_EQ(grid->DataController()->SortColumn(), -1);
    EXPECT_EQ(nameAt(0), QStringLiteral("Pérez"));
    EXPECT_TRUE(table.IndexNames().isEmpty());
}

} // namespace GridTableViewTest

namespace GridTableViewTest {

TEST_F(GridTableViewTest, TheSelectedRowStaysSelectedWhileANewRowIsTypedAndPosted)
{
    grid->SetMultiSelect(true);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(3, 1));
    // The cursor is on row 3, so the new row opens inside the selection's reach. It is not counted
    // as selected, and the two records keep their selection while it is filled in and after it is
    // cancelled.
    table.Insert();
    field("ID")->SetAsInteger(9);
    field("NOMBRE")->SetAsString(QStringLiteral("Zarate"));
    EXPECT_EQ(grid->SelectedRowCount(), 2);
    table.Cancel();
    QStringList selected;
    for (int row : grid->SelectedRows())
        selected.append(nameAt(row));
    EXPECT_EQ(selected, (QStringList{QStringLiteral("Álvarez"), QStringLiteral("Díaz")}));
}

// Rows typed in place: a new member takes the next ID as its default, and
// only its name is edited in the grid.
class GridTableViewNewRowTest : public GridTableViewTest
{
protected:
    // The base set-up makes the grid that the rest configures. With five records the default ID is
    // 5 + 1 = 6.
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        table.OnNewRecord = [this](TClientDataSet&) { field("ID")->SetAsInteger(table.RecordCount() + 1); };
        nameColumn = grid->ColumnByFieldName(QStringLiteral("NOMBRE"));
        grid->DataController()->Column(nameColumn).editable = true;
        // The grid does not append by itself: it calls this function when Down is pressed on its
        // last row.
        grid->SetAppendRow([this] { table.Append(); });
        grid->setFocus();
    }

    QString idAt(int row) const
    {
        return grid->DataController()->index(row, grid->ColumnByFieldName(QStringLiteral("ID"))).data().toString();
    }

    // Types a name into the focused cell, its first letter opening the
    // editor, and waits until the editor wrote it.
    void typeName(const QString& name)
    {
        QTest::keyClicks(grid.get(), name.left(1));
        // After the first letter the focus is on the editor the grid opened, so the remaining
        // letters go there.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, name.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits on a queued call, so the field is polled until it holds the name. A
        // failed ASSERT here leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return field("NOMBRE")->AsString() == name; }));
    }

    // An open editor is the widget placed at the current cell. The view is a parameter because one
    // test uses a grid inside a dialog instead of the fixture's.
    static bool editing(const GridTableView& view) { return view.indexWidget(view.currentIndex()) != nullptr; }

    int nameColumn = -1;
};

// Down on the last row appends a row shown at the end with its defaults; Esc
// cancels it untouched; typed and left, it is posted where it stood. A post
// while its cell is being edited keeps the editor on the row.
TEST_F(GridTableViewNewRowTest, DownOnTheLastRowAppendsARowTypedInPlace)
{
    // Row 4 is the last record, so Down has no next row to go to and appends one at row 5.
    grid->setCurrentIndex(grid->DataController()->index(4, nameColumn));
    QTest::keyClick(grid.get(), Qt::Key_Down);
    ASSERT_EQ(table.State(), dsInsert);
    ASSERT_EQ(grid->DataController()->rowCount(), 6);
    EXPECT_EQ(grid->currentIndex().row(), 5);
    EXPECT_EQ(idAt(5), QStringLiteral("6"));
    EXPECT_TRUE(grid->DataController()->flags(grid->currentIndex()) & Qt::ItemIsEditable);
    // Nothing has been typed, so a second Down neither posts the row nor adds another below it.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->DataController()->rowCount(), 6) << "an untouched new row is not appended to";

    QTest::keyClick(grid.get(), Qt::Key_Escape);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(grid->DataController()->rowCount(), 5);
    // The focus returns to the record it came from, and the count shows that nothing was stored.
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(table.RecordCount(), 5);

    QTest::keyClick(grid.get(), Qt::Key_Down);
    typeName(QStringLiteral("Zarate"));
    EXPECT_EQ(nameAt(5), QStringLiteral("Zarate"));
    EXPECT_EQ(table.State(), dsInsert);
    // Leaving the typed row upwards posts it: six records, with the new one still at row 5 and the
    // cursor on Benítez above it.
    QTest::keyClick(grid.get(), Qt::Key_Up);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.RecordCount(), 6);
    EXPECT_EQ(nameAt(5), QStringLiteral("Zarate"));
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(field("NOMBRE")->AsString(), QStringLiteral("Benítez"));

    // Down from the cell being edited writes it, posts the row and appends the next.
    grid->setCurrentIndex(grid->DataController()->index(5, nameColumn));
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QTest::keyClicks(grid.get(), QStringLiteral("Y"));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("anez"));
    // Posts the row while its editor is open with "Yanez" not yet written. The editor has to
    // survive this, so that the Down that follows still has a text to write.
    table.Post();
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(table.State(), dsInsert);
    // Six records, the posted Yanez and the newly appended row make eight. The default ID is 7 + 1
    // = 8, since the row being inserted is not yet among the records.
    EXPECT_EQ(grid->DataController()->rowCount(), 8);
    EXPECT_EQ(nameAt(6), QStringLiteral("Yanez"));
    EXPECT_EQ(grid->currentIndex().row(), 7);
    EXPECT_EQ(idAt(7), QStringLiteral("8"));
}

// Insert shows the new row at the cursor; left with a name it lands there,
// and the grid follows the row the clerk moved to.
TEST_F(GridTableViewNewRowTest, ARowInsertedInTheMiddleShowsAtTheCursorAndLandsThere)
{
    table.SetRecNo(3); // Gómez
    // The new row takes the cursor's place at row 2 and pushes Gómez down to row 3; its ID is 6
    // although it is not at the end.
    table.Insert();
    ASSERT_EQ(grid->DataController()->rowCount(), 6);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(idAt(2), QStringLiteral("6"));
    EXPECT_EQ(nameAt(3), QStringLiteral("Gómez"));
    grid->setCurrentIndex(grid->DataController()->index(2, nameColumn));
    typeName(QStringLiteral("Ibanez"));
    // Down leaves the row and so posts it. It stays at row 2, and the focus goes on to Gómez below
    // it.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_EQ(field("NOMBRE")->AsString(), QStringLiteral("Gómez"));
    const QStringList names{QStringLiteral("Pérez"), QStringLiteral("Álvarez"), QStringLiteral("Ibanez"),
                            QStringLiteral("Gómez"), QStringLiteral("Díaz"), QStringLiteral("Benítez")};
    for (int row = 0; row < names.size(); ++row)
        EXPECT_EQ(nameAt(row), names[row]) << row;

    // Sorted, a row inserted still shows at the cursor, then moves to its place with the cursor.
    grid->SortByColumn(nameColumn, Qt::AscendingOrder);
    table.First();
    table.Insert();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    typeName(QStringLiteral("Zarate"));
    // While being typed the row stays at the top. Posting puts it in name order, last of seven
    // records, and the focus moves with it from row 0 to row 6.
    table.Post();
    EXPECT_EQ(grid->currentIndex().row(), 6);
    EXPECT_EQ(nameAt(6), QStringLiteral("Zarate"));
}

// In a dialog, Esc first takes back the cell being typed, then the row
// being inserted; only an Esc with nothing pending in the grid cancels the
// dialog.
TEST_F(GridTableViewNewRowTest, EscCancelsTheCellThenTheNewRowBeforeTheDialog)
{
    auto dialog = CreateUnownedForm<TForm>();
    int cancelCount = 0;
    auto* acCancel = dialog->CreateAction(QStringLiteral("acCancel"), QStringLiteral("Cancelar"));
    // Esc is also the shortcut of the dialog's cancel action, so the grid has to take the key for
    // itself as long as it has something to take back.
    acCancel->SetShortCut(QKeySequence(Qt::Key_Escape));
    acCancel->SetOnExecute([&](TAction&) {
        ++cancelCount;
        dialog->SetModalResult(mrCancel);
    });
    // A second grid on the same data source, owned by the dialog. It has the same columns in the
    // same order as the fixture's grid, so nameColumn holds for both.
    auto* lines = new GridTableView(dialog.get());
    (new QVBoxLayout(dialog.get()))->addWidget(lines);
    lines->SetDataSource(&source);
    lines->CreateAllItems();
    lines->DataController()->Column(nameColumn).editable = true;
    lines->SetAppendRow([this] { table.Append(); });
    table.Last();

    int result = mrNone;
    // ShowModal does not return until the dialog closes, so the steps are run from the last
    // function while the dialog is open.
    DriveModal([&] { result = dialog->ShowModal(); }, [&](QWidget* w) { return w == dialog.get(); },
               [&](QWidget*) {
                   lines->setFocus();
                   lines->setCurrentIndex(lines->DataController()->index(4, nameColumn));
                   QTest::keyClick(lines, Qt::Key_Down);
                   ASSERT_EQ(table.State(), dsInsert);
                   QTest::keyClicks(lines, QStringLiteral("Z"));
                   auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                   ASSERT_NE(editor, nullptr);
                   QTest::keyClicks(editor, QStringLiteral("arate"));

                   // First Esc: the editor closes and its text is lost, but the new row stays and
                   // the dialog does not notice the key.
                   QTest::keyClick(editor, Qt::Key_Escape);
                   EXPECT_FALSE(editing(*lines)) << "the cell's editor closes";
                   EXPECT_EQ(table.State(), dsInsert);
                   EXPECT_TRUE(field("NOMBRE")->IsNull()) << "the text typed is dropped";
                   EXPECT_EQ(cancelCount, 0);

                   // Second Esc: the row itself is cancelled and the five records are left. The
                   // key goes to whatever has the focus, since the editor used before is closed.
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                   EXPECT_EQ(table.State(), dsBrowse);
                   EXPECT_EQ(table.RecordCount(), 5);
                   EXPECT_EQ(cancelCount, 0);
                   EXPECT_TRUE(dialog->IsShowingModal());

                   // Third Esc: nothing is pending in the grid, so the action runs once and its
                   // modal result ends ShowModal.
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
               });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(cancelCount, 1);
}

// The footer totals the rows in sight, the one being typed among them.
TEST_F(GridTableViewNewRowTest, FooterSummariesCountTheRowBeingTyped)
{
    const int amount = grid->ColumnByFieldName(QStringLiteral("IMPORTE"));
    grid->DataController()->Column(amount).editable = true;
    grid->SetFooterVisible(true);
    grid->SetFooterSummary(amount, TcxSummaryKind::skSum);
    grid->SetFooterSummary(nameColumn, TcxSummaryKind::skCount);
    grid->setCurrentIndex(grid->DataController()->index(4, amount));
    QTest::keyClick(grid.get(), Qt::Key_Down);
    ASSERT_EQ(table.State(), dsInsert);
    // The new row counts before it is posted and although its name is still null: five records and
    // one make six.
    EXPECT_EQ(grid->FooterSummaryValue(nameColumn), Variant(6));
    QTest::keyClicks(grid.get(), QStringLiteral("7"));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // The comma is the decimal separator, so the cell receives 7.5 and the sum becomes 150 + 7.5 =
    // 157.5.
    QTest::keyClicks(editor, QStringLiteral(",5"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field("IMPORTE")->IsNull(); }));
    EXPECT_EQ(grid->FooterSummaryValue(amount), Variant(Currency::parse(u"157.5")));

    // Cancelling the row has to take its amount and its count out of the totals again.
    QTest::keyClick(grid.get(), Qt::Key_Escape);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(grid->FooterSummaryValue(amount), Variant(Currency::fromInt(150)));
    EXPECT_EQ(grid->FooterSummaryValue(nameColumn), Variant(5));
}

// An amount's editor shows what reads back as the same amount: the field's
// edit format, else the decimals its display format shows without its
// decorations; Enter on it changes nothing.
TEST_F(GridTableViewNewRowTest, AnAmountsEditorShowsATextThatReadsBackAsTheAmount)
{
    const int amount = grid->ColumnByFieldName(QStringLiteral("IMPORTE"));
    grid->DataController()->Column(amount).editable = true;
    // The sections are for positive, negative and zero amounts. Zero displays as a blank, but the
    // editor must show 0,00, since a blank would not read back as zero.
    const QString money = QStringLiteral("$ #,##0.00;-$ #,##0.00; ");
    // An edit format wins over the display format, as in 1234,5000. Without one, the decimals
    // follow the display format: two for the money format, and one for "$ ,0.0###", whose further
    // places are optional. With neither, 1234.5 shows as 1234,50.
    const struct {
        QString displayFormat;
        QString editFormat;
        const char16_t* value;
        QString edited;
    } cases[] = {
        {money, {}, u"1234.5", QStringLiteral("1234,50")},
        {money, {}, u"-7.25", QStringLiteral("-7,25")},
        {money, {}, u"0", QStringLiteral("0,00")},
        {QStringLiteral("$ ,0.0###"), {}, u"1234.5", QStringLiteral("1234,5")},
        {money, QStringLiteral("0.0000"), u"1234.5", QStringLiteral("1234,5000")},
        {{}, {}, u"1234.5", QStringLiteral("1234,50")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.displayFormat + QStringLiteral(" / ") + c.editFormat).toStdString());
        field("IMPORTE")->SetDisplayFormat(c.displayFormat);
        field("IMPORTE")->SetEditFormat(c.editFormat);
        table.SetRecNo(2);
        table.Edit();
        field("IMPORTE")->SetAsCurrency(Currency::parse(c.value));
        // Posted before the editor opens, so the editor starts from a stored value.
        table.Post();
        grid->setCurrentIndex(grid->DataController()->index(1, amount));
        QTest::keyClick(grid.get(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), c.edited);
        EXPECT_TRUE(editor->alignment() & Qt::AlignRight);
        // Enter without typing still reads the text back into the field, which is the round trip
        // being tested.
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editing(*grid); }));
        // Ends an edit that may still be pending, so that the value compared below is the record's
        // settled one; no message may have come up on the way.
        table.CheckBrowseMode();
        EXPECT_TRUE(boxes.boxes.isEmpty());
        EXPECT_FALSE(field("IMPORTE")->IsNull());
        EXPECT_EQ(field("IMPORTE")->AsCurrency(), Currency::parse(c.value));
    }
}

// A value its field refuses keeps the clerk in the cell with the text typed,
// whatever tries to move on (Enter, an arrow, the window moving the cell),
// with one message; mended, it is written; Esc gives the field's value back.
TEST_F(GridTableViewNewRowTest, ARefusedValueKeepsItsCellBeingEdited)
{
    const int amount = grid->ColumnByFieldName(QStringLiteral("IMPORTE"));
    grid->DataController()->Column(amount).editable = true;
    grid->setCurrentIndex(grid->DataController()->index(1, amount));
    QTest::keyClick(grid.get(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("12x"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The refusal comes with the queued commit, so the test waits for its message before it looks
    // at the editor.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_TRUE(editing(*grid));
    // Compared as a pointer: the very same editor must keep the focus, not a new one opened with
    // the old text.
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("12x"));

    // Three ways of leaving are tried in a row: a key, a move of the current cell by the program,
    // and opening an editor on another row. Row 1, which is record 2, must stay current.
    QTest::keyClick(editor, Qt::Key_Down);
    grid->setCurrentIndex(grid->DataController()->index(3, amount));
    grid->edit(grid->DataController()->index(3, amount));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(grid->currentIndex(), grid->DataController()->index(1, amount));
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_TRUE(editing(*grid));
    EXPECT_EQ(boxes.boxes.size(), 1) << "the same value is not refused twice";

    // A value that the field accepts ends the hold on the cell, and Down can move to the next
    // record again.
    editor->setText(QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editing(*grid); }));
    EXPECT_EQ(field("IMPORTE")->AsCurrency(), Currency::fromInt(12));
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(table.RecNo(), 3);

    QTest::keyClick(grid.get(), Qt::Key_F2);
    // The first editor closed when its value was accepted, so the pointer has to be fetched again.
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes.size() == 2; }));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editing(*grid));
    // The third member's amount was 30 before "abc" was typed, and Esc leaves it so.
    EXPECT_EQ(field("IMPORTE")->AsCurrency(), Currency::fromInt(30));
}

} // namespace GridTableViewTest

namespace GridTableViewTest {

TEST_F(GridTableViewTest, TheColumnSelectorShowsAndHidesColumns)
{
    // Hidden before the selector opens, so that the list has an unticked entry to start from.
    grid->SetColumnVisible(1, false);
    grid->SetColumnSelectorVisible(true);
    EXPECT_TRUE(grid->ColumnSelectorVisible());
    auto* list = grid->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    // Hidden columns are listed too, so an item's row in the list equals its column's index.
    ASSERT_EQ(list->count(), grid->DataController()->columnCount());
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("NOMBRE"));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    // Changing a tick takes effect at once; there is no button to confirm it.
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_FALSE(grid->isColumnHidden(1));
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_FALSE(grid->Columns()[0].visible);
    grid->SetColumnSelectorVisible(false);
    EXPECT_FALSE(grid->ColumnSelectorVisible());
}

TEST_F(GridTableViewTest, TypingMovesToTheFirstRowWhoseFocusedColumnStartsWithTheText)
{
    // The interval belongs to the whole application, so it is saved here and put back at the end,
    // or later tests would run with the changed one.
    const int keyboardInterval = QApplication::keyboardInputInterval();
    const int nameColumn = grid->ColumnByFieldName(QStringLiteral("NOMBRE"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, nameColumn));
    // A full minute between keys, so that a slow run cannot split "BE" into two searches.
    QApplication::setKeyboardInputInterval(60000);
    // Keys typed together add up; case does not matter.
    QTest::keyClicks(grid.get(), QStringLiteral("BE"));
    EXPECT_EQ(table.RecNo(), 5);
    QTest::keyClicks(grid.get(), QStringLiteral("x"));
    EXPECT_EQ(table.RecNo(), 5) << "no row starts with \"bex\": the cursor stays";
    // With no interval and a short wait, the next key counts as a new search instead of adding to
    // "bex".
    QApplication::setKeyboardInputInterval(0);
    QTest::qWait(5);
    // After a pause the search starts anew, from the top.
    QTest::keyClicks(grid.get(), QStringLiteral("p"));
    EXPECT_EQ(table.RecNo(), 1);
    // The focused column is the one searched, from the first row, not from
    // the focused one: the first inactive member, then the first active one.
    const int activeColumn = grid->ColumnByFieldName(QStringLiteral("ACTIVO"));
    // Starts from the last row: "n" has to find record 3, which lies above the cursor, and "s"
    // then record 1.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(4, activeColumn));
    QTest::qWait(5);
    QTest::keyClicks(grid.get(), QStringLiteral("n"));
    EXPECT_EQ(table.RecNo(), 3);
    QTest::qWait(5);
    QTest::keyClicks(grid.get(), QStringLiteral("s"));
    EXPECT_EQ(table.RecNo(), 1);
    QApplication::setKeyboardInputInterval(keyboardInterval);
}

TEST_F(GridTableViewTest, ACellTooNarrowForItsTextShowsItWholeAsAHint)
{
    const int nameColumn = grid->ColumnByFieldName(QStringLiteral("NOMBRE"));
    // Sends the tooltip event straight to the viewport, so no hover delay has to pass. Any earlier
    // hint is hidden first, and an empty result means that none was shown.
    const auto hintAt = [&](int row, int column) {
        QToolTip::hideText();
        const QPoint position = cellCentre(row, column);
        QHelpEvent event(QEvent::ToolTip, position, grid->viewport()->mapToGlobal(position));
        QApplication::sendEvent(grid->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // At 200 pixels the name fits and gets no hint; at 12 it is cut off and the hint gives the
    // whole text.
    grid->setColumnWidth(nameColumn, 200);
    EXPECT_EQ(hintAt(4, nameColumn), QString());
    grid->setColumnWidth(nameColumn, 12);
    EXPECT_EQ(hintAt(4, nameColumn), QStringLiteral("Benítez"));
    EXPECT_EQ(hintAt(1, nameColumn), QStringLiteral("Álvarez"));
    QToolTip::hideText();
}

// The content colour fills the cells whose row style sets none; the
// background colour fills the area under the last row.
TEST_F(GridTableViewTest, TheContentStyleFillsTheCellsTheRowStylesLeaveAndTheBackgroundTheRest)
{
    const QColor content(0xC0, 0xDC, 0xC0);
    const QColor background(0xA6, 0xCA, 0xF0);
    const QColor own(Qt::magenta);
    // Gives a colour of its own to member 2 alone, at row 1; the other rows leave theirs open for
    // the content style.
    grid->DataController()->SetCellStyle([&](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        if (row.FieldByName(QStringLiteral("ID"))->AsInteger() == 2)
            style.background = own;
    });
    GridCellStyle contentStyle;
    contentStyle.background = content;
    GridCellStyle backgroundStyle;
    backgroundStyle.background = background;
    SetGridContentStyle(*grid, contentStyle);
    SetGridBackgroundStyle(*grid, backgroundStyle);
    // Moves the focus to the last row, so that the highlight of the current row does not colour
    // the two rows measured.
    table.Last();
    const int name = grid->ColumnByFieldName(QStringLiteral("NOMBRE"));
    const auto colourAt = [&](const QPoint& point) {
        return grid->viewport()->grab().toImage().pixelColor(point);
    };
    // A point near the cell's right edge, away from the name, so that the background is sampled
    // and not a letter.
    const auto emptyPartOf = [&](int row) {
        const QRect cell = grid->visualRect(grid->DataController()->index(row, name));
        return QPoint(cell.right() - 4, cell.center().y());
    };
    // Twenty pixels below the last row there are no cells, just the view's background.
    const QPoint underTheRows(5, grid->visualRect(grid->DataController()->index(4, name)).bottom() + 20);
    EXPECT_EQ(colourAt(emptyPartOf(0)), content);
    EXPECT_EQ(colourAt(emptyPartOf(1)), own) << "a row's own style wins";
    EXPECT_EQ(colourAt(underTheRows), background);

    // Empty styles take the colours away again, and both places return to the palette's base
    // colour.
    SetGridContentStyle(*grid, {});
    SetGridBackgroundStyle(*grid, {});
    EXPECT_EQ(colourAt(underTheRows), QApplication::palette(grid.get()).color(QPalette::Base));
    EXPECT_EQ(colourAt(emptyPartOf(0)), QApplication::palette(grid.get()).color(QPalette::Base));
}

} // namespace GridTableViewTest
