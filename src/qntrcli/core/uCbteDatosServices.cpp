/*
 * Keeps a borrowed pointer to the voucher data services in a function-level static shared by the
 * setter and the getter. The getter throws instead of returning null, so its callers use the
 * reference directly.
 */
#include "qntrcli/core/uCbteDatosServices.h"

#include "common/Exceptions.h"

namespace CbteDatosServicesUnit {

ICbteDatosServices*& current()
{
    static ICbteDatosServices* services = nullptr;
    return services;
}

} // namespace CbteDatosServicesUnit

void SetCbteDatosServices(ICbteDatosServices* Services)
{
    CbteDatosServicesUnit::current() = Services;
}

ICbteDatosServices& CbteDatosServices()
{
    ICbteDatosServices* services = CbteDatosServicesUnit::current();
    if (!services)
        throw Exception(QStringLiteral("Los datos del comprobante no están disponibles."));
    return *services;
}
