#include "AppServerModules.h"

#include "RdmMain.h"
#include "ServerModules.h"

std::unique_ptr<ServerModules> MakeAppServerModules()
{
    auto modules = std::make_unique<ServerModules>();
    modules->add(std::make_unique<RdmMain>());
    // Each child module declares its providers and calls as their issues land.
    for (const ChildModuleProperty& child : RdmMainChildModules)
        modules->add(std::make_unique<ServerModule>(QString::fromUtf16(child.name)));
    return modules;
}
