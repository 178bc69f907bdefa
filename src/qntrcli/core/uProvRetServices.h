#pragma once

#include "common/Exceptions.h"

// What the provider dialog needs from the taxes subsystem: the dialog over
// one withholding assigned to the provider (TMDP.tbProvRet), which posts the
// row and applies nothing. The taxes library sets it once at start.
class IProvRetServices
{
public:
    virtual ~IProvRetServices() = default;

    // Runs the assignment dialog in insert (1) or edit (2) mode on the
    // current row; the modal result.
    virtual int ExecuteProvRet(int Mode) = 0;
};

namespace ProvRetServicesUnit {

inline IProvRetServices*& current()
{
    static IProvRetServices* services = nullptr;
    return services;
}

} // namespace ProvRetServicesUnit

inline void SetProvRetServices(IProvRetServices* Services)
{
    ProvRetServicesUnit::current() = Services;
}

// Raises a Spanish error while none is set.
inline IProvRetServices& ProvRetServices()
{
    IProvRetServices* services = ProvRetServicesUnit::current();
    if (!services)
        throw Exception(QStringLiteral("Las retenciones de proveedores no están disponibles."));
    return *services;
}
