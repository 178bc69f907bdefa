/*
 * Drives the bank picker frame through its code box and checks which branch it ends up holding. A
 * code with one branch loads at once, while a code shared by several goes through the modal
 * selector, whose outcome decides the branch. The fixture owns the frame and appends the found
 * flag of each OnChange to changes, so a test can check the notifications as well as the final
 * state.
 */
#include "qntrcli/persons/uFrameBanco.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "qntrcli/persons/uSelectBanco.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QTest>

namespace FrameBancoTest {

class FrameBancoTestFixture : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        frame = std::make_unique<TfrmBanco>();
        frame->OnChange = [this](TfrmPicker&, bool found) { changes.append(found); };
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the frame goes first, so it does not outlive what the base
        // fixture prepared for it.
        frame.reset();
        PersonDialogsFixture::TearDown();
    }

    // Types a code and presses Enter; choose acts on the selector if it opens.
    void enterCode(const QString& code, const std::function<void(TdlgSelectBco&)>& choose = {})
    {
        frame->edCodBco()->setText(code);
        if (!choose) {
            frame->LookUpTypedCode();
            return;
        }
        driveModal<TdlgSelectBco>([&] { frame->LookUpTypedCode(); }, choose);
    }

    // Gives 0 for a name without a row, which stays distinct from the -1 an empty frame reports.
    int branch(const QString& name) const
    {
        return scalar(u"SELECT BCO_ID FROM BANCOS WHERE SUCURSAL = ?"_qs, {name}).toInt();
    }

    std::unique_ptr<TfrmBanco> frame;
    QList<bool> changes;
};

TEST_F(FrameBancoTestFixture, ACodeOfOneBranchLoadsItAndACodeOfSeveralAsksWhichOne)
{
    // The new row borrows the person of bank 011, which is why the text expected below joins that
    // bank's name with the new branch. LIMIT 1 matters because 011 has several branches and would
    // otherwise insert several rows for 999.
    exec(u"INSERT INTO BANCOS (PER_ID, COD_BCO, NRO_SUC, SUCURSAL) SELECT PER_ID, '999', '0999', 'Única' FROM BANCOS "
         "WHERE COD_BCO = '011' LIMIT 1"_qs);
    enterCode(u"999"_qs);
    EXPECT_EQ(frame->BcoID(), branch(u"Única"_qs));
    EXPECT_EQ(frame->edBanco()->text(), u"Banco de la Nación Argentina-Única"_qs);

    enterCode(u"011"_qs, [](TdlgSelectBco& selector) {
        // Fetching everything first lets Locate search the full list of branches.
        selector.acFetchAll()->Execute();
        ASSERT_TRUE(selector.tbBanco->Locate(u"NOM_SUC"_qs, u"Córdoba centro"_qs));
        selector.acSelect()->Execute();
    });
    EXPECT_EQ(frame->BcoID(), branch(u"Córdoba centro"_qs));
    EXPECT_EQ(frame->NomSuc(), u"Córdoba centro"_qs);
    EXPECT_EQ(changes, (QList<bool>{true, true}));
}

// Enter on a code of several branches opens the picker listing just that
// bank's branches, wide enough to read them; Enter there takes the one chosen.
TEST_F(FrameBancoTestFixture, ThePickerOpensOnTheTypedCodesBranchesAndEnterTakesOne)
{
    frame->show();
    frame->edCodBco()->setFocus();
    QTest::keyClicks(frame->edCodBco(), u"011"_qs);
    // Enter is sent as a key event here, so the link from the key to the lookup is covered too,
    // not just LookUpTypedCode.
    driveModal<TdlgSelectBco>([&] { QTest::keyClick(frame->edCodBco(), Qt::Key_Return); },
                              [](TdlgSelectBco& selector) {
                                  TFBClientDataSet& rows = *selector.tbBanco;
                                  ASSERT_TRUE(rows.Active());
                                  EXPECT_GE(rows.RecordCount(), 2);
                                  for (rows.First(); !rows.Eof(); rows.Next())
                                      EXPECT_EQ(rows.FieldByName(u"COD_BCO"_qs)->AsString(), u"011"_qs);
                                  EXPECT_GE(selector.width(), 700);
                                  // The loop left the cursor past the last row, so the wanted
                                  // branch must be made current again before Enter takes it.
                                  ASSERT_TRUE(rows.Locate(u"NOM_SUC"_qs, u"Córdoba centro"_qs));
                                  QTest::keyClick(selector.grdBrowser(), Qt::Key_Return);
                              });
    EXPECT_EQ(frame->BcoID(), branch(u"Córdoba centro"_qs));
    EXPECT_EQ(frame->edCodBco()->text(), u"011"_qs);
}

TEST_F(FrameBancoTestFixture, ACancelledLookupLeavesNoBankAndLeavingTheEditPutsTheLoadedCodeBack)
{
    enterCode(u"011"_qs, [](TdlgSelectBco& selector) { selector.acClose()->Execute(); });
    EXPECT_EQ(frame->BcoID(), -1);
    // Closing the selector still counts as one lookup, reported once with found false.
    EXPECT_EQ(changes, QList<bool>{false});
    frame->SetBcoID(branch(u"Casa central"_qs));
    EXPECT_EQ(frame->CodBco(), u"011"_qs);
    frame->edCodBco()->setText(u"12"_qs);
    // The frame is not shown in this test, so the edit gets its focus-out event by hand. The
    // half-typed 12 is dropped for 011, the code of the branch loaded above.
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(frame->edCodBco(), &leave);
    EXPECT_EQ(frame->edCodBco()->text(), u"011"_qs);
}

} // namespace FrameBancoTest
