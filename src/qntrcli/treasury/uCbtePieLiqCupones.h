#pragma once

#include "common/Currency.h"

class TFBClientDataSet;

// A card-coupon liquidation's footer, replacing the footer's rows: "Subtotal"
// (order -100) with the selected coupons; each deduction, negative, from
// order -20 as its concept (BZO_ID 3); the deductions' taxes, negative, one
// row per tax from order 100 (BZO_ID 17); "Total" (order 200) the coupons
// less the deductions, which it returns. The deductions' current taxes are
// their nested rows.
Currency SetCbtePieLiqCupones(TFBClientDataSet& Pie, Currency Cupones, TFBClientDataSet& Deducciones,
                              TFBClientDataSet& Imptos);
