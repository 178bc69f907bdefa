/*
 * Checks which caption, icon type and buttons the helpers ask for, what they return and when they
 * abort. Most of it runs against a recorder that takes the place of the real boxes and gives
 * prepared answers, so nothing waits for a user. The last test puts the Qt boxes back to see which
 * button Enter presses.
 */
#include "vcl/MessageDialogs.h"
#include "WidgetTestSupport.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace MessageDialogsTest {

// One helper with what the recorder should receive from it; caption is UTF-8 and is decoded before
// it is compared.
struct BoxCase
{
    const char* name;
    std::function<int(const QString&)> show;
    const char* caption;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
};

} // namespace MessageDialogsTest

TEST(MessageDialogs, EachBoxHasItsCaptionIconAndButtons)
{
    using MessageDialogsTest::BoxCase;
    // The Msg helpers also take an abort flag, and a default argument is lost when a function is
    // stored in std::function, so lambdas wrap them; the Ask helpers fit as they are.
    const BoxCase cases[] = {
        {"MsgInfo", [](const QString& t) { return MsgInfo(t); }, "Información", TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK},
        {"MsgWarning", [](const QString& t) { return MsgWarning(t); }, "Advertencia", TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK},
        {"MsgError", [](const QString& t) { return MsgError(t); }, "Error", TMsgDlgType::mtError, TMsgDlgButtons::mbOK},
        {"AskWarning", AskWarning, "Advertencia", TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo},
        {"AskWarningDefaultNo", AskWarningDefaultNo, "Advertencia", TMsgDlgType::mtWarning,
         TMsgDlgButtons::mbYesNoDefaultNo},
        {"AskConfirm", AskConfirm, "Confirmar", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo},
    };
    for (const BoxCase& box : cases) {
        SCOPED_TRACE(box.name);
        RecordingMessageBoxes boxes;
        // mrNo is not what an OK box would normally give, so getting it back shows that the answer
        // is passed through unchanged.
        boxes.answers = {mrNo};
        EXPECT_EQ(box.show(QStringLiteral("texto")), mrNo);
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, "texto");
        EXPECT_EQ(boxes.boxes[0].caption, QString::fromUtf8(box.caption));
        EXPECT_EQ(boxes.boxes[0].type, box.type);
        EXPECT_EQ(boxes.boxes[0].buttons, box.buttons);
    }
}

TEST(MessageDialogs, AbortAfterEndsTheOperationOnceTheBoxWasRead)
{
    RecordingMessageBoxes boxes;
    EXPECT_THROW(MsgWarning(QStringLiteral("El cliente está dado de baja"), true), EAbort);
    // The box was recorded although the call threw, so it is shown before the abort.
    EXPECT_EQ(boxes.boxes.size(), 1);
    EXPECT_NO_THROW(MsgWarning(QStringLiteral("otro"), false));
}

// Enter on the Qt box answers its default: Yes for a question, No for one
// that must not be confirmed by habit.
TEST(MessageDialogs, EnterAnswersTheQuestionsDefault)
{
    // Null selects the Qt boxes for this test; the previous object is kept and must be set again
    // at the end for later tests.
    IMessageBoxes* kept = SetMessageBoxes(nullptr);
    const struct
    {
        const char* name;
        std::function<int(const QString&)> ask;
        int answer;
    } cases[] = {{"AskWarning", AskWarning, mrYes}, {"AskWarningDefaultNo", AskWarningDefaultNo, mrNo}};
    for (const auto& question : cases) {
        SCOPED_TRACE(question.name);
        QTimer pressEnter;
        QObject::connect(&pressEnter, &QTimer::timeout, [&pressEnter] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                pressEnter.stop();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        // Started before the blocking call, the timer fires inside the box's own event loop and
        // keeps trying until the box is the active modal widget. It stops before the key press, so
        // Enter is sent once.
        pressEnter.start(0);
        EXPECT_EQ(question.ask(QStringLiteral("¿Continúa?")), question.answer);
    }
    SetMessageBoxes(kept);
}
