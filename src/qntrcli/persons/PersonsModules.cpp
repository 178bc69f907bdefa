/*
 * Looks each data module up through RequireModule at every call and keeps no pointer of its own.
 * The header only forward-declares the classes, so a caller that uses a module's members includes
 * that module's header too.
 */
#include "qntrcli/persons/PersonsModules.h"

#include "common/Exceptions.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDU.h"

namespace PersonsModules {
TMDP& MDP() { return RequireModule<TMDP>(); }
TMDG& MDG() { return RequireModule<TMDG>(); }
TMDL& MDL() { return RequireModule<TMDL>(); }
TMDO& MDO() { return RequireModule<TMDO>(); }
TMDU& MDU() { return RequireModule<TMDU>(); }
TMDQ& MDQ() { return RequireModule<TMDQ>(); }
} // namespace PersonsModules
