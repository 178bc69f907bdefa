#pragma once

#include <QString>

#include <memory>

class Database;
class ServerModules;

// A module only the tests register: members (PR_SOCIOS) with their nested
// payments, which carry nested notes, and two small lists (PR_RUBROS,
// PR_ZONAS) for saves over several datasets. Amounts, dates and texts travel
// as in the real modules.
inline constexpr char16_t EndToEndModuleName[] = u"rdmPrueba";

// Seeded members: PagingRows of category PagingCategory sharing one order
// value ("Socio 01".."Socio 45"), and a few of category TextCategory whose
// names test text matching.
inline constexpr int PagingCategory = 7;
inline constexpr int PagingRows = 45;
inline constexpr int TextCategory = 1;

// The server's own modules plus the test module.
std::shared_ptr<ServerModules> MakeEndToEndModules();
// Brings a database that already holds the server's schema to the test
// module's schema and seed rows.
void MigrateEndToEndSchema(Database& database);
