#include "GridFixture.h"
#include "vcl/grid/GridEnterPath.h"
#include "vcl/grid/GridTableView.h"

#include "common/Currency.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace GridEnterPathTest {

// Members typed in place: the name and the amount are edited in the grid, a
// new member takes the next ID.
class GridEnterPathTest : public GridFixture
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        QWidget::setTabOrder(before, grid);
        window.resize(500, 300);
    }

    void make(const QStringList& names, GridEnterPath::Options options)
    {
        fill(names);
        table.OnNewRecord = [this](TClientDataSet&) { field("ID")->SetAsInteger(table.RecordCount() + 1); };
        grid->SetDataSource(&source);
        grid->CreateAllItems();
        for (const char* typed : {"NOMBRE", "IMPORTE"})
            grid->DataController()->Column(column(typed)).editable = true;
        grid->SetAppendRow([this] { table.Append(); });
        new GridEnterPath(*grid, nullptr, std::move(options));
        window.show();
        QApplication::setActiveWindow(&window);
    }

    int column(const char* name) const { return grid->ColumnByFieldName(QString::fromLatin1(name)); }
    std::pair<int, int> at() const { return {grid->currentIndex().row(), grid->currentIndex().column()}; }
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    QString amountAt(int row) const { return grid->model()->index(row, column("IMPORTE")).data().toString(); }

    // Opens the current cell's editor, types the text and presses Enter.
    void typeAndEnter(const QString& text)
    {
        if (!editor())
            QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_NE(editor(), nullptr);
        editor()->setText(text);
        QTest::keyClick(editor(), Qt::Key_Return);
    }

    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    GridTableView* grid = new GridTableView(&window);
    bool typing = true;
};

// Across: Enter and Right go along the row's editable cells and on into the
// next row, Left comes back and stops at the first; Enter past the last cell
// writes it and opens a new row, unless the field refused the value. An empty
// grid opens its first row as soon as it is entered.
TEST_F(GridEnterPathTest, AcrossWalksTheEditableCellsAndOpensARowPastTheLast)
{
    make({QStringLiteral("Pérez"), QStringLiteral("Gómez")}, {.walk = GridEnterPath::Walk::Across});
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, column("NOMBRE")));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(at(), std::pair(0, column("IMPORTE")));
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(at(), std::pair(1, column("NOMBRE")));
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(at(), std::pair(0, column("IMPORTE")));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(at(), std::pair(0, column("NOMBRE")));

    grid->setCurrentIndex(grid->model()->index(1, column("IMPORTE")));
    typeAndEnter(QStringLiteral("55"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return at() == std::pair(2, column("NOMBRE")); }));
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(amountAt(1), QStringLiteral("$ 55,00"));

    QTest::keyClick(grid, Qt::Key_Right);
    typeAndEnter(QStringLiteral("12x"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(at(), std::pair(2, column("IMPORTE")));
    EXPECT_EQ(grid->model()->rowCount(), 3) << "no row opened past a refused value";
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("12x"));
    typeAndEnter(QStringLiteral("12"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return at() == std::pair(3, column("NOMBRE")); }));
    EXPECT_EQ(amountAt(2), QStringLiteral("$ 12,00"));
}

TEST_F(GridEnterPathTest, AcrossEnteringAnEmptyGridOpensItsFirstRowUnlessThePathRests)
{
    typing = false;
    make({}, {.walk = GridEnterPath::Walk::Across, .active = [this] { return typing; }});
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->model()->rowCount(), 0) << "a window that only shows leaves its grid alone";
    typing = true;
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(at(), std::pair(0, column("NOMBRE")));
}

// Down: entering by Tab goes to the first row not skipped; Enter writes the
// cell and edits the same column of the next row not skipped (the inactive
// third member is), from the last row back to the first.
TEST_F(GridEnterPathTest, DownWritesTheCellAndEditsTheNextRowNotSkipped)
{
    GridEnterPath::Options options;
    options.field = QStringLiteral("IMPORTE");
    options.skip = [this] { return field("ACTIVO")->AsString() == u"N"; };
    make({QStringLiteral("Pérez"), QStringLiteral("Gómez"), QStringLiteral("Díaz"), QStringLiteral("Benítez")}, options);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(at(), std::pair(0, column("IMPORTE")));

    typeAndEnter(QStringLiteral("15"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return at() == std::pair(1, column("IMPORTE")) && editor(); }));
    EXPECT_EQ(amountAt(0), QStringLiteral("$ 15,00"));
    typeAndEnter(QStringLiteral("25"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return at() == std::pair(3, column("IMPORTE")) && editor(); }));
    typeAndEnter(QStringLiteral("45"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return at() == std::pair(0, column("IMPORTE")) && editor(); }));
    EXPECT_EQ(amountAt(3), QStringLiteral("$ 45,00"));
    EXPECT_EQ(amountAt(2), QStringLiteral("$ 30,00")) << "the skipped row is not typed";
    EXPECT_EQ(table.RecordCount(), 4) << "walking down opens no row";
}

// Down without a field: entering the grid keeps its cell, and Enter goes
// down the column being edited.
TEST_F(GridEnterPathTest, DownWithoutAFieldKeepsTheCellOnEntering)
{
    make({QStringLiteral("Pérez"), QStringLiteral("Gómez")}, {.keepColumn = true});
    grid->setCurrentIndex(grid->model()->index(1, column("NOMBRE")));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(at(), std::pair(1, column("NOMBRE")));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(at(), std::pair(0, column("NOMBRE")));
}

} // namespace GridEnterPathTest
