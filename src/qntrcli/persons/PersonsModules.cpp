#include "qntrcli/persons/PersonsModules.h"

#include "common/Exceptions.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDU.h"

namespace PersonsModulesDetail {

template <class Module>
Module& live(const char* name)
{
    if (Module* module = TCustomDM::Find<Module>())
        return *module;
    throw Exception(QStringLiteral("El módulo de datos %1 no está disponible.").arg(QLatin1String(name)));
}

} // namespace PersonsModulesDetail

namespace PersonsModules {
TMDP& MDP() { return PersonsModulesDetail::live<TMDP>("TMDP"); }
TMDG& MDG() { return PersonsModulesDetail::live<TMDG>("TMDG"); }
TMDL& MDL() { return PersonsModulesDetail::live<TMDL>("TMDL"); }
TMDO& MDO() { return PersonsModulesDetail::live<TMDO>("TMDO"); }
TMDU& MDU() { return PersonsModulesDetail::live<TMDU>("TMDU"); }
TMDQ& MDQ() { return PersonsModulesDetail::live<TMDQ>("TMDQ"); }
} // namespace PersonsModules
