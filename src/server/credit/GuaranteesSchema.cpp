#include "server/credit/GuaranteesSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"

#include <QString>

const TableDecl& Tables::FzaGrupos()
{
    using namespace TableColumns;
    static const TableDecl table{u"FZA_GRUPOS", {
        GivenKey(u"FZA_GRP_ID", ftSmallint),
        Text(u"FZA_GRUPO", 50).required(),
    }};
    return table;
}

void AddGuaranteesMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::FzaGrupos()};
    for (const char16_t* column : {u"ACTIVO", u"NUEVO", u"ANIO", u"NRO_CHASIS", u"NRO_MOTOR", u"VIN", u"CODIA_NRO"})
        schema.addedColumns.append({&Tables::CliFianzas(), QString::fromUtf16(column)});
    schema.statements = {
        u"INSERT INTO FZA_GRUPOS (FZA_GRP_ID, FZA_GRUPO) VALUES (1, 'Garante'), (2, 'Seguro de caución'), "
        "(3, 'Hipotecaria'), (4, 'Prendaria')"_qs,
    };
    migrations.add(u"guarantees"_qs, {schema});
}

QList<std::shared_ptr<ProviderDecl>> GuaranteeLookupProviders()
{
    return {ProviderBuilder(u"prFzaGrupos", Tables::FzaGrupos(), u"FZA_GRUPOS")
                .take({u"FZA_GRP_ID", u"FZA_GRUPO"})
                .readOnly()
                .build()};
}
