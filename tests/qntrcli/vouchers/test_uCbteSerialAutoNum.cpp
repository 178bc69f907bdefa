/*
 * Tests serial auto-numbering at two levels. The plain functions come first: CheckSerialAutoNum
 * reports a refusal by throwing, and SerialAutoNumber builds the serial of one row from a
 * TSerialAutoNum record and a row offset. The modal dialog is then driven on an article of the
 * test database, where a refused OK must leave it open so that a corrected first number can still
 * be accepted.
 */
#include "qntrcli/vouchers/uCbteSerialAutoNum.h"

#include "SmartSearchHostFixture.h"
#include "common/Exceptions.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QTest>

#include <gtest/gtest.h>

namespace CbteSerialAutoNumTests {

TEST(SerialAutoNum, TheChecksRefuseInTheirOrder)
{
    struct Case
    {
        const char* digits;
        const char* first;
        int rows;
        const char* message; // empty: accepted
    };
    // The last number is first + rows - 1: 9997 with 3 rows ends at 9999 and fits four digits,
    // while 9998 ends at 10000 and does not. 12345 is a valid integer, so only its length refuses
    // it; 2147483648 has exactly ten digits, so it passes the length check and reaches the range
    // check.
    const Case cases[] = {
        {"4", "7", 3, ""},
        {"4", "9997", 3, ""},
        {"", "7", 3, "Debe ingresar la cantidad de dígitos del número de serie (sin considerar prefijo ni sufijo)."},
        {"0", "7", 3, "Debe ingresar la cantidad de dígitos del número de serie (sin considerar prefijo ni sufijo)."},
        {"4", "12345", 1, "El largo del número inicial (Nº Desde) es mayor al número de dígitos definido."},
        {"4", "1a", 1, "El número inicial (Nº Desde) debe estar comprendido entre 0 y 2147483647."},
        {"10", "2147483648", 1, "El número inicial (Nº Desde) debe estar comprendido entre 0 y 2147483647."},
        {"4", "9998", 3, "El largo del número final (10000) es mayor al número de dígitos definido."},
    };
    for (const Case& c : cases) {
        QString message;
        try {
            CheckSerialAutoNum(QString::fromLatin1(c.digits), QString::fromLatin1(c.first), c.rows);
        } catch (const Exception& error) {
            message = error.message();
        }
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.digits << ' ' << c.first;
    }
}

TEST(SerialAutoNum, NumbersArePaddedBetweenPrefixAndSuffix)
{
    const TSerialAutoNum rec{u"A "_qs, QString(), 4, u"7"_qs};
    EXPECT_EQ(SerialAutoNumber(rec, 0), u"A 0007"_qs);
    EXPECT_EQ(SerialAutoNumber(rec, 2), u"A 0009"_qs);
    // Counting falls back to 1, so offset 1 gives 2, padded to three digits as 002.
    const TSerialAutoNum notANumber{u"X"_qs, u"-Z"_qs, 3, u"abc"_qs};
    EXPECT_EQ(SerialAutoNumber(notANumber, 1), u"X002-Z"_qs) << "from 1 when not a number";
}

class SerialAutoNumDialog : public SmartSearchHostFixture
{
};

TEST_F(SerialAutoNumDialog, ProposesTheArticlesPrefixAndStaysOpenOnARefusal)
{
    // The stored prefix 'A*' is expected in the dialog as "A " with a space in place of the
    // asterisk.
    exec(u"UPDATE MERCADERIA SET SERIAL_PREFIX = 'A*', SERIAL_LONG = 4 WHERE ART_ID = ?"_qs, {Celular});
    QString refusal;
    Variant result;
    int modal = -1;
    DriveModal([&] { modal = ExecuteWithResult<TdlgCbteSerialAutoNum>({Celular, 3}, result); },
               [](QWidget* window) { return qobject_cast<TdlgCbteSerialAutoNum*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& dialog = *qobject_cast<TdlgCbteSerialAutoNum*>(window);
                   EXPECT_EQ(dialog.windowTitle(), u"Autonumeración"_qs);
                   EXPECT_EQ(dialog.edPrefijo->text(), u"A "_qs);
                   EXPECT_EQ(dialog.edDigitos->text(), u"4"_qs);
                   dialog.acOk()->Update();
                   EXPECT_FALSE(dialog.acOk()->isEnabled()) << "no first number yet";
                   dialog.edDesde->setText(u"9998"_qs);
                   dialog.acOk()->Update();
                   // The exception is caught inside the callback so the same dialog can go on to a
                   // second attempt.
                   try {
                       dialog.acOk()->Execute();
                   } catch (const Exception& error) {
                       refusal = error.message();
                   }
                   EXPECT_TRUE(dialog.isVisible());
                   dialog.edDesde->setText(u"7"_qs);
                   dialog.acOk()->Execute();
               });
    EXPECT_EQ(modal, mrOk);
    EXPECT_EQ(refusal, u"El largo del número final (10000) es mayor al número de dígitos definido."_qs);
    // The order is prefix, suffix, digits, first number; the digits come back as an integer and
    // the first number as text.
    EXPECT_EQ(result, Variant::arrayOf({u"A "_qs, QString(), 4, u"7"_qs}));
}

} // namespace CbteSerialAutoNumTests
