#include "vcl/MessageDialogs.h"
#include "WidgetTestSupport.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace MessageDialogsTest {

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
    const BoxCase cases[] = {
        {"MsgInfo", [](const QString& t) { return MsgInfo(t); }, "Información", TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK},
        {"MsgWarning", [](const QString& t) { return MsgWarning(t); }, "Advertencia", TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK},
        {"MsgError", [](const QString& t) { return MsgError(t); }, "Error", TMsgDlgType::mtError, TMsgDlgButtons::mbOK},
        {"AskWarning", AskWarning, "Advertencia", TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo},
        {"AskConfirm", AskConfirm, "Confirmar", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo},
    };
    for (const BoxCase& box : cases) {
        SCOPED_TRACE(box.name);
        RecordingMessageBoxes boxes;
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
    EXPECT_EQ(boxes.boxes.size(), 1);
    EXPECT_NO_THROW(MsgWarning(QStringLiteral("otro"), false));
}
