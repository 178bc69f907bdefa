#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QString>

class TFBClientDataSet;

// An account's movements ("prCtasMov") between two dates of DateField,
// oldest first, each with the running balance in SALDO from the balance
// before From (returned in Opening; annulled movements add nothing).
// Returns the final balance.
Currency QueryCtaMovimientos(TFBClientDataSet& Rows, int CtaID, const QString& DateField, TDateTime From, TDateTime To,
                             Currency& Opening);
