#pragma once

struct CallContext;
class Variant;

// The named cash limits of the voucher dialogs ("LIMITE_DIA_DEP_EFVO_AM"),
// for the session's user: his own values where he has them, else those of
// every user.
namespace CashLimits {

// rdmMDU 10 (name): True when the limit is active and has a value for the user.
Variant IsLimiteActivo(CallContext& context);
// rdmMDU 11 (name, date): the value in force at the date as Currency; Null
// when none is.
Variant GetLimiteValor(CallContext& context);
// rdmMDU 12 (name, PRC_ID, CTA_ID, date, amount): the day's vouchers of the
// process on the account that are not annulled, added up with the amount
// being entered.
Variant GetLimiteAcumDia(CallContext& context);

} // namespace CashLimits
