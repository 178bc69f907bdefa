/*
 * Expands a format text by walking it once, copying literals and replacing each directive with an
 * argument. For a directive, run reads its parts, takes the argument, renders it by type and pads
 * it to the width. Numbers pass through DecimalDigits, which does the rounding before separators,
 * signs and currency text are added. The position in the text and the next argument's index are
 * shared state that the readers advance, so the order of their calls decides which argument is
 * used. A directive that cannot be met ends in invalidFormat.
 */
#include "common/Format.h"

#include "common/DecimalDigits.h"
#include "common/Exceptions.h"

#include <algorithm>
#include <limits>

namespace FormatUnit {

// The message quotes the whole format, not the failing directive. Being noreturn, it may end
// functions that must return a value.
[[noreturn]] void invalidFormat(const QString& format)
{
    throw EConvertError(QStringLiteral("Formato '%1' inválido o incompatible con el argumento").arg(format));
}

// One "%..." directive as written.
struct Directive
{
    // In width and precision -1 means not given, which lets render choose a default for each type;
    // a precision of 0 is a real request.
    bool leftJustify = false;
    int width = -1;
    int precision = -1;
    char16_t type = 0;
};

// Holds references to the format, arguments and settings, so all three must outlive it. One object
// serves one run, since the position and argument index are not reset.
class Formatter
{
public:
    Formatter(const QString& format, const VariantArray& args, const FormatSettings& settings)
        : m_format(format)
        , m_args(args)
        , m_settings(settings)
    {
    }

    QString run()
    {
        QString out;
        qsizetype i = 0;
        while (i < m_format.size()) {
            const qsizetype percent = m_format.indexOf(u'%', i);
            if (percent < 0) {
                out += QStringView(m_format).mid(i);
                break;
            }
            out += QStringView(m_format).mid(i, percent - i);
            // While a directive is read m_pos is the cursor; i takes it back afterwards to resume
            // the literal text.
            m_pos = percent + 1;
            // Checked before a directive is read, so "%%" uses up no argument.
            if (peek() == u'%') {
                out += u'%';
                i = m_pos + 1;
                continue;
            }
            // Must come before nextArgument: an index or a "*" inside the directive moves the
            // argument counter.
            const Directive directive = readDirective();
            QString text = render(directive, nextArgument());
            // Width is a minimum; a longer text is not cut.
            if (directive.width > text.size())
                text = directive.leftJustify ? text.leftJustified(directive.width) : text.rightJustified(directive.width);
            out += text;
            i = m_pos;
        }
        return out;
    }

private:
    // Gives a null character past the end, so the readers can look ahead without checking the
    // length.
    QChar peek() const { return m_pos < m_format.size() ? m_format[m_pos] : QChar(); }
    bool isDigit(QChar c) const { return c >= u'0' && c <= u'9'; }

    // Digits, or "*" for a number taken from the arguments; -1 when absent.
    int readNumber()
    {
        if (peek() == u'*') {
            ++m_pos;
            const Variant& arg = nextArgument();
            if (arg.type() != VarType::Integer && arg.type() != VarType::Int64)
                invalidFormat(m_format);
            // Any negative argument becomes -1 and so counts as absent; the upper limit, 1048576,
            // bounds the padding a caller can ask for.
            return int(std::clamp<qint64>(arg.toInt64(), -1, 1 << 20));
        }
        if (!isDigit(peek()))
            return -1;
        qint64 value = 0;
        while (isDigit(peek())) {
            // Capping at each digit keeps a long run of digits from overflowing while all of them
            // are still consumed.
            value = std::min<qint64>(value * 10 + (peek().unicode() - u'0'), 1 << 20);
            ++m_pos;
        }
        return int(value);
    }

    Directive readDirective()
    {
        Directive directive;
        // An index is a number followed by ":"; otherwise the number was the width.
        const qsizetype start = m_pos;
        if (isDigit(peek())) {
            const int number = readNumber();
            if (peek() == u':') {
                ++m_pos;
                // The index also moves the counter for what follows: after "%1:s" a plain "%s"
                // takes argument 2.
                m_next = number;
            } else {
                // Goes back so the same digits are read again as the width: "%10d" first reads 10,
                // finds no ":", and starts over.
                m_pos = start;
            }
        }
        if (peek() == u'-') {
            directive.leftJustify = true;
            ++m_pos;
        }
        directive.width = readNumber();
        if (peek() == u'.') {
            ++m_pos;
            // A "." with no number after it means precision 0, not the type's default.
            directive.precision = readNumber();
            if (directive.precision < 0)
                directive.precision = 0;
        }
        // The text ended before the type letter, as in "%5".
        if (m_pos >= m_format.size())
            invalidFormat(m_format);
        // Lower case here lets "%D" and "%d" share a case in render.
        directive.type = m_format[m_pos].toLower().unicode();
        ++m_pos;
        return directive;
    }

    // Takes the argument and steps past it; the bounds check also catches an explicit index that
    // is too high.
    const Variant& nextArgument()
    {
        if (m_next < 0 || m_next >= m_args.size())
            invalidFormat(m_format);
        return m_args[m_next++];
    }

    QString render(const Directive& directive, const Variant& arg) const
    {
        switch (directive.type) {
        case u'd':
            return integerText(arg, directive.precision);
        case u'u':
        case u'x':
            return unsignedText(arg, directive.precision, directive.type == u'x');
        case u'e': {
            // Precision here counts significant digits, so at least one is kept: "%.0e" behaves as
            // "%.1e".
            const int precision = std::clamp(directive.precision < 0 ? 15 : directive.precision, 1, 18);
            return exponentText(digitsOf(arg, precision), precision);
        }
        case u'f':
        case u'n':
            // Precision here counts decimals, so 0 is allowed and drops the separator too.
            return fixedText(arg, directive.precision < 0 ? 2 : std::min(directive.precision, 18), directive.type == u'n');
        case u'g': {
            const int precision = std::clamp(directive.precision < 0 ? 15 : directive.precision, 1, 18);
            return generalForm(digitsOf(arg, precision), precision, m_settings.decimalSeparator);
        }
        case u'm':
            return moneyText(arg, directive.precision < 0 ? m_settings.currencyDecimals : std::min(directive.precision, 18));
        case u's':
            return stringText(arg, directive.precision);
        default:
            invalidFormat(m_format);
        }
    }

    // Precision is a minimum count of digits without the sign: -5 with "%.3d" gives "-005". The
    // unsigned negation also covers the lowest Int64.
    QString integerText(const Variant& arg, int precision) const
    {
        if (arg.type() != VarType::Integer && arg.type() != VarType::Int64)
            invalidFormat(m_format);
        const qint64 value = arg.toInt64();
        QString digits = QString::number(value < 0 ? -quint64(value) : quint64(value));
        if (precision > digits.size())
            digits = digits.rightJustified(precision, u'0');
        return value < 0 ? u'-' + digits : digits;
    }

    // Negative values show as two's complement in the argument's own width: -1 in hexadecimal is 8
    // F's for an Integer and 16 for an Int64.
    QString unsignedText(const Variant& arg, int precision, bool hexadecimal) const
    {
        quint64 value = 0;
        if (arg.type() == VarType::Integer)
            value = quint32(arg.toInt()); // an Integer is 32 bits wide
        else if (arg.type() == VarType::Int64)
            value = quint64(arg.toInt64());
        else
            invalidFormat(m_format);
        QString digits = QString::number(value, hexadecimal ? 16 : 10).toUpper();
        if (precision > digits.size())
            digits = digits.rightJustified(precision, u'0');
        return digits;
    }

    // Doubles show 15 significant digits; amounts every digit they have.
    DecimalDigits digitsOf(const Variant& arg, int significantDigits = 15) const
    {
        switch (arg.type()) {
        case VarType::Currency:
            return DecimalDigits::fromCurrency(arg.toCurrency());
        case VarType::Double:
        case VarType::Integer:
        case VarType::Int64:
            return DecimalDigits::fromLongDouble(arg.toDouble(), significantDigits);
        default:
            invalidFormat(m_format);
        }
    }

    // The rounded number without its sign: integer digits (grouped when
    // asked) and exactly `decimals` decimals.
    QString unsignedFixed(const DecimalDigits& number, int decimals, bool grouped) const
    {
        // The number must already be rounded to these decimals, because the padding only adds
        // zeros: 2.5 with 2 decimals gives "50" after the separator, but extra digits would stay.
        QString integer = number.integerDigits();
        if (integer.isEmpty())
            integer = QStringLiteral("0");
        if (grouped)
            integer = groupThousands(integer, m_settings.thousandSeparator);
        if (decimals == 0)
            return integer;
        return integer + m_settings.decimalSeparator + number.fractionDigits().leftJustified(decimals, u'0');
    }

    QString fixedText(const Variant& arg, int decimals, bool grouped) const
    {
        DecimalDigits number = digitsOf(arg);
        // More integer digits than a double holds: the general form, as the platform does.
        if (arg.type() != VarType::Currency && number.exponent > 15)
            return generalForm(number, 15, m_settings.decimalSeparator);
        // Rounding precedes the sign test, so -0.001 with 2 decimals loses its minus and shows as
        // plain zero.
        number.roundToDecimals(decimals);
        const QString text = unsignedFixed(number, decimals, grouped);
        return number.negative ? u'-' + text : text;
    }

    QString exponentText(DecimalDigits number, int precision) const
    {
        // An amount arrives with all its digits whatever the precision, so it is cut here.
        number.roundToSignificant(precision);
        const QString all = QString::fromLatin1(number.digits).leftJustified(precision, u'0');
        QString text = number.negative ? QStringLiteral("-") : QString();
        text += all.left(1);
        if (precision > 1)
            text += m_settings.decimalSeparator + all.mid(1);
        // Zero has no leading digit to place, so its exponent is set to 0 instead of -1.
        const int exponent = number.isZero() ? 0 : number.exponent - 1;
        text += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        // The exponent has at least three digits: 1234.5 with precision 3 and "." gives
        // "1.23E+003".
        text += QString::number(std::abs(exponent)).rightJustified(3, u'0');
        return text;
    }

    QString moneyText(const Variant& arg, int decimals) const
    {
        // '$' stands for the currency string and '1' for the amount.
        static const char* const positivePatterns[] = {"$1", "1$", "$ 1", "1 $"};
        // The position in this table is the negCurrFormat value, so the order matters; likewise
        // for currencyFormat above.
        static const char* const negativePatterns[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
                                                       "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
        DecimalDigits number = digitsOf(arg);
        number.roundToDecimals(decimals);
        const QString amount = unsignedFixed(number, decimals, true);
        // The amount carries no sign; the pattern supplies it. With format 0 and "$", -5 to 2
        // decimals reads "($5.00)" when "." is the separator. A negative rounded to zero uses a
        // positive pattern.
        const char* pattern = number.negative ? negativePatterns[std::clamp(m_settings.negCurrFormat, 0, 15)]
                                              : positivePatterns[std::clamp(m_settings.currencyFormat, 0, 3)];
        QString text;
        for (const char* c = pattern; *c; ++c) {
            if (*c == '$')
                text += m_settings.currencyString;
            else if (*c == '1')
                text += amount;
            else
                text += QChar::fromLatin1(*c);
        }
        return text;
    }

    QString stringText(const Variant& arg, int precision) const
    {
        switch (arg.type()) {
        case VarType::Array:
        case VarType::Bytes:
        case VarType::Object:
            invalidFormat(m_format);
        default:
            break;
        }
        const QString text = arg.toString(m_settings);
        // Precision is a maximum length here: "%.3s" of "enero" gives "ene", and a shorter text
        // stays whole.
        return precision >= 0 && precision < text.size() ? text.left(precision) : text;
    }

    const QString& m_format;
    const VariantArray& m_args;
    const FormatSettings& m_settings;
    qsizetype m_pos = 0;
    int m_next = 0;
};

} // namespace FormatUnit

// The formatter lives only for this call, so numbering starts at argument 0 each time and its
// references stay valid.
QString Format(const QString& format, const VariantArray& args, const FormatSettings& settings)
{
    return FormatUnit::Formatter(format, args, settings).run();
}
