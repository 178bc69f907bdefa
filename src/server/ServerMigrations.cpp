#include "server/ServerMigrations.h"

#include "server/Migrations.h"
#include "server/ScriptSchema.h"
#include "server/UsersSchema.h"

void MigrateServerDatabase(Database& database, DemoPasswordSource demoPassword)
{
    Migrations migrations;
    AddCoreMigrations(migrations, std::move(demoPassword));
    AddUsersMigrations(migrations);
    AddScriptMigrations(migrations);
    migrations.run(database);
}
