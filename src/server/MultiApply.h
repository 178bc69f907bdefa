#pragma once

#include "common/Variant.h"

struct CallContext;

// Call 3000 of every module with providers: (var Deltas, Providers, var
// OwnerData). Deltas holds one delta packet per dataset (Null for one without
// changes), Providers one [module name, provider name] pair per dataset. All
// datasets are applied in one transaction, all or none; Deltas comes back
// with one result per dataset, Null for a dataset that had no error, and the
// result is the number of rejected rows.
Variant ApplyUpdatesMulti(CallContext& context);
