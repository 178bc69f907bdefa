/*
 * Checks how a colour written as text becomes a TColor, and how a TColor becomes a QColor. The
 * first step falls back to the caller's default for text it cannot use; the second gives no value
 * for clDefault and clNone.
 */
#include "qntrcli/core/uAppToolsColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace AppToolsColorsTests {

TEST(StrToColorDef, NamesAndNumbersGiveTheirColourAndAnythingElseTheDefault)
{
    // No valid text in the table stands for this colour, so getting it back proves that the
    // default was used.
    constexpr TColor fallback = clFuchsia;
    struct Case
    {
        const char* text;
        TColor expected;
    };
    const Case cases[] = {
        {"clRed", clRed},
        {"  clSkyBlue ", clSkyBlue},
        {"CLBTNFACE", clBtnFace},
        {"clWindowText", clWindowText},
        {"clDefault", clDefault},
        {"clNone", clNone},
        {"255", 0x0000FF},
        {"$FF0000", clBlue},             // blue first: the high byte is blue
        {"$0000ff", clRed},
        {"$FF00000F", clBtnFace},         // a system colour by number
        {"-16777201", clBtnFace},
        {"0", clBlack},
        {"", fallback},
        {"   ", fallback},
        {"rojo", fallback},
        {"clRojo", fallback},
        {"$GG", fallback},
        {"$123456789", fallback},
        {"12.5", fallback},
        {"16777216", fallback},           // beyond the colour range
        {"$FF0000FF", fallback},          // no such system colour
        {"99999999999", fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToColorDef(QString::fromLatin1(c.text), fallback), c.expected) << c.text;
}

TEST(ColorToQColor, OwnColoursAreBlueFirstSystemColoursComeFromThePalette)
{
    EXPECT_EQ(ColorToQColor(clRed), QColor(255, 0, 0));
    // The parts are listed red first here, while a TColor keeps red in its low byte.
    EXPECT_EQ(ColorToQColor(clSkyBlue), QColor(0xA6, 0xCA, 0xF0));
    // System colours are compared with the running palette, because their actual shade depends on
    // the desktop theme.
    EXPECT_EQ(ColorToQColor(clBtnFace), QGuiApplication::palette().color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(ColorToQColor(clWindowText), QGuiApplication::palette().color(QPalette::Active, QPalette::Text));
    EXPECT_FALSE(ColorToQColor(clDefault).has_value());
    EXPECT_FALSE(ColorToQColor(clNone).has_value());
}

} // namespace AppToolsColorsTests
