/*
 * Presses keys in windows built on MdiFixture and counts which action, button, field or menu
 * answered. Most tests give one key to several rivals, make a window active, press the key and
 * compare the counters. Together they fix the order: an open drop-down and a focused button edit
 * keep their own keys, then the active window's actions and letters are tried, and then the main
 * form and its menu bar. A modal form lets nothing through to the windows behind it. The tests of
 * modal forms act inside DriveModal's last callback, while ShowModal is still running.
 */
#include "MdiFixture.h"
#include "WidgetTestSupport.h"

#include "common/Exceptions.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/ShortcutDispatcher.h"
#include "vcl/TextEdits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// Adds an F5 action, a key press and one counter per form to the fixture's mainForm, menuBar and
// the two children first and second. The counters are members, so they start at 0 in every test
// and outlive the key presses that change them.
class ShortcutDispatcherTest : public MdiFixture
{
protected:
    // An F5 action on the form, also placed in the main menu so that Qt knows
    // of several owners of F5.
    TAction* refreshAction(TForm* form, int& counter)
    {
        auto* action = form->CreateAction(QStringLiteral("acRefresh"), QStringLiteral("Actualizar"));
        action->SetShortCut(QKeySequence(Qt::Key_F5));
        // The counter is held by reference: it must stay alive for as long as a key press can
        // still reach this action.
        action->SetOnExecute([&counter](TAction&) { ++counter; });
        menuBar->addAction(action);
        // Returned so that a test can add an update handler or replace the execute handler.
        return action;
    }

    void pressF5()
    {
        // QTest needs a widget to send the key to; with no focus anywhere the main form receives
        // it.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : mainForm.get();
        QTest::keyClick(target, Qt::Key_F5);
    }

    // Records the message boxes raised during a test, so that their text can be compared.
    RecordingMessageBoxes boxes;
    int mainCount = 0;
    int firstCount = 0;
    int secondCount = 0;
};

TEST_F(ShortcutDispatcherTest, KeyGoesToTheActiveMdiChildBeforeTheMainForm)
{
    refreshAction(mainForm.get(), mainCount);
    refreshAction(first, firstCount);
    refreshAction(second, secondCount);

    focusChild(first);
    pressF5();
    EXPECT_EQ(firstCount, 1);
    EXPECT_EQ(secondCount, 0);
    EXPECT_EQ(mainCount, 0);

    focusChild(second);
    // The counts are not reset between the two presses. After this one firstCount must still be 1,
    // which shows that the key moved to the second child and did not run both.
    pressF5();
    EXPECT_EQ(firstCount, 1);
    EXPECT_EQ(secondCount, 1);
    EXPECT_EQ(mainCount, 0);
}

TEST_F(ShortcutDispatcherTest, DisabledChildActionLeavesTheKeyToTheMainForm)
{
    refreshAction(mainForm.get(), mainCount);
    // The action is switched off only by its update handler, so the main form gets F5 only if that
    // handler has run before the key is given to anyone.
    refreshAction(first, firstCount)->SetOnUpdate([](TAction& action) { action.SetEnabled(false); });

    focusChild(first);
    pressF5();
    EXPECT_EQ(firstCount, 0);
    EXPECT_EQ(mainCount, 1);
}

// A browser's inherited "Nuevo" comes first in its action list; hidden or
// disabled, it gives Ins up to the window's own action and to the main
// window. Which is disabled is the window's update rule's to say, also when
// the rule sits in the own action's update handler.
TEST_F(ShortcutDispatcherTest, AHiddenOrDisabledActionGivesItsKeyUp)
{
    // How the window's second action for Ins is set up: absent, shown, hidden, or shown with an
    // update handler that disables the inherited one.
    enum class Own { None, Visible, Hidden, DisablingTheInherited };
    // One row holds the state of the window's actions and the runs expected from one press of Ins.
    // The three expected counts add up to 1 in every row: the key is neither lost nor answered
    // twice.
    struct Case
    {
        const char* name;
        bool inheritedVisible;
        bool inheritedEnabled;
        Own own;
        int inheritedRuns;
        int ownRuns;
        int mainRuns;
    };
    // In the third row, for example, the inherited action is disabled and the own one is hidden,
    // so the window has no taker and mainRuns is 1. With the own action visible, as in the fourth
    // row, ownRuns is 1 and the main form gets nothing.
    const Case cases[]{
        {"hidden inherited, visible own", false, true, Own::Visible, 0, 1, 0},
        {"hidden inherited, no rival", false, true, Own::None, 0, 0, 1},
        {"visible disabled inherited, hidden own", true, false, Own::Hidden, 0, 0, 1},
        {"visible disabled inherited, visible own", true, false, Own::Visible, 0, 1, 0},
        {"inherited disabled by the own action's update", true, true, Own::DisablingTheInherited, 0, 1, 0},
        {"visible inherited, hidden own", true, true, Own::Hidden, 1, 0, 0},
        {"both enabled: the first in the list", true, true, Own::Visible, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each row keeps the actions of one case out of the next.
        auto window = CreateUnownedForm<TForm>();
        int inheritedRuns = 0;
        int ownRuns = 0;
        int mainRuns = 0;
        auto insertAction = [](TForm& form, const QString& name, int& runs) {
            auto* action = form.CreateAction(name, name);
            action->SetShortCut(QKeySequence(Qt::Key_Insert));
            action->SetOnExecute([&runs](TAction&) { ++runs; });
            return action;
        };
        // The main form outlives the pass, so its action is deleted at the end of each one. Left
        // in place, it would answer Ins in later rows and its handler would write to a mainRuns
        // that no longer exists. Being declared after the counter, the pointer is destroyed before
        // it.
        std::unique_ptr<TAction> mainAction(insertAction(*mainForm, QStringLiteral("acMainInsert"), mainRuns));
        // Created before the own action and therefore first in the window's list, which decides
        // the last row, where both could run.
        TAction* inherited = insertAction(*window, QStringLiteral("acInsert"), inheritedRuns);
        inherited->SetVisible(c.inheritedVisible);
        inherited->SetOnUpdate([&c](TAction& action) { action.SetEnabled(c.inheritedEnabled); });
        if (c.own != Own::None) {
            TAction* own = insertAction(*window, QStringLiteral("acDeposito"), ownRuns);
            own->SetVisible(c.own != Own::Hidden);
            // In this row the inherited action's own handler enables it, and this one disables it
            // again. The expected 0, 1, 0 needs this handler to have run before an action is
            // picked for the key.
            if (c.own == Own::DisablingTheInherited)
                own->SetOnUpdate([inherited](TAction&) { inherited->SetEnabled(false); });
        }
        window->show();
        QApplication::setActiveWindow(window.get());

        QTest::keyClick(window.get(), Qt::Key_Insert);
        EXPECT_EQ(inheritedRuns, c.inheritedRuns);
        EXPECT_EQ(ownRuns, c.ownRuns);
        EXPECT_EQ(mainRuns, c.mainRuns);
    }
}

TEST_F(ShortcutDispatcherTest, ModelessWindowOfItsOwnComesBeforeTheMdiChild)
{
    refreshAction(mainForm.get(), mainCount);
    refreshAction(first, firstCount);
    // The child is focused before the tool window opens, so the MDI area has a candidate for F5
    // that the tool window must beat.
    focusChild(first);
    auto tool = CreateUnownedForm<TForm>();
    int toolCount = 0;
    refreshAction(tool.get(), toolCount);
    tool->show();
    QApplication::setActiveWindow(tool.get());

    pressF5();
    EXPECT_EQ(toolCount, 1);
    // Neither counter can go below 0, so a sum of 0 means that neither form ran its action.
    EXPECT_EQ(firstCount + mainCount, 0);
}

TEST_F(ShortcutDispatcherTest, ModalFormKeepsTheKeys)
{
    refreshAction(mainForm.get(), mainCount);
    refreshAction(first, firstCount);
    auto dialog = CreateUnownedForm<TForm>();
    int dialogCount = 0;
    auto* acOk = dialog->CreateAction(QStringLiteral("acOk"), QStringLiteral("Aceptar"));
    acOk->SetShortCut(QKeySequence(Qt::Key_F10));
    // Ends the modal run; the callback below therefore presses F5 first, while the dialog is still
    // open. The dialog has no action for F5, and the forms behind it must not get it either.
    acOk->SetOnExecute([&](TAction&) {
        ++dialogCount;
        dialog->SetModalResult(mrOk);
    });

    focusChild(first);
    int result = mrNone;
    // ShowModal blocks until a modal result is set, so the keys have to be pressed from the
    // callback, on the window that the second argument recognises.
    DriveModal([&] { result = dialog->ShowModal(); }, [&](QWidget* w) { return w == dialog.get(); },
               [&](QWidget* w) {
                   QTest::keyClick(w, Qt::Key_F5);
                   QTest::keyClick(w, Qt::Key_F10);
               });

    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(dialogCount, 1);
    EXPECT_EQ(firstCount + mainCount, 0);
}

// A modal form's letter presses its button at once, so what the clerk types
// next reaches the page the button showed.
TEST_F(ShortcutDispatcherTest, AModalFormsLetterPressesItsButtonAtOnce)
{
    auto dialog = CreateUnownedForm<TForm>();
    auto* layout = new QVBoxLayout(dialog.get());
    auto* welcome = new QLineEdit(dialog.get());
    auto* field = new QLineEdit(dialog.get());
    // Hidden at first, so it can take the focus only after the button's handler has shown it.
    field->hide();
    auto* next = new QPushButton(QStringLiteral("&Siguiente >"), dialog.get());
    // The casts give the braced list a single element type; without them the loop would not
    // compile.
    for (QWidget* control : {static_cast<QWidget*>(welcome), static_cast<QWidget*>(field), static_cast<QWidget*>(next)})
        layout->addWidget(control);
    QObject::connect(next, &QPushButton::clicked, [&] {
        welcome->hide();
        field->show();
        field->setFocus();
    });

    DriveModal([&] { dialog->ShowModal(); }, [&](QWidget* w) { return w == dialog.get(); },
               [&](QWidget*) {
                   welcome->setFocus();
                   // The focus widget is read again for the typing on the next statement. Were the
                   // button pressed only later, the focus would still be in welcome and "12" would
                   // be typed there.
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
                   QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
                   EXPECT_EQ(field->text(), QStringLiteral("12"));
                   EXPECT_EQ(welcome->text(), QString());
                   // Without a modal result ShowModal would not return and the test would hang.
                   dialog->SetModalResult(mrCancel);
               });
}

TEST_F(ShortcutDispatcherTest, FailureOfAnActionRunByItsKeyIsShown)
{
    auto* action = refreshAction(first, firstCount);
    // Replaces the counting handler with one that throws. The exception has to be caught on the
    // way from the key to the action, since Qt's event loop is not meant to carry it.
    action->SetOnExecute([](TAction&) { throw Exception(QStringLiteral("No hay conexión con el servidor")); });

    focusChild(first);
    pressF5();
    // An assert, because the next statement reads the first entry of the list.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "No hay conexión con el servidor");
}

TEST_F(ShortcutDispatcherTest, AnOpenDropDownKeepsItsKeys)
{
    auto dialog = CreateUnownedForm<TForm>();
    int cancelCount = 0;
    auto* acCancel = dialog->CreateAction(QStringLiteral("acCancel"), QStringLiteral("Cancelar"));
    acCancel->SetShortCut(QKeySequence(Qt::Key_Escape));
    acCancel->SetOnExecute([&](TAction&) {
        ++cancelCount;
        dialog->SetModalResult(mrCancel);
    });
    auto* combo = new QComboBox(dialog.get());
    combo->addItems({QStringLiteral("Contado"), QStringLiteral("Cuenta corriente")});

    int result = mrNone;
    DriveModal([&] { result = dialog->ShowModal(); }, [&](QWidget* w) { return w == dialog.get(); },
               [&](QWidget*) {
                   combo->showPopup();
                   QWidget* popup = QApplication::activePopupWidget();
                   ASSERT_NE(popup, nullptr);
                   // Esc closes the list, not the dialog; the key comes
                   // through the list's window, as the clerk's keyboard sends it.
                   QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
                   EXPECT_EQ(cancelCount, 0);
                   EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                   // The first Esc was spent on the list: the dialog is still running and its
                   // action has not been triggered.
                   EXPECT_TRUE(dialog->IsShowingModal());
                   // With no list open the same key now reaches acCancel, which ends the dialog
                   // and takes cancelCount from 0 to 1.
                   QTest::keyClick(dialog.get(), Qt::Key_Escape);
               });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(cancelCount, 1);
}

// A button edit with the focus picks with F4 even where its window has an F4
// action; from any other control the action runs.
TEST_F(ShortcutDispatcherTest, AButtonEditWithTheFocusKeepsF4)
{
    int actionCount = 0;
    auto* focusValues = first->CreateAction(QStringLiteral("acValFocus"), QStringLiteral("Valores"));
    focusValues->SetShortCut(QKeySequence(Qt::Key_F4));
    focusValues->SetOnExecute([&](TAction&) { ++actionCount; });
    auto* number = first->CreateComponent<TButtonEdit>(QStringLiteral("edCbteNroText"), first);
    first->layout()->addWidget(number);
    // The child window is already on screen, so a control added now is shown explicitly; a hidden
    // one could not take the focus.
    number->show();
    int picks = 0;
    number->OnButtonClick = [&](TButtonEdit&, int) { ++picks; };

    focusChild(first);
    number->setFocus();
    QTest::keyClick(number, Qt::Key_F4);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(actionCount, 0);

    // Same focus and same key, but the edit has no button to press any more, so it gives F4 up:
    // picks stays 1 and actionCount goes from 0 to 1.
    number->SetButtonsVisible(false);
    QTest::keyClick(number, Qt::Key_F4);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(actionCount, 1) << "no button to press: the window's F4";

    focusChild(first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_EQ(actionCount, 2);
}

// A clerk who tabbed onto a button presses it with Enter as with Space; a
// check box stays an editor.
TEST_F(ShortcutDispatcherTest, EnterPressesTheFocusedToolButton)
{
    int runs = 0;
    auto* action = first->CreateAction(QStringLiteral("acBuscar"), QStringLiteral("Buscar"));
    action->SetOnExecute([&runs](TAction&) { ++runs; });
    auto* button = new QToolButton(first);
    // The button triggers its default action when clicked, so runs counts presses whichever key
    // caused them.
    button->setDefaultAction(action);
    auto* check = new QCheckBox(first);
    first->layout()->addWidget(button);
    first->layout()->addWidget(check);
    button->show();
    check->show();
    focusChild(first);
    button->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), button);

    QTest::keyClick(button, Qt::Key_Return);
    // Qt marks the Enter key of the number pad with KeypadModifier, which must not count as a
    // modifier held by the user. Ctrl does count, so runs stays 3 after Ctrl+Return.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(runs, 3);
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(runs, 3);

    check->setFocus();
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_FALSE(check->isChecked());
}

// Ctrl+F4 closes the child that has the focus, browser or not, and only it,
// whatever the platform's own key bindings for closing are.
TEST_F(ShortcutDispatcherTest, CtrlF4ClosesTheActiveMdiChild)
{
    // A child form sits inside a QMdiSubWindow, and closing is judged by whether that frame is
    // still visible.
    QPointer<QMdiSubWindow> firstFrame = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    QPointer<QMdiSubWindow> secondFrame = qobject_cast<QMdiSubWindow*>(second->parentWidget());
    // The event goes straight to Dispatch and not through the application, so no platform key
    // binding can do the closing. The result tells whether the key was used.
    TShortcutDispatcher dispatcher;
    const QKeyEvent ctrlF4(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier);

    focusChild(second);
    EXPECT_TRUE(dispatcher.Dispatch(ctrlF4));
    EXPECT_FALSE(secondFrame->isVisible());
    EXPECT_TRUE(firstFrame->isVisible());

    focusChild(first);
    EXPECT_TRUE(dispatcher.Dispatch(ctrlF4));
    EXPECT_FALSE(firstFrame->isVisible());
    // With no child left the key is nobody's.
    EXPECT_FALSE(dispatcher.Dispatch(ctrlF4));
}

// Ctrl+F6 walks the open windows, wrapping, and Ctrl+Shift+F6 walks back,
// from whatever has the focus in the active one.
TEST_F(ShortcutDispatcherTest, CtrlF6AndCtrlShiftF6GoToTheNextAndPreviousMdiChild)
{
    // With only two children the next and the previous one would be the same window; a third tells
    // the two directions apart.
    TForm* third = addChild(QStringLiteral("wndProveedores"));
    focusChild(first);
    // Presses F6 where the focus is and returns the child that is active afterwards, so each check
    // starts from the result of the one before.
    const auto press = [this](Qt::KeyboardModifiers modifiers) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : mainForm.get();
        QTest::keyClick(target, Qt::Key_F6, modifiers);
        return mainForm->ActiveMDIChild();
    };
    // Forward runs first, second, third and wraps to first; from there one step back wraps to
    // third, and another gives second.
    EXPECT_EQ(press(Qt::ControlModifier), second);
    EXPECT_EQ(press(Qt::ControlModifier), third);
    EXPECT_EQ(press(Qt::ControlModifier), first);
    EXPECT_EQ(press(Qt::ControlModifier | Qt::ShiftModifier), third);
    EXPECT_EQ(press(Qt::ControlModifier | Qt::ShiftModifier), second);
}

namespace ShortcutDispatcherMnemonics {

// The active child's letters against the main menu bar's "&Ventas" and
// "&Informes": a link, a label naming an edit, a tab and a check box.
class WindowMnemonicsTest : public ShortcutDispatcherTest
{
protected:
    void SetUp() override
    {
        ShortcutDispatcherTest::SetUp();
        ventas = menuBar->addMenu(QStringLiteral("&Ventas"));
        ventas->addAction(QStringLiteral("&Factura"));
        informes = menuBar->addMenu(QStringLiteral("&Informes"));
        informes->addAction(QStringLiteral("&Reportes"));

        // The cast is unchecked: it relies on the fixture giving its children a QVBoxLayout.
        auto* layout = static_cast<QVBoxLayout*>(first->layout());
        // The caption starts with a blank, and its letter must still be found behind it.
        acVistaPrevia = first->CreateAction(QStringLiteral("acVistaPrevia"), QStringLiteral(" &Vista Previa"));
        acVistaPrevia->SetOnExecute([this](TAction&) { ++previews; });
        auto* bar = new TNavBar(first);
        bar->AddGroup(QStringLiteral("Listados"))->AddLink(acVistaPrevia);
        layout->addWidget(bar);
        edDesde = new QLineEdit(first);
        auto* lbDesde = new QLabel(QStringLiteral("&Desde :"), first);
        // A label cannot take the focus itself; Alt+D goes to the edit named as its buddy.
        lbDesde->setBuddy(edDesde);
        layout->addWidget(lbDesde);
        layout->addWidget(edDesde);
        chkAnulados = new QCheckBox(QStringLiteral("&Incluir anulados"), first);
        layout->addWidget(chkAnulados);
        pages = new TPageControl(first);
        new TTabSheet(pages, QStringLiteral("&1. Datos"));
        // The second page is not the current one at the start, so Alt+2 has to switch pages before
        // edNota can have the focus.
        auto* otros = new TTabSheet(pages, QStringLiteral("&2. Otros"));
        edNota = new QLineEdit(otros);
        (new QVBoxLayout(otros))->addWidget(edNota);
        layout->addWidget(pages);
        // Added to a window already shown: a layout shows them only later.
        for (QWidget* control : {static_cast<QWidget*>(bar), static_cast<QWidget*>(lbDesde),
                                 static_cast<QWidget*>(edDesde), static_cast<QWidget*>(chkAnulados),
                                 static_cast<QWidget*>(pages)})
            control->show();
        // Comes last, so every test starts with this child active and all its controls in place.
        focusChild(first);
    }

    // A test may end with a menu open, as ALetterTheWindowLacksOrCannotUseOpensTheMenu does. It is
    // closed before the base class takes the windows down.
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        ShortcutDispatcherTest::TearDown();
    }

    // Needs a focused widget: unlike pressF5, it has no other window to fall back on.
    void pressAlt(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier); }

    QMenu* ventas = nullptr;
    QMenu* informes = nullptr;
    TAction* acVistaPrevia = nullptr;
    // Runs of acVistaPrevia, whether its link was reached by letter or otherwise.
    int previews = 0;
    QLineEdit* edDesde = nullptr;
    QCheckBox* chkAnulados = nullptr;
    TPageControl* pages = nullptr;
    QLineEdit* edNota = nullptr;
};

TEST_F(WindowMnemonicsTest, TheActiveWindowsLettersComeBeforeTheMenuBar)
{
    QWidget* search = QApplication::focusWidget();
    pressAlt(Qt::Key_V);
    // One run and no open popup together show that the link took V and that "&Ventas" did not
    // react as well.
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // A pressed link leaves the focus where it was.
    EXPECT_EQ(QApplication::focusWidget(), search);

    pressAlt(Qt::Key_D);
    EXPECT_EQ(QApplication::focusWidget(), edDesde);
    pressAlt(Qt::Key_2);
    EXPECT_EQ(pages->currentIndex(), 1);
    // The clerk goes on in the page the tab shows.
    EXPECT_EQ(QApplication::focusWidget(), edNota);
    pressAlt(Qt::Key_I);
    EXPECT_TRUE(chkAnulados->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), chkAnulados);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "\"&Informes\" waits for a window without the letter";
}

TEST_F(WindowMnemonicsTest, ALetterTheWindowLacksOrCannotUseOpensTheMenu)
{
    // The other child has no letters of its own.
    focusChild(second);
    pressAlt(Qt::Key_V);
    EXPECT_EQ(QApplication::activePopupWidget(), ventas);
    // Closed here so that the last check of the test sees a menu opened by the second Alt+V, not
    // one left over from the first.
    QApplication::activePopupWidget()->close();

    focusChild(first);
    // A link whose action is hidden gives its letter up, so V falls through to the menu bar
    // although the same child window is active.
    acVistaPrevia->SetVisible(false);
    pressAlt(Qt::Key_V);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(QApplication::activePopupWidget(), ventas);
}

// A letter that nothing answers is a missed command: the editor types nothing.
TEST_F(WindowMnemonicsTest, ALetterNothingAnswersIsNotTyped)
{
    edDesde->setFocus();
    edDesde->setText(QStringLiteral("01/03"));
    // F is a letter of "&Factura", but that entry sits inside a closed menu and does not answer. G
    // and 7 are used nowhere. All three must be swallowed without changing the text.
    for (const Qt::Key letter : {Qt::Key_G, Qt::Key_F, Qt::Key_7})
        pressAlt(letter);
    EXPECT_EQ(edDesde->text(), QStringLiteral("01/03"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Without Alt the letter is ordinary typing, which shows that the edit still accepted text all
    // along.
    QTest::keyClick(edDesde, Qt::Key_G);
    EXPECT_EQ(edDesde->text(), QStringLiteral("01/03g"));
}

} // namespace ShortcutDispatcherMnemonics
