/*
 * Checks a browser window of credit lines inside a test main form: its agreements tab must follow
 * the current line, and its grids tab must expand and collapse coefficients by keyboard. Both
 * tests take the window from browser(), place the cursor of tbLineas while the data tab is active,
 * and then switch to the tab under test. What that tab shows therefore depends on the cursor left
 * behind. A scope guard closes the window at the end of the test body, before TearDown destroys
 * the main form.
 */
#include "qntrcli/services/ClientNeighboursFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/TestMainForm.h"
#include "qntrcli/credit/uLineas.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace LineasTests {

// The lines' browser in the main window, every line listed.
class LineasTest : public ClientNeighboursFixture
{
protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be tested here before a form is built on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        mainForm = CreateTestMainForm();
        grids.emplace();
    }

    void TearDown() override
    {
        // The form goes while the base fixture is still up, and the application's main form is
        // then cleared so that it does not keep pointing at a destroyed object.
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
        grids.reset();
        ClientNeighboursFixture::TearDown();
    }

    TwndLineas* browser()
    {
        auto* window = ShowMDIChild<TwndLineas>();
        // The box is cleared before the fetch, so that the list is read without its restriction.
        window->chkVigentes->setChecked(false);
        window->acFetchAll()->Execute();
        return window;
    }

    bool locate(TwndLineas& window, const QString& code)
    {
        // Returns false when no line has the code, so callers assert on it before relying on the
        // cursor.
        window.pcData()->SetActivePage(window.tsData());
        return window.tbLineas->Locate(u"LN_COD"_qs, Variant(code));
    }

    TFormPtr<TForm> mainForm;
    std::optional<TemporaryGridsFolder> grids;
};

// "Convenios" lists the agreements offering the current line, and only them.
TEST_F(LineasTest, TheAgreementsTabListsTheAgreementsOfferingTheLine)
{
    TwndLineas* window = browser();
    const auto closeAtEnd = qScopeGuard([window] { window->close(); });
    // MIN over an empty table gives null, which converts to 0, so the next assertion stops the
    // test when no agreement offers a line.
    const int offered = scalar(u"SELECT MIN(LN_CRED_ID) FROM CONV_LINEA_CREDITO"_qs).toInt();
    ASSERT_GT(offered, 0);
    window->pcData()->SetActivePage(window->tsData());
    ASSERT_TRUE(window->tbLineas->Locate(u"LN_CRED_ID"_qs, Variant(offered)));
    window->pcData()->SetActivePage(window->tsConvenios);
    ASSERT_EQ(window->tbConvenios->RecordCount(), 1);
    EXPECT_EQ(window->tbConvenios->FieldByName(u"CONV_DSCR"_qs)->AsString(),
              scalar(u"SELECT c.CONV_DSCR FROM CONVENIOS c JOIN CONV_LINEA_CREDITO l ON l.CONV_ID = c.CONV_ID WHERE "
                     "l.LN_CRED_ID = ?"_qs,
                     {offered})
                  .toString());

    // From a line with one agreement to one with none: the tab must empty instead of keeping the
    // previous line's row.
    ASSERT_TRUE(locate(*window, u"PW"_qs));
    window->pcData()->SetActivePage(window->tsConvenios);
    EXPECT_EQ(window->tbConvenios->RecordCount(), 0);
}

// A grid's coefficients show under it with Ctrl+E and go with Ctrl+Shift+E.
TEST_F(LineasTest, EachGridShowsItsCoefficientsUnderIt)
{
    TwndLineas* window = browser();
    const auto closeAtEnd = qScopeGuard([window] { window->close(); });
    ASSERT_TRUE(locate(*window, u"PW"_qs));
    window->acFullExpand->Update();
    EXPECT_FALSE(window->acFullExpand->isEnabled()) << "off the grids tab";
    window->pcData()->SetActivePage(window->tsGrillas);
    ASSERT_EQ(window->tbLineaGrillas->RecordCount(), 1);
    QAbstractItemModel* grid = window->grdGrillas->model();
    ASSERT_EQ(grid->rowCount(), 1);
    window->acFullExpand->Update();
    ASSERT_TRUE(window->acFullExpand->isEnabled());
    QTest::keyClick(window->grdGrillas, Qt::Key_E, Qt::ControlModifier);
    // The captions' row, then the counts 6 and 12.
    ASSERT_EQ(grid->rowCount(), 4);
    // Row 0 is the grid and row 1 the captions, so the two coefficients sit at 2 and 3: 1 + 1 + 2
    // = 4 rows.
    EXPECT_EQ(grid->index(2, 0).data().toString(), u"6"_qs);
    EXPECT_EQ(grid->index(3, 0).data().toString(), u"12"_qs);
    // Grabbing the viewport makes the expanded rows go through painting as well, which the model
    // checks above do not do.
    EXPECT_FALSE(window->grdGrillas->viewport()->grab().isNull());
    QTest::keyClick(window->grdGrillas, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid->rowCount(), 1);
}

} // namespace LineasTests
