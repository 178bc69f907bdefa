#pragma once

#include "common/Variant.h"

// The voucher definitions of the loans, each found by the process that
// issues it: a database numbers its definitions as it likes.

// The definitions of the loans the loans query lists (the economic aid, the
// cheque-backed aid, the provider-agreement aid and the migrated loan), as an
// array for an "in the list" condition; a process without one adds nothing.
Variant LoanDefinitions();

// The economic aid's definition; also the definition of the lines a
// provider-agreement aid offers when its agreement lends at the association's
// rate. -1 when its process has none.
int EconomicAidDefinition();
