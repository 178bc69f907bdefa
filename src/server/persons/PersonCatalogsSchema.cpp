/*
 * Declares the lookup tables that person records draw on, from countries and localities to tax
 * classes, and registers the four migration steps that create and fill them. Each Tables accessor
 * builds its declaration once, on first call, and hands out the same object afterwards, so
 * declarations can refer to one another and the steps can hold their addresses. The fill functions
 * insert parents before children and carry the generated ids down in memory. They are plain
 * inserts with no check for existing rows, so a repeated run would collide with the unique names
 * and codes.
 */
#include "server/persons/PersonCatalogsSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"

#include <QList>
#include <QString>
#include <QHash>
#include <QVariant>

#include <tuple>
#include <utility>

namespace PersonCatalogsSchemaDetail {

// A classification table: its numbered key and its unique name.
TableDecl classification(QStringView table, QStringView key, QStringView name, int size)
{
    using namespace TableColumns;
    // Suits only tables with a smallint key and a single name; those with a code, a note or
    // another key type spell out their own declaration.
    return TableDecl{table, {Key(key, ftSmallint), Text(name, size).required().unique()}};
}

// The table and column are spliced into the SQL because identifiers can't be bound, so callers
// must pass fixed names, as they do here; the names themselves are bound. The key is left out, so
// the database numbers the rows.
void insertNames(Database& database, const QString& table, const QString& column, const QStringList& names)
{
    for (const QString& name : names)
        database.exec(u"INSERT INTO %1 (%2) VALUES (?)"_qs.arg(table, column), {name});
}

// For rows that others will refer to: gives back the value of the key column for the new row,
// where a plain exec would leave its id unknown.
QVariant insertId(Database& database, const QString& sql, const QVariantList& binds, const QString& key)
{
    return database.insertReturning(sql, binds, key);
}

// Works from the top down, countries, provinces, then departments and localities, because each
// child row stores the id its parent has just been given. Zones stand apart and are linked to
// nothing here.
void insertGeography(Database& database)
{
    // Inserted apart from the other countries because the provinces below need its id; the ids of
    // the others are not read back.
    const QVariant argentina = insertId(database, u"INSERT INTO PAISES (COD_PAIS, PAIS, NACIONALIDAD) VALUES (?, ?, ?)"_qs,
                                        {u"ARG"_qs, u"Argentina"_qs, u"Argentina"_qs}, u"PAIS_ID"_qs);
    const QList<std::tuple<QString, QString, QString>> countries{
        {u"URY"_qs, u"Uruguay"_qs, u"Uruguaya"_qs}, {u"CHL"_qs, u"Chile"_qs, u"Chilena"_qs},
        {u"PRY"_qs, u"Paraguay"_qs, u"Paraguaya"_qs}, {u"BOL"_qs, u"Bolivia"_qs, u"Boliviana"_qs},
        {u"BRA"_qs, u"Brasil"_qs, u"Brasileña"_qs}};
    for (const auto& [code, country, nationality] : countries)
        database.exec(u"INSERT INTO PAISES (COD_PAIS, PAIS, NACIONALIDAD) VALUES (?, ?, ?)"_qs,
                      {code, country, nationality});

    // The provinces with the letter the tax agency codes them by.
    const QList<std::pair<QString, QString>> provinces{
        {u"C.A.B.A."_qs, u"C"_qs},    {u"Buenos Aires"_qs, u"B"_qs}, {u"Catamarca"_qs, u"K"_qs},
        {u"Chaco"_qs, u"H"_qs},       {u"Chubut"_qs, u"U"_qs},       {u"Córdoba"_qs, u"X"_qs},
        {u"Corrientes"_qs, u"W"_qs},  {u"Entre Ríos"_qs, u"E"_qs},   {u"Formosa"_qs, u"P"_qs},
        {u"Jujuy"_qs, u"Y"_qs},       {u"La Pampa"_qs, u"L"_qs},     {u"La Rioja"_qs, u"F"_qs},
        {u"Mendoza"_qs, u"M"_qs},     {u"Misiones"_qs, u"N"_qs},     {u"Neuquén"_qs, u"Q"_qs},
        {u"Río Negro"_qs, u"R"_qs},   {u"Salta"_qs, u"A"_qs},        {u"San Juan"_qs, u"J"_qs},
        {u"San Luis"_qs, u"D"_qs},    {u"Santa Cruz"_qs, u"Z"_qs},   {u"Santa Fe"_qs, u"S"_qs},
        {u"Santiago del Estero"_qs, u"G"_qs}, {u"Tierra del Fuego"_qs, u"V"_qs}, {u"Tucumán"_qs, u"T"_qs},
    };
    // Keyed by the province's name exactly as spelled above, accents and dots included. A locality
    // whose province is spelled differently would look up an invalid QVariant, which binds as null
    // to the required PCIA_ID.
    QHash<QString, QVariant> provinceIds;
    for (const auto& [province, code] : provinces)
        provinceIds.insert(province, insertId(database,
                                              u"INSERT INTO PROVINCIAS (COD_PCIA, PROVINCIA, PAIS_ID) VALUES (?, ?, ?)"_qs,
                                              {code, province, argentina}, u"PCIA_ID"_qs));

    for (const QString& zone : {u"Centro"_qs, u"Norte"_qs, u"Sur"_qs})
        database.exec(u"INSERT INTO ZONAS (ZONA) VALUES (?)"_qs, {zone});

    // Province and department are held as names and turned into ids in the loop below. All five
    // fields are strings filled by position, so a row with two of them swapped still compiles.
    struct Locality
    {
        QString province, department, locality, postalCode, areaCode;
    };
    const QList<Locality> localities{
        {u"Santa Fe"_qs, u"Rosario"_qs, u"Rosario"_qs, u"2000"_qs, u"341"_qs},
        {u"Santa Fe"_qs, u"Rosario"_qs, u"Funes"_qs, u"2132"_qs, u"341"_qs},
        {u"Santa Fe"_qs, u"Rosario"_qs, u"Roldán"_qs, u"2134"_qs, u"341"_qs},
        {u"Santa Fe"_qs, u"La Capital"_qs, u"Santa Fe"_qs, u"3000"_qs, u"342"_qs},
        {u"Santa Fe"_qs, u"Castellanos"_qs, u"Rafaela"_qs, u"2300"_qs, u"3492"_qs},
        {u"Córdoba"_qs, u"Capital"_qs, u"Córdoba"_qs, u"5000"_qs, u"351"_qs},
        {u"Córdoba"_qs, u"General San Martín"_qs, u"Villa María"_qs, u"5900"_qs, u"353"_qs},
        {u"Buenos Aires"_qs, u"La Plata"_qs, u"La Plata"_qs, u"1900"_qs, u"221"_qs},
        {u"Buenos Aires"_qs, u"General Pueyrredón"_qs, u"Mar del Plata"_qs, u"7600"_qs, u"223"_qs},
        {u"Buenos Aires"_qs, u"Bahía Blanca"_qs, u"Bahía Blanca"_qs, u"8000"_qs, u"291"_qs},
        {u"C.A.B.A."_qs, u"Comuna 1"_qs, u"San Nicolás"_qs, u"1035"_qs, u"11"_qs},
        {u"Entre Ríos"_qs, u"Paraná"_qs, u"Paraná"_qs, u"3100"_qs, u"343"_qs},
        {u"Mendoza"_qs, u"Capital"_qs, u"Mendoza"_qs, u"5500"_qs, u"261"_qs},
        {u"Tucumán"_qs, u"Capital"_qs, u"San Miguel de Tucumán"_qs, u"4000"_qs, u"381"_qs},
        {u"Neuquén"_qs, u"Confluencia"_qs, u"Neuquén"_qs, u"8300"_qs, u"299"_qs},
    };
    // The key joins province and department because the department's name alone is ambiguous:
    // "Capital" appears under Córdoba, Mendoza and Tucumán, and keying by it would put all three
    // in one province.
    QHash<QString, QVariant> departmentIds;
    for (const Locality& locality : localities) {
        const QVariant province = provinceIds.value(locality.province);
        const QString departmentKey = locality.province + u'/' + locality.department;
        // A department is inserted only when first met. Rosario, Funes and Roldán all give the key
        // "Santa Fe/Rosario", so the first inserts it and the other two reuse its id; the 15
        // localities make 13 departments. A second insert would break the unique index on province
        // and name.
        if (!departmentIds.contains(departmentKey))
            departmentIds.insert(departmentKey,
                                 insertId(database, u"INSERT INTO DEPARTAMENTOS (DEPARTAMENTO, PCIA_ID) VALUES (?, ?)"_qs,
                                          {locality.department, province}, u"DEPTO_ID"_qs));
        // The province is stored beside the department, not derived from it; both come from the
        // same entry, so they agree.
        database.exec(u"INSERT INTO LOCALIDADES (COD_AREA, CP, LOCALIDAD, PCIA_ID, DEPTO_ID) VALUES (?, ?, ?, ?, ?)"_qs,
                      {locality.areaCode, locality.postalCode, locality.locality, province,
                       departmentIds.value(departmentKey)});
    }
}

// Each pair is code first, then name, and the columns must be passed in that same order. As in
// insertNames, the identifiers are spliced in and only the values are bound.
void insertCodedNames(Database& database, const QString& table, const QString& codeColumn, const QString& nameColumn,
                      const QList<std::pair<QString, QString>>& rows)
{
    for (const auto& [code, name] : rows)
        database.exec(u"INSERT INTO %1 (%2, %3) VALUES (?, ?)"_qs.arg(table, codeColumn, nameColumn), {code, name});
}

// The tables filled here don't refer to one another, so the order of the calls is free; within a
// table, rows go in as listed.
void insertClassifications(Database& database)
{
    // These pairs run name first and abbreviation second, the reverse of the lists given to
    // insertCodedNames. Abbreviations keep to the three characters declared for ABREV, hence "CUI"
    // and "CUL".
    const QList<std::pair<QString, QString>> documents{
        {u"Documento Nacional de Identidad"_qs, u"DNI"_qs}, {u"C.U.I.T."_qs, u"CUI"_qs},
        {u"C.U.I.L."_qs, u"CUL"_qs}, {u"Libreta de Enrolamiento"_qs, u"LE"_qs},
        {u"Libreta Cívica"_qs, u"LC"_qs}, {u"Pasaporte"_qs, u"PAS"_qs},
    };
    for (const auto& [type, abbreviation] : documents)
        database.exec(u"INSERT INTO DOC_TIPOS (DOC_TIPO, ABREV) VALUES (?, ?)"_qs, {type, abbreviation});
    insertCodedNames(database, u"IVA_CLASIF"_qs, u"COD_IVA"_qs, u"IVA_CLASIF"_qs,
                     {{u"RI"_qs, u"Responsable Inscripto"_qs}, {u"MT"_qs, u"Monotributista"_qs},
                      {u"CF"_qs, u"Consumidor Final"_qs}, {u"EX"_qs, u"Exento"_qs}, {u"NR"_qs, u"No Responsable"_qs}});
    insertCodedNames(database, u"TEL_CLASIF"_qs, u"COD_CLASIF"_qs, u"TEL_CLASIF"_qs,
                     {{u"PAR"_qs, u"Particular"_qs}, {u"CEL"_qs, u"Celular"_qs}, {u"LAB"_qs, u"Laboral"_qs}});
    // Codes have two letters here, against three for telephones, because this table's COD_CLASIF
    // is declared with size 2.
    insertCodedNames(database, u"DOM_CLASIF"_qs, u"COD_CLASIF"_qs, u"DOM_CLASIF"_qs,
                     {{u"PA"_qs, u"Particular"_qs}, {u"LA"_qs, u"Laboral"_qs}, {u"PO"_qs, u"Postal"_qs}});
    insertNames(database, u"EST_CIVIL"_qs, u"EST_CIVIL"_qs,
                {u"Soltero/a"_qs, u"Casado/a"_qs, u"Divorciado/a"_qs, u"Viudo/a"_qs, u"Conviviente"_qs});
    insertNames(database, u"MAIL_CLASIF"_qs, u"MAIL_CLASIF"_qs, {u"Personal"_qs, u"Laboral"_qs});
    insertNames(database, u"HOBBIES"_qs, u"HOBBY"_qs, {u"Fútbol"_qs, u"Lectura"_qs, u"Pesca"_qs});
    insertNames(database, u"PROFESIONES"_qs, u"PROFESION"_qs,
                {u"Empleado/a"_qs, u"Docente"_qs, u"Comerciante"_qs, u"Contador/a"_qs, u"Jubilado/a"_qs});
    insertNames(database, u"SIT_LABORAL"_qs, u"SIT_LABORAL"_qs,
                {u"Relación de dependencia"_qs, u"Autónomo"_qs, u"Desocupado"_qs, u"Jubilado"_qs});
    // ACTIVA is not named in the insert, so the row takes whatever the column's declaration gives
    // it.
    database.exec(u"INSERT INTO OB_SOCIALES (CODIGO, SIGLA, NOMBRE) VALUES (?, ?, ?)"_qs,
                  {u"126205"_qs, u"OSECAC"_qs, u"Obra Social de los Empleados de Comercio y Actividades Civiles"_qs});
    database.exec(u"INSERT INTO OB_SOCIALES (CODIGO, SIGLA, NOMBRE) VALUES (?, ?, ?)"_qs,
                  {u"500807"_qs, u"PAMI"_qs,
                   u"Instituto Nacional de Servicios Sociales para Jubilados y Pensionados"_qs});
}

} // namespace PersonCatalogsSchemaDetail

using PersonCatalogsSchemaDetail::classification;

const TableDecl& Tables::Paises()
{
    using namespace TableColumns;
    // The static local is built on the first call and lives until the program ends, which lets
    // other declarations and the migration steps refer to it without owning it.
    static const TableDecl table{u"PAISES", {
        Key(u"PAIS_ID", ftSmallint),
        Text(u"COD_PAIS", 3),
        Text(u"PAIS", 30).required().unique(),
        Text(u"NACIONALIDAD", 30),
    }};
    return table;
}

// A province's name is unique only within its country, so two countries may each have one of the
// same name. Calling Paises() inside the declaration builds the parent's first, whichever accessor
// is called first.
const TableDecl& Tables::Provincias()
{
    using namespace TableColumns;
    static const TableDecl table{u"PROVINCIAS", {
        Key(u"PCIA_ID", ftSmallint),
        Text(u"COD_PCIA", 2),
        Text(u"PROVINCIA", 20).required(),
        Smallint(u"PAIS_ID").required().references(Paises()),
    }, {UniqueIndex(u"PROVINCIAS_NOMBRE", u"PAIS_ID, PROVINCIA")}};
    return table;
}

// The name is unique per province, not overall, which is what admits the several departments
// called "Capital".
const TableDecl& Tables::Departamentos()
{
    using namespace TableColumns;
    static const TableDecl table{u"DEPARTAMENTOS", {
        Key(u"DEPTO_ID", ftSmallint),
        Text(u"COD_DEPTO", 5),
        Text(u"DEPARTAMENTO", 50).required(),
        Smallint(u"PCIA_ID").required().references(Provincias()),
    }, {UniqueIndex(u"DEPARTAMENTOS_NOMBRE", u"PCIA_ID, DEPARTAMENTO")}};
    return table;
}

const TableDecl& Tables::Zonas()
{
    using namespace TableColumns;
    static const TableDecl table{u"ZONAS", {
        Key(u"ZONA_ID", ftSmallint),
        Text(u"ZONA", 30).required().unique(),
        Memo(u"NOTA"),
    }};
    return table;
}

// Several localities may share one postal code.
const TableDecl& Tables::Localidades()
{
    using namespace TableColumns;
    // The province is required but the department may be left empty. Neither index is unique, so a
    // province may also hold two localities of the same name; the first index serves finding a
    // province's localities by name, the second finding them by postal code.
    static const TableDecl table{u"LOCALIDADES", {
        Key(u"LOC_ID", ftSmallint),
        Text(u"COD_LOC", 3),
        Text(u"COD_AREA", 5),
        Text(u"CP", 10),
        Text(u"LOCALIDAD", 70).required(),
        Smallint(u"PCIA_ID").required().references(Provincias()),
        Smallint(u"DEPTO_ID").references(Departamentos()),
    }, {Index(u"LOCALIDADES_PCIA", u"PCIA_ID, LOCALIDAD"), Index(u"LOCALIDADES_CP", u"CP")}};
    return table;
}

// Uniqueness rests on the full name; the abbreviation may be missing or repeated, so it can't be
// relied on to identify a type.
const TableDecl& Tables::DocTipos()
{
    using namespace TableColumns;
    static const TableDecl table{u"DOC_TIPOS", {
        Key(u"DOC_TIPO_ID", ftSmallint),
        Text(u"DOC_TIPO", 35).required().unique(),
        Text(u"ABREV", 3),
    }};
    return table;
}

const TableDecl& Tables::EstCivil()
{
    static const TableDecl table = classification(u"EST_CIVIL", u"EST_CIVIL_ID", u"EST_CIVIL", 15);
    return table;
}

const TableDecl& Tables::IvaClasif()
{
    using namespace TableColumns;
    // Here the code is the unique column and the name is merely required, so two codes could share
    // a name. The telephone and address classes follow the same pattern.
    static const TableDecl table{u"IVA_CLASIF", {
        Key(u"IVA_CLASIF_ID", ftSmallint),
        Text(u"COD_IVA", 2).required().unique(),
        Text(u"IVA_CLASIF", 30).required(),
    }};
    return table;
}

const TableDecl& Tables::TelClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"TEL_CLASIF", {
        Key(u"TEL_CLASIF_ID", ftSmallint),
        Text(u"COD_CLASIF", 3).required().unique(),
        Text(u"TEL_CLASIF", 15).required(),
    }};
    return table;
}

const TableDecl& Tables::MailClasif()
{
    static const TableDecl table = classification(u"MAIL_CLASIF", u"MAIL_CLASIF_ID", u"MAIL_CLASIF", 15);
    return table;
}

const TableDecl& Tables::DomClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"DOM_CLASIF", {
        Key(u"DOM_CLASIF_ID", ftSmallint),
        Text(u"COD_CLASIF", 2).required().unique(),
        Text(u"DOM_CLASIF", 15).required(),
    }};
    return table;
}

const TableDecl& Tables::Hobbies()
{
    static const TableDecl table = classification(u"HOBBIES", u"HOBBY_ID", u"HOBBY", 30);
    return table;
}

const TableDecl& Tables::Profesiones()
{
    static const TableDecl table = classification(u"PROFESIONES", u"PROF_ID", u"PROFESION", 25);
    return table;
}

const TableDecl& Tables::ObSociales()
{
    using namespace TableColumns;
    // The six-character code identifies the entry; the short name is optional, and neither it nor
    // the full name has to be unique.
    static const TableDecl table{u"OB_SOCIALES", {
        Key(u"OBSOC_ID", ftSmallint),
        Text(u"CODIGO", 6).required().unique(),
        Text(u"SIGLA", 30),
        Text(u"NOMBRE", 200).required(),
        Flag(u"ACTIVA", u'S'),
    }};
    return table;
}

const TableDecl& Tables::SitLaboral()
{
    using namespace TableColumns;
    // Written out instead of using classification() because that helper fixes the key as
    // ftSmallint, while this key is declared without a type.
    static const TableDecl table{u"SIT_LABORAL", {
        Key(u"SIT_LABORAL_ID"),
        Text(u"SIT_LABORAL", 50).required().unique(),
    }};
    return table;
}

// The classes a clerk files client notes under.
const TableDecl& Tables::AvisosPrioridad()
{
    static const TableDecl table =
        PersonCatalogsSchemaDetail::classification(u"AVISOS_PRIORIDAD", u"AVI_PRI_ID", u"PRIORIDAD", 100);
    return table;
}

// A person's income-tax and social-security classes.
const TableDecl& Tables::ImptoGanClasif()
{
    static const TableDecl table = PersonCatalogsSchemaDetail::classification(u"IMPTO_GAN_CLASIF",
                                                                              u"IMPTO_GAN_CLASIF_ID", u"IMPTO_GAN_CLASIF", 50);
    return table;
}

// Kept apart from the income-tax classes although the shape is the same: each table numbers its
// own rows, and "Exento" is a row in both, so an id from one means nothing in the other.
const TableDecl& Tables::ImptoSsClasif()
{
    static const TableDecl table = PersonCatalogsSchemaDetail::classification(u"IMPTO_SS_CLASIF", u"IMPTO_SS_CLASIF_ID",
                                                                              u"IMPTO_SS_CLASIF", 50);
    return table;
}

// Versions run from 1 to 4. A step's code relies on tables from its own step or an earlier one, so
// neither the numbers nor the order can be shuffled.
void AddPersonCatalogsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // Tables come after those they refer to: countries, provinces, departments, then localities.
    // The note and tax classes are absent because steps 3 and 4 bring them. The pointers stay
    // valid since each accessor returns a static object.
    schema.tables = {&Tables::Paises(),    &Tables::Provincias(), &Tables::Departamentos(), &Tables::Zonas(),
                     &Tables::Localidades(), &Tables::DocTipos(), &Tables::EstCivil(),      &Tables::IvaClasif(),
                     &Tables::TelClasif(), &Tables::MailClasif(), &Tables::DomClasif(),     &Tables::Hobbies(),
                     &Tables::Profesiones(), &Tables::ObSociales(), &Tables::SitLaboral()};
    MigrationStep demo;
    demo.version = 2;
    // Has no tables of its own; it fills those of version 1.
    demo.code = [](Database& database) {
        PersonCatalogsSchemaDetail::insertGeography(database);
        PersonCatalogsSchemaDetail::insertClassifications(database);
    };
    MigrationStep noteClasses;
    noteClasses.version = 3;
    noteClasses.tables = {&Tables::AvisosPrioridad()};
    // Inserts into the table listed in this same step, so it depends on the step's tables being
    // created before its code runs.
    noteClasses.code = [](Database& database) {
        PersonCatalogsSchemaDetail::insertNames(database, u"AVISOS_PRIORIDAD"_qs, u"PRIORIDAD"_qs,
                                                {u"Normal"_qs, u"Importante"_qs, u"Urgente"_qs});
    };
    MigrationStep taxClasses;
    taxClasses.version = 4;
    taxClasses.tables = {&Tables::ImptoGanClasif(), &Tables::ImptoSsClasif()};
    taxClasses.code = [](Database& database) {
        PersonCatalogsSchemaDetail::insertNames(database, u"IMPTO_GAN_CLASIF"_qs, u"IMPTO_GAN_CLASIF"_qs,
                                                {u"Inscripto"_qs, u"No inscripto"_qs, u"Exento"_qs, u"No alcanzado"_qs});
        PersonCatalogsSchemaDetail::insertNames(database, u"IMPTO_SS_CLASIF"_qs, u"IMPTO_SS_CLASIF"_qs,
                                                {u"Autónomo"_qs, u"Monotributista"_qs, u"Relación de dependencia"_qs,
                                                 u"Exento"_qs});
    };
    migrations.add(u"person_catalogs"_qs, {schema, demo, noteClasses, taxClasses});
}
