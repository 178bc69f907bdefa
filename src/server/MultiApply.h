#pragma once

#include "common/Variant.h"

struct CallContext;

// Call 3000 of every module with providers: (var Deltas, Providers, var
// OwnerData). Deltas holds one delta packet per dataset (Null for one without
// changes), Providers one [module name, provider name] pair per dataset. All
// datasets are applied in one transaction, all or none; Deltas comes back
// with one result per dataset and the result is the number of rejected rows.
// When every dataset was written, each result is what a direct apply of that
// dataset answers (Null, or the values the server set on its rows); when the
// save was refused, a dataset with rejected rows answers them and every other
// one Null.
Variant ApplyUpdatesMulti(CallContext& context);
