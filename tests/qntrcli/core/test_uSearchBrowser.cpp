/*
 * Drives search windows as a user would, through keys, actions and menus, against a test server
 * that records the requests it receives. A window opens as an MDI child, takes its search fields
 * from the provider, and turns the chosen field, match mode and text into conditions; the rows
 * come back in packets. Tests check both ends: the conditions recorded by the server and the rows,
 * focus or layout seen in the window. The fixture must publish its server to the test windows
 * before one of them is opened.
 */
#include "BrowserFixture.h"
#include "TestBrowsers.h"

#include "vcl/ComboBoxes.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "vcl/ModalResult.h"
#include "qntrcli/core/SearchModeMenu.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridLayoutFile.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/uCustomWinForm.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using TestBrowsers::TwndPruebaSinBusqueda;
using TestBrowsers::TwndPruebaSinProveedor;
using TestBrowsers::TwndPruebaSocios;

namespace SearchBrowserTest {

class SearchBrowserFixture : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // The base SetUp has to run first, because this hands its server to the windows as a plain
        // pointer; ownership stays with the fixture.
        TestBrowsers::server = server.get();
    }

    TwndPruebaSocios* openMembers()
    {
        // Gives nullptr if a window of this class is already open, so a test calls it again only
        // once the earlier window has closed.
        auto* browser = ShowMDIChild<TwndPruebaSocios>();
        EXPECT_NE(browser, nullptr);
        return browser;
    }

    // Ticks the match mode with that caption in the search button's menu.
    static void chooseMode(TwndPruebaSocios& browser, const QString& caption)
    {
        // A caption that matches no item triggers nothing and reports nothing, so the previous
        // mode would stay in force; the checks on the operator or mode sent reveal that.
        for (QAction* item : browser.SearchMenu()->actions()) {
            if (item->text() == caption)
                item->trigger();
        }
    }

    EnvelopeRecorder& module() { return server->module(); }
};

TEST_F(SearchBrowserFixture, SearchFieldsComeFromTheProviderWithTheirMasks)
{
    TwndPruebaSocios* browser = openMembers();
    ASSERT_EQ(browser->cbSearch()->count(), 2);
    EXPECT_EQ(browser->cbSearch()->itemText(0), u"Nombre"_qs);
    EXPECT_EQ(browser->cbSearch()->itemText(1), u"Código"_qs);
    EXPECT_EQ(browser->cbSearch()->currentIndex(), 0);
    EXPECT_EQ(browser->GetSearchField(1), u"CODIGO"_qs);
    EXPECT_EQ(browser->edSearch()->EditMask(), QString());
    // Changing the field also swaps the mask of the text box: the name field has none, while the
    // code field takes digits only.
    browser->cbSearch()->setCurrentIndex(1);
    EXPECT_EQ(browser->edSearch()->EditMask(), u"^[0-9]+$"_qs);
}

TEST_F(SearchBrowserFixture, EachMatchModeSendsItsOperatorWithTheTypedText)
{
    struct Case
    {
        QString mode;
        QString text;
        int op;
        int rows;
    };
    // Names carry two-digit numbers, which explains the counts: "Socio 1" starts 10 to 19 (ten
    // rows, not 01), "io 2" is in 20 to 29, and "5" ends 05, 15, 25, 35 and 45. All counts stay
    // below the packet of 20, so paging does not cut them.
    const Case cases[] = {
        {SearchModeStartsWith, u"Socio 1"_qs, 7, 10},
        {SearchModeContains, u"io 2"_qs, 9, 10},
        {SearchModeEndsWith, u"5"_qs, 8, 5},
        {SearchModeExact, u"Socio 07"_qs, 1, 1},
    };
    TwndPruebaSocios* browser = openMembers();
    EXPECT_EQ(browser->GetSearchMode(), coContains) << "Que contenga is the default";
    for (const Case& c : cases) {
        chooseMode(*browser, c.mode);
        browser->edSearch()->setText(c.text);
        ASSERT_TRUE(pressKeys(*browser, QKeySequence(Qt::Key_F9)));
        // The conditions are a list of triples holding field name, text and operator; a single
        // search field gives a single triple. The text goes out as typed, without wildcards, and
        // the operator alone carries the match mode.
        const Variant conditions = module().lastConditions();
        ASSERT_TRUE(conditions.isArray()) << c.mode.toStdString();
        ASSERT_EQ(conditions.array().size(), 1);
        EXPECT_EQ(conditions[0][0].toString(), u"NOMBRE"_qs);
        EXPECT_EQ(conditions[0][1].toString(), c.text);
        EXPECT_EQ(conditions[0][2].toInt(), c.op) << c.mode.toStdString();
        EXPECT_EQ(browser->tbSocios->RecordCount(), c.rows) << c.mode.toStdString();
    }
    // One search per case: choosing a mode or setting the text must not start a search by itself.
    EXPECT_EQ(browser->searches, 4);
}

TEST_F(SearchBrowserFixture, EnterInTheSearchTextSearchesAndAnEmptyTextSendsNoCondition)
{
    TwndPruebaSocios* browser = openMembers();
    browser->edSearch()->setText(QString());
    QTest::keyClick(browser->edSearch(), Qt::Key_Return);
    EXPECT_EQ(browser->searches, 1);
    // An empty text means no filter at all, not a condition that compares with an empty value, so
    // a full first packet of 20 arrives.
    EXPECT_TRUE(module().lastConditions().isEmptyOrNull());
    EXPECT_EQ(browser->tbSocios->RecordCount(), 20);
}

// The server titles its fields: until the first search brings them, the
// grid shows no guess of its own (nor the fields' names) to change then.
TEST_F(SearchBrowserFixture, TheHeadersShowTheServersTitlesAndNothingBeforeTheFirstSearch)
{
    TwndPruebaSocios* browser = openMembers();
    // Reads the titles from the model on each call, so the same lambda serves both before and
    // after the search.
    const auto headers = [browser] {
        QStringList titles;
        for (int column = 0; column < browser->grdBrowser()->model()->columnCount(); ++column)
            titles << browser->grdBrowser()->model()->headerData(column, Qt::Horizontal).toString();
        return titles;
    };
    EXPECT_EQ(headers(), (QStringList{QString(), QString(), QString()}));
    QTest::keyClick(browser->edSearch(), Qt::Key_Return);
    ASSERT_TRUE(browser->tbSocios->Active());
    EXPECT_EQ(headers().at(1), u"Nombre del socio"_qs);
}

TEST_F(SearchBrowserFixture, PacketsOfTwentyThenF6UntilTheProviderEnds)
{
    TwndPruebaSocios* browser = openMembers();
    EXPECT_EQ(browser->acNextPacket()->Hint(), u"Siguiente grupo de 20 registros"_qs);
    browser->acSearch()->Execute();
    EXPECT_EQ(browser->tbSocios->RecordCount(), 20);
    // The provider holds 45 rows: 20 plus 20 gives 40, the next packet adds the last 5, and a
    // further F6 is still handled but adds nothing.
    for (int expected : {40, 45, 45}) {
        ASSERT_TRUE(pressKeys(*browser, QKeySequence(Qt::Key_F6)));
        EXPECT_EQ(browser->tbSocios->RecordCount(), expected);
    }
    // The grid shows the appended rows in the provider's order.
    EXPECT_EQ(browser->tbSocios->Lookup(u"SOC_ID"_qs, 45, u"NOMBRE"_qs).toString(), u"Socio 45"_qs);
}

TEST_F(SearchBrowserFixture, ThePacketSizeIsTheOneInForceWhenTheWindowOpened)
{
    BrowserPacketRecords() = 35;
    TwndPruebaSocios* browser = openMembers();
    // Changed after opening to show that the window keeps its own value of 35; neither the hint
    // nor the next search follows the global setting.
    BrowserPacketRecords() = 10;
    EXPECT_EQ(browser->acNextPacket()->Hint(), u"Siguiente grupo de 35 registros"_qs);
    browser->acSearch()->Execute();
    EXPECT_EQ(browser->tbSocios->RecordCount(), 35);
}

TEST_F(SearchBrowserFixture, CtrlF9FetchesEveryRowAndKeepsThePacketSize)
{
    TwndPruebaSocios* browser = openMembers();
    ASSERT_TRUE(pressKeys(*browser, QKeySequence(Qt::CTRL | Qt::Key_F9)));
    EXPECT_EQ(browser->tbSocios->RecordCount(), PagingRows);
    // Fetching all rows must not be done by leaving the packet size altered, or the ordinary
    // search below would bring more than 20.
    EXPECT_EQ(browser->tbSocios->PacketRecords(), 20);
    browser->acNextPacket()->Update();
    EXPECT_TRUE(browser->acNextPacket()->Visible());
    browser->acSearch()->Execute();
    EXPECT_EQ(browser->tbSocios->RecordCount(), 20);
}

TEST_F(SearchBrowserFixture, NextPacketIsEnabledOnlyOnceAFullPacketShows)
{
    TwndPruebaSocios* browser = openMembers();
    // Update makes the action recompute its state, so it is called before each check; otherwise
    // the flags could still reflect the previous search.
    browser->acNextPacket()->Update();
    EXPECT_TRUE(browser->acNextPacket()->Visible());
    EXPECT_FALSE(browser->acNextPacket()->Enabled()) << "nothing searched yet";
    browser->edSearch()->setText(u"Socio 1"_qs);
    browser->acSearch()->Execute();
    browser->acNextPacket()->Update();
    EXPECT_FALSE(browser->acNextPacket()->Enabled()) << "ten rows are less than a packet";
    browser->edSearch()->clear();
    browser->acSearch()->Execute();
    browser->acNextPacket()->Update();
    EXPECT_TRUE(browser->acNextPacket()->Enabled());
}

TEST_F(SearchBrowserFixture, TextRefusedByTheFieldsMaskIsReportedAndNotSearched)
{
    TwndPruebaSocios* browser = openMembers();
    browser->cbSearch()->setCurrentIndex(1);
    browser->edSearch()->setText(u"12a"_qs);
    try {
        // Called directly instead of through a key or action, so that the exception reaches this
        // test. The message has to name the field by its title, "Código".
        browser->DoSearch(false);
        FAIL() << "the mask let the text through";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(u"Código"_qs)) << error.message().toStdString();
    }
    // The text is refused before any request is recorded by the server, so a bad value costs no
    // round trip.
    EXPECT_TRUE(module().envelopes.isEmpty());
    // A text of digits passes the same mask, and the exact match on code 1012 finds the single row
    // "Socio 12".
    browser->edSearch()->setText(u"1012"_qs);
    chooseMode(*browser, SearchModeExact);
    browser->DoSearch(false);
    ASSERT_EQ(browser->tbSocios->RecordCount(), 1);
    EXPECT_EQ(browser->tbSocios->FieldByName(u"NOMBRE"_qs)->AsString(), u"Socio 12"_qs);
}

TEST_F(SearchBrowserFixture, F4GoesToTheNextSearchFieldWrappingAndCtrlBFocusesTheText)
{
    TwndPruebaSocios* browser = openMembers();
    // Keyboard focus is only given inside the active window, so the main form is activated before
    // focus is moved and checked.
    QApplication::setActiveWindow(mainForm.get());
    browser->grdBrowser()->setFocus();
    // With two fields, the first F4 goes from 0 to 1 and the second wraps back to 0. Focus starts
    // in the grid to show that the key works from there and ends in the text box.
    ASSERT_TRUE(pressKeys(*browser, QKeySequence(Qt::Key_F4)));
    EXPECT_EQ(browser->cbSearch()->currentIndex(), 1);
    EXPECT_EQ(browser->edSearch()->EditMask(), u"^[0-9]+$"_qs);
    ASSERT_TRUE(pressKeys(*browser, QKeySequence(Qt::Key_F4)));
    EXPECT_EQ(browser->cbSearch()->currentIndex(), 0);
    EXPECT_TRUE(browser->edSearch()->hasFocus());
    browser->grdBrowser()->setFocus();
    ASSERT_TRUE(pressKeys(*browser, QKeySequence(Qt::CTRL | Qt::Key_B)));
    EXPECT_TRUE(browser->edSearch()->hasFocus());
    browser->SetHideSearch(true);
    // The result of the key press is deliberately not checked: whether or not the key is handled,
    // only the unchanged field matters.
    pressKeys(*browser, QKeySequence(Qt::Key_F4));
    EXPECT_EQ(browser->cbSearch()->currentIndex(), 0) << "a hidden search keeps its field";
}

TEST_F(SearchBrowserFixture, TheSearchMenuHoldsTheModesFetchAllAndCustomSearch)
{
    TwndPruebaSocios* browser = openMembers();
    QStringList captions;
    // Separators are written as "-" so that the grouping of the menu is compared along with its
    // captions.
    for (QAction* item : browser->SearchMenu()->actions())
        captions << (item->isSeparator() ? u"-"_qs : item->text());
    EXPECT_EQ(captions, (QStringList{SearchModeStartsWith, SearchModeContains, SearchModeEndsWith, SearchModeExact,
                                     u"-"_qs, u"Obtener todos"_qs, u"-"_qs, u"Personalizar"_qs}));
    // The default item marks the mode a new window starts with; choosing another mode moves the
    // tick, and GetSearchMode follows it.
    EXPECT_EQ(browser->SearchMenu()->defaultAction()->text(), SearchModeContains);
    chooseMode(*browser, SearchModeEndsWith);
    EXPECT_EQ(GetCheckedMenuItem(browser->SearchMenu())->text(), SearchModeEndsWith);
    EXPECT_EQ(browser->GetSearchMode(), coEndsWith);
}

TEST_F(SearchBrowserFixture, AProviderWithoutSearchFieldsJustReopens)
{
    auto* browser = ShowMDIChild<TwndPruebaSinBusqueda>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->cbSearch()->count(), 0);
    // With no fields offered, the list of fields stays unassigned and the combo box empty.
    // Searching then reopens the data without conditions and still shows the first packet of 20.
    EXPECT_TRUE(browser->SearchFields().isUnassigned());
    browser->acSearch()->Execute();
    EXPECT_EQ(browser->tbSocios->RecordCount(), 20);
    EXPECT_TRUE(server->module().lastConditions().isEmptyOrNull());
}

TEST_F(SearchBrowserFixture, AFailedFetchOfSearchFieldsIsShownAndTheWindowStillOpens)
{
    // The failure during creation ends in one message box instead of an exception out of
    // ShowMDIChild. The window exists and is visible, but code that relies on the later creation
    // steps cannot assume they ran.
    auto* browser = ShowMDIChild<TwndPruebaSinProveedor>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_FALSE(browser->created) << "the remaining creation steps are skipped";
    EXPECT_EQ(browser->cbSearch()->count(), 0);
    EXPECT_EQ(boxes.boxes.size(), 1);
}

TEST_F(SearchBrowserFixture, ABrowserClassOpenedTwiceBringsTheFirstToFront)
{
    TwndPruebaSocios* first = openMembers();
    // Opening a second class makes the first window inactive, so the activation checked below is a
    // real change. The repeated request gives nullptr and adds no window, which leaves two
    // children.
    ShowMDIChild<TwndPruebaSinBusqueda>();
    EXPECT_EQ(ShowMDIChild<TwndPruebaSocios>(), nullptr);
    EXPECT_EQ(mainForm->ActiveMDIChild(), first);
    EXPECT_EQ(mainForm->MDIChildren().size(), 2);
}

TEST_F(SearchBrowserFixture, EscClosesTheBrowserAndItsLayoutIsRestoredNextTime)
{
    TwndPruebaSocios* browser = openMembers();
    // A copy is taken because the window is destroyed further down, while the name is still needed
    // to find its layout file.
    const QString name = browser->Name();
    EXPECT_EQ(name, u"wndPruebaSocios"_qs);
    browser->acSearch()->Execute();
    GridTableView* grid = browser->grdBrowser();
    // An odd width and a hidden column are used so that the restored values cannot be mistaken for
    // the defaults.
    grid->horizontalHeader()->resizeSection(1, 217);
    grid->SetColumnVisible(2, false);
    ASSERT_TRUE(pressKeys(*browser, QKeySequence(Qt::Key_Escape)));
    // Closing only schedules the deletion, and no event loop runs here to carry it out. Flushing
    // it lets the child lists empty and the same class open anew; browser and grid must not be
    // used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mainForm->MDIChildren().isEmpty());
    // No empty frame is left behind in the main window.
    EXPECT_TRUE(mainForm->MdiArea()->subWindowList().isEmpty());

    const QString file = GridLayoutFileName(GridsFolder(), name, u"grdBrowser"_qs);
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(file, GridsFolder() + u"wndPruebaSocios-grdBrowser.gcf"_qs);

    // No search is made in the new window, so the width and the hidden column must come from the
    // layout read on opening, before any rows arrive.
    TwndPruebaSocios* again = openMembers();
    GridTableView* restored = again->grdBrowser();
    EXPECT_EQ(restored->horizontalHeader()->sectionSize(1), 217);
    EXPECT_TRUE(restored->isColumnHidden(2));
}

TEST_F(SearchBrowserFixture, TabGoesFromTheSearchToTheGridThroughVisibleControlsOnly)
{
    TwndPruebaSocios* browser = openMembers();
    browser->acSearch()->Execute();
    QApplication::setActiveWindow(mainForm.get());
    browser->edSearch()->setFocus();
    QList<QWidget*> stops;
    // The limit of four keeps the loop finite if Tab never reaches the grid; the check after it
    // then fails. Each stop is recorded so that its visibility can be verified.
    for (int i = 0; i < 4 && QApplication::focusWidget() != browser->grdBrowser(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.append(QApplication::focusWidget());
    }
    EXPECT_EQ(QApplication::focusWidget(), browser->grdBrowser());
    for (QWidget* stop : stops) {
        ASSERT_NE(stop, nullptr);
        EXPECT_TRUE(stop->isVisible()) << stop->objectName().toStdString();
    }
}

// Down in the search text goes into the list at its current row, and on
// from there; with nothing listed it stays in the text.
TEST_F(SearchBrowserFixture, DownFromTheSearchTextGoesIntoTheList)
{
    TwndPruebaSocios* browser = openMembers();
    QApplication::setActiveWindow(mainForm.get());
    browser->edSearch()->setFocus();
    QTest::keyClick(browser->edSearch(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), browser->edSearch()) << "nothing listed yet";

    browser->acSearch()->Execute();
    // Row 3 is neither the first row nor the one after it, so a list that jumped to the top on
    // gaining focus would be noticed. The first Down only moves the focus, and the second advances
    // to 4.
    browser->tbSocios->SetRecNo(3);
    browser->edSearch()->setFocus();
    QTest::keyClick(browser->edSearch(), Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), browser->grdBrowser());
    EXPECT_EQ(browser->tbSocios->RecNo(), 3) << "the list's current row, not a step past it";
    QTest::keyClick(browser->grdBrowser(), Qt::Key_Down);
    EXPECT_EQ(browser->tbSocios->RecNo(), 4);
}

TEST_F(SearchBrowserFixture, WithoutAGridsFolderNoLayoutIsWritten)
{
    // Cleared before the window opens. If the empty folder were simply joined to the file name,
    // the layout would land in the working directory, which is where the last check looks.
    GridsFolder().clear();
    TwndPruebaSocios* browser = openMembers();
    browser->close();
    // Completes the deferred destruction first, so that a layout written at that late point would
    // also be caught.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFile::exists(u"wndPruebaSocios-grdBrowser.gcf"_qs));
}

} // namespace SearchBrowserTest
