/*
 * Declares the tables of the general catalogs and registers the migrations that create and fill
 * them. Each Tables function builds its declaration once, in a function-local static, and returns
 * a reference to it, so foreign keys and migration steps all point at the same objects. The
 * migrations come in three versions: tables with their counters, then demo rows, then the document
 * tables with one sample. The demo helpers lean on rows that must exist by then: the users, the
 * localities and the SUCURSALES counter. The ids that the database generates are read back or
 * looked up by name, while given keys are written as literals.
 */
#include "server/core/GeneralCatalogsSchema.h"

#include "common/CompresionFunciones.h"
#include "common/DateTime.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/AgreementsSchema.h"
#include "server/core/BzoPropsSchema.h"
#include "server/core/CardsSchema.h"
#include "server/core/PersonClassesSchema.h"
#include "server/core/PlansSchema.h"
#include "server/core/PrintersSchema.h"
#include "server/core/TaxActivitiesSchema.h"
#include "server/persons/PersonCatalogsSchema.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <tuple>

namespace GeneralCatalogsSchemaDetail {

// Returns a day alone, without a time part; insertCurrencies relies on that when it appends a time
// to the text.
QString date(int year, int month, int day)
{
    return SqlDialect::dateText(TDateTime::encodeDate(year, month, day));
}

// Looks the two localities up by name, accent included, so their spelling must match the rows
// already in LOCALIDADES.
void insertBranchesAndComputers(Database& database)
{
    const QVariant rosario = database.scalar(u"SELECT LOC_ID FROM LOCALIDADES WHERE LOCALIDAD = 'Rosario'"_qs);
    const QVariant cordoba = database.scalar(u"SELECT LOC_ID FROM LOCALIDADES WHERE LOCALIDAD = 'Córdoba'"_qs);
    const QString insertBranch = u"INSERT INTO SUCURSALES (NRO_SUC, SUCURSAL, DOMICILIO, LOC_ID, TELEFONO, MAIL, "
                                 "FEC_ALTA) VALUES (?, ?, ?, ?, ?, ?, ?)"_qs;
    // The generated SUC_ID is kept because the USR_SUC rows below need it; NRO_SUC, the 1 given
    // here, is a separate number.
    const QVariant casaCentral = database.insertReturning(
        insertBranch,
        {1, u"Casa Central"_qs, u"Córdoba 1452"_qs, rosario, u"0341 421-5500"_qs, u"central@mutual.example"_qs,
         date(2015, 3, 2)},
        u"SUC_ID"_qs);
    const QVariant filial = database.insertReturning(
        insertBranch,
        {2, u"Filial Córdoba"_qs, u"Av. Colón 850"_qs, cordoba, u"0351 423-1100"_qs, u"cordoba@mutual.example"_qs,
         date(2019, 8, 1)},
        u"SUC_ID"_qs);
    // The two branches were inserted with the numbers 1 and 2 written out, without going through
    // the counter. ULTIMO therefore has to be raised to 2 by hand: counting on from its default of
    // 0 would give 1 again, which the unique NRO_SUC refuses.
    database.exec(u"UPDATE NUMERADORES SET ULTIMO = 2 WHERE NUMERADOR = 'SUCURSALES'"_qs);
    // Every demo user works at both branches, by default at the head office.
    database.exec(u"INSERT INTO USR_SUC (USR_ID, SUC_ID, DEFECTO) SELECT USR_ID, ?, 'S' FROM USUARIOS"_qs,
                  {casaCentral});
    // Together with the insert above this gives each user two rows, one 'S' and one 'N', so three
    // users make six rows. Only users present when the migration runs are covered.
    database.exec(u"INSERT INTO USR_SUC (USR_ID, SUC_ID, DEFECTO) SELECT USR_ID, ?, 'N' FROM USUARIOS"_qs, {filial});

    // PC-CAJA-1 is also the name NameDemoTillComputer searches for, so it has to change in both
    // places. Names must fit the 15 characters of PC_NOMBRE.
    const QList<std::pair<QString, QString>> computers{
        {u"PC-CAJA-1"_qs, u"Caja 1 de Casa Central"_qs},
        {u"PC-CAJA-2"_qs, u"Caja 2 de Casa Central"_qs},
        {u"PC-ADMIN"_qs, u"Administración"_qs},
        {u"PC-CBA-1"_qs, u"Caja de Filial Córdoba"_qs},
    };
    for (const auto& [name, description] : computers)
        database.exec(u"INSERT INTO PCS (PC_NOMBRE, DESCRIPCION) VALUES (?, ?)"_qs, {name, description});
}

void insertHolidays(Database& database)
{
    // Month and day are reused for both years below, so this list suits only holidays that keep
    // their date. A day may appear once, since FECHA is unique.
    const QList<std::tuple<int, int, QString>> holidays{
        {1, 1, u"Año Nuevo"_qs},
        {3, 24, u"Día Nacional de la Memoria por la Verdad y la Justicia"_qs},
        {4, 2, u"Día del Veterano y de los Caídos en la Guerra de Malvinas"_qs},
        {5, 1, u"Día del Trabajador"_qs},
        {5, 25, u"Día de la Revolución de Mayo"_qs},
        {6, 20, u"Paso a la Inmortalidad del Gral. Manuel Belgrano"_qs},
        {7, 9, u"Día de la Independencia"_qs},
        {12, 8, u"Inmaculada Concepción de María"_qs},
        {12, 25, u"Navidad"_qs},
    };
    // Nine holidays in two years make 18 rows.
    for (int year : {2026, 2027})
        for (const auto& [month, day, description] : holidays)
            database.exec(u"INSERT INTO FERIADOS (FECHA, DESCRIPCION) VALUES (?, ?)"_qs,
                          {date(year, month, day), description});
}

// The currencies go in before the rates because both MDA_ORG_ID and MDA_DST_ID refer to MONEDAS.
void insertCurrencies(Database& database)
{
    // MDA_ID is a given key, so the ids are chosen here; the 2 and 3 that open the rate rows below
    // mean these entries.
    const QList<std::tuple<int, QString, QString, QString>> currencies{
        {DemoBaseCurrency, u"Pesos"_qs, u"$"_qs, u"PES"_qs},
        {2, u"Dólares"_qs, u"U$S"_qs, u"DOL"_qs},
        {3, u"Euros"_qs, u"€"_qs, u"060"_qs},
    };
    for (const auto& [id, name, symbol, code] : currencies)
        database.exec(u"INSERT INTO MONEDAS (MDA_ID, MONEDA, SIMBOLO, COD_AFIP) VALUES (?, ?, ?, ?)"_qs,
                      {id, name, symbol, code});
    // A rate must name the user who entered it; the lowest id is taken. MIN over an empty table is
    // NULL, so at least one user has to exist already.
    const QVariant admin = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs);
    // The four rates run official sale, official purchase, informal sale, informal purchase. All
    // are strings, so the compiler won't notice two that are swapped. As text they keep their four
    // decimals without passing through a floating-point value.
    const QList<std::tuple<int, QString, QString, QString, QString, QString>> rates{
        {2, date(2026, 12, 1), u"1420.0000"_qs, u"1370.0000"_qs, u"1450.0000"_qs, u"1430.0000"_qs},
        {2, date(2026, 12, 11), u"1435.5000"_qs, u"1385.5000"_qs, u"1465.0000"_qs, u"1445.0000"_qs},
        {3, date(2026, 12, 11), u"1660.2500"_qs, u"1590.7500"_qs, u"1700.0000"_qs, u"1675.0000"_qs},
    };
    // The base currency is the origin and the foreign one the destination, and the rate is the
    // amount of base currency for one foreign unit: the row 1 to 2 holds 1420.0000, not its
    // inverse. FEC_ALTA falls five minutes after HORA on the same day.
    for (const auto& [currency, day, officialSale, officialPurchase, informalSale, informalPurchase] : rates)
        database.exec(u"INSERT INTO MDA_COTZ (MDA_ORG_ID, MDA_DST_ID, FECHA, HORA, COTZ_OFICIAL_VTA, "
                      "COTZ_OFICIAL_CPRA, COTZ_INFORMAL_VTA, COTZ_INFORMAL_CPRA, FEC_ALTA, USR_ID) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                      {DemoBaseCurrency, currency, day, u"12:00:00.000"_qs, officialSale, officialPurchase,
                       informalSale, informalPurchase, day + u" 12:05:00.000"_qs, admin});
}

// Only the descriptions are given; ids are generated and ACTIVO takes its default of 'S' where the
// table has it.
void insertSmallCatalogs(Database& database)
{
    for (const QString& channel : {u"Mostrador"_qs, u"Web"_qs, u"Telefónico"_qs, u"Promotor"_qs})
        database.exec(u"INSERT INTO CANALES (DESCRIPCION) VALUES (?)"_qs, {channel});
    for (const QString& fund : {u"Efectivo"_qs, u"Bancos"_qs, u"Valores a depositar"_qs})
        database.exec(u"INSERT INTO FONDO_CLASIF (DESCRIPCION) VALUES (?)"_qs, {fund});
    // These texts are limited to 30 characters, against 50 for the channels and 75 for the funds.
    for (const QString& reason : {u"Sin fondos suficientes"_qs, u"Firma no conforme"_qs, u"Cuenta cerrada"_qs})
        database.exec(u"INSERT INTO RECHAZO_CLASIF (RECHAZO_CLASIF_DSCR) VALUES (?)"_qs, {reason});
}

void insertRecordSetTables(Database& database)
{
    // The ids are given because the sets below name their table by literal TBL_ID: 1 for
    // LOCALIDADES and 5 for CUENTAS.
    const QList<std::tuple<int, QString, QString>> tables{
        {1, u"LOCALIDADES"_qs, u"LOC_ID"_qs},
        {2, u"SUCURSALES"_qs, u"SUC_ID"_qs},
        {3, u"PCS"_qs, u"PC_ID"_qs},
        {4, u"OB_SOCIALES"_qs, u"OBSOC_ID"_qs},
        {5, u"CUENTAS"_qs, u"CTA_ID"_qs},
    };
    for (const auto& [id, table, key] : tables)
        database.exec(u"INSERT INTO TABLAS (TBL_ID, TABLA, TABLA_PK) VALUES (?, ?, ?)"_qs, {id, table, key});
    // SQL_TEXT is stored here, not run. In both sets it returns the table's key under the alias
    // ID, the same name the member rows use, and leaves one placeholder to be matched against
    // CONJ_ID.
    const QVariant set = database.insertReturning(
        u"INSERT INTO CONJUNTOS (CONJ_DESCRIPCION, NOTA, TBL_ID, SQL_TEXT) VALUES (?, ?, ?, ?)"_qs,
        {u"Localidades con promotor"_qs, u"Localidades que visita el promotor"_qs, 1,
         u"SELECT LOCALIDADES.LOC_ID AS ID, LOCALIDADES.LOCALIDAD, LOCALIDADES.CP\r\n"
         "  FROM LOCALIDADES\r\n"
         " WHERE LOC_ID IN (SELECT ID FROM CONJUNTOSDET WHERE CONJUNTOSDET.CONJ_ID = ?)"_qs},
        u"CONJ_ID"_qs);
    // The new set's id is repeated for each locality found. A name that is not in LOCALIDADES
    // simply adds no member.
    database.exec(u"INSERT INTO CONJUNTOSDET (CONJ_ID, ID) SELECT ?, LOC_ID FROM LOCALIDADES "
                  "WHERE LOCALIDAD IN ('Rosario', 'Funes')"_qs,
                  {set});
    // Filled from the client accounts browser.
    database.exec(u"INSERT INTO CONJUNTOS (CONJ_DESCRIPCION, NOTA, TBL_ID, SQL_TEXT) VALUES (?, ?, ?, ?)"_qs,
                  {u"Cuentas a revisar"_qs, u"Cuentas de clientes para revisar su estado"_qs, 5,
                   u"SELECT CUENTAS.CTA_ID AS ID, CUENTAS.NRO_CTA, CUENTAS.CUENTA\r\n"
                   "  FROM CUENTAS\r\n"
                   " WHERE CTA_ID IN (SELECT ID FROM CONJUNTOSDET WHERE CONJUNTOSDET.CONJ_ID = ?)"_qs});
}

} // namespace GeneralCatalogsSchemaDetail

// SUC_ID is the generated key that other tables refer to, while NRO_SUC is the branch's own
// number, unique and backed by the SUCURSALES counter.
const TableDecl& Tables::Sucursales()
{
    using namespace TableColumns;
    // Built on the first call and kept until the program ends, which is why its address can be
    // stored in a migration step. Calling Localidades() here builds that declaration first, so
    // such calls must never form a circle: re-entering a static that is still being initialized is
    // undefined behaviour.
    static const TableDecl table{u"SUCURSALES", {
        Key(u"SUC_ID"),
        Integer(u"NRO_SUC").required().unique(),
        Text(u"SUCURSAL", 75).required(),
        Text(u"DOMICILIO", 200),
        Smallint(u"LOC_ID").references(Localidades()),
        Text(u"TELEFONO", 50),
        Text(u"MAIL", 254),
        Date(u"FEC_ALTA"),
        Date(u"FEC_BAJA"),
        Memo(u"NOTA"),
    }};
    return table;
}

// The branches a user works at; the default one is where his new clients go.
const TableDecl& Tables::UsrSuc()
{
    using namespace TableColumns;
    // The index allows one row per user and branch. It does not cover DEFECTO, so the table itself
    // doesn't enforce a single default branch.
    static const TableDecl table{u"USR_SUC", {
        Key(u"USR_SUC_ID"),
        Integer(u"USR_ID").required().references(Usuarios()),
        Integer(u"SUC_ID").required().references(Sucursales()),
        Flag(u"DEFECTO", u'N'),
    }, {UniqueIndex(u"USR_SUC_USUARIO", u"USR_ID, SUC_ID")}};
    return table;
}

// PC_NOMBRE is unique, so a rename has to check for the new name first, as NameDemoTillComputer
// does.
const TableDecl& Tables::Pcs()
{
    using namespace TableColumns;
    static const TableDecl table{u"PCS", {
        Key(u"PC_ID", ftSmallint),
        Text(u"PC_NOMBRE", 15).required().unique(),
        Text(u"DESCRIPCION", 50),
        // The fiscal printers' table comes with a later module.
        Smallint(u"IMPR_FISCAL_ID").referencesLater(ImprFiscales()),
    }};
    return table;
}

const TableDecl& Tables::Feriados()
{
    using namespace TableColumns;
    // One row per date: two holidays on the same day have to share a description.
    static const TableDecl table{u"FERIADOS", {
        Key(u"FERIADO_ID", ftSmallint),
        Date(u"FECHA").required().unique(),
        Text(u"DESCRIPCION", 70).required(),
    }};
    return table;
}

const TableDecl& Tables::Monedas()
{
    using namespace TableColumns;
    // The key is given, not generated, which lets DemoBaseCurrency be a compile-time constant.
    // COD_AFIP is text because codes may hold letters or a leading zero, such as "PES" and "060".
    static const TableDecl table{u"MONEDAS", {
        GivenKey(u"MDA_ID", ftSmallint),
        Text(u"MONEDA", 10).required().unique(),
        Text(u"SIMBOLO", 3).required(),
        Text(u"COD_AFIP", 3),
    }};
    return table;
}

const TableDecl& Tables::MdaCotz()
{
    using namespace TableColumns;
    // The last column refers to this same table by name, since calling MdaCotz() here would
    // re-enter its own initialization. A rate left out is stored as 0, not NULL, so readers must
    // not take 0 for a real quotation. The index puts the destination currency first, then date
    // and time, which suits finding one currency's rates in time order.
    static const TableDecl table{u"MDA_COTZ", {
        Key(u"MDA_COTZ_ID"),
        Smallint(u"MDA_ORG_ID").required().references(Monedas()),
        Smallint(u"MDA_DST_ID").required().references(Monedas()),
        Date(u"FECHA").required(),
        Time(u"HORA"),
        Bcd(u"COTZ_OFICIAL_VTA").notNull().byDefault(0),
        Bcd(u"COTZ_OFICIAL_CPRA").notNull().byDefault(0),
        Bcd(u"COTZ_INFORMAL_VTA").notNull().byDefault(0),
        Bcd(u"COTZ_INFORMAL_CPRA").notNull().byDefault(0),
        DateTime(u"FEC_ALTA"),
        Smallint(u"USR_ID").required().references(Usuarios()),
        Integer(u"MDA_COTZ_REL_ID").references(u"MDA_COTZ", u"MDA_COTZ_ID"),
    }, {Index(u"MDA_COTZ_FECHA", u"MDA_DST_ID, FECHA, HORA")}};
    return table;
}

const TableDecl& Tables::Canales()
{
    using namespace TableColumns;
    static const TableDecl table{u"CANALES", {
        Key(u"CANAL_ID"),
        Text(u"DESCRIPCION", 50).required().unique(),
        Flag(u"ACTIVO", u'S'),
    }};
    return table;
}

const TableDecl& Tables::FondoClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"FONDO_CLASIF", {
        Key(u"FONDO_CLASIF_ID"),
        Text(u"CODIGO", 3),
        Text(u"DESCRIPCION", 75).required().unique(),
        Memo(u"DSCR_FULL"),
        Flag(u"ACTIVO", u'S'),
    }};
    return table;
}

const TableDecl& Tables::RechazoClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"RECHAZO_CLASIF", {
        Key(u"RECHAZO_CLASIF_ID", ftSmallint),
        Text(u"RECHAZO_CLASIF_DSCR", 30).required().unique(),
    }};
    return table;
}

const TableDecl& Tables::Tablas()
{
    using namespace TableColumns;
    // TABLA_PK names a single column, so a table with a composite key can't be described here.
    static const TableDecl table{u"TABLAS", {
        GivenKey(u"TBL_ID", ftSmallint),
        Text(u"TABLA", 31).required().unique(),
        Text(u"TABLA_PK", 31).required(),
    }};
    return table;
}

const TableDecl& Tables::Conjuntos()
{
    using namespace TableColumns;
    static const TableDecl table{u"CONJUNTOS", {
        Key(u"CONJ_ID"),
        Text(u"CONJ_DESCRIPCION", 100).required(),
        Memo(u"NOTA"),
        Smallint(u"TBL_ID").required().references(Tablas()),
        Memo(u"SQL_TEXT"),
    }};
    return table;
}

const TableDecl& Tables::ConjuntosDet()
{
    using namespace TableColumns;
    // ID carries no foreign key because its target varies: it holds a LOC_ID in a set whose TBL_ID
    // is 1 and a CTA_ID in one whose TBL_ID is 5. The database therefore won't notice members
    // whose row has gone. The link to CONJUNTOS is by plain names, which must follow any renaming
    // there.
    static const TableDecl table{u"CONJUNTOSDET", {
        GivenKey(u"CONJ_ID").references(u"CONJUNTOS", u"CONJ_ID"),
        GivenKey(u"ID"),
    }};
    return table;
}

const TableDecl& Tables::Numeradores()
{
    using namespace TableColumns;
    // ULTIMO starts at 0, so a counter can be added by giving only its id and name, as the first
    // migration step does.
    static const TableDecl table{u"NUMERADORES", {
        GivenKey(u"NUMERADOR_ID", ftSmallint),
        Text(u"NUMERADOR", 30).required().unique(),
        Integer(u"ULTIMO").notNull().byDefault(0),
    }};
    return table;
}

const TableDecl& Tables::CbteLiqFiltros()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_LIQ_FILTROS", {
        Key(u"FILTRO_ID"),
        Integer(u"USR_ID").required().references(Usuarios()),
        DateTime(u"FEC_HORA").required(),
        Text(u"CONVENIO", 100),
        Blob(u"VALORES"),
    }};
    return table;
}

const TableDecl& Tables::FileTipos()
{
    using namespace TableColumns;
    // PARENT_ID decides whether documents of the type are pictures (ImageFileParent, 2). It has no
    // declared reference, and a type added without it gets 1.
    static const TableDecl table{u"FILE_TIPOS", {
        Key(u"FILE_TIPO_ID"),
        Text(u"FILETIPO", 75).required().unique(),
        Smallint(u"PARENT_ID").notNull().byDefault(1),
        Text(u"EXTENSION", 10),
    }};
    return table;
}

// A document stored for a business object (BZO_ID, ID); DOCUMENTO holds the
// file's bytes, bzip2-compressed when IS_COMPRESSED is "S".
const TableDecl& Tables::BzoDocFiles()
{
    using namespace TableColumns;
    // BZO_ID and ID together identify the owner, and since the owner's table varies neither has a
    // foreign key. The index is not unique: one object may have many documents. IS_COMPRESSED
    // defaults to 'S', so code that stores plain bytes must set it to 'N' itself.
    static const TableDecl table{u"BZO_DOC_FILES", {
        Key(u"DOC_FILE_ID"),
        Smallint(u"BZO_ID").required(),
        Integer(u"ID").required(),
        Blob(u"DOCUMENTO"),
        Text(u"DESCRIPCION", 75),
        Integer(u"FILE_TIPO_ID").references(FileTipos()),
        Flag(u"IS_COMPRESSED", u'S'),
        Text(u"EXTENSION", 10),
        DateTime(u"FEC_ALTA"),
        Date(u"FEC_BAJA"),
    }, {Index(u"BZO_DOC_FILES_OBJETO", u"BZO_ID, ID")}};
    return table;
}

// Can be called repeatedly: after the first rename no row is called PC-CAJA-1, so a later call,
// even with another name, updates nothing.
void NameDemoTillComputer(Database& database, const QString& computer)
{
    if (computer.isEmpty())
        return;
    // The check and the update share one write transaction, so no other writer can add the name in
    // between. Comparing in upper case makes "pc-admin" count as the existing PC-ADMIN, and the
    // till then keeps its name.
    database.writeTransaction([&] {
        if (database.scalar(u"SELECT COUNT(*) FROM PCS WHERE UPPER(PC_NOMBRE) = UPPER(?)"_qs, {computer}).toInt() == 0)
            database.exec(u"UPDATE PCS SET PC_NOMBRE = ? WHERE PC_NOMBRE = 'PC-CAJA-1'"_qs, {computer});
    });
}

void AddGeneralCatalogsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // Tables stand after those of this list they refer to: SUCURSALES before USR_SUC, MONEDAS
    // before MDA_COTZ, TABLAS before CONJUNTOS before CONJUNTOSDET. Keep that order when adding
    // one.
    schema.tables = {&Tables::Sucursales(), &Tables::UsrSuc(),  &Tables::Pcs(),          &Tables::Feriados(),
                     &Tables::Monedas(),    &Tables::MdaCotz(),      &Tables::Canales(),      &Tables::FondoClasif(),
                     &Tables::RechazoClasif(), &Tables::Tablas(),    &Tables::Conjuntos(),    &Tables::ConjuntosDet(),
                     &Tables::Numeradores(), &Tables::CbteLiqFiltros()};
    // The counters of the numbers reserved for new rows, one per numbered column.
    schema.statements = {
        u"INSERT INTO NUMERADORES (NUMERADOR_ID, NUMERADOR) VALUES (1, 'CONVENIOS')"_qs,
        u"INSERT INTO NUMERADORES (NUMERADOR_ID, NUMERADOR) VALUES (2, 'CHEQUERAS')"_qs,
        u"INSERT INTO NUMERADORES (NUMERADOR_ID, NUMERADOR) VALUES (3, 'ALQ_GTIAS')"_qs,
        u"INSERT INTO NUMERADORES (NUMERADOR_ID, NUMERADOR) VALUES (4, 'SUCURSALES')"_qs,
    };
    // A version of its own, after the schema, because it writes to those tables and updates the
    // SUCURSALES counter inserted there. It is code, not plain statements, since later rows need
    // ids returned by earlier ones.
    MigrationStep demo;
    demo.version = 2;
    demo.code = [](Database& database) {
        using namespace GeneralCatalogsSchemaDetail;
        insertBranchesAndComputers(database);
        insertHolidays(database);
        insertCurrencies(database);
        insertSmallCatalogs(database);
        insertRecordSetTables(database);
    };
    MigrationStep documents;
    documents.version = 3;
    documents.tables = {&Tables::FileTipos(), &Tables::BzoDocFiles()};
    // The 2 written in the SQL is ImageFileParent. FILE_TIPO_ID is generated, so the sample
    // document finds its type by name.
    documents.statements = {
        u"INSERT INTO FILE_TIPOS (FILETIPO, PARENT_ID) VALUES ('Documento de identidad', 1)"_qs,
        u"INSERT INTO FILE_TIPOS (FILETIPO, PARENT_ID) VALUES ('Recibo de sueldo', 1)"_qs,
        u"INSERT INTO FILE_TIPOS (FILETIPO, PARENT_ID) VALUES ('Foto', 2)"_qs,
        u"INSERT INTO FILE_TIPOS (FILETIPO, PARENT_ID) VALUES ('Firma', 2)"_qs,
    };
    // The two placeholders are the file's bytes and FEC_ALTA, in that order. The 'S' in the
    // statement must agree with the call to Comprimir, as readers decide by it whether to
    // decompress. Selecting from FILE_TIPOS supplies the type's id; without that type no document
    // would be inserted.
    documents.code = [](Database& database) {
        database.exec(u"INSERT INTO BZO_DOC_FILES (BZO_ID, ID, DOCUMENTO, DESCRIPCION, FILE_TIPO_ID, IS_COMPRESSED, "
                      "EXTENSION, FEC_ALTA) SELECT 1, 1, ?, 'Constancia de domicilio', FILE_TIPO_ID, 'S', 'txt', ? "
                      "FROM FILE_TIPOS WHERE FILETIPO = 'Documento de identidad'"_qs,
                      {TCompresionFunciones::Comprimir("Constancia de domicilio: Córdoba 1452, Rosario.\r\n"),
                       SqlDialect::dateTimeText(TDateTime::encodeDateTime(2026, 3, 2, 10, 30, 0))});
    };
    migrations.add(u"general_catalogs"_qs, {schema, demo, documents});
    AddBzoPropsMigrations(migrations);
    AddAgreementsMigrations(migrations);
    AddPersonClassesMigrations(migrations);
    AddPlansMigrations(migrations);
    AddPrintersMigrations(migrations);
    AddTaxActivitiesMigrations(migrations);
    AddCardsMigrations(migrations);
}
