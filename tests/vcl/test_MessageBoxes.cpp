/*
 * Opens real Qt message boxes through the dialog helpers and checks what the user sees and what
 * the caller gets back. Each call blocks until its box is closed, so DriveModal is given the call,
 * a test that recognises the box, and a step that reads the box and presses a button. Values to be
 * checked are copied into locals inside that step and compared once the call has returned.
 */
#include "vcl/MessageBoxes.h"
#include "vcl/MessageDialogs.h"
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace MessageBoxesTest {

QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    // The keyboard letter mark is dropped, so "&No" compares as "No" whether or not the style or
    // translation sets one.
    for (QAbstractButton* button : box->buttons())
        texts << button->text().remove(QLatin1Char('&'));
    // Button order differs between platforms, so the texts are sorted and the expected lists must
    // be sorted too.
    texts.sort();
    return texts;
}

bool isMessageBox(QWidget* widget)
{
    return qobject_cast<QMessageBox*>(widget) != nullptr;
}

} // namespace MessageBoxesTest

TEST(MessageBoxes, QuestionsSayYesAndNoInSpanish)
{
    int result = mrNone;
    QStringList texts;
    QString caption;
    DriveModal([&] { result = AskConfirm(QStringLiteral("¿Desea eliminar el registro?")); },
               MessageBoxesTest::isMessageBox, [&](QWidget* widget) {
                   auto* box = qobject_cast<QMessageBox*>(widget);
                   texts = MessageBoxesTest::buttonTexts(box);
                   caption = box->windowTitle();
                   box->button(QMessageBox::No)->click();
               });
    EXPECT_EQ(texts, (QStringList{"No", "Sí"}));
    EXPECT_EQ(caption, "Confirmar");
    EXPECT_EQ(result, mrNo);
}

TEST(MessageBoxes, BoxesKeepTheirSizeAndHaveNoMinimiseOrMaximise)
{
    QSize minimum, maximum;
    Qt::WindowFlags flags;
    DriveModal([&] { MsgWarning(QStringLiteral("El cliente no tiene domicilio.")); }, MessageBoxesTest::isMessageBox,
               [&](QWidget* widget) {
                   minimum = widget->minimumSize();
                   maximum = widget->maximumSize();
                   flags = widget->windowFlags();
                   qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Ok)->click();
               });
    // An equal minimum and maximum leave no room to resize, whatever size the text asked for.
    EXPECT_EQ(minimum, maximum);
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(MessageBoxes, InformationHasOneSpanishButton)
{
    int result = mrNone;
    QStringList texts;
    DriveModal([&] { result = MsgInfo(QStringLiteral("Proceso finalizado")); }, MessageBoxesTest::isMessageBox,
               [&](QWidget* widget) {
                   auto* box = qobject_cast<QMessageBox*>(widget);
                   texts = MessageBoxesTest::buttonTexts(box);
                   box->button(QMessageBox::Ok)->click();
               });
    EXPECT_EQ(texts, QStringList{"Aceptar"});
    EXPECT_EQ(result, mrOk);
}

TEST(MessageBoxes, EachCollectedErrorShowsOnALineOfItsOwn)
{
    QString shown;
    DriveModal([&] { MsgError(QStringLiteral("Se han producido 2 errores. \r1- primero\r2- segundo\r\nfin")); },
               MessageBoxesTest::isMessageBox, [&](QWidget* widget) {
                   auto* box = qobject_cast<QMessageBox*>(widget);
                   shown = box->text();
                   box->button(QMessageBox::Ok)->click();
               });
    // A lone \r becomes one line break, and so does the pair \r\n: the text ends in "segundo\nfin"
    // with no empty line between.
    EXPECT_EQ(shown, "Se han producido 2 errores. \n1- primero\n2- segundo\nfin");
}
