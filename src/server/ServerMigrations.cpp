#include "ServerMigrations.h"

#include "Migrations.h"
#include "ScriptSchema.h"
#include "UsersSchema.h"

void MigrateServerDatabase(Database& database, DemoPasswordSource demoPassword)
{
    Migrations migrations;
    AddCoreMigrations(migrations, std::move(demoPassword));
    AddUsersMigrations(migrations);
    AddScriptMigrations(migrations);
    migrations.run(database);
}
