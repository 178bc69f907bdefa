#pragma once

#include "server/CoreSchema.h"

class Database;
class Migrations;

// Brings a database to the schema of every module the server has, creating
// it with its demo rows when new. Each module's migrations join here.
void MigrateServerDatabase(Database& database, DemoPasswordSource demoPassword);
// The migrations of every module, in the order they run.
Migrations ServerMigrations(DemoPasswordSource demoPassword);
