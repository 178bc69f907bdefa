/*
 * Works out net price and margin in Currency, rounding halves away from zero.
 */
#include "qntrcli/stock/LstPrArtPrices.h"

Currency LstPrArtPrices::NetFromMargin(Currency Cost, Currency Margin)
{
    if (Margin < Currency())
        Margin = Currency();
    return (Cost * (Currency::fromInt(1) + Margin / 100)).roundedHalfAwayFromZero(4);
}

Currency LstPrArtPrices::MarginFromNet(Currency Cost, Currency Net)
{
    if (Cost == Currency())
        return Currency();
    // Cost 80 and net 100 give 20 x 100 / 80 = 25.
    return ((Net - Cost) * 100 / Cost).roundedHalfAwayFromZero(4);
}
