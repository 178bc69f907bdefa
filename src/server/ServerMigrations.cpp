#include "ServerMigrations.h"

#include "Migrations.h"
#include "ScriptSchema.h"

void MigrateServerDatabase(Database& database, DemoPasswordSource demoPassword)
{
    Migrations migrations;
    AddCoreMigrations(migrations, std::move(demoPassword));
    AddScriptMigrations(migrations);
    migrations.run(database);
}
