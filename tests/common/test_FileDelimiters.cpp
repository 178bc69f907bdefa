/*
 * Checks that the four one-character delimiter codes give their Spanish captions and that other
 * text, including a real tab or a doubled comma, gives an empty caption.
 */
#include "common/FileDelimiters.h"

#include <gtest/gtest.h>

namespace FileDelimitersTest {

TEST(DelimitadorToText, CaptionsOfTheFourCodes)
{
    struct Case
    {
        const char* code;
        const char* caption;
    };
    const Case cases[] = {
        {",", "Coma"}, {";", "Punto y coma"}, {"&", "Tabulador"}, {"*", "Ninguno"},
        {"\t", ""},    {"", ""},              {",,", ""},         {"|", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DelimitadorToText(QString::fromUtf8(c.code)), QString::fromUtf8(c.caption)) << c.code;
}

} // namespace FileDelimitersTest
