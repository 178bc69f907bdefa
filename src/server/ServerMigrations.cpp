#include "ServerMigrations.h"

#include "Migrations.h"
#include "UsersSchema.h"

void MigrateServerDatabase(Database& database, DemoPasswordSource demoPassword)
{
    Migrations migrations;
    AddCoreMigrations(migrations, std::move(demoPassword));
    AddUsersMigrations(migrations);
    migrations.run(database);
}
