/*
 * Runs the two text filters of fiscal printing, SanitizeFiscalText and DefuseTotalWord, over
 * tables of input and expected output, printing the input when a case fails.
 */
#include "qntrcli/fiscal/uFiscalText.h"

#include <gtest/gtest.h>

namespace FiscalTextTests {

TEST(FiscalText, CleaningKeepsThePrintersCharactersFoldsSpanishAccentsAndDropsTheRest)
{
    // Ü is not among the folded letters, so Güemes loses it and becomes Gemes. A dropped & leaves
    // the spaces on both sides of it, hence two in a row.
    const struct
    {
        QString text;
        QString sent;
    } cases[]{
        {u"Peña & Cía."_qs, u"Pena  Cia."_qs},
        {u"ÁÉÍÓÚ áéíóú Ññ"_qs, u"AEIOU aeiou Nn"_qs},
        {u"Güemes \"El\" #3: 50% (a,b-c./d;e\\f)"_qs, u"Gemes El 3 50% (a,b-c./d;e\\f)"_qs},
        {u"tab\there\nÇà\x7F"_qs, u"tabhere\x7F"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SanitizeFiscalText(c.text), c.sent) << c.text.toStdString();
}

TEST(FiscalText, TheWordTotalLosesItsLInAnySpelling)
{
    // Dots, spaces and a zero for the O still count as the word; an asterisk breaks it. In TOTOTAL
    // the match has to start again at the second T.
    const struct
    {
        QString name;
        QString sent;
    } cases[]{
        {u"SUBTOTAL S.A."_qs, u"SUBTOTAI S.A."_qs},
        {u"T.O.T.A.L"_qs, u"T.O.T.A.I"_qs},
        {u"t o t a l"_qs, u"t o t a I"_qs},
        {u"T0TAL"_qs, u"T0TAI"_qs},
        {u"TOTOTAL"_qs, u"TOTOTAI"_qs},
        // The character right after a replaced L is not examined.
        {u"TOTALTOTAL"_qs, u"TOTAITOTAL"_qs},
        {u"TOTAL"_qs, u"TOTAI"_qs},
        {u"TOTA L"_qs, u"TOTA I"_qs},
        {u"TOTEM TAL"_qs, u"TOTEM TAL"_qs},
        {u"TOT*AL"_qs, u"TOT*AL"_qs},
        {u"Distribuidora Total"_qs, u"Distribuidora TotaI"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefuseTotalWord(c.name), c.sent) << c.name.toStdString();
}

} // namespace FiscalTextTests
