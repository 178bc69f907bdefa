#include "qntrcli/accounting/AccountingModules.h"

#include "common/Exceptions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"

namespace AccountingModulesUnit {

template <class T>
T& module(const char* name)
{
    if (T* found = TCustomDM::Find<T>())
        return *found;
    throw Exception(QStringLiteral("El módulo de datos %1 no está disponible.").arg(QString::fromLatin1(name)));
}

} // namespace AccountingModulesUnit

namespace AccountingModules {

TMDB& MDB() { return AccountingModulesUnit::module<TMDB>("TMDB"); }
TMDL& MDL() { return AccountingModulesUnit::module<TMDL>("TMDL"); }
TMDO& MDO() { return AccountingModulesUnit::module<TMDO>("TMDO"); }

} // namespace AccountingModules
