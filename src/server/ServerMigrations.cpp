#include "server/ServerMigrations.h"

#include "server/Migrations.h"
#include "server/ScriptSchema.h"
#include "server/UsersSchema.h"

Migrations ServerMigrations(DemoPasswordSource demoPassword)
{
    Migrations migrations;
    AddCoreMigrations(migrations, std::move(demoPassword));
    AddUsersMigrations(migrations);
    AddScriptMigrations(migrations);
    return migrations;
}

void MigrateServerDatabase(Database& database, DemoPasswordSource demoPassword)
{
    ServerMigrations(std::move(demoPassword)).run(database);
}
