/*
 * Converts colour text to a platform colour number, and that number to a Qt colour. StrToColorDef
 * tries the known names, then a hexadecimal or decimal number, and gives the caller's default for
 * the rest. ColorToQColor takes such a number and either unpacks its three channels or looks up a
 * system colour in the application's palette. The index in a system colour's low byte ties the two
 * halves together, so the name table and the palette table must keep the same numbering.
 */
#include "qntrcli/core/uAppToolsColors.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>

#include <array>
#include <limits>
#include <utility>

namespace AppToolsColorsUnit {

// The name must point to storage that lasts as long as the table; string literals do.
struct NamedColor
{
    const char* name;
    TColor color;
};

// The identifiers the platform writes colours with; a system colour's number
// is its index in the workstation's colour table.
constexpr std::array<NamedColor, 52> NamedColors{{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", SystemColor(0)},
    {"clBackground", SystemColor(1)},
    {"clActiveCaption", SystemColor(2)},
    {"clInactiveCaption", SystemColor(3)},
    {"clMenu", SystemColor(4)},
    {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},
    {"clMenuText", SystemColor(7)},
    {"clWindowText", SystemColor(8)},
    {"clCaptionText", SystemColor(9)},
    {"clActiveBorder", SystemColor(10)},
    {"clInactiveBorder", SystemColor(11)},
    {"clAppWorkSpace", SystemColor(12)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnShadow", SystemColor(16)},
    {"clGrayText", SystemColor(17)},
    {"clBtnText", SystemColor(18)},
    {"clInactiveCaptionText", SystemColor(19)},
    {"clBtnHighlight", SystemColor(20)},
    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},
    {"clInfoText", SystemColor(23)},
    {"clInfoBk", SystemColor(24)},
    {"clHotLight", SystemColor(26)},
    {"clGradientActiveCaption", SystemColor(27)},
    {"clGradientInactiveCaption", SystemColor(28)},
    {"clMenuHighlight", SystemColor(29)},
    {"clMenuBar", SystemColor(30)},
}};

// Sizes the palette table and bounds the indexes accepted below, so a further system colour needs
// this raised and an entry added at its own position.
constexpr int LastSystemColor = 30;

// Where each system colour lives in a Qt palette, by its index.
constexpr std::array<std::pair<QPalette::ColorGroup, QPalette::ColorRole>, LastSystemColor + 1> SystemRoles{{
    {QPalette::Active, QPalette::Button},          // scroll bar
    {QPalette::Active, QPalette::Window},          // desktop
    {QPalette::Active, QPalette::Highlight},       // active caption
    {QPalette::Inactive, QPalette::Highlight},     // inactive caption
    {QPalette::Active, QPalette::Window},          // menu
    {QPalette::Active, QPalette::Base},            // window
    {QPalette::Active, QPalette::Shadow},          // window frame
    {QPalette::Active, QPalette::WindowText},      // menu text
    {QPalette::Active, QPalette::Text},            // window text
    {QPalette::Active, QPalette::HighlightedText}, // caption text
    {QPalette::Active, QPalette::Window},          // active border
    {QPalette::Inactive, QPalette::Window},        // inactive border
    {QPalette::Active, QPalette::Dark},            // application work space
    {QPalette::Active, QPalette::Highlight},
    {QPalette::Active, QPalette::HighlightedText},
    {QPalette::Active, QPalette::Button},          // button face
    {QPalette::Active, QPalette::Dark},            // button shadow
    {QPalette::Disabled, QPalette::Text},          // grey text
    {QPalette::Active, QPalette::ButtonText},
    {QPalette::Inactive, QPalette::HighlightedText}, // inactive caption text
    {QPalette::Active, QPalette::Light},           // button highlight
    {QPalette::Active, QPalette::Shadow},          // 3D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 3D light
    {QPalette::Active, QPalette::ToolTipText},     // info text
    {QPalette::Active, QPalette::ToolTipBase},     // info background
    {QPalette::Active, QPalette::Window},          // (unused index)
    {QPalette::Active, QPalette::Link},            // hot light
    {QPalette::Active, QPalette::Highlight},       // gradient active caption
    {QPalette::Inactive, QPalette::Highlight},     // gradient inactive caption
    {QPalette::Active, QPalette::Highlight},       // menu highlight
    {QPalette::Active, QPalette::Window},          // menu bar
}};

// Accepts the two special values, plain colours up to 0xFFFFFF, and system colours 0 to 30 except
// 25, which has no name in the table. Others are refused: "$01000000" is a well-formed number but
// lies just above the plain range.
bool IsColor(qint64 value)
{
    if (value == clNone || value == clDefault)
        return true;
    if (value >= 0 && value <= 0xFFFFFF)
        return true;
    const qint64 systemBase = qint64(SystemColor(0));
    return value >= systemBase && value <= systemBase + LastSystemColor && value != SystemColor(25);
}

// Checks only the form and the 32-bit range; whether the number is a colour is left to IsColor.
std::optional<qint64> ParseNumber(const QString& text)
{
    // Hexadecimal numbers are 32-bit patterns: "$FF00000F" is a system colour.
    static const QRegularExpression hexadecimal(QStringLiteral("^(?:\\$|0[xX])([0-9A-Fa-f]{1,8})$"));
    // Ten digits always fit in 64 bits, so the conversion below cannot overflow before the range
    // check.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,10}$"));
    // The cast to the signed type turns a high pattern negative: "$FF00000F" becomes -16777201.
    // Written in decimal, the same colour must carry that sign, since 4278190095 is above the
    // 32-bit maximum and is rejected.
    if (const QRegularExpressionMatch match = hexadecimal.match(text); match.hasMatch())
        return qint64(TColor(match.captured(1).toUInt(nullptr, 16)));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    const qint64 value = text.toLongLong();
    if (value < std::numeric_limits<TColor>::min() || value > std::numeric_limits<TColor>::max())
        return std::nullopt;
    return value;
}

} // namespace AppToolsColorsUnit

// Surrounding blanks and the case of a name do not matter. Empty text, an unknown name and a
// number that is no colour all give Default, so a caller that must notice them passes a value it
// can recognise.
TColor StrToColorDef(const QString& Text, TColor Default)
{
    using namespace AppToolsColorsUnit;
    const QString text = Text.trimmed();
    if (text.isEmpty())
        return Default;
    for (const NamedColor& named : NamedColors) {
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.color;
    }
    const std::optional<qint64> number = ParseNumber(text);
    if (!number || !IsColor(*number))
        return Default;
    return TColor(*number);
}

// No value means "leave the usual colour", and callers must handle it.
std::optional<QColor> ColorToQColor(TColor Color)
{
    using namespace AppToolsColorsUnit;
    // Tested first so that these markers are not unpacked as if they were colours.
    if (Color == clNone || Color == clDefault)
        return std::nullopt;
    if (Color < 0) {
        // The low byte of a negative number is the index: -16777201 gives 15, the button face. The
        // check that follows keeps the table access in range for values that did not come from
        // StrToColorDef.
        const int index = int(unsigned(Color) & 0xFF);
        if (index > LastSystemColor)
            return std::nullopt;
        const auto [group, role] = SystemRoles[size_t(index)];
        // The palette is read on each call, so the result follows the application's current
        // palette.
        return QGuiApplication::palette().color(group, role);
    }
    // Red sits in the lowest byte and blue in the third, the reverse of the usual RGB notation:
    // 0xFF8000 gives red 0, green 128 and blue 255.
    const unsigned bgr = unsigned(Color);
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
