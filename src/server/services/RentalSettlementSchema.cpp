/*
 * Creates the table of liquidation lines and fills in the processes, voucher definitions, books,
 * rate and demo contract that go with it. AddRentalSettlementMigrations registers two versions:
 * the first holds the table, a new column on the voucher relations and insertDemo, the second an
 * account for the tenant of flat A. insertDemo runs in order of dependence: processes and voucher
 * types first, then the definitions that refer to them, each before its books. Some fixed keys are
 * inserted only when missing, but other rows are inserted outright, so running a step twice would
 * fail or duplicate them.
 */
#include "server/services/RentalSettlementSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/core/BzoPropsSchema.h"
#include "server/services/RentalSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <tuple>

namespace RentalSettlementSchemaDetail {

// The liquidation's voucher type, which insertProcesses adds if it is missing. InvoiceType is used
// without being inserted, so it has to exist already.
constexpr int SettlementType = 21;
constexpr int InvoiceType = 1;
// BZO_ID of the liquidation's process and definition. The rent invoice uses ClientObject instead,
// as its party is a client.
constexpr int CompanyObject = 5;
constexpr int ClientObject = 1;
constexpr int DemoWebService = 1;
// Lists of a process's configuration: points of sale, default punitive rate.
constexpr int PointsOfSaleList = 16;
constexpr int DefaultRateList = 20;
constexpr int RentRateCategory = 4;
constexpr int InvoicingSection = 25;
constexpr int CurrentAccountType = 301;

// The SQL must select a count: the first value is read as a number and anything above 0 means
// true.
bool exists(Database& database, const QString& sql, const QVariantList& binds = {})
{
    return database.scalar(sql, binds).toInt() > 0;
}

// Deleting before inserting means that a property already set gets the new value and not a second
// row. The property is found by its name, so a name that BZO_PROPS lacks inserts nothing and
// raises no error.
void setProperties(Database& database, int definition, const QList<QPair<QString, QString>>& values)
{
    for (const auto& [name, value] : values) {
        database.exec(u"DELETE FROM BZO_PROP_DEF WHERE BZO_ID = ? AND ID = ? AND BZOPROP_ID IN (SELECT BZOPROP_ID "
                      "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?)"_qs,
                      {BzoCbteDef, definition, BzoCbteDef, name});
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                      "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                      {BzoCbteDef, definition, value, BzoCbteDef, name});
    }
}

// A book of the definition at every computer for every user.
void insertBook(Database& database, int definition, const QString& name, int pointOfSale, const QString& letter,
                int type, const QVariant& webService)
{
    // The book numbers its vouchers automatically from 1. Its generated key is needed by both
    // inserts below, which tie it to the definition and to the computers and users.
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID, WEB_SERV_ID) VALUES (?, ?, ?, ?, 'S', 1, 0, 2, 1, ?)"_qs,
        {name, pointOfSale, letter, type, webService}, u"TAL_ID"_qs);
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
    // PCS and USUARIOS are combined without a condition: 3 computers and 4 users give 12 rows,
    // each marked as default. Those added later get no row from here, and if either table is empty
    // nothing is inserted.
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, ?, ?, "
                  "'S' FROM PCS p, USUARIOS u"_qs,
                  {book, definition});
}

// Each row goes in only when its key is missing, so an existing process, type or state keeps the
// text it has.
void insertProcesses(Database& database)
{
    for (const auto& [process, name, object] :
         {std::tuple{RentalSettlementProcess, u"Liquidación de alquileres"_qs, CompanyObject},
          std::tuple{RentInvoiceProcess, u"Facturación de alquileres"_qs, ClientObject}})
        if (!exists(database, u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = ?"_qs, {process}))
            database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, ?)"_qs, {process, name, object});
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?"_qs, {SettlementType}))
        database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, 'Liquidación', 1)"_qs,
                      {SettlementType});
    // The letter refers to the type, so the type is inserted first. X is the letter of the book
    // made in insertSettlementDefinition.
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ? AND CBTE_LETRA = 'X'"_qs,
                {SettlementType}))
        database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA) VALUES (?, 'X')"_qs, {SettlementType});
    // A liquidation starts in 11, through the CBTE_EST_ID property of its definition, and
    // RentInvoiceRelationRule lets its rents be invoiced only in 12.
    for (const auto& [state, name] : {std::pair{11, u"Borrador"_qs}, std::pair{12, u"Definitiva"_qs}})
        if (!exists(database, u"SELECT COUNT(*) FROM CBTE_ESTADOS WHERE CBTE_EST_ID = ?"_qs, {state}))
            database.exec(u"INSERT INTO CBTE_ESTADOS (CBTE_EST_ID, CBTE_ESTADO) VALUES (?, ?)"_qs, {state, name});
}

// The liquidation is issued in its own book of letter X and starts as a draft.
void insertSettlementDefinition(Database& database)
{
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {RentalSettlementDefinition}))
        database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                      "VALUES (?, ?, ?, 1, 'Liquidación de alquileres', ?)"_qs,
                      {RentalSettlementDefinition, CompanyObject, SettlementType, RentalSettlementProcess});
    // Set even when the definition was already there, which works because setProperties replaces
    // what it finds.
    setProperties(database, RentalSettlementDefinition,
                  {{u"USA_TALONARIO"_qs, u"S"_qs},
                   {u"CBTE_EST_ID"_qs, u"11"_qs},
                   {u"IMPORTE_CERO"_qs, u"S"_qs},
                   {u"COND_VTA_ID"_qs, u"2"_qs},
                   {u"TIENE_VALORES"_qs, u"N"_qs}});
    // The null leaves this book without a web service, whereas the invoice books get
    // DemoWebService.
    insertBook(database, RentalSettlementDefinition, u"Liquidaciones de alquileres X - Punto de venta 84"_qs,
               RentInvoicePointOfSale, u"X"_qs, SettlementType, QVariant());
}

// The rent invoice goes to the tenant's current account, in electronic books
// of letters A and B at point of sale 84, with a punitive rate and a group.
void insertInvoiceDefinition(Database& database)
{
    // Inserted without a test, unlike the liquidation's definition, so this key must still be
    // free.
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, ?, ?, 1, 'Factura de alquiler', ?)"_qs,
                  {RentInvoiceDefinition, ClientObject, InvoiceType, RentInvoiceProcess});
    setProperties(database, RentInvoiceDefinition,
                  {{u"USA_TALONARIO"_qs, u"S"_qs}, {u"GEN_OBLIGACION"_qs, u"S"_qs}, {u"COND_VTA_ID"_qs, u"2"_qs}});
    // Two separate books at one point of sale, so each letter has its own numbering from 1.
    for (const QString& letter : {u"A"_qs, u"B"_qs})
        insertBook(database, RentInvoiceDefinition, u"Facturas de alquiler %1 - Punto de venta 84"_qs.arg(letter),
                   RentInvoicePointOfSale, letter, InvoiceType, DemoWebService);

    if (!exists(database, u"SELECT COUNT(*) FROM TASAS_CATEG WHERE TASASCATEG_ID = ?"_qs, {RentRateCategory}))
        database.exec(u"INSERT INTO TASAS_CATEG (TASASCATEG_ID, TASAS_CATEG) VALUES (?, 'Alquileres')"_qs,
                      {RentRateCategory});
    // The key is worked out as the highest plus one: 1 in an empty table, 8 after 7. This holds as
    // long as nothing else inserts rates at the same moment.
    const QVariant rate = database.scalar(u"SELECT COALESCE(MAX(TASAS_INT_ID), 0) + 1 FROM TASAS_INT"_qs);
    // MIN without GROUP BY gives exactly one row, so the rate is inserted even when there is no
    // fixed rate type; its TASASINT_TIPO_ID is then null.
    database.exec(u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION, TASASCATEG_ID, TASAS_TIPO, IS_FIXED, "
                  "TASASINT_TIPO_ID) SELECT ?, 'Punitorio alquileres', ?, 'Nominal anual', 'S', MIN(TASASINT_TIPO_ID) "
                  "FROM TASAS_TIPO WHERE IS_FIXED = 'S'"_qs,
                  {rate, RentRateCategory});
    // 48 percent a year, nominal, from 1 January 2025 with no last day.
    database.exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, FEC_FIN, PORC_TASA) VALUES (?, '2025-01-01', NULL, 48)"_qs,
                  {rate});
    // Both lists share the table and are told apart by LIST_KIND, so ITEM_ID is a point of sale in
    // the first row and the key of the new rate in the second.
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?), (?, ?, ?)"_qs,
                  {RentInvoiceProcess, PointsOfSaleList, RentInvoicePointOfSale, RentInvoiceProcess, DefaultRateList, rate});
    const QVariant group =
        database.insertReturning(u"INSERT INTO CBTE_GRUPOS (CBTE_GRUPO) VALUES ('Alquileres')"_qs, {}, u"CBTEGRP_ID"_qs);
    // The section has to exist before the group is tied to it below.
    if (!exists(database, u"SELECT COUNT(*) FROM PRC_SEC WHERE PRCSEC_ID = ?"_qs, {InvoicingSection}))
        database.exec(u"INSERT INTO PRC_SEC (PRCSEC_ID, PRC_ID, PRC_SECCION) VALUES (?, ?, 'Facturación')"_qs,
                      {InvoicingSection, RentInvoiceProcess});
    database.exec(u"INSERT INTO CBTE_GRUPOS_PRC (PRC_ID, PRCSEC_ID, CBTEGRP_ID) VALUES (?, ?, ?)"_qs,
                  {RentInvoiceProcess, InvoicingSection, group});
}

// The open current account a demo tenant's rent invoices go to, unless the
// client has one.
void openRentAccount(Database& database, const QVariant& client, const QString& opened)
{
    // BZO_ID 1 is the client object, so ID holds a CLI_ID. An account of this type counts whatever
    // its state, and a second call for the same client adds nothing.
    if (!exists(database, u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ? AND CTA_TIPO_ID = ?"_qs,
                {client, CurrentAccountType}))
        database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI) "
                      "VALUES (1, ?, ?, 'Cta. Cte. alquileres', 1, ?)"_qs,
                      {client, CurrentAccountType, opened});
}

// Flat B rented from 16 November 2026 by the second demo client: its rent is
// prorated in November, its expenses are not. The tenant has an open
// current account for the invoices.
void insertSecondMonthContract(Database& database)
{
    // MIN makes each of these lookups return one row, null when nothing matches. The flat and
    // article codes are those of rows this module does not insert.
    const QVariant flatB = database.scalar(u"SELECT MIN(INMUEBLE_UNIDAD_ID) FROM INMUEBLES_UNIDAD WHERE DPTO = 'B'"_qs);
    // The second lowest client key: with clients 3, 5 and 9 the inner MIN is 3 and the outer one
    // 5. A single client gives null.
    const QVariant client = database.scalar(
        u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_ID > (SELECT MIN(CLI_ID) FROM CLIENTES)"_qs);
    const QVariant rent = database.scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE COD_ART = 'ALQMENS'"_qs);
    const QVariant expenses = database.scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE COD_ART = 'EXPENSAS'"_qs);
    // Without one of these rows the contract is left out, and the account with it, but the
    // migration goes on.
    if (flatB.isNull() || client.isNull() || rent.isNull() || expenses.isNull())
        return;
    const QVariant rental = database.insertReturning(
        u"INSERT INTO ALQUILERES (CLI_ID, INMUEBLE_UNIDAD_ID, INMUEBLE_USO_ID, FEC_INI, FEC_FIN) "
        "VALUES (?, ?, 1, '2026-11-16', '2028-11-15')"_qs,
        {client, flatB}, u"ALQUILER_ID"_qs);
    // One statement serves both concepts; the last value, CALC_PROPORC, is S for the rent and N
    // for the expenses. conceptsOfMonth finds them in force for 15 days in November 2026, from the
    // 16th to the 30th, and for 31 in December.
    const QString conceptRow = u"INSERT INTO ALQ_CONCEPTOS (ALQUILER_ID, ART_ID, TEXTO, IMPORTE, FEC_INI, FEC_FIN, "
                            "CLI_FACT_ID, CALC_PROPORC) VALUES (?, ?, ?, ?, '2026-11-16', '2028-11-15', ?, ?)"_qs;
    database.exec(conceptRow, {rental, rent, u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. B"_qs, u"420000"_qs, client,
                            u"S"_qs});
    database.exec(conceptRow, {rental, expenses, u"Expensas - Córdoba 1250 Piso 1 Dpto. B"_qs, u"70000"_qs, client,
                            u"N"_qs});
    openRentAccount(database, client, u"2025-01-01"_qs);
}

// Flat A's tenant, whose rents are invoiced to the current account too,
// opened with the contract.
void openFirstTenantAccount(Database& database)
{
    // The concept is found by its full text, so this literal must match the stored one exactly.
    // CLI_FACT_ID is read because the account belongs to the client who is invoiced, not
    // necessarily the tenant. No match gives null, and the step does nothing.
    const QVariant client = database.scalar(u"SELECT MIN(CLI_FACT_ID) FROM ALQ_CONCEPTOS "
                                            "WHERE TEXTO = 'Alquiler mensual - Córdoba 1250 Piso 1 Dpto. A'"_qs);
    if (!client.isNull())
        openRentAccount(database, client, u"2025-03-01"_qs);
}

void insertDemo(Database& database)
{
    insertProcesses(database);
    insertSettlementDefinition(database);
    insertInvoiceDefinition(database);
    insertSecondMonthContract(database);
}

} // namespace RentalSettlementSchemaDetail

// A line keeps its own copy of the unit, clients, article, text, areas and dates, so a later
// change to the contract does not alter what was liquidated. Only the voucher, the rent and the
// concept are declared as references. The index begins with CBTE_ID, by which lines are read, and
// goes on with the two columns rentsToInvoice groups by.
const TableDecl& Tables::CbteLiqAlq()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_LIQ_ALQ", {
        Key(u"CBTE_LIQ_ALQ_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"ALQUILER_ID").required().references(Alquileres()),
        Integer(u"ALQ_CPTO_ID").required().references(AlqConceptos()),
        Integer(u"INMUEBLE_UNIDAD_ID").required(),
        Integer(u"CLI_ID").required(),
        Integer(u"CLI_FACT_ID").required(),
        Integer(u"ART_ID").required(),
        Text(u"TEXTO", 200).required(),
        Amount(u"IMPORTE").required(),
        Smallint(u"INMUEBLE_USO_ID"),
        Text(u"NRO_COCHERA", 3),
        Text(u"PARTIDA_DPTO", 15),
        Text(u"PARTIDA_NRO", 15),
        Bcd(u"SUPERFICIE_PROPIA", 18, 4),
        Bcd(u"SUPERFICIE_COMUN", 18, 4),
        Bcd(u"SUPERFICIE", 18, 4),
        Bcd(u"SUPERFICIE_PORC", 18, 4),
        Date(u"FEC_INI"),
        Date(u"FEC_FIN"),
        Smallint(u"DIAS_VIGENCIA"),
        Text(u"NOTA", 255),
    }, {Index(u"CBTE_LIQ_ALQ_CBTE", u"CBTE_ID, ALQUILER_ID, CLI_FACT_ID")}};
    return table;
}

void AddRentalSettlementMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::CbteLiqAlq()};
    // CBTE_CBTE is not created here, so it must exist before this step. The column records which
    // rent a relation bills.
    schema.addedColumns = {{&Tables::CbteCbte(), u"ALQUILER_ID"_qs}};
    // Needs the column added just above. It serves FindRentInvoice and the FACTURADO test, which
    // look relations up by rent.
    schema.statements = {u"CREATE INDEX CBTE_CBTE_ALQUILER ON CBTE_CBTE (ALQUILER_ID)"_qs};
    schema.code = RentalSettlementSchemaDetail::insertDemo;
    MigrationStep firstTenantAccount;
    // A version of its own, so that a database already at version 1 receives the account too.
    firstTenantAccount.version = 2;
    firstTenantAccount.code = RentalSettlementSchemaDetail::openFirstTenantAccount;
    migrations.add(u"rental_settlements"_qs, {schema, firstTenantAccount});
}
