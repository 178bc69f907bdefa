/*
 * Declares the tables of electronic invoicing and fills them through two migration steps. The
 * first step creates the tables, adds two columns to the vouchers table, and then inserts the
 * catalogs and the demo rows; the second corrects the CUIT of the demo's service in databases that
 * already had it. The demo rows build on one another: the process comes before the definition that
 * names it, and the web service before the books that use it. Both steps share one SQL expression
 * for the company's CUIT, so new and older databases arrive at the same value.
 */
#include "server/fiscal/ElectronicInvoiceSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/accounting/AccountingDemo.h"
#include "server/core/BzoPropsSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <tuple>

namespace ElectronicInvoiceSchemaDetail {

// The demo's electronic invoice: its own process and definition, so that the
// invoices of the other demo roads keep their books and stay off the ledger.
constexpr int ElectronicInvoiceProcess = 145;
constexpr int ElectronicInvoiceDefinition = 8;
constexpr int DemoWebService = 1;
// The id of 'Al guardar el comprobante' in the catalog that insertCatalogs fills; the two must
// stay equal.
constexpr int RequestWhenSaved = 2;

void insertCatalogs(Database& database)
{
    database.exec(u"INSERT INTO CAE_TIPO_SOLIC (CAE_TIPO_SOLIC_ID, CAE_TIPO_SOLICITUD) VALUES "
                  "(1, 'Desde el escritorio de autorización'), (2, 'Al guardar el comprobante')"_qs);
    // Each entry holds the agency's id, its description, and the voucher type and letter used to
    // find the matching row of CBTE_TIPOS_LETRAS. Id 7, for instance, looks for type 2 with letter
    // B. MIN yields a single value even when several rows match, and null when none does, which
    // COALESCE turns into 0 for the NOT NULL column.
    const QList<std::tuple<int, QString, int, QString>> types{
        {1, u"Factura A"_qs, 1, u"A"_qs},         {2, u"Nota de Débito A"_qs, 2, u"A"_qs},
        {3, u"Nota de Crédito A"_qs, 3, u"A"_qs}, {6, u"Factura B"_qs, 1, u"B"_qs},
        {7, u"Nota de Débito B"_qs, 2, u"B"_qs},  {8, u"Nota de Crédito B"_qs, 3, u"B"_qs},
        {11, u"Factura C"_qs, 1, u"C"_qs},        {12, u"Nota de Débito C"_qs, 2, u"C"_qs},
        {13, u"Nota de Crédito C"_qs, 3, u"C"_qs},
    };
    // A type the voucher types' letters do not name yet keeps CBTETIPOLETRA_ID 0.
    for (const auto& [id, description, voucherType, letter] : types)
        database.exec(u"INSERT INTO AFIP_CBTETIPOS (AFIP_CBTETIPO_ID, AFIP_CBTE_DSCR, CBTETIPOLETRA_ID) "
                      "VALUES (?, ?, COALESCE((SELECT MIN(CBTETIPO_LETRA_ID) FROM CBTE_TIPOS_LETRAS "
                      "WHERE CBTETIPO_ID = ? AND CBTE_LETRA = ?), 0))"_qs,
                      {id, description, voucherType, letter});
}

// The company's own CUIT as its data stores it, digits only: the service
// authorises the mutual's vouchers, whose bar code carries the issuer's CUIT.
const char16_t* const CompanyCuit =
    u"COALESCE((SELECT REPLACE(p.CUIT, '-', '') FROM SISTEMA s JOIN PERSONAS p ON p.PER_ID = s.PER_ID "
    "WHERE s.SISTEMA_ID = 1), '')";

void insertDemo(Database& database)
{
    // The CUIT is an SQL expression that the database evaluates, so it is placed in the text by
    // arg, while the other values are bound.
    database.exec(u"INSERT INTO WEB_SERVICES (WEB_SERV_ID, WS_DESCRIPCION, WS_OBJ_NAME, NOM_FANTASIA, CUIT) "
                  "VALUES (?, ?, ?, ?, %1)"_qs.arg(QString::fromUtf16(CompanyCuit)),
                  {DemoWebService, u"Factura electrónica - autoridad fiscal simulada (prueba)"_qs,
                   u"wsfe_simulado"_qs, u"Mutual de demostración"_qs});
    database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, 'Factura electrónica de clientes', 1)"_qs,
                  {ElectronicInvoiceProcess});
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, 1, 1, 1, 'Factura electrónica', ?)"_qs,
                  {ElectronicInvoiceDefinition, ElectronicInvoiceProcess});
    // The properties are listed by name because the loop below finds each BZOPROP_ID in BZO_PROPS.
    // A name that is not there inserts no row and raises no error.
    const QList<std::pair<QString, QString>> properties{
        {u"USA_TALONARIO"_qs, u"S"_qs}, {u"GEN_OBLIGACION"_qs, u"S"_qs}, {u"COND_VTA_ID"_qs, u"2"_qs},
        {u"TIENE_VALORES"_qs, u"S"_qs}, {u"CTA_REQUIRED"_qs, u"S"_qs},   {u"GENERA_ASIENTO"_qs, u"S"_qs},
        {u"GEN_ASI_ONLINE"_qs, u"S"_qs}, {u"ENT_GEN_ENABLED"_qs, u"S"_qs},
    };
    for (const auto& [name, value] : properties)
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                      "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                      {BzoCbteDef, ElectronicInvoiceDefinition, value, BzoCbteDef, name});
    // The definition's entry debits the debtors, as the other invoices' do.
    AssignDemoAccount(database, DemoAccounting::DefinitionsKind, ElectronicInvoiceDefinition,
                      DemoAccounting::DebtorsAccount);

    // The four bound values are, in order, the description, the letter, the web service and the
    // moment of the request. Point of sale 8, voucher type 1 and first number 1 are fixed in the
    // text.
    const QString insertBook = u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, "
                               "NRO_AUTOMATICO, NRO_CBTE, RESET_NRO_BY, CANT_DEC, MET_CALC_ID, WEB_SERV_ID, "
                               "CAE_TIPO_SOLIC_ID) VALUES (?, 8, ?, 1, 'S', 1, 0, 2, 1, ?, ?)"_qs;
    for (const QString& letter : {u"A"_qs, u"B"_qs}) {
        // The new book's id is generated by the database, and the assignments below need it.
        const QVariant book =
            database.insertReturning(insertBook,
                                     {u"Facturas %1 electrónicas - Punto de venta 8"_qs.arg(letter), letter,
                                      DemoWebService, RequestWhenSaved},
                                     u"TAL_ID"_qs);
        // PCS and USUARIOS are joined without a condition, so each user gets the book at the named
        // computer: with three users and both computers present once, a book has six rows. A
        // computer that does not exist adds none.
        for (const QString& computer : {u"PC-CAJA-1"_qs, u"PC-ADMIN"_qs})
            database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                          "SELECT p.PC_ID, u.USR_ID, ?, ?, 'S' FROM PCS p, USUARIOS u WHERE p.PC_NOMBRE = ?"_qs,
                          {book, ElectronicInvoiceDefinition, computer});
    }
}

} // namespace ElectronicInvoiceSchemaDetail

// Each declaration in these functions is a static built on the first call, so the migration step
// can keep its address and other tables can refer to it.
const TableDecl& Tables::WebServices()
{
    using namespace TableColumns;
    static const TableDecl table{u"WEB_SERVICES", {
        GivenKey(u"WEB_SERV_ID", ftSmallint),
        Text(u"WS_DESCRIPCION", 75).required(),
        Text(u"WS_OBJ_NAME", 30).required(),
        Integer(u"ENT_EXT_ID"),
        // The issuer the service authorises for: its trade name and CUIT.
        Text(u"NOM_FANTASIA", 110),
        Text(u"CUIT", 11).required(),
    }};
    return table;
}

const TableDecl& Tables::AfipCbteTipos()
{
    using namespace TableColumns;
    // CBTETIPOLETRA_ID is declared without a reference because 0, its default, means that no
    // voucher type and letter matched.
    static const TableDecl table{u"AFIP_CBTETIPOS", {
        GivenKey(u"AFIP_CBTETIPO_ID", ftSmallint),
        Text(u"AFIP_CBTE_DSCR", 100).required(),
        Smallint(u"CBTETIPOLETRA_ID").notNull().byDefault(0),
    }};
    return table;
}

const TableDecl& Tables::CaeTipoSolic()
{
    using namespace TableColumns;
    static const TableDecl table{u"CAE_TIPO_SOLIC", {
        GivenKey(u"CAE_TIPO_SOLIC_ID", ftSmallint),
        Text(u"CAE_TIPO_SOLICITUD", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::SimFeAutorizaciones()
{
    using namespace TableColumns;
    // The index allows a number once per service, type and point of sale: type 1 and type 6 can
    // both have number 1 at point of sale 8, but a second number 1 of type 1 there is rejected.
    static const TableDecl table{u"SIM_FE_AUTORIZACIONES", {
        Key(u"SIM_FE_AUT_ID"),
        Smallint(u"WEB_SERV_ID").required().references(WebServices()),
        Smallint(u"AFIP_CBTETIPO_ID").required().references(AfipCbteTipos()),
        Smallint(u"PTO_VTA").required(),
        Integer(u"CBTE_NRO").required(),
        Text(u"CAE", 14).required().unique(),
        Date(u"CAE_FEC_VENC").required(),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Date(u"FEC_EMISION").required(),
        DateTime(u"FEC_ALTA"),
    }, {UniqueIndex(u"SIM_FE_AUT_NUMERO", u"WEB_SERV_ID, AFIP_CBTETIPO_ID, PTO_VTA, CBTE_NRO")}};
    return table;
}

void AddElectronicInvoiceMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // SimFeAutorizaciones comes after the two tables of this list that it references.
    schema.tables = {&Tables::WebServices(), &Tables::AfipCbteTipos(), &Tables::CaeTipoSolic(),
                     &Tables::SimFeAutorizaciones()};
    schema.addedColumns = {{&Tables::Cbtes(), u"CAE_OBS"_qs}, {&Tables::Cbtes(), u"COD_BARRA"_qs}};
    // The catalogs go first, as the demo's books name a request kind that insertCatalogs creates.
    schema.code = [](Database& database) {
        ElectronicInvoiceSchemaDetail::insertCatalogs(database);
        ElectronicInvoiceSchemaDetail::insertDemo(database);
    };
    // Databases made before authorise for the company's CUIT, not the one the
    // demo service was first given.
    MigrationStep companyCuit;
    companyCuit.version = 2;
    // Only a service that still has the first demo CUIT is changed, so one edited since keeps its
    // value. A database that has just run step 1 already has the company's CUIT.
    companyCuit.code = [](Database& database) {
        database.exec(u"UPDATE WEB_SERVICES SET CUIT = %1 WHERE WEB_SERV_ID = ? AND CUIT = '30712345671'"_qs.arg(
                          QString::fromUtf16(ElectronicInvoiceSchemaDetail::CompanyCuit)),
                      {ElectronicInvoiceSchemaDetail::DemoWebService});
    };
    migrations.add(u"einvoice"_qs, {schema, companyCuit});
}
