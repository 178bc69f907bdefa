#pragma once

// The voucher types a credit note takes back when they were authorised
// electronically: what the client was charged by. The client offers the
// reversal for these alone and the server refuses any other.
namespace RevertibleVoucherTypes {

inline constexpr int Invoice = 1;
inline constexpr int DebitNote = 2;
inline constexpr int FiscalReceipt = 27;

inline constexpr bool isRevertible(int voucherType)
{
    return voucherType == Invoice || voucherType == DebitNote || voucherType == FiscalReceipt;
}

} // namespace RevertibleVoucherTypes
