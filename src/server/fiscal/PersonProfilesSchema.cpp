/*
 * Declares the tables of transactional profiles and the two migration steps that create them and
 * fill in the demo kinds. Each accessor builds its declaration once, in a function static, and
 * returns a reference to it; where a table references another, it calls that table's accessor, so
 * the referenced declaration is built first. PER_PERFILES describes the kinds and
 * PER_PERFILES_ATRIB their attributes, while PERSONAS_PERFILES and PERSONAS_PERFILES_DET hold what
 * is stored for a person.
 */
#include "server/fiscal/PersonProfilesSchema.h"

#include "server/Migrations.h"
#include "server/Database.h"
#include "server/TableDecl.h"
#include "server/core/PersonClassesSchema.h"
#include "server/persons/PersonsSchema.h"

const TableDecl& Tables::PerPerfiles()
{
    using namespace TableColumns;
    // PER_PERFIL_ATRIB_NOTA_ID points at PER_PERFILES_ATRIB without a declared reference.
    // PerPerfilesAtrib already calls this function, so a reference back would have the two statics
    // initialise each other, and that table is created only in step 2.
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

const TableDecl& Tables::PerPerfilClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"PER_PERFIL_CLASIF", {
        GivenKey(u"PER_PERFIL_CLASIF_ID", ftSmallint),
        Text(u"PER_PERFIL_CLASIF", 70).required(),
    }};
    return table;
}

const TableDecl& Tables::PerPerfilesAtrib()
{
    using namespace TableColumns;
    static const TableDecl table{u"PER_PERFILES_ATRIB", {
        GivenKey(u"PER_PERFIL_ATRIB_ID"),
        Smallint(u"PER_PERFIL_ID").required().references(PerPerfiles()),
        Smallint(u"PER_PERFIL_CLASIF_ID").required().references(PerPerfilClasif()),
        Text(u"ATRIBUTO", 100).required(),
        Flag(u"REQUERIDO", u'N'),
        // The stored script function that turns the amount into the operative one.
        Integer(u"EXT_FUNC_ID"),
        Smallint(u"NRO_ORDEN"),
    }, {Index(u"PER_PERFILES_ATRIB_PERFIL", u"PER_PERFIL_ID")}};
    return table;
}

const TableDecl& Tables::PersonasPerfiles()
{
    using namespace TableColumns;
    // VIGENTE starts as 'S', so whoever inserts a profile must first set the earlier one of the
    // same person and kind to 'N', as SavePersonaPerfil does; the index on PER_ID does not enforce
    // it.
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

const TableDecl& Tables::PersonasPerfilesDet()
{
    using namespace TableColumns;
    // SavePersonaPerfil copies the classification and the name from the attribute, so a later
    // change to the attribute leaves stored rows as they were.
    static const TableDecl table{u"PERSONAS_PERFILES_DET", {
        Key(u"PERSONA_PERFIL_DET_ID"),
        Integer(u"PERSONA_PERFIL_ID").required().references(PersonasPerfiles()),
        Integer(u"PER_PERFIL_ATRIB_ID").required().references(PerPerfilesAtrib()),
        Smallint(u"PER_PERFIL_CLASIF_ID").references(PerPerfilClasif()),
        // The attribute's name, or a note's own text.
        Text(u"ATRIBUTO", 100).required(),
        Amount(u"MONTO").notNull().byDefault(0),
        Amount(u"MONTO_OPER").notNull().byDefault(0),
    }, {Index(u"PERSONAS_PERFILES_DET_PERFIL", u"PERSONA_PERFIL_ID")}};
    return table;
}

namespace PersonProfilesSchemaDetail {

// The demo's kinds: their attributes by classification, one turned into a
// yearly amount by a script, and the note attribute of each.
void insertDemoAttributes(Database& database)
{
    database.exec(u"INSERT INTO PER_PERFIL_CLASIF (PER_PERFIL_CLASIF_ID, PER_PERFIL_CLASIF) VALUES "
                  "(1, 'Ingresos'), (2, 'Patrimonio'), (3, 'Operaciones'), (5, 'Notas')"_qs);
    // The script multiplies by 12, so 1000 a month becomes 12000; its generated EXT_FUNC_ID is
    // kept for the attributes marked byScript.
    const QVariant yearly = database.insertReturning(
        u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED) VALUES (?, ?, 1, 'S')"_qs,
        {u"var\n  Importe: Currency;\nbegin\n  Importe := Monto * 12;\nend."_qs,
         u"Monto mensual llevado a un año"_qs},
        u"EXT_FUNC_ID"_qs);
    const QString attribute = u"INSERT INTO PER_PERFILES_ATRIB (PER_PERFIL_ATRIB_ID, PER_PERFIL_ID, PER_PERFIL_CLASIF_ID, "
                              "ATRIBUTO, REQUERIDO, EXT_FUNC_ID, NRO_ORDEN) VALUES (?, ?, ?, ?, ?, ?, ?)"_qs;
    const struct
    {
        int id;
        int kind;
        int classification;
        const char16_t* name;
        const char16_t* required;
        bool byScript;
    } rows[] = {
        {1, 1, 1, u"Facturación anual declarada", u"S", false},
        {2, 1, 2, u"Patrimonio neto", u"S", false},
        {3, 1, 3, u"Operaciones mensuales estimadas (anualizadas)", u"N", true},
        {4, 1, 5, u"Nota", u"N", false},
        {11, 2, 1, u"Ingresos mensuales (anualizados)", u"S", true},
        {12, 2, 2, u"Patrimonio declarado", u"S", false},
        {13, 2, 3, u"Ahorro y plazos fijos esperados", u"N", false},
        {14, 2, 5, u"Nota", u"N", false},
    };
    // The id is bound twice, as the key and as NRO_ORDEN, so the order numbers follow the ids.
    // Attributes without a script get a NULL EXT_FUNC_ID.
    for (const auto& row : rows)
        database.exec(attribute, {row.id, row.kind, row.classification, QString::fromUtf16(row.name),
                                  QString::fromUtf16(row.required), row.byScript ? yearly : QVariant(), row.id});
    // The ids 4 and 14 must be those of the 'Nota' rows above. The kinds were inserted by step 1,
    // before these attributes, so the link is set by an update.
    database.exec(u"UPDATE PER_PERFILES SET PER_PERFIL_ATRIB_NOTA_ID = 4, REP_SYS_ID = 141 WHERE PER_PERFIL_ID = 1"_qs);
    database.exec(u"UPDATE PER_PERFILES SET PER_PERFIL_ATRIB_NOTA_ID = 14, REP_SYS_ID = 141 WHERE PER_PERFIL_ID = 2"_qs);
}

} // namespace PersonProfilesSchemaDetail

void AddPersonProfilesMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::PerPerfiles(), &Tables::PersonasPerfiles()};
    schema.statements = {
        u"INSERT INTO PER_PERFILES (PER_PERFIL_ID, PER_PERFIL, PER_TIPO_ID, DIAS_VENC) VALUES "
        "(1, 'Perfil transaccional persona jurídica', 1, 365), (2, 'Perfil transaccional persona humana', 2, 365)"_qs,
    };
    // Relies on step 1, since the demo attributes belong to the kinds 1 and 2 inserted there.
    MigrationStep attributes;
    attributes.version = 2;
    attributes.tables = {&Tables::PerPerfilClasif(), &Tables::PerPerfilesAtrib(), &Tables::PersonasPerfilesDet()};
    // Code and not statements, because the attribute rows need the EXT_FUNC_ID that the database
    // generates.
    attributes.code = PersonProfilesSchemaDetail::insertDemoAttributes;
    migrations.add(u"personProfiles"_qs, {schema, attributes});
}
