#pragma once

#include "common/Variant.h"

#include <functional>

// The voucher filter dialog of the vouchers library, for the browsers of the
// libraries below it: Params as the dialog takes them, true on OK with the
// dialog's condition list in Conditions.
using TCbteFiltroRunner = std::function<bool(const VariantArray& Params, Variant& Conditions)>;

// The vouchers library sets it once at start.
void SetCbteFiltroRunner(TCbteFiltroRunner Runner);
// Raises a Spanish error while none is set.
bool RunCbteFiltro(const VariantArray& Params, Variant& Conditions);
