#include "ServerMigrations.h"

#include "Migrations.h"

void MigrateServerDatabase(Database& database, DemoPasswordSource demoPassword)
{
    Migrations migrations;
    AddCoreMigrations(migrations, std::move(demoPassword));
    migrations.run(database);
}
