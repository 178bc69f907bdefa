#pragma once

struct TableDecl;

namespace Tables {
// The card coupons a card-coupon liquidation settled, as they stood in the
// cash account they left.
const TableDecl& CbteLiqTrj();
} // namespace Tables
