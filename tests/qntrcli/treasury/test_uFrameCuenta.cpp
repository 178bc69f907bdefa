/*
 * Exercises the account picker frame and the search dialog it opens. An account reaches the frame
 * by id, by a typed number and Enter, by its owning entity, by the user's assigned box or from the
 * dialog; each way should end in the same state: CtaID, the number, the name and one OnChange
 * call. The fixture records these calls in events, so the tests can tell a silent result from an
 * announced one. Type filter and permission check are set on the frame before an account is looked
 * for, as they decide what may be found.
 */
#include "qntrcli/treasury/uFrameCuenta.h"

#include "TreasuryFixture.h"
#include "common/CliError.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/treasury/uSelectCta.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>

namespace FrameCuentaTest {

// Gives each test a fresh frame without a parent, with OnChange wired to the events list.
class AccountPickerTest : public TreasuryFixture
{
protected:
    void SetUp() override
    {
        TreasuryFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before a frame is built on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        frame = std::make_unique<TfrmCuenta>();
        frame->OnChange = [this](TfrmPicker&, bool Found) { events.append(Found); };
    }

    void TearDown() override
    {
        // The frame goes before the base tears down what it was built on, and also before events,
        // which its OnChange handler writes to. Left to the members' own destruction, events would
        // go first, being declared last.
        frame.reset();
        TreasuryFixture::TearDown();
    }

    // sendEvent delivers the key before it returns, so the outcome can be checked on the next
    // line, and the edit needs neither focus nor a visible window. The text is set in one go, not
    // typed key by key.
    void pressEnter(const QString& text)
    {
        frame->edCodCta()->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(frame->edCodCta(), &press);
    }

    // The cash box assigned to another user only.
    void assignToAnotherUser(int CtaID)
    {
        // A second user is created, the account loses all its assignments and then gets one, to
        // that user. The DELETE must come before the INSERT, or it would remove the new row as
        // well.
        exec(u"INSERT INTO USUARIOS (USR_NAME) VALUES ('CAJERO2')"_qs);
        const int other = scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'CAJERO2'"_qs).toInt();
        exec(u"DELETE FROM PC_USR_CTA WHERE CTA_ID = ?"_qs, {CtaID});
        exec(u"INSERT INTO PC_USR_CTA (USR_ID, CTA_ID, CTA_TIPO_RAIZ_ID) VALUES (?, ?, 1)"_qs, {other, CtaID});
    }

    std::unique_ptr<TfrmCuenta> frame;
    // One entry for each OnChange call, holding its Found flag: true when an account was loaded,
    // false when the lookup ended with none.
    QList<bool> events;
};

// Traced through events: the first call gives [true], the same id again leaves it at [true], and
// an id without an account empties the frame and gives [true, false].
TEST_F(AccountPickerTest, SettingAnAccountShowsItOnceAndFiresOnce)
{
    const int box = cashBox(u"1"_qs);
    ASSERT_GT(box, 0);
    frame->SetCtaID(box);
    EXPECT_EQ(frame->CtaID(), box);
    EXPECT_EQ(frame->edCodCta()->text(), u"1"_qs);
    EXPECT_EQ(frame->edCuenta()->text(), u"Caja principal"_qs);
    EXPECT_EQ(events, QList<bool>{true});
    frame->SetCtaID(box);
    EXPECT_EQ(events.size(), 1) << "the same account again does nothing";
    frame->SetCtaID(999999);
    EXPECT_TRUE(frame->IsEmpty());
    EXPECT_TRUE(frame->edCuenta()->text().isEmpty());
    EXPECT_EQ(events.last(), false);
}

// Two accounts now carry number 1: Caja principal with DEFECTO S and Fondo fijo with N. Filter 1
// is the cash root, which spans several types, so the number alone is ambiguous and the default
// account must win, with a single event.
TEST_F(AccountPickerTest, TypingANumberOfTheCashRootFindsTheDefaultBox)
{
    exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
         "VALUES (5, 1, 104, 'Fondo fijo', 1, '2026-01-01', '1', 'N')"_qs);
    frame->SetCtaTipoFilter(1);
    pressEnter(u"1"_qs);
    EXPECT_EQ(frame->CtaID(),
              scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = '1' AND DEFECTO = 'S'"_qs).toInt());
    EXPECT_EQ(frame->edCuenta()->text(), u"Caja principal"_qs);
    EXPECT_EQ(events, QList<bool>{true});
}

// SetEntidad takes BZO_ID, ID and account type, in that order. An entity without accounts fires
// nothing, unlike SetCtaID with an unknown id, which reports false. The second half shows that the
// filter also accepts an array of types.
TEST_F(AccountPickerTest, AnEntityWithoutAccountsClearsTheFrameSilently)
{
    frame->SetCtaTipoFilter(302);
    frame->SetEntidad(1, 999999, 302);
    EXPECT_TRUE(frame->IsEmpty());
    EXPECT_TRUE(events.isEmpty());
    frame->SetCtaTipoFilter(Variant(VariantArray{101, 102}));
    frame->SetEntidad(5, 1, 101);
    EXPECT_EQ(frame->edCuenta()->text(), u"Caja principal"_qs);
    EXPECT_EQ(events, QList<bool>{true});
}

// The box is asked for first by type 101 and then by root 1. The row inserted in between assigns
// box 2 to the session's user, so the second call finds exactly that one.
TEST_F(AccountPickerTest, AUserWithoutAnAssignedBoxGetsNoneAndNoEvent)
{
    exec(u"DELETE FROM PC_USR_CTA WHERE USR_ID = ?"_qs, {UserSession().UsrID});
    frame->SetCtaTipoUsrPc(101);
    EXPECT_TRUE(frame->IsEmpty());
    EXPECT_TRUE(events.isEmpty());
    exec(u"INSERT INTO PC_USR_CTA (USR_ID, CTA_ID, CTA_TIPO_RAIZ_ID) VALUES (?, ?, 1)"_qs,
         {UserSession().UsrID, cashBox(u"2"_qs)});
    frame->SetCtaTipoUsrPc(1);
    EXPECT_EQ(frame->CtaID(), cashBox(u"2"_qs));
    EXPECT_EQ(events, QList<bool>{true});
}

// An account assigned to other users only is refused by its number and name,
// and the frame keeps no account.
TEST_F(AccountPickerTest, AnAccountOfOtherUsersIsRefused)
{
    const int box = cashBox(u"1"_qs);
    assignToAnotherUser(box);
    // The message is compared as well as the type of the exception, hence try and catch;
    // ADD_FAILURE covers the case in which nothing is thrown.
    try {
        frame->SetCtaID(box);
        ADD_FAILURE() << "the account was taken";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(), u"No tiene permiso para operar sobre la cuenta: 1-Caja principal."_qs);
    }
    EXPECT_TRUE(frame->IsEmpty());
    // With the check off the same account is taken, which shows that the refusal came from the
    // permission and not from the account itself.
    frame->SetCheckPerm(false);
    frame->SetCtaID(box);
    EXPECT_EQ(frame->CtaID(), box);
}

// No driveModal stands ready here, so a dialog opened by this Enter would have nobody to close it.
TEST_F(AccountPickerTest, EnterInAnEmptyCodeOpensNoPicker)
{
    pressEnter(QString());
    EXPECT_TRUE(frame->IsEmpty());
    EXPECT_TRUE(events.isEmpty());
}

// Without a type filter a number is looked up in every type.
TEST_F(AccountPickerTest, AFrameWithoutTypeFilterFindsNumbersOfEveryType)
{
    // An unset Variant and a 0 both have to mean no filter. The frame is cleared before the
    // events, so that an event caused by the clearing is not counted with that of the Enter.
    for (const Variant& none : {Variant(), Variant(0)}) {
        frame->Clear();
        events.clear();
        frame->SetCtaTipoFilter(none);
        pressEnter(u"1"_qs);
        EXPECT_EQ(frame->edCuenta()->text(), u"Caja principal"_qs);
        EXPECT_EQ(events, QList<bool>{true});
    }
}

// Leaving the code edit puts the loaded number back.
TEST_F(AccountPickerTest, LeavingTheCodeRestoresTheLoadedNumber)
{
    frame->SetCtaID(cashBox(u"1"_qs));
    // The 99 is never confirmed with Enter, so the loaded account stays number 1 and losing the
    // focus must bring that number back.
    frame->edCodCta()->setText(u"99"_qs);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(frame->edCodCta(), &leave);
    EXPECT_EQ(frame->edCodCta()->text(), u"1"_qs);
}

// The clear button is expected while clearing is allowed and an account is loaded, so both are set
// up first. Its return after read-only ends shows that the setting to allow clearing has survived.
TEST_F(AccountPickerTest, ReadOnlyHidesTheButtons)
{
    frame->SetAllowClear(true);
    frame->SetCtaID(cashBox(u"1"_qs));
    EXPECT_TRUE(frame->edCodCta()->Button(TfrmCuenta::ClearButton)->isVisible());
    frame->SetReadOnly(true);
    EXPECT_FALSE(frame->edCodCta()->isEnabled());
    EXPECT_FALSE(frame->edCodCta()->Button(TfrmCuenta::SearchButton)->isVisible());
    EXPECT_FALSE(frame->edCodCta()->Button(TfrmCuenta::ClearButton)->isVisible());
    frame->SetReadOnly(false);
    EXPECT_TRUE(frame->edCodCta()->Button(TfrmCuenta::SearchButton)->isVisible());
    EXPECT_TRUE(frame->edCodCta()->Button(TfrmCuenta::ClearButton)->isVisible());
}

// Checking the clerk's permission, the picker offers only the accounts the
// clerk may operate at this computer, as the server judges them; one that
// does not check lists them all.
TEST_F(AccountPickerTest, ThePickerOffersOnlyTheAccountsTheClerkMayOperate)
{
    const int box = cashBox(u"1"_qs);
    const int cheques = cashBox(u"2"_qs);
    assignToAnotherUser(box);
    // The last parameter switches the permission check. With true, the box assigned to another
    // user must be missing; with false, it must be listed. Account 2 appears both times, so an
    // empty list cannot pass for a filtered one.
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        QList<int> listed;
        driveModal<TdlgSelectCta>(
            [&] {
                Variant chosen;
                ExecuteWithResult<TdlgSelectCta>({0, 1, checked}, chosen);
            },
            [&](TdlgSelectCta& picker) {
                QTest::keyClick(picker.edSearch(), Qt::Key_Return);
                for (picker.tbCtas->First(); !picker.tbCtas->Eof(); picker.tbCtas->Next())
                    listed.append(picker.tbCtas->FieldByName(u"CTA_ID"_qs)->AsInteger());
                picker.close();
            });
        EXPECT_EQ(listed.contains(box), !checked);
        EXPECT_TRUE(listed.contains(cheques)) << "every clerk's cash box";
    }
}

// Opened from a frame, the picker titles its columns before the first
// search; Enter in the search box lists the accounts and Enter again takes
// the first into the frame.
TEST_F(AccountPickerTest, ThePickerIsTitledBeforeItsFirstSearchAndEnterTwicePicks)
{
    frame->SetCtaTipoFilter(1);
    QStringList captions;
    bool picked = false;
    driveModal<TdlgSelectCta>([&] { picked = frame->SelectCta(); },
                              [&](TdlgSelectCta& picker) {
                                  // The captions must be read while the dataset is still closed,
                                  // since the test is about the titles before any search. The
                                  // model is held by reference across the search and asked for its
                                  // rows afterwards.
                                  ASSERT_FALSE(picker.tbCtas->Active());
                                  const QAbstractItemModel& shown = *picker.grdBrowser()->model();
                                  for (int column = 0; column < shown.columnCount(); ++column)
                                      if (!picker.grdBrowser()->isColumnHidden(column))
                                          captions.append(shown.headerData(column, Qt::Horizontal).toString());
                                  QTest::keyClick(picker.edSearch(), Qt::Key_Return);
                                  ASSERT_GT(shown.rowCount(), 0);
                                  // The key goes to whichever widget has the focus after the
                                  // search, as the clerk's own would, so this also depends on the
                                  // focus moving to where Enter picks.
                                  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                              });
    EXPECT_EQ(captions, (QStringList{u"Nº Cuenta"_qs, u"Cuenta"_qs, u"Tipo Cuenta"_qs, u"Estado"_qs}));
    EXPECT_TRUE(picked);
    EXPECT_FALSE(frame->IsEmpty());
    EXPECT_FALSE(frame->edCuenta()->text().isEmpty());
}

// The picker opens wide enough that the accounts' names show whole beside
// their number, type and state, with no sideways scrolling.
TEST_F(AccountPickerTest, ThePickerShowsTheAccountsWhole)
{
    frame->SetCtaTipoFilter(2);
    driveModal<TdlgSelectCta>([this] { frame->SelectCta(); },
                              [&](TdlgSelectCta& picker) {
                                  // Searches only if the picker has not already done so on
                                  // opening.
                                  if (!picker.tbCtas->Active())
                                      picker.DoSearch(true);
                                  // Lets pending layout and resize events run, as the widths are
                                  // measured right after.
                                  QApplication::processEvents();
                                  GridTableView& grid = *picker.grdBrowser();
                                  const int name = grid.ColumnByFieldName(u"CUENTA"_qs);
                                  const QFontMetrics metrics(grid.font());
                                  int widest = 0;
                                  for (int row = 0; row < grid.model()->rowCount(); ++row)
                                      widest = std::max(widest, metrics.horizontalAdvance(
                                                                    grid.model()->index(row, name).data().toString()));
                                  EXPECT_GT(grid.model()->rowCount(), 1);
                                  EXPECT_GE(grid.columnWidth(name), widest);
                                  // The columns together fit the viewport, so there is nothing to
                                  // scroll sideways.
                                  EXPECT_LE(grid.horizontalHeader()->length(), grid.viewport()->width());
                                  picker.close();
                              });
}

} // namespace FrameCuentaTest

namespace FrameCuentaTest {

// In a narrow dialog the account's number stays whole beside its button; the
// name gives way. A panel with room for the number alone shows just that.
TEST_F(AccountPickerTest, ANarrowPickerKeepsTheNumberWhole)
{
    const QString number = u"0012345/67"_qs;
    QWidget dialog;
    // The dialog is the parent and deletes the picker when it goes out of scope.
    auto* picker = new TfrmCuenta(&dialog);
    picker->edCodCta()->setText(number);
    dialog.resize(300, 40);
    picker->setGeometry(0, 0, dialog.width(), 30);
    dialog.show();
    QApplication::processEvents();
    const QLineEdit& code = *picker->edCodCta();
    // For example, an edit 110 wide and 24 high leaves 86 for the number.
    const int room = code.width() - code.height(); // the ellipsis takes a square
    EXPECT_GE(room, code.fontMetrics().horizontalAdvance(number));

    picker->ShowNumberOnly();
    picker->setGeometry(0, 0, 150, 30);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.findChild<QWidget*>(u"edCuenta"_qs)->isVisible());
    // A larger minimum would let a layout push the frame beyond its 150 pixel panel.
    EXPECT_LE(picker->minimumSizeHint().width(), 150);
}

} // namespace FrameCuentaTest
