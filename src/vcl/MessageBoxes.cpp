#include "vcl/MessageBoxes.h"

#include "vcl/ModalResult.h"

#include <QApplication>
#include <QMessageBox>
#include <QShowEvent>

#include <utility>

namespace MessageBoxesUnit {

IMessageBoxes* replacement = nullptr;

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A box keeps the size it opens with: the clerk has nothing to resize, and
// with min and max sizes equal the window manager offers no maximise either.
class FixedSizeMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        setFixedSize(size());
    }
};

// Messages put each error on a line of its own with a lone carriage return,
// which Qt's labels would run together.
QString shownLines(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace MessageBoxesUnit

IMessageBoxes& MessageBoxes()
{
    static TQtMessageBoxes qtBoxes;
    return MessageBoxesUnit::replacement ? *MessageBoxesUnit::replacement : qtBoxes;
}

IMessageBoxes* SetMessageBoxes(IMessageBoxes* boxes)
{
    return std::exchange(MessageBoxesUnit::replacement, boxes);
}

int TQtMessageBoxes::Show(const QString& text, const QString& caption, TMsgDlgType type,
                          TMsgDlgButtons buttons)
{
    MessageBoxesUnit::FixedSizeMessageBox box(MessageBoxesUnit::iconOf(type), caption,
                                              MessageBoxesUnit::shownLines(text), QMessageBox::NoButton,
                                              QApplication::activeWindow());
    const bool question = buttons != TMsgDlgButtons::mbOK;
    if (question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(buttons == TMsgDlgButtons::mbYesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Ok: return mrOk;
    default: return question ? mrNo : mrOk;
    }
}
