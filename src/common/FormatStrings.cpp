/*
 * Renders numbers, currency amounts and dates as text under a format string. The number path
 * splits the format into sections, picks one by the value's sign, scans it into a layout, rounds
 * the decimal digits to that layout and walks the section again to place them. The scan and the
 * rendering must count placeholders alike, because the layout's indexes are positions in that
 * count. The date path breaks the value into fields and expands runs of equal letters, calling
 * itself for the formats kept in the settings.
 */
#include "common/FormatStrings.h"

#include "common/Conversions.h"
#include "common/DecimalDigits.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <optional>

namespace FormatStringsUnit {

// Index just past the literal that opens at `start` (a quote character).
qsizetype skipQuoted(const QString& format, qsizetype start)
{
    // Only the character that opened the literal closes it, so an apostrophe inside double quotes
    // is plain text. An unclosed literal takes the rest of the format.
    const qsizetype end = format.indexOf(format[start], start + 1);
    return end < 0 ? format.size() : end + 1;
}

bool isQuote(QChar c) { return c == u'\'' || c == u'"'; }

// The text of the literal that opens at `start`; an unclosed one runs to the end.
QString quotedText(const QString& format, qsizetype start)
{
    const qsizetype end = format.indexOf(format[start], start + 1);
    return format.mid(start + 1, end < 0 ? -1 : end - start - 1);
}

QStringList splitSections(const QString& format)
{
    // A semicolon inside quotes does not split. There is at least one section even for an empty
    // format, and an empty one in the middle keeps its place, so "0;;x" still has its zero section
    // at index 2.
    QStringList sections;
    qsizetype start = 0;
    for (qsizetype i = 0; i < format.size();) {
        if (isQuote(format[i])) {
            i = skipQuoted(format, i);
        } else if (format[i] == u';') {
            sections << format.mid(start, i - start);
            start = ++i;
        } else {
            ++i;
        }
    }
    sections << format.mid(start);
    return sections;
}

// What a number section asks for: counted digit placeholders, where the
// decimal point sits among them, and the first and last forced digits.
struct SectionLayout
{
    int digitCount = 0;
    // -1 means no point met yet. scanSection then puts the point after the last placeholder, so a
    // section without one has 0 decimals.
    int decimalIndex = -1;
    // Position of the first "0"; INT_MAX, when there is none, makes minIntegerDigits give 0.
    int firstZero = INT_MAX;
    // One past the position of the last "0", so that subtracting decimalIndex gives a count.
    int lastZero = 0;
    bool thousands = false;
    bool scientific = false;

    // For "#,##0.00" digitCount is 6, decimalIndex 4, firstZero 3 and lastZero 6: two decimals, at
    // least one integer digit and two fraction digits.
    int decimals() const { return digitCount - decimalIndex; }
    int minIntegerDigits() const { return firstZero < decimalIndex ? decimalIndex - firstZero : 0; }
    int minFractionDigits() const { return lastZero > decimalIndex ? lastZero - decimalIndex : 0; }
};

bool isExponentAt(const QString& section, qsizetype i)
{
    // Without a sign after it, the letter is ordinary text.
    return (section[i] == u'E' || section[i] == u'e') && i + 1 < section.size()
        && (section[i + 1] == u'+' || section[i + 1] == u'-');
}

SectionLayout scanSection(const QString& section)
{
    SectionLayout layout;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        if (isQuote(c)) {
            i = skipQuoted(section, i);
            continue;
        }
        if (c == u'#') {
            ++layout.digitCount;
        } else if (c == u'0') {
            // Taken before the count grows, while lastZero is taken after it: the first is an
            // index, the second an end.
            layout.firstZero = std::min(layout.firstZero, layout.digitCount);
            ++layout.digitCount;
            layout.lastZero = layout.digitCount;
        } else if (c == u'.') {
            // Only the first point counts; renderSection drops later ones as well.
            if (layout.decimalIndex < 0)
                layout.decimalIndex = layout.digitCount;
        } else if (c == u',') {
            layout.thousands = true;
        } else if (isExponentAt(section, i)) {
            layout.scientific = true;
            i += 2;
            while (i < section.size() && section[i] == u'0')
                ++i; // exponent digits, not placeholders
            continue;
        }
        ++i;
    }
    if (layout.decimalIndex < 0)
        layout.decimalIndex = layout.digitCount;
    return layout;
}

void roundForSection(DecimalDigits& number, const SectionLayout& layout)
{
    // In scientific form the placeholders on both sides of the point are all significant digits,
    // three for "0.00E+00". The clamp asks for at least one even when the section has no
    // placeholder.
    if (layout.scientific)
        number.roundToSignificant(std::clamp(layout.digitCount, 1, 18));
    else
        number.roundToDecimals(layout.decimals());
}

// Lays the rounded number out over the section's placeholders and literals.
QString renderSection(const QString& section, const SectionLayout& layout, const DecimalDigits& number,
                      bool withSign, const FormatSettings& settings)
{
    QString integerDigits;
    QString fractionDigits;
    int exponent = 0;
    if (layout.scientific) {
        // The number's exponent counts its integer digits. 12345 under "0.00E+00" rounds to the
        // digits 123 with exponent 5; one goes before the point, and the exponent shown is 5 - 1 =
        // 4, giving "1,23E+04" with a comma as separator.
        const int integerCount = layout.decimalIndex;
        const QString all = QString::fromLatin1(number.digits);
        if (number.isZero()) {
            integerDigits = QString(layout.minIntegerDigits(), u'0');
        } else {
            // Missing digits are filled with zeros and the exponent makes up for them: a lone 5
            // with exponent 1 under "00E+0" becomes "50E-1".
            integerDigits = all.left(integerCount).leftJustified(integerCount, u'0');
            fractionDigits = all.mid(integerCount);
            exponent = number.exponent - integerCount;
        }
    } else {
        integerDigits = number.integerDigits();
        fractionDigits = number.fractionDigits();
    }
    // Forced digits the number lacks are added outwards from the point: integer zeros on the left,
    // fraction zeros on the right.
    if (integerDigits.size() < layout.minIntegerDigits())
        integerDigits = integerDigits.rightJustified(layout.minIntegerDigits(), u'0');
    if (fractionDigits.size() < layout.minFractionDigits())
        fractionDigits = fractionDigits.leftJustified(layout.minFractionDigits(), u'0');

    const int integerCount = int(integerDigits.size());
    const bool grouped = layout.thousands && !layout.scientific && !settings.thousandSeparator.isNull();
    QString out;
    if (withSign)
        out += u'-';
    bool integerShown = false;
    // Integer digits by their place counted from the decimal point.
    auto appendPlaces = [&](int from, int downTo) {
        // Place 0 is the units. The separator follows places 3, 6 and so on, so 1234567 becomes
        // "1.234.567". Callers keep `from` below integerCount, or the index would fall before the
        // string.
        for (int place = from; place >= downTo; --place) {
            out += integerDigits[integerCount - 1 - place];
            if (grouped && place > 0 && place % 3 == 0)
                out += settings.thousandSeparator;
        }
    };
    auto showRemainingInteger = [&] {
        // Covers sections where no integer placeholder precedes the point: ".00" with 12.5 gives
        // "12,50". The flag keeps the integer part from being printed twice.
        if (!integerShown) {
            appendPlaces(integerCount - 1, 0);
            integerShown = true;
        }
    };
    bool pointSeen = false;
    int placeholder = 0;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        if (isQuote(c)) {
            out += quotedText(section, i);
            i = skipQuoted(section, i);
            continue;
        }
        if (c == u'#' || c == u'0') {
            if (placeholder < layout.decimalIndex) {
                // Integer placeholders are numbered from the left, places from the right: with
                // four of them the first stands for place 3 and the last for place 0.
                const int place = layout.decimalIndex - 1 - placeholder;
                // The first integer placeholder also prints the digits that have no placeholder of
                // their own, so a long number is not cut: 12345 under "00-00" gives "123-45". With
                // a shorter number it may print nothing, and later placeholders start once their
                // place exists.
                if (!integerShown) {
                    appendPlaces(integerCount - 1, place);
                    integerShown = true;
                } else if (place < integerCount) {
                    appendPlaces(place, place);
                }
            } else {
                showRemainingInteger();
                const int index = placeholder - layout.decimalIndex;
                // Placeholders beyond the remaining fraction digits print nothing; the forced ones
                // were filled with zeros above.
                if (index < fractionDigits.size())
                    out += fractionDigits[index];
            }
            ++placeholder;
        } else if (c == u'.') {
            if (!pointSeen) {
                pointSeen = true;
                showRemainingInteger();
                // No separator is left hanging when there is no fraction digit to follow it.
                if (!fractionDigits.isEmpty())
                    out += settings.decimalSeparator;
            }
        } else if (c == u',') {
            // only switches grouping on
        } else if (isExponentAt(section, i)) {
            showRemainingInteger();
            out += c;
            // A minus is shown with "E+" and "E-" alike, a plus only with "E+".
            if (exponent < 0)
                out += u'-';
            else if (section[i + 1] == u'+')
                out += u'+';
            i += 2;
            int width = 0;
            for (; i < section.size() && section[i] == u'0'; ++i)
                ++width;
            // The zeros after the sign set a minimum width, capped at 4; a longer exponent is
            // shown whole.
            out += QString::number(std::abs(exponent)).rightJustified(std::min(width, 4), u'0');
            continue;
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

// Picks the section for the sign (a value that rounds to zero counts as
// zero and loses its sign) and renders it. Empty when the value needs the
// general form.
std::optional<QString> formatNumber(const QString& format, const DecimalDigits& value,
                                    const FormatSettings& settings)
{
    const QStringList sections = splitSections(format);
    auto sectionAt = [&](int index) { return index < sections.size() ? sections[index] : QString(); };
    // Sections are 0 positive, 1 negative, 2 zero. A missing or empty one falls back to the first.
    int index = value.isZero() ? 2 : (value.negative ? 1 : 0);
    if (sectionAt(index).isEmpty())
        index = 0;
    SectionLayout layout = scanSection(sectionAt(index));
    DecimalDigits shown = value;
    roundForSection(shown, layout);
    // The section was picked before rounding, which can turn the value into zero: -0.001 under
    // "0.00;(0.00);'nil'" starts in section 1 and ends in section 2. The layout is scanned again
    // because its indexes belong to one section only.
    if (shown.isZero() && index != 2) {
        index = sectionAt(2).isEmpty() ? 0 : 2;
        layout = scanSection(sectionAt(index));
    }
    // Too many integer digits for a fixed layout: the platform switches to the general form.
    if (!layout.scientific && shown.exponent > 18)
        return std::nullopt;
    // The minus is added only in the first section. A negative section carries its own marks: -5
    // under "0;(0)" gives "(5)".
    return renderSection(sectionAt(index), layout, shown, shown.negative && index == 0, settings);
}

} // namespace FormatStringsUnit

QString FormatFloat(const QString& format, long double value, const FormatSettings& settings)
{
    // Infinities and NaN have no decimal digits to lay out, so they take the general form too.
    if (format.isEmpty() || !std::isfinite(value))
        return FloatToStr(value, settings);
    // Doubles carry 15 significant digits: 1.005 shows as 1,01 with two decimals.
    const auto text = FormatStringsUnit::formatNumber(format, DecimalDigits::fromLongDouble(value, 15), settings);
    return text ? *text : FloatToStr(value, settings);
}

QString FormatCurr(const QString& format, Currency value, const FormatSettings& settings)
{
    if (format.isEmpty())
        return CurrToStr(value, settings);
    const auto text = FormatStringsUnit::formatNumber(format, DecimalDigits::fromCurrency(value), settings);
    // No text means a fixed layout met more than 18 integer digits.
    return text ? *text : CurrToStr(value, settings);
}

namespace FormatStringsUnit {

struct DateTimeFields
{
    int year, month, day, dayOfWeek; // dayOfWeek 1 Sunday .. 7 Saturday
    int hour, minute, second, msec;
};

DateTimeFields fieldsOf(TDateTime value)
{
    DateTimeFields fields{};
    value.decodeDate(fields.year, fields.month, fields.day);
    value.decodeTime(fields.hour, fields.minute, fields.second, fields.msec);
    // Turns a week of Monday 1 to Sunday 7 into one starting on Sunday: 7 % 7 + 1 = 1, and
    // Saturday's 6 becomes 7.
    fields.dayOfWeek = value.dayOfWeekIso() % 7 + 1;
    return fields;
}

QString number(int value, int width) { return QString::number(value).rightJustified(width, u'0'); }

QString nameAt(const QStringList& names, int index)
{
    // A name list left empty or too short gives no text instead of an index out of range.
    return index >= 0 && index < names.size() ? names[index] : QString();
}

// An hour shows on the 12-hour clock when an am/pm marker follows before
// the next hour, outside quotes.
bool uses12HourClock(const QString& format, qsizetype from)
{
    // The first "a" or "h" outside quotes settles it, and each hour is judged from its own end: in
    // "hh - h am/pm" the first shows on the 24-hour clock and the second on the 12-hour one.
    bool quoted = false;
    for (qsizetype i = from; i < format.size(); ++i) {
        const QChar c = format[i];
        if (isQuote(c)) {
            quoted = !quoted;
        } else if (!quoted && (c == u'a' || c == u'A')) {
            const QStringView rest = QStringView(format).mid(i);
            return rest.startsWith(u"am/pm", Qt::CaseInsensitive) || rest.startsWith(u"a/p", Qt::CaseInsensitive)
                || rest.startsWith(u"ampm", Qt::CaseInsensitive);
        } else if (!quoted && (c == u'h' || c == u'H')) {
            return false;
        }
    }
    return false;
}

// Nested formats (ddddd, c, t) may not nest again: a settings string holding
// "c" must not recurse for ever.
constexpr int MaxNesting = 2;

void appendDateTime(QString& out, const QString& format, const DateTimeFields& fields,
                    const FormatSettings& settings, int nesting)
{
    auto appendNested = [&](const QString& nested) {
        // The caller's format runs at level 0 and nested ones at 1 and 2; at level 2 a further
        // nested token adds nothing.
        if (nesting < MaxNesting)
            appendDateTime(out, nested, fields, settings, nesting + 1);
    };
    // Last letter token, kept across separators, quoted text and other symbols; it tells minutes
    // from months.
    QChar lastToken;
    for (qsizetype i = 0; i < format.size();) {
        const QChar starter = format[i];
        if (isQuote(starter)) {
            out += quotedText(format, i);
            i = skipQuoted(format, i);
            continue;
        }
        QChar token = starter.toUpper();
        const bool letter = token >= u'A' && token <= u'Z';
        if (letter) {
            // In "hh:mm" the last letter token is H, so "mm" means minutes; in "dd/mm" it is D and
            // means the month. The token is stored as N afterwards, so another "mm" right after it
            // is a month again.
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            lastToken = token;
        }
        qsizetype count = 1;
        // Runs are matched with case, so "Dd" is two tokens of one letter, not one of two.
        while (i + count < format.size() && format[i + count] == starter)
            ++count;
        const QStringView rest = QStringView(format).mid(i);

        switch (token.unicode()) {
        case u'Y':
            // 2024 gives "24" for one or two letters and "2024" for three or more.
            out += count <= 2 ? number(fields.year % 100, 2) : number(fields.year, 4);
            break;
        case u'M':
            if (count == 1)
                out += QString::number(fields.month);
            else if (count == 2)
                out += number(fields.month, 2);
            else if (count == 3)
                out += nameAt(settings.shortMonthNames, fields.month - 1);
            else
                out += nameAt(settings.longMonthNames, fields.month - 1);
            break;
        case u'D':
            if (count == 1)
                out += QString::number(fields.day);
            else if (count == 2)
                out += number(fields.day, 2);
            else if (count == 3)
                out += nameAt(settings.shortDayNames, fields.dayOfWeek - 1);
            else if (count == 4)
                out += nameAt(settings.longDayNames, fields.dayOfWeek - 1);
            else if (count == 5)
                appendNested(settings.shortDateFormat);
            else
                appendNested(settings.longDateFormat);
            break;
        case u'H': {
            int hour = fields.hour;
            if (uses12HourClock(format, i + count)) {
                // Midnight shows as 12, noon stays 12 and 13 becomes 1.
                if (hour == 0)
                    hour = 12;
                else if (hour > 12)
                    hour -= 12;
            }
            out += count == 1 ? QString::number(hour) : number(hour, 2);
            break;
        }
        case u'N':
            out += count == 1 ? QString::number(fields.minute) : number(fields.minute, 2);
            break;
        case u'S':
            out += count == 1 ? QString::number(fields.second) : number(fields.second, 2);
            break;
        case u'Z':
            // The run sets a minimum width of up to three: 5 ms is "5", "05" or "005", while 123
            // ms is whole even under "z".
            out += number(fields.msec, int(std::min<qsizetype>(count, 3)));
            break;
        case u'T':
            appendNested(count == 1 ? settings.shortTimeFormat : settings.longTimeFormat);
            break;
        case u'C':
            appendNested(settings.shortDateFormat);
            // At exact midnight "c" shows the date alone.
            if (fields.hour != 0 || fields.minute != 0 || fields.second != 0 || fields.msec != 0) {
                out += u' ';
                appendNested(settings.longTimeFormat);
            }
            break;
        case u'A': {
            const bool afternoon = fields.hour >= 12;
            // The first two markers are copied from the format itself and so keep its case:
            // "AM/PM" gives "PM", "am/pm" gives "pm". Each branch sets count to the marker's
            // length, because the run counted above covers only the leading letters "a".
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                out += rest.mid(afternoon ? 3 : 0, 2);
                count = 5;
            } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                out += rest.mid(afternoon ? 2 : 0, 1);
                count = 3;
            } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                out += afternoon ? settings.timePMString : settings.timeAMString;
                count = 4;
            } else {
                // An "a" that opens no marker is plain text. Only one is consumed, so in "aam/pm"
                // the second still starts a marker.
                out += starter;
                count = 1;
            }
            break;
        }
        case u'/':
            out += QString(count, settings.dateSeparator);
            break;
        case u':':
            out += QString(count, settings.timeSeparator);
            break;
        default:
            out += QString(count, starter);
            break;
        }
        i += count;
    }
}

} // namespace FormatStringsUnit

QString FormatDateTime(const QString& format, TDateTime value, const FormatSettings& settings)
{
    QString out;
    // An empty format means "c": short date, then the long time unless it is midnight.
    FormatStringsUnit::appendDateTime(out, format.isEmpty() ? QStringLiteral("c") : format,
                                      FormatStringsUnit::fieldsOf(value), settings, 0);
    return out;
}
