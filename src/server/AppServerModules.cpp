/*
 * Builds the set of modules the server answers for: the main one, the children that have a class
 * of their own, and a plain ServerModule for each name left in RdmMainChildModules. The classes
 * have to be added first, because the closing loop fills only the names still free. The caller
 * receives the set as its sole owner.
 */
#include "server/AppServerModules.h"

#include "server/RdmMDA.h"
#include "server/RdmMDB.h"
#include "server/RdmMDC.h"
#include "server/RdmMDG.h"
#include "server/RdmMDL.h"
#include "server/RdmMDN.h"
#include "server/RdmMDO.h"
#include "server/RdmMDP.h"
#include "server/RdmMDQ.h"
#include "server/RdmMDR.h"
#include "server/RdmMDS.h"
#include "server/RdmMDU.h"
#include "server/RdmMain.h"
#include "server/ServerModules.h"

std::unique_ptr<ServerModules> MakeAppServerModules()
{
    auto modules = std::make_unique<ServerModules>();
    modules->add(std::make_unique<RdmMain>());
    // Each child module declares its providers and calls as their issues land.
    modules->add(std::make_unique<RdmMDU>());
    modules->add(std::make_unique<RdmMDG>());
    modules->add(std::make_unique<RdmMDL>());
    modules->add(std::make_unique<RdmMDA>());
    modules->add(std::make_unique<RdmMDC>());
    modules->add(std::make_unique<RdmMDO>());
    modules->add(std::make_unique<RdmMDP>());
    modules->add(std::make_unique<RdmMDS>());
    modules->add(std::make_unique<RdmMDQ>());
    modules->add(std::make_unique<RdmMDB>());
    modules->add(std::make_unique<RdmMDN>());
    modules->add(std::make_unique<RdmMDR>());
    // A child listed in the table but without a class can still be found by its name, with nothing
    // declared in it here. Once a class with that name is added above, this loop passes it over
    // and the table need not change.
    for (const ChildModuleProperty& child : RdmMainChildModules)
        if (!modules->tryFind(QString::fromUtf16(child.name)))
            modules->add(std::make_unique<ServerModule>(QString::fromUtf16(child.name)));
    return modules;
}
