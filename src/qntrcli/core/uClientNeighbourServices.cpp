/*
 * Keeps the registered services for the client dialogs and supplies the note to show without them.
 * The getter returns null instead of throwing, so callers can disable their actions beforehand.
 */
#include "qntrcli/core/uClientNeighbourServices.h"

namespace ClientNeighbourServicesUnit {

IClientNeighbourServices*& current()
{
    static IClientNeighbourServices* services = nullptr;
    return services;
}

} // namespace ClientNeighbourServicesUnit

void SetClientNeighbourServices(IClientNeighbourServices* Services)
{
    ClientNeighbourServicesUnit::current() = Services;
}

IClientNeighbourServices* ClientNeighbourServices()
{
    return ClientNeighbourServicesUnit::current();
}

QString ClientNeighbourServicesNote()
{
    return QStringLiteral("Disponible con el módulo de servicios y créditos.");
}
