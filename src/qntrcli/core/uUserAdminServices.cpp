/*
 * Keeps one pointer to the user dialogs' implementation, which is not owned here and must outlive
 * its use; setting null makes the getter raise again.
 */
#include "qntrcli/core/uUserAdminServices.h"

#include "common/Exceptions.h"

namespace UserAdminServicesUnit {

// Returns a reference to the pointer itself, so the setter and the getter work on the same slot.
IUserAdminServices*& current()
{
    static IUserAdminServices* services = nullptr;
    return services;
}

} // namespace UserAdminServicesUnit

void SetUserAdminServices(IUserAdminServices* Services)
{
    UserAdminServicesUnit::current() = Services;
}

IUserAdminServices& UserAdminServices()
{
    IUserAdminServices* services = UserAdminServicesUnit::current();
    if (!services)
        throw Exception(QStringLiteral("La administración de usuarios no está disponible."));
    return *services;
}
