#include "server/fiscal/PersonProfilesSchema.h"

#include "server/Migrations.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/TableDecl.h"
#include "server/core/PersonClassesSchema.h"
#include "server/persons/PersonsSchema.h"

const TableDecl& Tables::PerPerfiles()
{
    using namespace TableColumns;
    static const TableDecl table{u"PER_PERFILES", {
        GivenKey(u"PER_PERFIL_ID", ftSmallint),
        Text(u"PER_PERFIL", 70).required(),
        Smallint(u"PER_TIPO_ID").references(PerTipos()),
        Integer(u"REP_SYS_ID"),
        Smallint(u"DIAS_VENC"),
        Integer(u"PER_PERFIL_ATRIB_NOTA_ID"),
    }};
    return table;
}

const TableDecl& Tables::PersonasPerfiles()
{
    using namespace TableColumns;
    static const TableDecl table{u"PERSONAS_PERFILES", {
        Key(u"PERSONA_PERFIL_ID"),
        Integer(u"PER_ID").required().references(Personas()),
        Smallint(u"PER_PERFIL_ID").required().references(PerPerfiles()),
        Date(u"FECHA").required(),
        Date(u"FEC_VENC"),
        Amount(u"MONTO_TOTAL").notNull().byDefault(0),
        Memo(u"NOTA"),
        Flag(u"VIGENTE", u'S'),
        Integer(u"USR_ID"),
        DateTime(u"FEC_HORA"),
    }, {Index(u"PERSONAS_PERFILES_PER", u"PER_ID")}};
    return table;
}

void AddPersonProfilesMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::PerPerfiles(), &Tables::PersonasPerfiles()};
    schema.statements = {
        u"INSERT INTO PER_PERFILES (PER_PERFIL_ID, PER_PERFIL, PER_TIPO_ID, DIAS_VENC) VALUES "
        "(1, 'Perfil transaccional persona jurídica', 1, 365), (2, 'Perfil transaccional persona humana', 2, 365)"_qs,
    };
    migrations.add(u"personProfiles"_qs, {schema});
}

QList<std::shared_ptr<const ProviderDecl>> PersonProfileProviders()
{
    return {ProviderBuilder(u"prPersonasPerfiles", Tables::PersonasPerfiles(), u"PERSONAS_PERFILES")
                .take({u"PERSONA_PERFIL_ID", u"PER_ID", u"PER_PERFIL_ID"})
                .join(u"JOIN PER_PERFILES PER_PERFILES ON PER_PERFILES.PER_PERFIL_ID = PERSONAS_PERFILES.PER_PERFIL_ID "
                      "LEFT JOIN USUARIOS USUARIOS ON USUARIOS.USR_ID = PERSONAS_PERFILES.USR_ID")
                .show(Tables::PerPerfiles(), u"PER_PERFILES", {u"PER_PERFIL"})
                .take({u"FECHA", u"FEC_VENC", u"MONTO_TOTAL"})
                .computed(u"USR_NAME", u"USUARIOS.USR_NAME", ftString, 50)
                .take({u"VIGENTE"})
                .label(u"PER_PERFIL", u"Perfil")
                .label(u"FECHA", u"Fecha")
                .label(u"FEC_VENC", u"Fec. Venc.")
                .label(u"MONTO_TOTAL", u"Monto total")
                .label(u"USR_NAME", u"Usuario")
                .label(u"VIGENTE", u"Vigente")
                .readOnly()
                .build()};
}
