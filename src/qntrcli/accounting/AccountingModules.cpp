/*
 * Finds each data module by its type through RequireModule on every call; nothing is cached here,
 * and callers get a reference, not ownership.
 */
#include "qntrcli/accounting/AccountingModules.h"

#include "common/Exceptions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"

namespace AccountingModules {

TMDB& MDB() { return RequireModule<TMDB>(); }
TMDL& MDL() { return RequireModule<TMDL>(); }
TMDO& MDO() { return RequireModule<TMDO>(); }

} // namespace AccountingModules
