/*
 * Keeps the installed document services in one pointer, null at first. Installing returns the
 * previous one, so a caller can put it back later.
 */
#include "qntrcli/core/uBzoDocumentServices.h"

#include <utility>

namespace BzoDocumentServicesUnit {

IBzoDocumentServices* Installed = nullptr;

} // namespace BzoDocumentServicesUnit

IBzoDocumentServices* BzoDocumentServices()
{
    return BzoDocumentServicesUnit::Installed;
}

IBzoDocumentServices* SetBzoDocumentServices(IBzoDocumentServices* Services)
{
    return std::exchange(BzoDocumentServicesUnit::Installed, Services);
}
