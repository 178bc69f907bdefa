/*
 * Drives a member search window from the clerk's side and checks the outcome both in the client
 * dataset and by counting rows on the test server. The fixture opens a new TwndPruebaSocios as an
 * MDI child for each test; the window starts without rows, so tests that need data execute
 * acSearch first, which loads a packet of 20. Questions put to the user are recorded in boxes and
 * answered from boxes.answers. Other windows and datasets then narrow the behaviour: one that
 * refuses insert and delete, one whose data may only be read, and one with its own packet size.
 */
#include "BrowserFixture.h"
#include "TestBrowsers.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "vcl/NavBar.h"
#include "vcl/grid/GridPopupMenuManager.h"
#include "vcl/grid/GridRowPopupMenu.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uDBDialogs.h"

#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QItemSelectionModel>
#include <QTest>
#include <QSplitter>
#include <QToolButton>

#include <gtest/gtest.h>

using TestBrowsers::TwndPruebaSocios;

namespace CustomBrowserTest {

class CustomBrowserFixture : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // The window is created last, once the base fixture has a server and the shared pointer to
        // it is set.
        TestBrowsers::server = server.get();
        browser = ShowMDIChild<TwndPruebaSocios>();
        ASSERT_NE(browser, nullptr);
    }

    // Selects the grid rows of the members given, as a clerk's Ctrl+clicks do.
    void selectMembers(std::initializer_list<int> ids)
    {
        GridTableView* grid = browser->grdBrowser();
        // Starts from an empty selection, so rows left from an earlier click are not deleted along
        // with the ones asked for.
        grid->ClearRowSelection();
        for (int id : ids) {
            // The first packet comes in SOC_ID order.
            const QModelIndex index = grid->model()->index(id - 1, 0);
            // Member 5 is expected at row 4, and so on. This holds just for ids within the loaded
            // packet, 1 to 20. A failed ASSERT leaves this helper but not the test that called it.
            ASSERT_EQ(index.data().toString(), QString::number(id));
            // Select adds to the current selection instead of replacing it, so the ids pile up;
            // Rows widens each one from a single cell to its whole row.
            grid->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    QStringList linkCaptions(TNavBarGroup* group) const
    {
        // Captions are read through each button's default action, in link order, so a test can
        // check the order of the group and its texts in one comparison.
        QStringList captions;
        for (int i = 0; i < group->LinkCount(); ++i)
            captions << group->Link(i)->defaultAction()->text();
        return captions;
    }

    TwndPruebaSocios* browser = nullptr;
};

TEST_F(CustomBrowserFixture, TheDatosGroupLinksTheDataActionsWithTheirKeysAndHints)
{
    EXPECT_EQ(browser->nbData()->Caption(), u"Datos"_qs);
    EXPECT_EQ(linkCaptions(browser->nbData()),
              (QStringList{u"Nuevo"_qs, u"Editar"_qs, u"Eliminar"_qs, u"Propiedades"_qs, u"Actualizar"_qs}));
    struct Expected
    {
        TAction* action;
        QKeySequence keys;
        QString hint;
    };
    const Expected expected[] = {
        {browser->acInsert(), QKeySequence(Qt::Key_Insert), u"Agregar un nuevo registro"_qs},
        {browser->acEdit(), QKeySequence(Qt::Key_F2), u"Editar el registro selecionado"_qs},
        {browser->acDelete(), QKeySequence(Qt::SHIFT | Qt::Key_Delete), u"Eliminar el/los registro/s seleccionado/s"_qs},
        {browser->acView(), QKeySequence(Qt::ALT | Qt::Key_Return), u"Ver registro seleccionado"_qs},
        {browser->acRefresh(), QKeySequence(Qt::Key_F5), u"Actualizar"_qs},
        {browser->acNextPacket(), QKeySequence(Qt::Key_F6), u"Siguiente grupo de 20 registros"_qs},
        {browser->acShowNav(), QKeySequence(Qt::Key_F11), QString()},
        {browser->acClose(), QKeySequence(Qt::Key_Escape), QString()},
    };
    // Each failure prints the action's object name, because the line number is the same for all
    // entries of the table.
    for (const Expected& e : expected) {
        EXPECT_EQ(e.action->ShortCut(), e.keys) << e.action->objectName().toStdString();
        EXPECT_EQ(e.action->Hint(), e.hint) << e.action->objectName().toStdString();
    }
}

TEST_F(CustomBrowserFixture, DataActionsNeedRows)
{
    // Enabled() is read after UpdateActions so that it reflects the dataset as it is now: closed
    // before the search, holding 20 rows after it.
    browser->UpdateActions();
    EXPECT_TRUE(browser->acInsert()->Enabled());
    for (TAction* action : {browser->acEdit(), browser->acDelete(), browser->acView(), browser->acRefresh()})
        EXPECT_FALSE(action->Enabled()) << action->objectName().toStdString();
    browser->acSearch()->Execute();
    browser->UpdateActions();
    // Enabled() is what the window decides from its rows, while isEnabled() is what Qt shows to
    // the user. The last check has them disagree for acEdit.
    for (TAction* action : {browser->acEdit(), browser->acDelete(), browser->acView(), browser->acRefresh()})
        EXPECT_TRUE(action->Enabled()) << action->objectName().toStdString();
    // Insert, edit and view belong to the descendants' record dialogs.
    EXPECT_FALSE(browser->acEdit()->isEnabled());
}

TEST_F(CustomBrowserFixture, ADoubleClickOnADataCellRunsView)
{
    int views = 0;
    // A counting handler takes the place of a record dialog, so the double click can be observed
    // without opening anything.
    browser->acView()->SetOnExecute([&](TAction&) { ++views; });
    browser->acSearch()->Execute();
    GridTableView* grid = browser->grdBrowser();
    // visualRect answers in viewport coordinates, which is why the click below goes to the
    // viewport and not to the grid itself.
    const auto cellCentre = [grid](int row) { return grid->visualRect(grid->model()->index(row, 1)).center(); };
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(5));
    EXPECT_EQ(views, 1);
    // Row 5 counts from zero, so it holds member 6. The double click must also move the dataset's
    // current record there, or View would open the wrong member.
    EXPECT_EQ(browser->tbSocios->FieldByName(u"SOC_ID"_qs)->AsInteger(), 6);
    // Aims 5 pixels inside the left edge of column 1's header.
    QTest::mouseDClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                       QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(views, 1) << "a header is not a data cell";
}

TEST_F(CustomBrowserFixture, ARightClickWithoutModifiersShowsTheGridsRowMenu)
{
    browser->acSearch()->Execute();
    GridTableView* grid = browser->grdBrowser();
    const QPoint cell = grid->visualRect(grid->model()->index(2, 1)).center();
    // A simulated click carries its own position but does not move the mouse cursor, so the cursor
    // is placed over the cell as well.
    QCursor::setPos(grid->viewport()->mapToGlobal(cell));
    // Looked up afresh on each call and tolerant of a missing manager, since there may be none
    // before a menu has been shown.
    const auto rowMenu = [] {
        TcxGridPopupMenuManager* menus = TcxGridPopupMenuManager::AccessInstance(0);
        return menus ? menus->RowMenu().Menu() : nullptr;
    };
    // The click with Shift goes first; after the plain click a menu already on screen would hide
    // the difference.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::ShiftModifier, cell);
    EXPECT_FALSE(rowMenu() && rowMenu()->isVisible());
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell);
    ASSERT_NE(rowMenu(), nullptr);
    EXPECT_TRUE(rowMenu()->isVisible());
    EXPECT_EQ(TcxGridPopupMenuManager::AccessInstance(0)->RowMenu().Grid, grid);
    // Closes the popup so that it does not stay open beyond this test.
    rowMenu()->hide();
}

TEST_F(CustomBrowserFixture, ReadOnlyAndHiddenDataGroupHideTheEditingActions)
{
    // Read-only takes away the three editing actions and AllowInsert, but viewing stays. Turning
    // it off again must bring the actions back.
    browser->SetReadOnly(true);
    for (TAction* action : {browser->acInsert(), browser->acEdit(), browser->acDelete()})
        EXPECT_FALSE(action->Visible()) << action->objectName().toStdString();
    EXPECT_TRUE(browser->acView()->Visible());
    EXPECT_FALSE(browser->AllowInsert());
    browser->SetReadOnly(false);
    EXPECT_TRUE(browser->acDelete()->Visible());

    // The window can be edited again at this point, so it is the hidden group alone that makes
    // acInsert invisible.
    browser->SetHideDataGroup(true);
    EXPECT_TRUE(browser->nbData()->isHidden());
    EXPECT_FALSE(browser->acInsert()->Visible());
}

// A window that offers no insert and no delete says so in its constructor.
class TwndPruebaSinAltas : public TSearchBrowser
{
public:
    explicit TwndPruebaSinAltas(QWidget* owner)
        : TSearchBrowser(owner)
        , tbSocios(TestBrowsers::bindMembers(*this, QStringLiteral("prSocios")))
    {
        // Set while the window is still being constructed; the test below checks that the later
        // creation steps do not turn them on again.
        SetAllowInsert(false);
        SetAllowDelete(false);
    }

    TFBClientDataSet* const tbSocios;
};

TEST_F(CustomBrowserFixture, InsertAndDeleteRefusedByTheWindowsConstructorStayHidden)
{
    auto window = CreateUnownedForm<TwndPruebaSinAltas>();
    EXPECT_FALSE(window->AllowInsert());
    EXPECT_FALSE(window->AllowDelete());
    EXPECT_TRUE(window->AllowEdit());
    QStringList shown;
    for (int i = 0; i < window->nbData()->LinkCount(); ++i) {
        QToolButton* link = window->nbData()->Link(i);
        // isVisibleTo tells whether the link would show together with the window, so the check
        // does not need the window on screen.
        if (link->isVisibleTo(window.get()))
            shown << link->defaultAction()->text();
    }
    EXPECT_EQ(shown, (QStringList{u"Editar"_qs, u"Propiedades"_qs, u"Actualizar"_qs}));
    window->tbSocios->Open();
    // The key combination finds no action to take it, and the 20 rows stay.
    EXPECT_FALSE(pressKeys(*window, QKeySequence(Qt::SHIFT | Qt::Key_Delete)));
    EXPECT_EQ(window->tbSocios->RecordCount(), 20);
}

TEST_F(CustomBrowserFixture, F11ShowsAndHidesTheNavigationBar)
{
    // The toggle is checked from a known start: the first F11 hides the bar and the second shows
    // it.
    ASSERT_TRUE(browser->ShowNavBar());
    ASSERT_TRUE(pressKeys(*browser, QKeySequence(Qt::Key_F11)));
    EXPECT_FALSE(browser->ShowNavBar());
    EXPECT_TRUE(browser->nbNavBar()->isHidden());
    ASSERT_TRUE(pressKeys(*browser, QKeySequence(Qt::Key_F11)));
    EXPECT_FALSE(browser->nbNavBar()->isHidden());
    // Once shown again, the bar must get back a width range of 50 pixels and not a fixed width.
    EXPECT_EQ(browser->nbNavBar()->maximumWidth() - browser->nbNavBar()->minimumWidth(), 50);
}

TEST_F(CustomBrowserFixture, ShiftDelDeletesTheSelectedRowsOnTheServerAfterTheQuestion)
{
    browser->acSearch()->Execute();
    selectMembers({5, 9});
    ASSERT_TRUE(pressKeys(*browser, QKeySequence(Qt::SHIFT | Qt::Key_Delete)));
    // Two rows, one question. No answer was prepared, and the deletion goes ahead.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"Se eliminarán todos los registros seleccionados.\r\nEsta operación no se puede "
                                   "deshacer.\r\r\n¿Desea proceder con la eliminación?"_qs);
    EXPECT_EQ(boxes.boxes[0].caption, u"Advertencia"_qs);
    EXPECT_EQ(browser->tbSocios->RecordCount(), 18);
    // No pending change means the deletions were already applied to the server and not just logged
    // in the client, where 20 - 2 = 18 rows remain.
    EXPECT_EQ(browser->tbSocios->ChangeCount(), 0);
    EXPECT_EQ(server->count(u"SELECT COUNT(*) FROM PR_SOCIOS"_qs), PagingRows - 2);
    EXPECT_EQ(server->count(u"SELECT COUNT(*) FROM PR_SOCIOS WHERE SOC_ID IN (5, 9)"_qs), 0);
}

TEST_F(CustomBrowserFixture, AnsweringNoDeletesNothingAndOneRowHasItsOwnQuestion)
{
    browser->acSearch()->Execute();
    selectMembers({7});
    boxes.answers = {mrNo};
    browser->acDelete()->Execute();
    ASSERT_EQ(boxes.boxes.size(), 1);
    // The start of the text is enough to tell the singular wording from the plural one used for
    // several rows.
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(u"Se eliminará el registro seleccionado.\r\n"_qs));
    EXPECT_EQ(browser->tbSocios->RecordCount(), 20);
    EXPECT_EQ(server->count(u"SELECT COUNT(*) FROM PR_SOCIOS"_qs), PagingRows);
}

TEST_F(CustomBrowserFixture, ARowTheServerRefusesKeepsEveryRowAndReportsOneError)
{
    browser->acSearch()->Execute();
    // Member 2 could be deleted on its own. It is paired with a member the server refuses to show
    // that the deletion is all or nothing.
    selectMembers({2, UndeletableMember});
    try {
        browser->acDelete()->Execute();
        FAIL() << "the refusal was not reported";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(), u"Se ha producido 1 error. \r1- El socio 3 tiene pagos."_qs);
    }
    EXPECT_EQ(browser->tbSocios->RecordCount(), 20);
    // The client's change log must be empty too; a delete left pending there would be sent again
    // with the next apply.
    EXPECT_EQ(browser->tbSocios->ChangeCount(), 0);
    EXPECT_EQ(server->count(u"SELECT COUNT(*) FROM PR_SOCIOS"_qs), PagingRows);
}

// The users list is one such: the server refuses any change to it.
TEST_F(CustomBrowserFixture, AListGivenOnlyToBeReadOffersNoDeletionAndARefusalKeepsEveryRow)
{
    auto* readOnly = ShowMDIChild<TestBrowsers::TwndPruebaConsulta>();
    ASSERT_NE(readOnly, nullptr);
    readOnly->acSearch()->Execute();
    // Both windows are searched, so both have rows, and the difference in acDelete comes from the
    // data being read-only and not from an empty grid.
    browser->acSearch()->Execute();
    readOnly->UpdateActions();
    browser->UpdateActions();
    EXPECT_FALSE(readOnly->acDelete()->Enabled());
    EXPECT_TRUE(browser->acDelete()->Enabled());
    EXPECT_TRUE(readOnly->acRefresh()->Enabled());

    // Deleting anyway: the clerk hears why in business words and loses no row.
    try {
        // Calls the method directly, because the disabled action would not get this far.
        readOnly->DeleteSelected();
        FAIL() << "the refusal was not reported";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"Estos datos son sólo de consulta: no admiten cambios."_qs);
    }
    EXPECT_EQ(readOnly->tbSocios->RecordCount(), 20);
    EXPECT_EQ(readOnly->tbSocios->ChangeCount(), 0);
    // Refreshing works because the refused deletion left no pending change behind.
    EXPECT_NO_THROW(readOnly->acRefresh()->Execute());
    EXPECT_EQ(readOnly->tbSocios->RecordCount(), 20);
    EXPECT_EQ(server->count(u"SELECT COUNT(*) FROM PR_SOCIOS"_qs), PagingRows);
}

TEST_F(CustomBrowserFixture, NoSelectedRowAsksNothing)
{
    // With an empty selection the function returns before the question, so no box is recorded.
    DeleteSelectedConfirm(*browser->tbSocios, {});
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(CustomBrowserFixture, FetchAllReadsEveryRowAndHidesNextPacket)
{
    // Set before the search, because the packet size takes effect when rows are fetched; -1 asks
    // for all of them in one packet.
    browser->SetFetchAll(true);
    EXPECT_EQ(browser->tbSocios->PacketRecords(), -1);
    browser->acSearch()->Execute();
    EXPECT_EQ(browser->tbSocios->RecordCount(), PagingRows);
    // Visible() is worked out in the action's update, so that has to run before the check.
    browser->acNextPacket()->Update();
    EXPECT_FALSE(browser->acNextPacket()->Visible());
    browser->SetFetchAll(false);
    EXPECT_EQ(browser->tbSocios->PacketRecords(), 20);
}

// A dataset designed without fetch on demand keeps its own packet size.
TEST_F(CustomBrowserFixture, ADatasetDesignedWithoutFetchOnDemandKeepsItsPacketSize)
{
    TFBClientDataSet designed;
    designed.SetFetchOnDemand(false);
    designed.SetPacketRecords(-1);
    auto* source = browser->CreateComponent<TDataSource>(u"dsDisenado"_qs);
    source->SetDataSet(&designed);
    browser->grdBrowser()->SetDataSource(source);
    // Makes the browser work on the grid's new dataset, so that the SetFetchAll call below is
    // aimed at it. On the window's own dataset the same call would set 20.
    browser->SetDataController(browser->grdBrowser()->DataController());
    browser->SetFetchAll(false);
    EXPECT_EQ(designed.PacketRecords(), -1);
    browser->acNextPacket()->Update();
    EXPECT_FALSE(browser->acNextPacket()->Visible());
    // The dataset is a local of this test while the grid lives on until tear-down, so the grid
    // lets go of it first.
    browser->grdBrowser()->SetDataSource(nullptr);
}

} // namespace CustomBrowserTest
