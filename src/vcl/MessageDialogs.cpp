/*
 * Fixes the caption, type and buttons of the program's message boxes, then calls Show on whatever
 * MessageBoxes() returns at that moment, so boxes put in by SetMessageBoxes serve these calls too.
 * The Msg functions share a helper that shows a lone OK button and can abort afterwards; the Ask
 * functions return Show's answer directly.
 */
#include "vcl/MessageDialogs.h"

#include "common/Exceptions.h"
#include "vcl/MessageBoxes.h"

namespace MessageDialogsUnit {

int showAndMaybeAbort(const QString& text, const QString& caption, TMsgDlgType type, bool abortAfter)
{
    const int result = MessageBoxes().Show(text, caption, type, TMsgDlgButtons::mbOK);
    // Comes after Show has returned, so the clerk has read the reason before the operation ends.
    if (abortAfter)
        Abort();
    return result;
}

} // namespace MessageDialogsUnit

int MsgInfo(const QString& text, bool abortAfter)
{
    return MessageDialogsUnit::showAndMaybeAbort(text, QStringLiteral("Información"),
                                                 TMsgDlgType::mtInformation, abortAfter);
}

int MsgWarning(const QString& text, bool abortAfter)
{
    return MessageDialogsUnit::showAndMaybeAbort(text, QStringLiteral("Advertencia"),
                                                 TMsgDlgType::mtWarning, abortAfter);
}

int MsgError(const QString& text, bool abortAfter)
{
    return MessageDialogsUnit::showAndMaybeAbort(text, QStringLiteral("Error"), TMsgDlgType::mtError,
                                                 abortAfter);
}

int AskWarning(const QString& text)
{
    // With the Qt boxes Enter answers Yes and Escape answers No. Compare the result with mrYes:
    // mrNo is 7, so it too counts as true.
    return MessageBoxes().Show(text, QStringLiteral("Advertencia"), TMsgDlgType::mtWarning,
                               TMsgDlgButtons::mbYesNo);
}

int AskWarningDefaultNo(const QString& text)
{
    return MessageBoxes().Show(text, QStringLiteral("Advertencia"), TMsgDlgType::mtWarning,
                               TMsgDlgButtons::mbYesNoDefaultNo);
}

int AskConfirm(const QString& text)
{
    return MessageBoxes().Show(text, QStringLiteral("Confirmar"), TMsgDlgType::mtConfirmation,
                               TMsgDlgButtons::mbYesNo);
}
