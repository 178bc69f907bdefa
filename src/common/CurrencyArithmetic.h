#pragma once

#include "common/Currency.h"

// Exact products and quotients of amounts, rounded once, half away from zero,
// to 0..4 decimals: the server's pricing and the dialogs that correct a
// line's figures round alike. Currency's own operators round ties to even at
// the fourth decimal first, which would round a price twice.

// a × b.
Currency MultiplyRounded(Currency a, Currency b, int decimals);
// a × (100 + percent) / 100: a with a surcharge (or, negative, a discount).
Currency AddPercentRounded(Currency a, Currency percent, int decimals);
// a × percent / 100.
Currency PercentOfRounded(Currency a, Currency percent, int decimals);
// a × 100 / (100 + percent): a without a percentage added to it. Raises a
// Spanish error when 100 + percent is not above zero.
Currency RemovePercentRounded(Currency a, Currency percent, int decimals);
