/*
 * Keeps one process-wide pointer to the due-date services, not owned: SetGenVencServices must run
 * before GenVencServices, which raises while it is null, and the object must outlive its use.
 */
#include "qntrcli/datamodules/uGenVencServices.h"

#include "common/Exceptions.h"

namespace GenVencServicesUnit {

IGenVencServices*& current()
{
    static IGenVencServices* services = nullptr;
    return services;
}

} // namespace GenVencServicesUnit

void SetGenVencServices(IGenVencServices* Services) { GenVencServicesUnit::current() = Services; }

IGenVencServices& GenVencServices()
{
    IGenVencServices* services = GenVencServicesUnit::current();
    if (!services)
        throw Exception(QStringLiteral("Los vencimientos de los comprobantes no están disponibles."));
    return *services;
}
