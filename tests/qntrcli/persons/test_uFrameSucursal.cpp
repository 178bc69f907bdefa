/*
 * Checks how the branch picker gets its branch: preselected when there is just one, typed by
 * number, set by ID or taken from the user's default. The fixture places the frame before another
 * edit in an active window and records OnChange results. A lookup that fails opens a picker, and
 * which picker depends on the select mode. Cancelling it leaves the frame at -1, with no branch.
 */
#include "qntrcli/core/uFrameSucursal.h"

#include "PersonsFixture.h"
#include "server/Database.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "qntrcli/core/uSucursales.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace FrameSucursalTests {

class FrameSucursalTest : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        auto* layout = new QVBoxLayout(&window);
        frame = new TfrmSucursal(&window);
        next = new TTextEdit(&window);
        layout->addWidget(frame);
        layout->addWidget(next);
        frame->OnChange = [this](TfrmPicker&, bool found) { changes.append(found); };
        window.show();
        QApplication::setActiveWindow(&window);
    }

    QWidget window;
    TfrmSucursal* frame = nullptr;
    TTextEdit* next = nullptr;
    QList<bool> changes;
};

TEST_F(FrameSucursalTest, ASingleBranchIsPreselectedAndTwoAreLeftToTheClerk)
{
    // The prepared data hold two branches at this point, so there is nothing to preselect and no
    // change is reported.
    frame->AutoSelectSingle(false);
    EXPECT_EQ(frame->SucId(), -1);
    EXPECT_TRUE(changes.isEmpty());

    // The user links go before the branch they refer to; once the branch is deleted, the subquery
    // would find no ID to match.
    exec(u"DELETE FROM USR_SUC WHERE SUC_ID IN (SELECT SUC_ID FROM SUCURSALES WHERE NRO_SUC = 2)"_qs);
    exec(u"DELETE FROM SUCURSALES WHERE NRO_SUC = 2"_qs);
    frame->AutoSelectSingle(false);
    EXPECT_GT(frame->SucId(), 0);
    EXPECT_EQ(frame->edNroSuc()->text(), u"1"_qs);
    EXPECT_EQ(frame->edSucursal()->text(), u"Casa Central"_qs);
    EXPECT_EQ(changes, QList<bool>{true});
    // Still editable, but Tab passes it by.
    EXPECT_FALSE(frame->ReadOnly());
    // The policy is a set of flags, so only the Tab bit is tested; focus by mouse click may
    // remain.
    EXPECT_FALSE(frame->edNroSuc()->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(mdo->tbSucursal->Active());
}

TEST_F(FrameSucursalTest, EnterOnABranchNumber)
{
    frame->edNroSuc()->setFocus();
    QTest::keyClicks(frame->edNroSuc(), u"2"_qs);
    QTest::keyClick(frame->edNroSuc(), Qt::Key_Return);
    EXPECT_EQ(frame->Sucursal(), u"Filial Córdoba"_qs);
    EXPECT_EQ(changes, QList<bool>{true});
    // A number that is found also moves the focus on to the field after the frame.
    EXPECT_TRUE(next->hasFocus());

    // An unknown number opens the picker; cancelled, no branch is chosen.
    changes.clear();
    frame->edNroSuc()->setFocus();
    // The box holds the 2 of the branch just found; selecting it makes the typing give 77 and not
    // 277 or 772.
    frame->edNroSuc()->selectAll();
    QTest::keyClicks(frame->edNroSuc(), u"77"_qs);
    DriveModal([&] { QTest::keyClick(frame->edNroSuc(), Qt::Key_Return); },
               [](QWidget* widget) { return qobject_cast<TdlgSelectSucursal*>(widget) != nullptr; },
               [](QWidget* widget) { qobject_cast<TdlgSelectSucursal*>(widget)->SetModalResult(mrCancel); });
    // The branch found before, Filial Córdoba, is lost: cancelling empties the frame instead of
    // restoring it.
    EXPECT_EQ(frame->SucId(), -1);
    EXPECT_EQ(changes, QList<bool>{false});
}

TEST_F(FrameSucursalTest, SetSucIdReportsOnlyAChange)
{
    // Setting the ID already held must stay silent.
    frame->SetSucId(frame->SucId());
    EXPECT_TRUE(changes.isEmpty());
    // 987 differs from the ID held but belongs to no branch, so the frame ends at -1 and reports
    // found false.
    frame->SetSucId(987);
    EXPECT_EQ(frame->SucId(), -1);
    EXPECT_EQ(changes, QList<bool>{false});
}

} // namespace FrameSucursalTests

namespace FrameSucursalTests {

// The user's default branch comes from the server; mode 1 finds numbers
// among the user's branches only.
TEST_F(FrameSucursalTest, TheUsersDefaultBranchAndTheUsersBranchesOnly)
{
    frame->SelectUserDefault();
    EXPECT_EQ(frame->Sucursal(), u"Casa Central"_qs);
    EXPECT_FALSE(frame->IsClosed());

    // Takes branch 2 from this user while the branch itself remains, so a lookup over all the
    // branches would still find it.
    exec(u"DELETE FROM USR_SUC WHERE USR_ID = ? AND SUC_ID IN (SELECT SUC_ID FROM SUCURSALES WHERE NRO_SUC = 2)"_qs,
         {frame->UsrId()});
    // From here on the lookup is limited to the user's branches, and its fallback is
    // TdlgSelectUsrSuc instead of TdlgSelectSucursal.
    frame->SetSelectMode(1);
    changes.clear();
    frame->edNroSuc()->setFocus();
    frame->edNroSuc()->selectAll();
    QTest::keyClicks(frame->edNroSuc(), u"2"_qs);
    DriveModal([&] { QTest::keyClick(frame->edNroSuc(), Qt::Key_Return); },
               [](QWidget* widget) { return qobject_cast<TdlgSelectUsrSuc*>(widget) != nullptr; },
               [](QWidget* widget) { qobject_cast<TdlgSelectUsrSuc*>(widget)->SetModalResult(mrCancel); });
    // Casa Central, loaded as the default, is gone after the cancelled lookup, which shows that
    // branch 2 was not found.
    EXPECT_EQ(frame->SucId(), -1);
    EXPECT_EQ(changes, QList<bool>{false});
}

} // namespace FrameSucursalTests
