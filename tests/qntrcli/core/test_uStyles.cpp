/*
 * Checks the shared style set and how the two grid colour parameters change it. ParamColors swaps
 * the global parameters for the length of a scope, and ApplyParamColors then carries them into the
 * styles.
 */
#include "qntrcli/core/uAppToolsColors.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uStyles.h"

#include <gtest/gtest.h>

namespace StylesTests {

// Copies the whole parameter record, sets both colours and puts the copy back on destruction.
// Nested guards therefore unwind to the enclosing guard's values.
struct ParamColors
{
    ParamColors(const char* background, const char* content)
        : saved(ParamSys())
    {
        ParamSys().StyleGridBackground = QString::fromLatin1(background);
        ParamSys().StyleGridContent = QString::fromLatin1(content);
    }
    ~ParamColors() { ParamSys() = saved; }

    TParamSys saved;
};

TEST(DMStyles, IsOneInstanceWithTheDesignedStyles)
{
    TDMStyles* styles = DMStyles();
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(DMStyles(), styles);
    EXPECT_TRUE(styles->cxStyleChqRechazado.strikeOut);
    EXPECT_EQ(styles->cxStyleChqRechazado.textColor, QColor(255, 0, 0));
    EXPECT_TRUE(styles->cxStyleGridDisabled.italic);
    EXPECT_EQ(styles->cxStyleGridDisabled.background, ColorToQColor(clBtnFace));
    EXPECT_EQ(styles->cxStyleGridDisabled.textColor, ColorToQColor(clWindowText));
}

TEST(DMStyles, TheColourParametersColourTheBackgroundAndContentStyles)
{
    // Earlier logins in this binary leave their system parameters behind.
    const ParamColors none("", "");
    // A local instance, so the one DMStyles shares keeps its designed colours.
    TDMStyles styles;
    EXPECT_FALSE(styles.cxStyleGridBackground.background.has_value());
    {
        // One colour is given by name and one in hexadecimal; $C0DCC0 reads the same in either
        // byte order.
        const ParamColors colours("clSkyBlue", "$C0DCC0");
        styles.ApplyParamColors();
        EXPECT_EQ(styles.cxStyleGridBackground.background, QColor(0xA6, 0xCA, 0xF0));
        EXPECT_EQ(styles.cxStyleGridContent.background, QColor(0xC0, 0xDC, 0xC0));
    }
    {
        const ParamColors colours("", "verde");
        styles.ApplyParamColors();
        EXPECT_EQ(styles.cxStyleGridBackground.background, QColor(0xA6, 0xCA, 0xF0))
            << "an empty parameter changes nothing";
        EXPECT_FALSE(styles.cxStyleGridContent.background.has_value()) << "no colour: the grid's own";
    }
}

} // namespace StylesTests
