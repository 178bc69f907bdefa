#pragma once

#include "common/CreditLineRules.h"

// The rules of a credit line on Definition, by the process that issues it;
// no definition (0 or less) has none and is not asked about.
CreditLineRules CreditLineRulesOf(int Definition);
