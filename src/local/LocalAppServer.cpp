/*
 * Builds a connection answered by application server modules in this process, filling in the
 * standard set before the handler factory takes ownership of the pointer.
 */
#include "local/LocalAppServer.h"

#include "server/AppServerHandler.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"

std::unique_ptr<LocalConnection> MakeLocalAppServerConnection(const DatabaseSettings& database,
                                                              std::shared_ptr<const ServerModules> modules)
{
    if (!modules)
        modules = MakeAppServerModules();
    return std::make_unique<LocalConnection>(AppServerHandlerFactory(std::move(modules), database));
}
