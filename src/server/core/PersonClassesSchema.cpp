/*
 * Declares a set of small lookup tables and fills them with demo rows through one migration step.
 * Each table function hands out a declaration that is built once and shared, and other
 * declarations and the migration refer to it by reference or address. The rows are plain INSERT
 * statements put together from literals, ordered so that a row comes after the rows it refers to.
 * Some tables take their keys from those rows, others leave them to the database.
 */
#include "server/core/PersonClassesSchema.h"

#include "server/Migrations.h"
#include "server/TableDecl.h"

#include <QStringList>

namespace PersonClassesSchemaDetail {

// One INSERT per row into table's columns, the values as SQL literals.
QStringList inserts(const QString& table, const QString& columns, const QStringList& rows)
{
    // The row text goes into the statement as it stands, so a quote inside a value has to be
    // doubled by the caller. The row "1, 'Jurídica'" for PER_TIPOS becomes INSERT INTO PER_TIPOS
    // (PER_TIPO_ID, PER_TIPO) VALUES (1, 'Jurídica'). The three texts are substituted in a single
    // pass, so a percent marker inside a row would stay untouched.
    QStringList statements;
    for (const QString& row : rows)
        statements.append(u"INSERT INTO %1 (%2) VALUES (%3)"_qs.arg(table, columns, row));
    return statements;
}

// Collects the statements in the order they must run: SEXOS names a PER_TIPO_ID, so PER_TIPOS
// comes first. Tables declared with GivenKey get explicit ids here; for those declared with Key
// the column is left out.
QStringList demoRows()
{
    QStringList rows;
    rows << inserts(u"PER_TIPOS"_qs, u"PER_TIPO_ID, PER_TIPO"_qs, {u"1, 'Jurídica'"_qs, u"2, 'Física'"_qs});
    // Sex 1 is the juridical person's, as the person dialogs expect.
    rows << inserts(u"SEXOS"_qs, u"SEXO_ID, SEXO, PER_TIPO_ID"_qs,
                    {u"1, 'Persona jurídica', 1"_qs, u"2, 'Masculino', 2"_qs, u"3, 'Femenino', 2"_qs,
                     u"4, 'No binario', 2"_qs});
    // The demo rows of PLANES refer to these two ids, so renumbering them here would break or
    // change the client type of those categories.
    rows << inserts(u"CLI_TIPOS"_qs, u"CLI_TIPO_ID, CLI_TIPO"_qs, {u"1, 'Cliente'"_qs, u"2, 'Socio'"_qs});
    rows << inserts(u"CLI_ESTADOS"_qs, u"ESTADO, EST_ABREV"_qs,
                    {u"'Activo', 'ACT'"_qs, u"'Suspendido', 'SUS'"_qs, u"'Moroso', 'MOR'"_qs, u"'Baja', 'BAJ'"_qs});
    rows << inserts(u"DOCUM_TIPOS"_qs, u"DOCUM_TIPO, ABREV"_qs,
                    {u"'Partida de nacimiento', 'PN'"_qs, u"'Certificado de escolaridad', 'CE'"_qs,
                     u"'Acta de matrimonio', 'AM'"_qs, u"'Certificado de discapacidad', 'CUD'"_qs});
    rows << inserts(u"NIVEL_ESTUDIOS"_qs, u"COD_NIVEL_ESTUD, NIVEL_ESTUDIO"_qs,
                    {u"'PRI', 'Primario'"_qs, u"'SEC', 'Secundario'"_qs, u"'TER', 'Terciario'"_qs,
                     u"'UNI', 'Universitario'"_qs, u"'POS', 'Posgrado'"_qs});
    rows << inserts(u"DISC_TIPOS"_qs, u"DISC_TIPO"_qs,
                    {u"'Motriz'"_qs, u"'Visual'"_qs, u"'Auditiva'"_qs, u"'Intelectual'"_qs, u"'Visceral'"_qs});
    // Parents come before their children, as PARENT_ID refers to the same table: 2, 3 and 4 hang
    // from 1, and 6 hangs from 5. The two roots have a NULL parent.
    rows << inserts(u"PER_REL_TIPOS"_qs, u"PER_RELTIPO_ID, PARENT_ID, PER_RELACION"_qs,
                    {u"1, NULL, 'Familiar'"_qs, u"2, 1, 'Cónyuge'"_qs, u"3, 1, 'Hijo/a'"_qs, u"4, 1, 'Padre/Madre'"_qs,
                     u"5, NULL, 'Laboral'"_qs, u"6, 5, 'Empleador'"_qs});
    rows << inserts(u"PER_REL_ESTADOS"_qs, u"PER_REL_ESTADO"_qs, {u"'Vigente'"_qs, u"'Finalizada'"_qs});
    rows << inserts(u"PRT_MOTIVOS"_qs, u"MOTIVO"_qs,
                    {u"'Nacimiento'"_qs, u"'Matrimonio'"_qs, u"'Fallecimiento'"_qs, u"'Divorcio'"_qs,
                     u"'Mayoría de edad'"_qs});
    rows << inserts(u"CLI_BENEF"_qs, u"BENEFICIO"_qs,
                    {u"'Subsidio por nacimiento'"_qs, u"'Subsidio por fallecimiento'"_qs,
                     u"'Ayuda escolar'"_qs});
    rows << inserts(u"CLI_BENEF_EST"_qs, u"CLI_BENEF_ESTADO"_qs,
                    {u"'Solicitado'"_qs, u"'Otorgado'"_qs, u"'Rechazado'"_qs});
    // 216 months are 18 years: a child with FEC_NAC 2010-03-15 is an adherent until March 2028.
    // The other two kinds set neither column and so carry no term.
    rows << inserts(u"CLI_ADHTIPOS"_qs, u"CLI_ADHTIPO, FEC_BASE_FIELD, MESES_VIGENCIA"_qs,
                    {u"'Cónyuge', NULL, NULL"_qs, u"'Hijo/a menor', 'FEC_NAC', 216"_qs,
                     u"'Padre/Madre', NULL, NULL"_qs});
    return rows;
}

} // namespace PersonClassesSchemaDetail

// The declaration is a function-local static, built on the first call and kept at one address
// until the program ends. That lets other tables refer to it and the migration store its address,
// with no dependence on the order in which source files are initialised. The other tables here
// work the same way.
const TableDecl& Tables::PerTipos()
{
    using namespace TableColumns;
    static const TableDecl table{u"PER_TIPOS", {GivenKey(u"PER_TIPO_ID", ftSmallint), Text(u"PER_TIPO", 30).required()}};
    return table;
}

const TableDecl& Tables::Sexos()
{
    using namespace TableColumns;
    // Calling PerTipos() inside this initialiser builds the referenced declaration first. Each sex
    // must belong to one person type.
    static const TableDecl table{u"SEXOS", {
        GivenKey(u"SEXO_ID", ftSmallint),
        Text(u"SEXO", 30).required(),
        Smallint(u"PER_TIPO_ID").required().references(PerTipos()),
    }};
    return table;
}

const TableDecl& Tables::CliTipos()
{
    using namespace TableColumns;
    static const TableDecl table{u"CLI_TIPOS", {GivenKey(u"CLI_TIPO_ID", ftSmallint), Text(u"CLI_TIPO", 30).required()}};
    return table;
}

const TableDecl& Tables::CliEstados()
{
    using namespace TableColumns;
    // ESTADO identifies the state and may not repeat; EST_ABREV is optional and may.
    static const TableDecl table{u"CLI_ESTADOS", {
        Key(u"CLI_EST_ID", ftSmallint),
        Text(u"ESTADO", 30).required().unique(),
        Text(u"EST_ABREV", 5),
    }};
    return table;
}

const TableDecl& Tables::DocumTipos()
{
    using namespace TableColumns;
    static const TableDecl table{u"DOCUM_TIPOS", {
        Key(u"DOCUM_TIPO_ID", ftSmallint),
        Text(u"DOCUM_TIPO", 50).required().unique(),
        Text(u"ABREV", 5),
    }};
    return table;
}

const TableDecl& Tables::NivelEstudios()
{
    using namespace TableColumns;
    // The name is the unique column here. The short code may be missing or repeated, so it cannot
    // serve to identify a level.
    static const TableDecl table{u"NIVEL_ESTUDIOS", {
        Key(u"NIVEL_ESTUD_ID", ftSmallint),
        Text(u"COD_NIVEL_ESTUD", 5),
        Text(u"NIVEL_ESTUDIO", 50).required().unique(),
    }};
    return table;
}

const TableDecl& Tables::DiscTipos()
{
    using namespace TableColumns;
    static const TableDecl table{u"DISC_TIPOS", {Key(u"DISC_TIPO_ID", ftSmallint), Text(u"DISC_TIPO", 50).required().unique()}};
    return table;
}

// A tree: the kinds of relation group under their PARENT_ID.
const TableDecl& Tables::PerRelTipos()
{
    using namespace TableColumns;
    // The self-reference is given by table and column name: calling PerRelTipos() here would
    // re-enter the initialisation of its own static, which is undefined behaviour. PARENT_ID is
    // optional because a root has none.
    static const TableDecl table{u"PER_REL_TIPOS", {
        GivenKey(u"PER_RELTIPO_ID", ftSmallint),
        Smallint(u"PARENT_ID").references(u"PER_REL_TIPOS", u"PER_RELTIPO_ID"),
        Text(u"PER_RELACION", 30).required(),
    }};
    return table;
}

const TableDecl& Tables::PerRelEstados()
{
    using namespace TableColumns;
    static const TableDecl table{u"PER_REL_ESTADOS", {
        Key(u"PER_REL_EST_ID", ftSmallint),
        Text(u"PER_REL_ESTADO", 30).required().unique(),
    }};
    return table;
}

// Why a relation between persons starts or ends.
const TableDecl& Tables::PrtMotivos()
{
    using namespace TableColumns;
    static const TableDecl table{u"PRT_MOTIVOS", {Key(u"PRT_MOT_ID", ftSmallint), Text(u"MOTIVO", 50).required().unique()}};
    return table;
}

const TableDecl& Tables::CliBenef()
{
    using namespace TableColumns;
    static const TableDecl table{u"CLI_BENEF", {Key(u"CLI_BENEF_ID", ftSmallint), Text(u"BENEFICIO", 100).required().unique()}};
    return table;
}

const TableDecl& Tables::CliBenefEst()
{
    using namespace TableColumns;
    static const TableDecl table{u"CLI_BENEF_EST", {
        Key(u"CLI_BENEF_EST_ID", ftSmallint),
        Text(u"CLI_BENEF_ESTADO", 50).required().unique(),
    }};
    return table;
}

// How an adherent relates to the member; the relation lasts MESES_VIGENCIA
// months from the adherent's date field FEC_BASE_FIELD, when both are set.
const TableDecl& Tables::CliAdhTipos()
{
    using namespace TableColumns;
    // FEC_BASE_FIELD holds the name of a date field, such as 'FEC_NAC', and not a date. It and
    // MESES_VIGENCIA are both optional.
    static const TableDecl table{u"CLI_ADHTIPOS", {
        Key(u"CLI_ADHTIPO_ID", ftSmallint),
        Text(u"CLI_ADHTIPO", 30).required().unique(),
        Text(u"FEC_BASE_FIELD", 31),
        Smallint(u"MESES_VIGENCIA"),
    }};
    return table;
}

void AddPersonClassesMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // PER_TIPOS is listed before SEXOS, which refers to it; keep a new table after the ones it
    // references.
    schema.tables = {&Tables::PerTipos(),      &Tables::Sexos(),       &Tables::CliTipos(),    &Tables::CliEstados(),
                     &Tables::DocumTipos(),    &Tables::NivelEstudios(), &Tables::DiscTipos(), &Tables::PerRelTipos(),
                     &Tables::PerRelEstados(), &Tables::PrtMotivos(),  &Tables::CliBenef(),    &Tables::CliBenefEst(),
                     &Tables::CliAdhTipos()};
    // The rows travel in the same step as the tables they fill, so a table added to one list may
    // need its rows in the other.
    schema.statements = PersonClassesSchemaDetail::demoRows();
    migrations.add(u"person_classes"_qs, {schema});
}
