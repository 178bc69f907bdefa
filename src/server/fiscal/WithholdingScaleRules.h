#pragma once

#include "common/DateTime.h"

class Database;
struct ApplyCompanions;

namespace WithholdingScaleRules {

// No other scale of the type shares a day with [first, last].
bool PeriodIsFree(Database& database, TDateTime first, TDateTime last, int scaleId, int typeId);

// Each scale a save left behind has brackets that neither overlap nor, when
// its type is strict about it, leave a gap, and a period of its own.
void ScalesHold(ApplyCompanions& companions);

} // namespace WithholdingScaleRules
