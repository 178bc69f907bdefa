#pragma once

#include "common/Exceptions.h"

// What the members browser needs from the taxes subsystem: rating a member
// on a risk matrix, and viewing a stored matrix or transactional profile. The taxes library sets it once
// at start.
class IUifServices
{
public:
    virtual ~IUifServices() = default;

    // The member's matrix dialog, the member fixed.
    virtual void ExecuteCliUifMatriz(int CliID) = 0;
    virtual void ViewMatriz(int CliMatrizID) = 0;
    virtual void ViewPerfil(int PersonaPerfilID) = 0;
};

namespace UifServicesUnit {

inline IUifServices*& current()
{
    static IUifServices* services = nullptr;
    return services;
}

} // namespace UifServicesUnit

inline void SetUifServices(IUifServices* Services) { UifServicesUnit::current() = Services; }

inline bool HasUifServices() { return UifServicesUnit::current() != nullptr; }

// Raises a Spanish error while none is set.
inline IUifServices& UifServices()
{
    IUifServices* services = UifServicesUnit::current();
    if (!services)
        throw Exception(QStringLiteral("Las matrices de riesgo no están disponibles."));
    return *services;
}
