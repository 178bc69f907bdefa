/*
 * Tests the application object against a main form with two MDI children: the idle step that
 * refreshes actions, the handling of exceptions that escape an event handler, caption help,
 * translations, tall menus and the return of focus after modal windows. The forms come from the
 * fixture, and focusChild decides which child counts as active before a step is measured. Message
 * boxes are recorded in a shared member, except where a test opens a real one and answers it by
 * key.
 */
#include "MdiFixture.h"
#include "WidgetTestSupport.h"

#include "common/Exceptions.h"
#include "vcl/MessageBoxes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWhatsThis>
#include <QTimer>

class ApplicationTest : public MdiFixture
{
protected:
    // Collects the boxes raised during a test, so a failure can be checked by count, caption and
    // text.
    RecordingMessageBoxes boxes;
};

namespace ApplicationTests {

// Throws from its event handler, as a slot of the program may.
class ThrowingObject : public QObject
{
public:
    bool abort = false;

protected:
    bool event(QEvent* event) override
    {
        // Other event types go to QObject, so the object behaves normally until the test sends its
        // User event.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // Abort() must not return here: if it did, the database error below would be thrown too
        // and a second box would be counted.
        if (abort)
            Abort();
        throw EDatabaseError(QStringLiteral("El registro fue modificado por otro usuario"));
    }
};

} // namespace ApplicationTests

TEST_F(ApplicationTest, IdleStepUpdatesTheActiveChildAndTheMainFormOnly)
{
    int mainUpdates = 0, firstUpdates = 0, secondUpdates = 0;
    // Builds an update handler that holds its counter by reference, so each action adds to its own
    // count.
    auto counting = [](int& counter) { return [&counter](TAction&) { ++counter; }; };
    mainForm->CreateAction(QStringLiteral("acSalir"), QStringLiteral("Salir"))->SetOnUpdate(counting(mainUpdates));
    first->CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar"))->SetOnUpdate(counting(firstUpdates));
    second->CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar"))->SetOnUpdate(counting(secondUpdates));

    focusChild(first);
    // Focusing the child may already have run update handlers, so the counts start again from zero
    // right before the one step being measured.
    mainUpdates = firstUpdates = secondUpdates = 0;
    TApplication::Instance()->IdleStep();

    EXPECT_EQ(mainUpdates, 1);
    EXPECT_EQ(firstUpdates, 1);
    EXPECT_EQ(secondUpdates, 0);
}

TEST_F(ApplicationTest, UpdateHandlersRunWhenTheEventLoopGoesIdle)
{
    int updates = 0;
    first->CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar"))->SetOnUpdate([&](TAction&) { ++updates; });
    focusChild(first);
    // A loop that really blocks, as the program's does; processEvents never waits.
    QEventLoop loop;
    // The quit timer leaves the loop 300 ms to run out of events. How many idle rounds fit in that
    // time is not fixed, hence the check for more than zero and not for a number.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GT(updates, 0);
}

TEST_F(ApplicationTest, ActionWithoutExecuteHandlerShowsDisabledAfterUpdate)
{
    auto* action = first->CreateAction(QStringLiteral("acNuevo"), QStringLiteral("Nuevo"));
    bool allowed = false;
    // The flag is read by reference on each update, so changing it shows in the action after the
    // next IdleStep and not before.
    action->SetOnUpdate([&](TAction& sender) { sender.SetEnabled(allowed); });
    action->SetOnExecute([](TAction&) {});
    focusChild(first);

    TApplication::Instance()->IdleStep();
    EXPECT_FALSE(action->isEnabled());
    allowed = true;
    TApplication::Instance()->IdleStep();
    EXPECT_TRUE(action->isEnabled());
    // Dropping the handler disables the action at once: no IdleStep follows, and allowed is still
    // true.
    action->SetOnExecute(nullptr);
    EXPECT_FALSE(action->isEnabled());
}

TEST_F(ApplicationTest, FailureEscapingAnEventHandlerIsShownAndTheAbortIsNot)
{
    ApplicationTests::ThrowingObject receiver;
    QEvent event(QEvent::User);
    // sendEvent delivers synchronously, so the exception has been dealt with and the box recorded
    // by the time it returns.
    QCoreApplication::sendEvent(&receiver, &event);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_EQ(boxes.boxes[0].text, "El registro fue modificado por otro usuario");

    receiver.abort = true;
    QCoreApplication::sendEvent(&receiver, &event);
    // The count is still the 1 left by the first event, so the abort added no box.
    EXPECT_EQ(boxes.boxes.size(), 1);
}

namespace ApplicationTests {

class TdlgWithHelp : public TForm
{
public:
    using TForm::TForm;
    int helpRequests = 0;
    // Returning true reports the request as handled, which keeps Qt's own help mode from starting.
    bool ContextHelpRequested() override
    {
        ++helpRequests;
        return true;
    }
};

} // namespace ApplicationTests

TEST_F(ApplicationTest, CaptionHelpButtonGoesToTheActiveForm)
{
    auto dialog = CreateUnownedForm<ApplicationTests::TdlgWithHelp>();
    dialog->show();
    // The help event below goes to the application object and names no form, so the dialog must be
    // the active window to receive the request.
    QApplication::setActiveWindow(dialog.get());
    QEvent help(QEvent::EnterWhatsThisMode);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &help);
    EXPECT_EQ(dialog->helpRequests, 1);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
}

TEST_F(ApplicationTest, SpanishCatalogueIsLoaded)
{
    EXPECT_TRUE(TApplication::Instance()->SpanishTranslationsLoaded());
}

TEST_F(ApplicationTest, AMenuTallerThanTheScreenScrollsInOneColumn)
{
    QMenu menu;
    // 200 entries are meant to exceed the height of the screen, which is the case where a menu
    // could wrap into further columns.
    for (int entry = 0; entry < 200; ++entry)
        menu.addAction(QStringLiteral("Entrada %1").arg(entry));
    menu.popup(QPoint(0, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_LE(menu.height(), menu.screen()->availableGeometry().height());
    const QList<QAction*> entries = menu.actions();
    // Equal left edges for the first and last entry show a single column; in a wrapped menu the
    // last entry would lie further to the side.
    EXPECT_EQ(menu.actionGeometry(entries.first()).left(), menu.actionGeometry(entries.last()).left());
    menu.close();
}

// Nothing but the program gives the keyboard back when a modal window closes
// (no window manager does on a bare display): the window it was opened over
// is active again, with the focus where the clerk left it, after a message
// box over a dialog, the dialog, and a message box over the main window.
TEST_F(ApplicationTest, TheWindowAModalWasOpenedOverGetsTheKeyboardBack)
{
    focusChild(first);
    mainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainForm.get()));
    auto* edit = static_cast<QLineEdit*>(first->FindComponent(QStringLiteral("edBuscar")));
    // The edit must hold the focus before anything opens, or the later checks could not tell a
    // restored focus from one that was never there.
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // Opens a real message box and answers it with Return. DriveModal receives the call that
    // blocks, the test that recognises the window, and what to do once it is up.
    const auto answerABox = [] {
        DriveModal([] { TQtMessageBoxes().Show(u"Listo."_qs, u"Aviso"_qs, TMsgDlgType::mtInformation,
                                              TMsgDlgButtons::mbOK); },
                   [](QWidget* window) { return qobject_cast<QMessageBox*>(window) != nullptr; },
                   [](QWidget* window) { QTest::keyClick(window, Qt::Key_Return); });
    };
    TFormPtr<TForm> dialog = CreateUnownedForm<TForm>();
    // The box is opened from inside the dialog's own modal run, so two modal levels are stacked.
    // The dialog has to become active again after the inner one closes, and only then is it closed
    // itself.
    DriveModal([&] { dialog->ShowModal(); }, [&](QWidget* window) { return window == dialog.get(); },
               [&](QWidget*) {
                   answerABox();
                   EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
                   dialog->SetModalResult(mrCancel);
               });
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainForm.get()));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // The same box is now opened straight over the main window, with no dialog between them.
    answerABox();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainForm.get()));
    EXPECT_EQ(QApplication::focusWidget(), edit);
}
