/*
 * Opens the modal error box through DriveModal and inspects it while it is on screen. The first
 * function starts the box, the second recognises it by its type, and the third reads its state and
 * presses Esc. ShowMessage returns after the box closes, so values checked later are copied into
 * locals beforehand.
 */
#include "qntrcli/core/uExceptMsg.h"

#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

namespace ExceptMsgTest {

TEST(ExceptMsg, ShowsTheWholeTextWhileOpenInAFixedBoxAndEscCloses)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Quentar"));
    const QString message = QStringLiteral("Se han producido 2 errores. \r1- Falta el nombre\r2- Falta el código");
    TdlgExceptMsg* shown = nullptr;
    QString textWhileOpen;
    DriveModal([&] { TdlgExceptMsg::ShowMessage(message); },
               [&](QWidget* widget) { return qobject_cast<TdlgExceptMsg*>(widget) != nullptr; },
               [&](QWidget* widget) {
                   shown = static_cast<TdlgExceptMsg*>(widget);
                   // The text is copied while the box is open, since the widget may not outlive
                   // ShowMessage.
                   textWhileOpen = shown->meMsj()->toPlainText();
                   EXPECT_EQ(shown->Caption(), QStringLiteral("Quentar"));
                   EXPECT_TRUE(shown->meMsj()->isReadOnly());
                   // A box like the message boxes: it keeps its size.
                   EXPECT_EQ(widget->minimumSize(), widget->maximumSize());
                   EXPECT_FALSE(widget->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
                   QTest::keyClick(widget, Qt::Key_Escape);
               });
    // The message separates its lines with \r, while toPlainText() gives \n between paragraphs, so
    // the expected text is converted before comparing.
    EXPECT_EQ(textWhileOpen, QString(message).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

TEST(ExceptMsg, WrapsALongRefusalToTheBoxWidth)
{
    const QString message = QStringLiteral("El usuario no pertenece al grupo de anulaciones: no puede anular, "
                                           "rechazar ni revertir comprobantes.")
                                .repeated(3);
    // Both starting values are ones the final checks reject, so the test cannot pass if the box
    // was never inspected.
    int scrollRange = -1;
    bool barShown = true;
    DriveModal([&] { TdlgExceptMsg::ShowMessage(message); },
               [&](QWidget* widget) { return qobject_cast<TdlgExceptMsg*>(widget) != nullptr; },
               [&](QWidget* widget) {
                   const QScrollBar* bar = static_cast<TdlgExceptMsg*>(widget)->meMsj()->horizontalScrollBar();
                   scrollRange = bar->maximum();
                   barShown = bar->isVisible();
                   QTest::keyClick(widget, Qt::Key_Escape);
               });
    // A scroll range of 0 means that no line is wider than the view, so the text was wrapped and
    // not merely clipped.
    EXPECT_EQ(scrollRange, 0);
    EXPECT_FALSE(barShown);
}

} // namespace ExceptMsgTest
