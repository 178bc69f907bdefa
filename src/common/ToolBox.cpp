#include "common/ToolBox.h"

#include "common/Exceptions.h"
#include "common/QntrAssert.h"

#include <QDate>

namespace ToolBoxUnit {

const char* const HundredWords[10] = {"", "CIENTO ", "DOSCIENTOS ", "TRESCIENTOS ", "CUATROCIENTOS ",
                                      "QUINIENTOS ", "SEISCIENTOS ", "SETECIENTOS ", "OCHOCIENTOS ",
                                      "NOVECIENTOS "};
const char* const TenWords[10] = {"", "DIEZ ", "VEINTE ", "TREINTA ", "CUARENTA ",
                                  "CINCUENTA ", "SESENTA ", "SETENTA ", "OCHENTA ", "NOVENTA "};
const char* const TeenWords[10] = {"", "ONCE ", "DOCE ", "TRECE ", "CATORCE ",
                                   "QUINCE ", "DIECISEIS ", "DIECISIETE ", "DIECIOCHO ", "DIECINUEVE "};
const char* const UnitWords[10] = {"", "UNO ", "DOS ", "TRES ", "CUATRO ",
                                   "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE "};

// The largest amount the twelve digits and two cents can read: 999999999999.99.
constexpr qint64 LargestRawInWords = Q_INT64_C(9999999999999900);

int digitAt(const QString& digits, int index) { return digits.at(index).digitValue(); }

// Words of the twelve digits: thousands of millions, millions, thousands and
// units, each group read as hundreds, tens and units.
QString integerWords(const QString& digits)
{
    QString words;
    bool started = false;
    for (int index = 0; index < 12; ++index) {
        const int digit = digitAt(digits, index);
        started = started || digit != 0;
        if (!started)
            continue;
        const int position = index + 1;
        switch (index % 3) {
        case 0:
            if (digit == 1)
                words += digits.mid(index + 1, 2) == u"00" ? "CIEN " : "CIENTO ";
            else
                words += HundredWords[digit];
            break;
        case 1: {
            const int units = digitAt(digits, index + 1);
            if (digit == 0)
                break;
            if (units == 0)
                words += TenWords[digit];
            else if (digit == 1)
                words += TeenWords[units];
            else if (digit == 2)
                words += "VEINTI";
            else
                words += QString::fromLatin1(TenWords[digit]) + QStringLiteral("Y ");
            break;
        }
        default: {
            const int tens = digitAt(digits, index - 1);
            const QString group = digits.mid(index - 2, 3);
            const bool thousandsPlace = position == 3 || position == 9;
            // One thousand reads MIL, not UN MIL; before MIL or MILLONES one reads UN.
            const bool silentOne = group == u"001" && thousandsPlace;
            if (digit != 0 && tens != 1 && !silentOne)
                words += digit == 1 && position <= 9 ? "UN " : UnitWords[digit];
            if (thousandsPlace && group != u"000")
                words += "MIL ";
            if (position == 6)
                words += digits.left(6) == u"000001" ? "MILLON " : "MILLONES ";
            break;
        }
        }
    }
    return words.isEmpty() ? QStringLiteral("CERO") : words.trimmed();
}

} // namespace ToolBoxUnit

QString AmountToWords(Currency Amount, bool ToLower, bool WithCents)
{
    using namespace ToolBoxUnit;
    if (Amount < Currency() || Amount.raw() > LargestRawInWords)
        throw Exception(QStringLiteral("No se pudo convertir el número a texto. El valor debe estar "
                                       "comprendido entre 0 y 999999999999.99 .-"));
    // Cents are rounded and carry into the integer part (45.999 reads 46 with 00
    // cents, never 45 with 00); without cents only the integer part is read.
    const Currency rounded = WithCents ? Amount.roundedHalfAwayFromZero(2) : Amount;

    const QString digits = QString::number(rounded.trunc()).rightJustified(12, u'0');
    QString result = integerWords(digits);
    if (WithCents) {
        const qint64 cents = (rounded.raw() / 100) % 100;
        result += QStringLiteral(" CON %1/100 CTVOS.-").arg(cents, 2, 10, QChar(u'0'));
    }
    return ToLower ? result.toLower() : result;
}

int DayOfDate(TDateTime Date) { return Date.day(); }
int MonthOfDate(TDateTime Date) { return Date.month(); }
int YearOfDate(TDateTime Date) { return Date.year(); }

TDateTime FirstDayOfMonth(TDateTime Date) { return TDateTime::encodeDate(Date.year(), Date.month(), 1); }

TDateTime LastDayOfMonth(TDateTime Date)
{
    const int daysInMonth = QDate(Date.year(), Date.month(), 1).daysInMonth();
    return TDateTime::encodeDate(Date.year(), Date.month(), daysInMonth);
}

Currency RoundCurrency(Currency Value) { return Value.roundedHalfAwayFromZero(0); }

Currency RoundDecimals(int Decimals, Currency Value)
{
    QNTR_ASSERT(Decimals >= 0, QStringLiteral("RoundDecimals: la cantidad de decimales no puede ser negativa"));
    // A currency holds four decimals: rounding to more changes nothing.
    return Decimals >= 4 ? Value : Value.roundedHalfAwayFromZero(Decimals);
}

Currency PercentToFactor(Currency P)
{
    const Currency factor = Currency::fromInt(1) + P / 100;
    return P > Currency() ? factor : -factor;
}

Currency CombinePercents(const Variant& A)
{
    if (!A.isArray())
        return Currency();
    Currency product = Currency::fromInt(1);
    for (const Variant& item : A.array()) {
        const Currency percent = item.toCurrency();
        const Currency signedFactor = PercentToFactor(percent);
        // The factor's sign only marks a discount; multiplying by 1 + P / 100 itself
        // keeps a 100 % discount at -1 instead of letting its zero factor hide it.
        product = product * (percent > Currency() ? signedFactor : -signedFactor);
    }
    return product - Currency::fromInt(1);
}
