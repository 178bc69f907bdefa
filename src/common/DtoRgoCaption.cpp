/*
 * Picks the caption's word from the sign of the already rounded percentage, so 0.004 reads as
 * zero, and shows a discount without its minus because the word carries it.
 */
#include "common/DtoRgoCaption.h"

#include "common/Conversions.h"

QString GlobalRowCaption(Currency percent)
{
    const Currency shown = percent.roundedHalfAwayFromZero(2);
    const auto number = [](Currency value) { return FloatToStr(value.toLongDouble(), FormatSettings()); };
    if (shown.isZero())
        return QStringLiteral(" Dto/Rgo %1%").arg(number(shown));
    if (shown > Currency())
        return QStringLiteral(" Recargo %1%").arg(number(shown));
    return QStringLiteral(" Descuento %1%").arg(number(-shown));
}
