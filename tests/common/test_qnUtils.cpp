/*
 * Tests small helpers for S/N flags, Argentine tax numbers (CUIT), bank account keys (CBU),
 * weekends and interest rates. The CUIT functions build on one another: a document number is
 * checked and padded, given a prefix and a check digit, and the result has to pass the validity
 * test.
 */
#include "common/Exceptions.h"
#include "common/qnUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::StrEq;
using testing::ThrowsMessage;

namespace qnUtilsTest {

// Expected in several tests below, where the whole text must match.
const char* const InvalidDocument = "El valor ingresado no es un número de documento válido.";

TEST(Flags, OnlyAnExactSIsYes)
{
    for (const char* text : {"S", "s", "N", "", "SI", " S"}) {
        const bool expected = QByteArray(text) == "S";
        EXPECT_EQ(SNToBoolean(QString::fromUtf8(text)), expected) << text;
        EXPECT_EQ(IsFlagS(QString::fromUtf8(text)), expected) << text;
    }
    EXPECT_EQ(BoolToSN(true), QStringLiteral("S"));
    EXPECT_EQ(BoolToSN(false), QStringLiteral("N"));
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_EQ(BoolToInt(false), 0);
}

TEST(CUIT, FormatOnlyElevenCharacters)
{
    // Grouped as 2-8-1 by length alone; a text of another length comes back unchanged.
    EXPECT_EQ(FormatCUIT(QStringLiteral("20123456786")), QStringLiteral("20-12345678-6"));
    EXPECT_EQ(FormatCUIT(QStringLiteral("2012345678")), QStringLiteral("2012345678"));
    EXPECT_EQ(FormatCUIT(QString()), QString());
}

TEST(CUIT, FromDocumentNumber)
{
    struct Case
    {
        int kind;
        const char* doc;
        const char* cuit;
    };
    // Kinds 2, 3 and 1 start with 20, 27 and 30. When that prefix yields the check digit 10, which
    // is not a single digit, 23 is used for the first two and 33 for the third.
    const Case cases[] = {
        {2, "12345678", "20123456786"},
        {3, "12345678", "27123456780"},
        {1, "12345678", "30123456781"},
        {2, "1234567", "20012345675"}, // padded to eight digits
        {2, "123456", "20001234561"},
        // Prefix 20 would give the check digit 10: 23 with its own digit.
        {2, "12345676", "23123456769"},
        {3, "12345673", "23123456734"},
        {1, "12345679", "33123456799"},
    };
    for (const Case& c : cases) {
        const QString cuit = CUITFromDNI(c.kind, QString::fromUtf8(c.doc));
        EXPECT_EQ(cuit, QString::fromUtf8(c.cuit)) << c.kind << " " << c.doc;
        EXPECT_TRUE(IsValidCUIT(cuit)) << c.cuit;
    }
}

TEST(CUIT, CheckDigits)
{
    // The digits are weighted 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 and added: 148 here. 148 % 11 is 5, and
    // 11 - 5 gives 6.
    EXPECT_EQ(CUITCheckDigit(QStringLiteral("20"), QStringLiteral("12345678")), 6);
    // The 10 is returned as it is; choosing another prefix is left to the caller.
    EXPECT_EQ(CUITCheckDigit(QStringLiteral("20"), QStringLiteral("12345676")), 10);
    EXPECT_EQ(CUITCheckDigit(QStringLiteral("20"), QStringLiteral("00000000")), 1);
}

TEST(CUIT, BadDocumentsRaiseInSpanish)
{
    // Six to eight digits are accepted. The last two entries have a valid length but contain
    // something other than digits.
    for (const char* doc : {"12345", "123456789", "", "1234567a", "12 45678"}) {
        EXPECT_THAT([&] { CUITFromDNI(2, QString::fromUtf8(doc)); },
                    ThrowsMessage<EConvertError>(StrEq(InvalidDocument)))
            << doc;
    }
    EXPECT_THAT([] { CheckDNI(QStringLiteral("12345")); }, ThrowsMessage<EConvertError>(StrEq(InvalidDocument)));
    EXPECT_NO_THROW(CheckDNI(QStringLiteral("123456")));
    EXPECT_NO_THROW(CheckDNI(QStringLiteral("12345678")));
    // Seven digits raise here, although CUITFromDNI accepts them, because this function does not
    // pad.
    EXPECT_THROW(CUITCheckDigit(QStringLiteral("20"), QStringLiteral("1234567")), EConvertError);
}

TEST(CUIT, OtherKindsRaiseInSpanish)
{
    for (int kind : {0, 4, -1}) {
        EXPECT_THAT([&] { CUITFromDNI(kind, QStringLiteral("12345678")); },
                    ThrowsMessage<EConvertError>(testing::HasSubstr("tipo de persona")))
            << kind;
    }
}

TEST(CUIT, Validity)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // A wrong length is simply invalid, so the number with dashes gives false without raising.
    const Case cases[] = {
        {"20123456786", true},    {"20123456785", false},   {"23123456769", true},
        {"20-12345678-6", false}, {"2012345678", false},    {"", false},
        {"20123456760", false}, // the digit 10 never matches
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidCUIT(QString::fromUtf8(c.text)), c.valid) << c.text;

    // These have the right length, eleven, but contain other characters, which raises instead of
    // returning false.
    for (const char* text : {"2012345678X", "20-1234567-", "2O123456786"}) {
        EXPECT_THAT([&] { IsValidCUIT(QString::fromUtf8(text)); },
                    ThrowsMessage<EConvertError>(StrEq(InvalidDocument)))
            << text;
    }
}

TEST(CBU, BankCodeAndAccountNumber)
{
    const QString cbu = QStringLiteral("0170099220000067797370");
    EXPECT_EQ(GetCBUBankCode(cbu), QStringLiteral("017"));
    // The account number is the 13 characters after the first 8, so 21 characters are enough and
    // 20 give an empty text.
    EXPECT_EQ(GetCBUAccountNro(cbu), QStringLiteral("2000006779737"));
    EXPECT_EQ(GetCBUBankCode(QStringLiteral("01")), QString());
    EXPECT_EQ(GetCBUBankCode(QStringLiteral("017")), QStringLiteral("017"));
    EXPECT_EQ(GetCBUAccountNro(cbu.left(20)), QString());
    EXPECT_EQ(GetCBUAccountNro(cbu.left(21)), QStringLiteral("2000006779737"));
}

TEST(Calendar, WeekendsAndDailyRates)
{
    EXPECT_TRUE(IsSaturday(TDateTime::encodeDate(2024, 6, 1)));
    EXPECT_FALSE(IsSunday(TDateTime::encodeDate(2024, 6, 1)));
    // Late in the evening the date must still count as Sunday and not round up to Monday.
    EXPECT_TRUE(IsSunday(TDateTime::encodeDateTime(2024, 6, 2, 23, 59, 0)));
    EXPECT_FALSE(IsSaturday(TDateTime::encodeDate(2024, 6, 3)));

    // The rate is yearly over 365 days: 36.5 * 73 / 365 = 7.3, and for 30 days 36.5 * 30 / 365 =
    // 3.
    EXPECT_DOUBLE_EQ(RateForDays(73, 36.5), 7.3);
    EXPECT_DOUBLE_EQ(RateFor30Days(36.5), 3.0);
    EXPECT_DOUBLE_EQ(RateForDays(0, 50), 0.0);
}

} // namespace qnUtilsTest
