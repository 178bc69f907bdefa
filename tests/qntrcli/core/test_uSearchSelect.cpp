/*
 * Drives a modal search picker through its keyboard and its actions, and checks the modal result
 * and the Variant it hands back. DriveModal starts the dialog and runs a callback on it while it
 * shows, so the key presses happen inside the modal loop and the outcome is checked after it ends.
 * Choosing a row gives mrOk and the row's id, while closing the picker gives mrCancel and leaves
 * the Variant unassigned.
 */
#include "BrowserFixture.h"
#include "TestBrowsers.h"

#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uCustomWinForm.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using TestBrowsers::TdlgPruebaSelSocio;

namespace SearchSelectTest {

class SearchSelectFixture : public BrowserFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it provides the server whose address is published on
        // the next line.
        BrowserFixture::SetUp();
        TestBrowsers::server = server.get();
    }

    // Runs the picker; choose acts on it while it shows.
    int runPicker(const std::function<void(TdlgPruebaSelSocio&)>& choose)
    {
        int modalResult = mrNone;
        // ExecuteWithResult builds the picker itself, so no pointer exists beforehand and the
        // window is recognised by its class.
        DriveModal([&] { modalResult = ExecuteWithResult<TdlgPruebaSelSocio>({}, result); },
                   [](QWidget* window) { return qobject_cast<TdlgPruebaSelSocio*>(window) != nullptr; },
                   [&](QWidget* window) { choose(*qobject_cast<TdlgPruebaSelSocio*>(window)); });
        return modalResult;
    }

    Variant result;
};

TEST_F(SearchSelectFixture, EnterInTheGridReturnsTheChosenRow)
{
    const int modalResult = runPicker([](TdlgPruebaSelSocio& picker) {
        EXPECT_TRUE(picker.nbNavBar()->isHidden());
        picker.edSearch()->setText(u"Socio 1"_qs);
        QTest::keyClick(picker.edSearch(), Qt::Key_Return);
        // A failed ASSERT leaves only this lambda; the checks after runPicker still run.
        ASSERT_TRUE(picker.tbSocios->Locate(u"NOMBRE"_qs, u"Socio 14"_qs));
        QTest::keyClick(picker.grdBrowser(), Qt::Key_Return);
    });
    EXPECT_EQ(modalResult, mrOk);
    EXPECT_EQ(result.toInt(), 14);
}

TEST_F(SearchSelectFixture, AnEmptyGridIgnoresEnterAndF10)
{
    const int modalResult = runPicker([](TdlgPruebaSelSocio& picker) {
        picker.edSearch()->setText(u"Nadie"_qs);
        picker.acSearch()->Execute();
        QTest::keyClick(picker.grdBrowser(), Qt::Key_Return);
        EXPECT_FALSE(picker.acSelect()->Execute());
        EXPECT_TRUE(picker.isVisible());
        // Enter and F10 have left the picker open, so it must be closed here for the modal call to
        // return.
        picker.acClose()->Execute();
    });
    EXPECT_EQ(modalResult, mrCancel);
    EXPECT_TRUE(result.isUnassigned());
}

TEST_F(SearchSelectFixture, F10ChoosesTheFocusedRow)
{
    const int modalResult = runPicker([](TdlgPruebaSelSocio& picker) {
        // With all rows fetched, Last lands on the row whose id equals PagingRows, the value
        // expected below.
        picker.acFetchAll()->Execute();
        picker.tbSocios->Last();
        EXPECT_TRUE(pressKeys(picker, QKeySequence(Qt::Key_F10)));
    });
    EXPECT_EQ(modalResult, mrOk);
    EXPECT_EQ(result.toInt(), PagingRows);
}

// A picker that opens on its rows starts on them: Down picks the next one and
// Enter takes it. One that opens empty starts in the search text, where
// Enter searches and the picker stays open.
TEST_F(SearchSelectFixture, OpeningOnRowsFocusesTheListAndEnterTakesThePickedOne)
{
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "opens on rows" : "opens empty");
        auto picker = CreateUnownedForm<TdlgPruebaSelSocio>();
        if (listed)
            picker->tbSocios->Open();
        // The fixture's result is shared by both passes; without the reset, the id chosen in the
        // first would still be there in the second.
        result = Variant();
        int modalResult = mrNone;
        int picked = 0;
        DriveModal([&] { modalResult = picker->ShowWithParams({}, result); },
                   [&](QWidget* window) { return window == picker.get(); },
                   [&](QWidget*) {
                       QWidget* focused = QApplication::focusWidget();
                       EXPECT_EQ(focused, listed ? static_cast<QWidget*>(picker->grdBrowser())
                                                 : static_cast<QWidget*>(picker->edSearch()));
                       ASSERT_NE(focused, nullptr);
                       if (listed)
                           picker->tbSocios->First();
                       QTest::keyClick(focused, Qt::Key_Down);
                       // First puts the cursor on record 1 and Down moves it to 2. A dataset that
                       // is still closed has no record number and counts as 0.
                       picked = picker->tbSocios->Active() ? picker->tbSocios->RecNo() : 0;
                       // Focus is asked for again, since Down may have moved it to another
                       // control.
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                       if (picker->isVisible()) {
                           EXPECT_GT(picker->tbSocios->RecordCount(), 0) << "Enter in the search text searched";
                           picker->acClose()->Execute();
                       }
                   });
        if (listed) {
            EXPECT_EQ(modalResult, mrOk) << "Enter left the picker open";
            EXPECT_EQ(picked, 2) << "Down moved to the second row";
            // The picker outlives its modal run because the test holds it, so its current row can
            // still be compared with the result.
            EXPECT_EQ(result.toInt(), picker->tbSocios->FieldByName(u"SOC_ID"_qs)->AsInteger());
        } else {
            EXPECT_EQ(modalResult, mrCancel);
            EXPECT_TRUE(result.isUnassigned());
        }
    }
}

} // namespace SearchSelectTest
