#pragma once

#include "server/Database.h"
#include "local/LocalConnection.h"

#include <memory>

class ServerModules;

// ConnType "LOCAL" over a database: the application server's own modules
// answer in this process, each connection with its own database connection
// on the server thread. The database must already hold the server's schema
// (MigrateServerDatabase). Without modules, the server's standard set.
std::unique_ptr<LocalConnection> MakeLocalAppServerConnection(const DatabaseSettings& database,
                                                              std::shared_ptr<const ServerModules> modules = {});
