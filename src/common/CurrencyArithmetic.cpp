/*
 * Computes products, surcharges and ratios as one exact 128-bit fraction and hands it to a shared
 * helper, which divides, rounds and range-checks once. The public functions only choose the
 * numerator and denominator; a percentage of 100 is raw 1000000, and the scales cancel so that the
 * quotient is in raw ten-thousandths.
 */
#include "common/CurrencyArithmetic.h"

#include "common/Exceptions.h"

#include <limits>

namespace CurrencyArithmeticDetail {

using Wide = __int128;

// 100 % in the raw ten-thousandths of a percentage.
constexpr Wide Hundred = Wide(100) * Currency::Scale;

qint64 stepFor(int decimals)
{
    static constexpr qint64 steps[] = {10000, 1000, 100, 10, 1};
    if (decimals < 0 || decimals > 4)
        throw EConvertError(QStringLiteral("Cantidad de decimales inválida: %1").arg(decimals));
    return steps[decimals];
}

// numerator / denominator raw ten-thousandths, rounded half away from zero to
// decimals.
Currency ratioRounded(Wide numerator, Wide denominator, int decimals)
{
    if (denominator == 0)
        throw EZeroDivide(QStringLiteral("División por cero"));
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Dividing by the step as well counts units of the last kept decimal directly: 10.05 * 1.5 to
    // 2 decimals is 1507500000 / 1000000, so 1507 and a rest of one half, which becomes 1508, or
    // 15.08.
    const Wide scaled = denominator * stepFor(decimals);
    Wide units = numerator / scaled;
    const Wide rest = numerator % scaled;
    if (2 * (rest < 0 ? -rest : rest) >= scaled)
        units += numerator < 0 ? -1 : 1;
    const Wide raw = units * stepFor(decimals);
    if (raw > std::numeric_limits<qint64>::max() || raw < -std::numeric_limits<qint64>::max())
        throw EOverflow(QStringLiteral("Desbordamiento: el importe excede el rango de la moneda"));
    return Currency::fromRaw(qint64(raw));
}

} // namespace CurrencyArithmeticDetail

using namespace CurrencyArithmeticDetail;

Currency MultiplyRounded(Currency a, Currency b, int decimals)
{
    return ratioRounded(Wide(a.raw()) * b.raw(), Currency::Scale, decimals);
}

Currency AddPercentRounded(Currency a, Currency percent, int decimals)
{
    return ratioRounded(Wide(a.raw()) * (Hundred + percent.raw()), Hundred, decimals);
}

Currency PercentOfRounded(Currency a, Currency percent, int decimals)
{
    return ratioRounded(Wide(a.raw()) * percent.raw(), Hundred, decimals);
}

Currency RemovePercentRounded(Currency a, Currency percent, int decimals)
{
    const Wide denominator = Hundred + percent.raw();
    // At -100 % the divisor would be 0, and below that the net price would change sign.
    if (denominator <= 0)
        throw Exception(QStringLiteral("La suma de las alícuotas (%1 %) no permite calcular el precio neto.")
                            .arg(percent.toString(u',')));
    return ratioRounded(Wide(a.raw()) * Hundred, denominator, decimals);
}
