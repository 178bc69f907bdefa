/*
 * Declares the tables of properties, units, contracts, concepts and guarantees, and registers the
 * migration that creates them, fills the two catalogs and inserts demo rows. Each table is a
 * function returning one static declaration, which the migration and the providers share. The demo
 * rows are written with plain SQL, so the providers' row rules and checks don't run on them. The
 * insert helpers therefore supply derived texts and flags themselves, and each returned id is
 * passed on to the rows that depend on it.
 */
#include "server/services/RentalSchema.h"

#include "common/CompresionFunciones.h"
#include "common/DateTime.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ScriptSchema.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/persons/PersonCatalogsSchema.h"
#include "server/services/RentalDemoFiles.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <tuple>

namespace RentalSchemaDetail {

// Gives dates in the text form of SqlDialect::dateText, which IsRentalUnitAvailable also binds.
QString date(int year, int month, int day)
{
    return SqlDialect::dateText(TDateTime::encodeDate(year, month, day));
}

// Used with MIN and MAX, which give a single null on an empty table. A null result thus means that
// there is no such row.
QVariant firstId(Database& database, const QString& sql)
{
    return database.scalar(sql);
}

// Copies the remaining columns from the article with the lowest id, so the new one gets values the
// database already uses. If ARTICULOS is empty, the SELECT gives no row and nothing is inserted.
QVariant insertConcept(Database& database, const QString& code, const QString& name)
{
    return database.insertReturning(
        u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, PERFIL_ID, MDA_CTO_ID, "
        "AFIP_ART_TIPO_ID) SELECT ?, ?, 3, ART_CLASIF_ID, PERFIL_ID, MDA_CTO_ID, AFIP_ART_TIPO_ID FROM ARTICULOS "
        "WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
        {code, name}, u"ART_ID"_qs);
}

// The stored body is a small Pascal script that assigns a constant. The amount is pasted in as
// source text, so it must be a plain number literal: "85000" becomes "Importe := 85000;".
QVariant insertFunction(Database& database, const QString& name, const QString& amount)
{
    return database.insertReturning(
        u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED, EXT_FUNC_CATEG_ID) "
        "VALUES (?, ?, 1, 'S', 6)"_qs,
        {u"var\n  Importe: Currency;\nbegin\n  Importe := %1;\nend."_qs.arg(amount), name}, u"EXT_FUNC_ID"_qs);
}

// DOMICILIO is put together here the way propertyRule does it on a save, so "Córdoba" and "1250"
// give "Córdoba 1250".
QVariant insertProperty(Database& database, const QString& name, const QString& street, const QString& number,
                        const QVariant& locality, const QString& surface)
{
    return database.insertReturning(
        u"INSERT INTO INMUEBLES (DESCRIPCION, CALLE, NRO_PUERTA, BARRIO, LOC_ID, CP_NEW, SUPERFICIE_TOTAL, DOMICILIO) "
        "VALUES (?, ?, ?, 'Centro', ?, 'S2000ABC', ?, ?)"_qs,
        {name, street, number, locality, surface, street + u' ' + number}, u"INMUEBLE_ID"_qs);
}

// kindName must be the name INMUEBLE_TIPOS holds for kind, because unitRule doesn't run here to
// look it up. The surface is bound twice, as the total and as the unit's own, with 0 in common: 80
// is stored as 80, 80 and 0. Without a removal date the unit stays in rent.
QVariant insertUnit(Database& database, const QVariant& property, int kind, const QString& kindName,
                    const QString& floor, const QString& flat, const QString& parking, const QString& surface,
                    const QVariant& removed = QVariant())
{
    const QVariant none;
    // A floor, flat or parking number that doesn't apply is stored as null instead of an empty
    // text.
    const auto orNull = [&](const QString& text) { return text.isEmpty() ? none : QVariant(text); };
    return database.insertReturning(
        u"INSERT INTO INMUEBLES_UNIDAD (INMUEBLE_ID, INMUEBLE_TIPO_ID, INMUEBLE_TIPO, PISO, DPTO, NRO_COCHERA, "
        "PARTIDA_NRO, SUPERFICIE, SUPERFICIE_PROPIA, SUPERFICIE_COMUN, SUPERFICIE_PORC, FEC_BAJA) "
        "VALUES (?, ?, ?, ?, ?, ?, '16-03-123456', ?, ?, 0, 10, ?)"_qs,
        {property, kind, kindName, orNull(floor), orNull(flat), orNull(parking), surface, surface, removed},
        u"INMUEBLE_UNIDAD_ID"_qs);
}

// Nothing here tests the period or whether the unit is free. The dates passed in must already keep
// to what checkStoredRental asks, or the contract would be refused the next time it is saved.
QVariant insertRental(Database& database, const QVariant& client, const QVariant& unit, int use, const QString& start,
                      const QString& end)
{
    return database.insertReturning(
        u"INSERT INTO ALQUILERES (CLI_ID, INMUEBLE_UNIDAD_ID, INMUEBLE_USO_ID, FEC_INI, FEC_FIN) VALUES (?, ?, ?, ?, ?)"_qs,
        {client, unit, use, start, end}, u"ALQUILER_ID"_qs);
}

// A null function marks a concept with a manual amount. With a function, the amount has to be 0 or
// null to meet the rule checkStoredRental applies.
void insertConceptRow(Database& database, const QVariant& rental, const QVariant& article, const QString& text,
                      const QVariant& amount, const QVariant& function, const QString& start, const QString& end,
                      const QVariant& client)
{
    database.exec(u"INSERT INTO ALQ_CONCEPTOS (ALQUILER_ID, ART_ID, TEXTO, IMPORTE, EXT_FUNC_ID, FEC_INI, FEC_FIN, "
                  "CLI_FACT_ID, CALC_PROPORC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'S')"_qs,
                  {rental, article, text, amount, function, start, end, client});
}

// Two properties in Rosario: a building of flats and parking spaces, and a
// shop with an office removed from rent; a contract in force, an ended one
// and one that starts next year, with guarantees of the three kinds that
// may be recorded.
void insertDemoRows(Database& database)
{
    const QVariant locality = firstId(database, u"SELECT MIN(LOC_ID) FROM LOCALIDADES"_qs);
    const QVariant firstClient = firstId(database, u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs);
    // The lowest id above the first client's, and null when there is only one client.
    const QVariant secondClient =
        firstId(database, u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_ID > (SELECT MIN(CLI_ID) FROM CLIENTES)"_qs);
    // Stops before the first insert, so a database without localities or clients gets no demo rows
    // at all rather than a part of them.
    if (locality.isNull() || firstClient.isNull())
        return;
    // With a single client, that client is the tenant of all three contracts.
    const QVariant otherClient = secondClient.isNull() ? firstClient : secondClient;

    const QVariant building =
        insertProperty(database, u"Edificio Córdoba"_qs, u"Córdoba"_qs, u"1250"_qs, locality, u"600"_qs);
    // Kinds and names repeat the catalog rows inserted by the migration: 2 is 'Departamento' and 1
    // is 'Cochera'. Only the ids of units that get a contract are kept.
    const QVariant flatA = insertUnit(database, building, 2, u"Departamento"_qs, u"1"_qs, u"A"_qs, {}, u"80"_qs);
    insertUnit(database, building, 2, u"Departamento"_qs, u"1"_qs, u"B"_qs, {}, u"75"_qs);
    const QVariant parking = insertUnit(database, building, 1, u"Cochera"_qs, {}, {}, u"3"_qs, u"12"_qs);
    const QVariant shop =
        insertProperty(database, u"Local Pellegrini"_qs, u"Av. Pellegrini"_qs, u"845"_qs, locality, u"180"_qs);
    const QVariant store = insertUnit(database, shop, 3, u"Local comercial"_qs, u"PB"_qs, {}, {}, u"120"_qs);
    // No contract takes this unit, so unitStates shows it as available up to 2025-12-30 and as
    // removed from 2025-12-31.
    insertUnit(database, shop, 4, u"Oficina"_qs, u"2"_qs, {}, {}, u"40"_qs, date(2025, 12, 31));

    const QVariant rent = insertConcept(database, u"ALQMENS"_qs, u"Alquiler mensual"_qs);
    const QVariant expenses = insertConcept(database, u"EXPENSAS"_qs, u"Expensas"_qs);
    const QVariant expensesBySurface = insertFunction(database, u"Expensas según superficie"_qs, u"85000"_qs);
    insertFunction(database, u"Alquiler con actualización ICL"_qs, u"562500"_qs);

    // The contract of flat A. Its concepts below run over exactly the same two years, the widest
    // period they may have.
    const QVariant current = insertRental(database, firstClient, flatA, 1, date(2025, 3, 1), date(2027, 2, 28));
    insertConceptRow(database, current, rent, u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. A"_qs, u"450000"_qs, {},
                     date(2025, 3, 1), date(2027, 2, 28), firstClient);
    // The amount is 0 because a function supplies it. A concept with both a function and a
    // positive amount is refused when its contract is saved.
    insertConceptRow(database, current, expenses, u"Expensas - Córdoba 1250 Piso 1 Dpto. A"_qs, u"0"_qs,
                     expensesBySurface, date(2025, 3, 1), date(2027, 2, 28), firstClient);
    // A person with a document guarantees, neither of the tenants.
    QVariant guarantor = database.scalar(u"SELECT MIN(PER_ID) FROM PERSONAS WHERE NRO_DOC > 0 AND PER_ID NOT IN "
                                         "(SELECT PER_ID FROM CLIENTES WHERE CLI_ID IN (?, ?))"_qs,
                                         {firstClient, otherClient});
    // When everyone with a document is one of the tenants, the person with the highest id is
    // taken, whoever that is.
    if (guarantor.isNull())
        guarantor = firstId(database, u"SELECT MAX(PER_ID) FROM PERSONAS"_qs);
    // Sixteen columns with fifteen binds, as ACTIVO is fixed to 'S'. The lists below must keep
    // this order, with a null for each column their kind doesn't use.
    const QString guarantee =
        u"INSERT INTO ALQ_GARANTIAS (ALQUILER_ID, FZA_GRP_ID, NRO_GTIA, PER_ID, IMPORTE, FEC_VENC, TIPO, MARCA, "
        "MODELO, COLOR, NRO_DOMINIO, ANIO, NUEVO, VALOR, ACTIVO, FECHA_ALTA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, 'S', ?)"_qs;
    const QVariant none;
    // Kind 1 names only the person. Its number is 0, the value guaranteeRule gives to anything
    // that isn't a bond.
    database.exec(guarantee, {current, 1, 0, guarantor, none, none, none, none, none, none, none, none, u"N"_qs, none,
                              date(2025, 3, 1)});
    // A bond for 1350000, three times the monthly 450000, which falls due on the contract's last
    // day.
    database.exec(guarantee, {current, 2, 1, guarantor, u"1350000"_qs, date(2027, 2, 28), none, none, none, none, none,
                              none, u"N"_qs, none, date(2025, 3, 1)});
    // Kind 4 is backed by a vehicle and has no person, so the list of guarantees has to accept a
    // null PER_ID.
    database.exec(guarantee, {current, 4, 0, none, none, none, u"Automóvil"_qs, u"Volkswagen"_qs, u"Gol Trend 1.6"_qs,
                              u"Gris"_qs, u"AB123CD"_qs, 2019, u"N"_qs, u"9500000"_qs, date(2025, 3, 1)});

    // Runs through 2025-12-31 with that day included, so the next contract for the shop can start
    // on 2026-01-01.
    const QVariant ended = insertRental(database, otherClient, store, 2, date(2023, 1, 1), date(2025, 12, 31));
    insertConceptRow(database, ended, rent, u"Alquiler mensual - Av. Pellegrini 845 Piso PB"_qs, u"800000"_qs, {},
                     date(2023, 1, 1), date(2025, 12, 31), otherClient);
    // Takes number 2 because bond numbers may not repeat across contracts, and the contract above
    // already has number 1. The amount is again three months of rent, 3 x 800000.
    database.exec(guarantee, {ended, 2, 2, guarantor, u"2400000"_qs, date(2025, 12, 31), none, none, none, none, none,
                              none, u"N"_qs, none, date(2023, 1, 1)});

    // Overlaps the first contract in January and February 2027 for the same client. That is
    // allowed, as overlaps are looked for per unit and this one is the parking space.
    const QVariant future = insertRental(database, firstClient, parking, 1, date(2027, 1, 1), date(2028, 12, 31));
    insertConceptRow(database, future, rent, u"Alquiler cochera - Córdoba 1250 Cochera Nº 3"_qs, u"60000"_qs, {},
                     date(2027, 1, 1), date(2028, 12, 31), firstClient);

    // The picture hangs on the property through the pair of object kind and row id, here
    // PropertyObject and the building's id.
    database.exec(u"INSERT INTO IMAGES (BZO_ID, ID, IMAGEN, DESCRIPCION) VALUES (?, ?, ?, 'Fachada')"_qs,
                  {PropertyObject, building, RentalDemoPicture()});
    const QVariant contractType = database.insertReturning(
        u"INSERT INTO FILE_TIPOS (FILETIPO, PARENT_ID, EXTENSION) VALUES ('Contrato de alquiler', 1, 'pdf')"_qs, {},
        u"FILE_TIPO_ID"_qs);
    // IS_COMPRESSED 'S' tells how the bytes were stored, so the flag and the call to Comprimir
    // must be changed together. The picture above is stored as it comes.
    database.exec(u"INSERT INTO BZO_DOC_FILES (BZO_ID, ID, DOCUMENTO, DESCRIPCION, FILE_TIPO_ID, IS_COMPRESSED, "
                  "EXTENSION) VALUES (?, ?, ?, 'Contrato firmado', ?, 'S', 'pdf')"_qs,
                  {RentalObject, current, TCompresionFunciones::Comprimir(RentalDemoContractPdf()), contractType});
}

} // namespace RentalSchemaDetail

// The static declaration is built on the first call and lives until the program ends, so the
// references and pointers handed out stay valid. The ids come from the migration's INSERT, which
// writes them out.
const TableDecl& Tables::InmuebleTipos()
{
    using namespace TableColumns;
    static const TableDecl table{u"INMUEBLE_TIPOS", {
        GivenKey(u"INMUEBLE_TIPO_ID", ftSmallint),
        Text(u"INMUEBLE_TIPO", 50).required(),
    }};
    return table;
}

// Its ids are written out by the migration too, and the demo contracts refer to uses 1 and 2 by
// number.
const TableDecl& Tables::InmuebleUsos()
{
    using namespace TableColumns;
    static const TableDecl table{u"INMUEBLE_USOS", {
        GivenKey(u"INMUEBLE_USO_ID", ftSmallint),
        Text(u"USO", 150).required(),
    }};
    return table;
}

// DOMICILIO is the street and door number, written by the server.
const TableDecl& Tables::Inmuebles()
{
    using namespace TableColumns;
    // DOMICILIO has ample room for what the server puts in it: 50 characters of street, a space
    // and 5 of door number make 56 at most, out of 200.
    static const TableDecl table{u"INMUEBLES", {
        Key(u"INMUEBLE_ID"),
        Text(u"DESCRIPCION", 100).required(),
        Text(u"CALLE", 50).required(),
        Text(u"NRO_PUERTA", 5).required(),
        Text(u"MANZANA", 3),
        Text(u"ENTRE_CALLE", 50),
        Text(u"Y_CALLE", 50),
        Text(u"BARRIO", 50),
        Text(u"MUNICIPIO", 50),
        Smallint(u"LOC_ID").required().references(Localidades()),
        Text(u"CP_NEW", 10),
        Bcd(u"SUPERFICIE_TOTAL", 18, 4).required(),
        Text(u"OBSERVACIONES", 200),
        Text(u"DOMICILIO", 200),
    }};
    return table;
}

// INMUEBLE_TIPO repeats the catalog's name and is filled by unitRule. A null FEC_BAJA means the
// unit is still in rent.
const TableDecl& Tables::InmueblesUnidad()
{
    using namespace TableColumns;
    // Calling Inmuebles() and InmuebleTipos() here builds those declarations first. References
    // between tables must never form a circle, since a static would then be entered again while it
    // is being built.
    static const TableDecl table{u"INMUEBLES_UNIDAD", {
        Key(u"INMUEBLE_UNIDAD_ID"),
        Integer(u"INMUEBLE_ID").required().references(Inmuebles()),
        Smallint(u"INMUEBLE_TIPO_ID").required().references(InmuebleTipos()),
        Text(u"INMUEBLE_TIPO", 50),
        Text(u"PISO", 3),
        Text(u"DPTO", 3),
        Text(u"NRO_COCHERA", 3),
        Text(u"PARTIDA_NRO", 15),
        Text(u"PARTIDA_DPTO", 15),
        Bcd(u"SUPERFICIE", 18, 4).required(),
        Bcd(u"SUPERFICIE_PROPIA", 18, 4).required(),
        Bcd(u"SUPERFICIE_COMUN", 18, 4).required(),
        Bcd(u"SUPERFICIE_PORC", 18, 4).required(),
        Text(u"OBSERVACIONES", 200),
        Date(u"FEC_BAJA"),
    }, {Index(u"INMUEBLES_UNIDAD_INMUEBLE", u"INMUEBLE_ID")}};
    return table;
}

const TableDecl& Tables::Alquileres()
{
    using namespace TableColumns;
    // The index starts with the unit and goes on with both dates, the columns by which the overlap
    // queries and the unit states search.
    static const TableDecl table{u"ALQUILERES", {
        Key(u"ALQUILER_ID"),
        Integer(u"CLI_ID").required(),
        Integer(u"INMUEBLE_UNIDAD_ID").required().references(InmueblesUnidad()),
        Smallint(u"INMUEBLE_USO_ID").required().references(InmuebleUsos()),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN").required(),
        Text(u"OBSERVACIONES", 200),
    }, {Index(u"ALQUILERES_UNIDAD", u"INMUEBLE_UNIDAD_ID, FEC_INI, FEC_FIN")}};
    return table;
}

const TableDecl& Tables::AlqConceptos()
{
    using namespace TableColumns;
    // IMPORTE and EXT_FUNC_ID may both be null here. Which combinations are allowed is left to
    // checkStoredRental.
    static const TableDecl table{u"ALQ_CONCEPTOS", {
        Key(u"ALQ_CPTO_ID"),
        Integer(u"ALQUILER_ID").required().references(Alquileres()),
        Integer(u"ART_ID").required(),
        Text(u"TEXTO", 200).required(),
        Amount(u"IMPORTE"),
        Smallint(u"EXT_FUNC_ID"),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN").required(),
        Integer(u"CLI_FACT_ID").required(),
        Flag(u"CALC_PROPORC", u'S'),
    }, {Index(u"ALQ_CONCEPTOS_ALQUILER", u"ALQUILER_ID")}};
    return table;
}

// Most columns may be null because each kind of guarantee fills different ones. NRO_GTIA is
// required and holds 0 for anything but a bond, so the number repeats in this table, and
// checkStoredRental is what keeps bond numbers apart.
const TableDecl& Tables::AlqGarantias()
{
    using namespace TableColumns;
    static const TableDecl table{u"ALQ_GARANTIAS", {
        Key(u"ALQ_GTIA_ID"),
        Integer(u"ALQUILER_ID").required().references(Alquileres()),
        Smallint(u"FZA_GRP_ID").required(),
        Integer(u"NRO_GTIA").required(),
        Integer(u"PER_ID"),
        Amount(u"IMPORTE"),
        Date(u"FEC_VENC"),
        Text(u"TIPO", 100),
        Text(u"MARCA", 100),
        Text(u"MODELO", 120),
        Text(u"COLOR", 100),
        Text(u"NRO_DOMINIO", 10),
        Text(u"NRO_CHASIS", 30),
        Text(u"NRO_MOTOR", 30),
        Text(u"VIN", 100),
        Integer(u"ANIO"),
        Flag(u"NUEVO", u'N'),
        Amount(u"VALOR"),
        Integer(u"CODIA_NRO"),
        Flag(u"ACTIVO", u'S'),
        Date(u"FECHA_ALTA"),
        Date(u"FECHA_BAJA"),
        Memo(u"NOTA"),
    }, {Index(u"ALQ_GARANTIAS_ALQUILER", u"ALQUILER_ID"), Index(u"ALQ_GARANTIAS_PERSONA", u"PER_ID"),
        Index(u"ALQ_GARANTIAS_NUMERO", u"NRO_GTIA")}};
    return table;
}

// The demo rows also read or write localities, clients, persons, articles, functions and file
// tables that aren't created here, so those must exist before this migration runs.
void AddRentalsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // Listed so that a table comes after those it references: catalogs, properties, units,
    // contracts, then concepts and guarantees.
    schema.tables = {&Tables::InmuebleTipos(), &Tables::InmuebleUsos(), &Tables::Inmuebles(),
                     &Tables::InmueblesUnidad(), &Tables::Alquileres(),  &Tables::AlqConceptos(),
                     &Tables::AlqGarantias()};
    // The ids are fixed because insertDemoRows uses them as plain numbers. Renumbering a type or
    // use means changing the demo units and contracts as well.
    schema.statements = {
        u"INSERT INTO INMUEBLE_TIPOS (INMUEBLE_TIPO_ID, INMUEBLE_TIPO) VALUES (1, 'Cochera'), (2, 'Departamento'), "
        "(3, 'Local comercial'), (4, 'Oficina')"_qs,
        u"INSERT INTO INMUEBLE_USOS (INMUEBLE_USO_ID, USO) VALUES (1, 'Vivienda familiar'), (2, 'Comercial'), "
        "(3, 'Profesional')"_qs,
    };
    // Relies on the tables and catalog rows of this same step, as each demo unit references a type
    // and each contract a use.
    schema.code = RentalSchemaDetail::insertDemoRows;
    migrations.add(u"rentals"_qs, {schema});
}
