#pragma once

#include "server/CoreSchema.h"

class Database;

// Brings a database to the schema of every module the server has, creating
// it with its demo rows when new. Each module's migrations join here.
void MigrateServerDatabase(Database& database, DemoPasswordSource demoPassword);
