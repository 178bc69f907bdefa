#include "common/CliError.h"

#include <gtest/gtest.h>

#include <functional>

namespace CliErrorTest {

QString messageOf(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (const ECliError& error) {
        return error.message();
    }
    ADD_FAILURE() << "no ECliError was raised";
    return QString();
}

TEST(CliError, CarriesTheMessageAsGivenAndIsAnException)
{
    EXPECT_EQ(messageOf([] { RaiseCliError(u"Debe seleccionar un comprobante imputado."_qs); }),
              u"Debe seleccionar un comprobante imputado."_qs);
    EXPECT_THROW(RaiseCliError(u"x"_qs), Exception);
    // The text is not a format: a stray percent sign stays as typed.
    EXPECT_EQ(messageOf([] { RaiseCliError(u"Descuento del 50% sobre [%s]"_qs); }), u"Descuento del 50% sobre [%s]"_qs);
}

TEST(CliError, FormatsItsArguments)
{
    EXPECT_EQ(messageOf([] { RaiseCliErrorFmt(u"Se han producido %d errores. %s"_qs, {3, u"\r1- a"_qs}); }),
              u"Se han producido 3 errores. \r1- a"_qs);
    // what() gives the same text in UTF-8, for code that only sees std::exception.
    try {
        RaiseCliErrorFmt(u"El cliente [%s] no existe"_qs, {u"Peña"_qs});
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "El cliente [Peña] no existe");
    }
}

TEST(CliError, AFormatThatDoesNotMatchItsArgumentsIsNotABusinessError)
{
    EXPECT_THROW(RaiseCliErrorFmt(u"%d de %d"_qs, {1}), EConvertError);
}

} // namespace CliErrorTest
