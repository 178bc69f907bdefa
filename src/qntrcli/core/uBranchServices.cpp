/*
 * Holds the one branch-services pointer behind a setter and a getter that throws when it is empty,
 * so callers of BranchServices() get a reference and need no null test. The pointer is borrowed
 * and not deleted here.
 */
#include "qntrcli/core/uBranchServices.h"

#include "common/Exceptions.h"

namespace BranchServicesUnit {

IBranchServices*& current()
{
    static IBranchServices* services = nullptr;
    return services;
}

} // namespace BranchServicesUnit

void SetBranchServices(IBranchServices* Services)
{
    BranchServicesUnit::current() = Services;
}

IBranchServices& BranchServices()
{
    IBranchServices* services = BranchServicesUnit::current();
    if (!services)
        throw Exception(QStringLiteral("Las sucursales no están disponibles."));
    return *services;
}
