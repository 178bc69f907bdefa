/*
 * Holds one program-wide pointer to the locality services: the setter replaces it, null included,
 * the getter raises an exception while it is null, and nothing here deletes the object.
 */
#include "qntrcli/core/uLocalityServices.h"

#include "common/Exceptions.h"

namespace LocalityServicesUnit {

ILocalityServices*& current()
{
    static ILocalityServices* services = nullptr;
    return services;
}

} // namespace LocalityServicesUnit

void SetLocalityServices(ILocalityServices* Services)
{
    LocalityServicesUnit::current() = Services;
}

ILocalityServices& LocalityServices()
{
    ILocalityServices* services = LocalityServicesUnit::current();
    if (!services)
        throw Exception(QStringLiteral("Las localidades no están disponibles."));
    return *services;
}
