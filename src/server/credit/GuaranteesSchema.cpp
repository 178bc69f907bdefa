/*
 * Declares the two small lookup tables of guarantees, the migration that creates them and adds
 * columns to the existing guarantee table, and the read-only lists that serve them to clients. The
 * same table declarations feed both the migration and the lists.
 */
#include "server/credit/GuaranteesSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"

#include <QString>

// Built on the first call and kept for the life of the program, so the address the migration
// stores stays valid. The key is given, not generated: inserts must supply it.
const TableDecl& Tables::FzaGrupos()
{
    using namespace TableColumns;
    static const TableDecl table{u"FZA_GRUPOS", {
        GivenKey(u"FZA_GRP_ID", ftSmallint),
        Text(u"FZA_GRUPO", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::GtiaTipos()
{
    using namespace TableColumns;
    static const TableDecl table{u"GTIA_TIPOS", {
        GivenKey(u"GTIA_TIPO_ID", ftSmallint),
        Text(u"GTIA_TIPO", 50).required(),
    }};
    return table;
}

void AddGuaranteesMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::FzaGrupos()};
    // These are names of columns declared in CliFianzas; the step refers to that declaration for
    // the rest.
    for (const char16_t* column : {u"ACTIVO", u"NUEVO", u"ANIO", u"NRO_CHASIS", u"NRO_MOTOR", u"VIN", u"CODIA_NRO"})
        schema.addedColumns.append({&Tables::CliFianzas(), QString::fromUtf16(column)});
    // The ids are fixed because other code filters by them, as prGarantias does through
    // FZA_GRP_ID.
    schema.statements = {
        u"INSERT INTO FZA_GRUPOS (FZA_GRP_ID, FZA_GRUPO) VALUES (1, 'Garante'), (2, 'Seguro de caución'), "
        "(3, 'Hipotecaria'), (4, 'Prendaria')"_qs,
    };
    // The kinds a guarantee names in GTIA_TIPO_ID, which each association
    // keeps its own: none are given.
    MigrationStep kinds;
    kinds.version = 2;
    kinds.tables = {&Tables::GtiaTipos()};
    migrations.add(u"guarantees"_qs, {schema, kinds});
}

// prGtiaTipos takes every column, so one added to its table shows up by itself; prFzaGrupos lists
// its columns and would need the new name.
QList<std::shared_ptr<ProviderDecl>> GuaranteeLookupProviders()
{
    return {ProviderBuilder(u"prFzaGrupos", Tables::FzaGrupos(), u"FZA_GRUPOS")
                .take({u"FZA_GRP_ID", u"FZA_GRUPO"})
                .readOnly()
                .build(),
            ProviderBuilder(u"prGtiaTipos", Tables::GtiaTipos(), u"GTIA_TIPOS").takeAll().readOnly().build()};
}
