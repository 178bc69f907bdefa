/*
 * Declares the two tables of a service liquidation and fills a database with demo data to
 * liquidate and invoice. The migration lists the line table before the tax table that refers to
 * it, and runs insertDemo as its code. The demo goes from processes to definitions, their books
 * and the punitive rate, and then to articles, taxes, client services and accounts. It builds on
 * catalog rows that must already be there, such as computers, users, clients, taxes and property
 * names. Later inserts use keys returned by earlier ones, so the order of the steps matters.
 */
#include "server/services/ServiceSettlementSchema.h"

#include "common/DateTime.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/BzoPropsSchema.h"
#include "server/persons/PersonCatalogsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/VoucherDefinitionsDemo.h"
#include "server/vouchers/VouchersSchema.h"

#include <QList>
#include <QSqlQuery>
#include <QPair>
#include <QString>
#include <QVariant>

#include <tuple>

namespace ServiceSettlementSchemaDetail {

constexpr int SettlementType = 21;
constexpr int InvoiceType = 1;
constexpr int CompanyObject = 5;
constexpr int ClientObject = 1;
constexpr int DemoWebService = 1;
constexpr int PointsOfSaleList = 16;
constexpr int DefaultRateList = 20;
constexpr int ServiceRateCategory = 5;
constexpr int SaleProfile = 1;
constexpr int CurrentAccountType = 301;

bool exists(Database& database, const QString& sql, const QVariantList& binds = {})
{
    return database.scalar(sql, binds).toInt() > 0;
}

// The property's key is looked up by name within BzoCbteDef. A name that BZO_PROPS does not hold
// selects no row, so its value is skipped without an error.
void setProperties(Database& database, int definition, const QList<QPair<QString, QString>>& values)
{
    for (const auto& [name, value] : values)
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                      "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                      {BzoCbteDef, definition, value, BzoCbteDef, name});
}

// Creates a book at point of sale 85, ties it to the definition and makes it the default for each
// pairing of computer and user. The join has no condition: 2 computers and 3 users give 6 rows,
// and users or computers added later get none from here. A null webService leaves the book without
// a web service.
void insertBook(Database& database, int definition, const QString& name, const QString& letter, int type,
                const QVariant& webService)
{
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID, WEB_SERV_ID) VALUES (?, ?, ?, ?, 'S', 1, 0, 2, 1, ?)"_qs,
        {name, ServiceInvoicePointOfSale, letter, type, webService}, u"TAL_ID"_qs);
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, ?, ?, "
                  "'S' FROM PCS p, USUARIOS u"_qs,
                  {book, definition});
}

void insertDefinitions(Database& database)
{
    // The processes come before the definitions that name them, and one already present keeps its
    // own name and object.
    for (const auto& [process, name, object] :
         {std::tuple{ServiceSettlementProcess, u"Liquidación de servicios"_qs, CompanyObject},
          std::tuple{ServiceInvoiceProcess, u"Facturación de servicios"_qs, ClientObject}})
        if (!exists(database, u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = ?"_qs, {process}))
            database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, ?)"_qs, {process, name, object});
    // The definition keeps its documented number unless the demo gave it away.
    const int settlement = exists(database, u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
                                  {ServiceSettlementDefinition})
                               ? NextDemoDefinitionId(database)
                               : ServiceSettlementDefinition;
    // From here on the local settlement is used and not the constant, since the two differ when 94
    // was already taken. Code that looks for service liquidations should therefore go by process
    // 120.
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, ?, ?, 1, 'Liquidación de servicios', ?)"_qs,
                  {settlement, CompanyObject, SettlementType, ServiceSettlementProcess});
    setProperties(database, settlement,
                  {{u"USA_TALONARIO"_qs, u"S"_qs},
                   {u"CBTE_EST_ID"_qs, u"11"_qs},
                   {u"IMPORTE_CERO"_qs, u"S"_qs},
                   {u"COND_VTA_ID"_qs, u"2"_qs},
                   {u"TIENE_VALORES"_qs, u"N"_qs}});
    insertBook(database, settlement, u"Liquidaciones de servicios X - Punto de venta 85"_qs, u"X"_qs, SettlementType,
               QVariant());

    // This definition has a fixed number because the client services inserted later refer to it by
    // the same constant.
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, ?, ?, 1, 'Factura de servicios liquidados', ?)"_qs,
                  {ServiceInvoiceDefinition, ClientObject, InvoiceType, ServiceInvoiceProcess});
    setProperties(database, ServiceInvoiceDefinition,
                  {{u"USA_TALONARIO"_qs, u"S"_qs}, {u"GEN_OBLIGACION"_qs, u"S"_qs}, {u"COND_VTA_ID"_qs, u"2"_qs}});
    for (const QString& letter : {u"A"_qs, u"B"_qs})
        insertBook(database, ServiceInvoiceDefinition,
                   u"Facturas de servicios %1 - Punto de venta 85"_qs.arg(letter), letter, InvoiceType, DemoWebService);

    if (!exists(database, u"SELECT COUNT(*) FROM TASAS_CATEG WHERE TASASCATEG_ID = ?"_qs, {ServiceRateCategory}))
        database.exec(u"INSERT INTO TASAS_CATEG (TASASCATEG_ID, TASAS_CATEG) VALUES (?, 'Servicios')"_qs,
                      {ServiceRateCategory});
    // The key is the highest one plus 1, so 7 gives 8, and an empty table gives 1. It is kept
    // because the rate's detail and the process configuration below both need it.
    const QVariant rate = database.scalar(u"SELECT COALESCE(MAX(TASAS_INT_ID), 0) + 1 FROM TASAS_INT"_qs);
    // MIN without grouping returns one row even when no type is fixed, so the rate is inserted in
    // any case, then with a null type.
    database.exec(u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION, TASASCATEG_ID, TASAS_TIPO, IS_FIXED, "
                  "TASASINT_TIPO_ID) SELECT ?, 'Punitorio servicios', ?, 'Nominal anual', 'S', MIN(TASASINT_TIPO_ID) "
                  "FROM TASAS_TIPO WHERE IS_FIXED = 'S'"_qs,
                  {rate, ServiceRateCategory});
    database.exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, FEC_FIN, PORC_TASA) VALUES (?, '2025-01-01', NULL, 36)"_qs,
                  {rate});
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?), (?, ?, ?)"_qs,
                  {ServiceInvoiceProcess, PointsOfSaleList, ServiceInvoicePointOfSale, ServiceInvoiceProcess,
                   DefaultRateList, rate});
}

// The creation time is a constant, so the articles come out the same whenever the migration runs.
QVariant insertArticle(Database& database, const QString& code, const QString& description)
{
    return database.insertReturning(
        u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, "
        "U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) "
        "VALUES (?, ?, 3, 0, 4, 1, 1, 3, 1, 0, 0, 2, ?)"_qs,
        {code, description, SqlDialect::dateTimeText(TDateTime::encodeDateTime(2026, 1, 2, 9, 0, 0))}, u"ART_ID"_qs);
}

// Returns the lowest key among the taxes with exactly this rate and fixed amount. With no match
// MIN gives null, which insertServices checks before linking the tax to an article.
QVariant taxOf(Database& database, const QString& rate, const QString& fixed)
{
    return database.scalar(u"SELECT MIN(IMPTO_ID) FROM IMPUESTOS WHERE ALICUOTA = ? AND MONTO_IMPTO = ?"_qs,
                           {rate, fixed});
}

// Internet at 21 %, water at 10.5 % and a fee with VAT and a fixed tax,
// billed to three clients, each with an open current account.
void insertServices(Database& database)
{
    const QVariant internet = insertArticle(database, u"SRVINET"_qs, u"Servicio de internet"_qs);
    const QVariant water = insertArticle(database, u"SRVAGUA"_qs, u"Servicio de agua"_qs);
    const QVariant fee = insertArticle(database, u"SRVTASA"_qs, u"Tasa de servicios"_qs);
    const QVariant vat21 = taxOf(database, u"21.0000"_qs, u"0.0000"_qs);
    const QVariant vat105 = taxOf(database, u"10.5000"_qs, u"0.0000"_qs);
    const QVariant fixedTax = database.insertReturning(
        u"INSERT INTO IMPUESTOS (IMPUESTO, IMPTOCLASIF_ID, ALICUOTA, MONTO_IMPTO) SELECT 'Tasa fija servicios', "
        "MIN(IMPTOCLASIF_ID), 0, 150 FROM IMPTO_CLASIF WHERE IMPTO_CLASIF = 'Impuestos internos'"_qs,
        {}, u"IMPTO_ID"_qs);
    // The fee appears twice because it carries two taxes, the 21 % VAT and the fixed 150. A tax
    // that was not found is passed over, leaving its article without it.
    for (const auto& [article, tax] : {std::pair{internet, vat21}, std::pair{water, vat105}, std::pair{fee, vat21},
                                       std::pair{fee, fixedTax}})
        if (!tax.isNull())
            database.exec(u"INSERT INTO ART_IMPTO (ART_ID, IMPTO_ID, PERFIL_ID) VALUES (?, ?, ?)"_qs,
                          {article, tax, SaleProfile});

    // The second to fourth clients: the first is left as the other demos know it.
    QList<QVariant> clients;
    // Counts the rows read: the first finds 0 and is skipped, the next three are kept, and the
    // rest are read but ignored.
    int seen = 0;
    database.select(u"SELECT CLI_ID FROM CLIENTES ORDER BY CLI_ID"_qs, {}, [&](const QSqlQuery& query) {
        if (seen++ > 0 && clients.size() < 3)
            clients.append(query.value(0));
    });
    // At least four clients are needed. With fewer, the articles and their taxes stay, but no
    // client service or account is added.
    if (clients.size() < 3)
        return;
    const QString service = u"INSERT INTO CLI_SERVICIOS (CLI_ID, ART_ID, CBTEDEF_ID, PERIODO_ID, PORC_DTO, IMPORTE, "
                            "FEC_INI, FEC_FIN, NRO_SERVICIO) VALUES (?, ?, ?, 1, 0, ?, '2026-01-01', '2027-12-31', ?)"_qs;
    // The client field is an index into clients, not a key: 0 stands for the second client by
    // CLI_ID. An empty QVariant stores a null service number.
    const struct
    {
        int client;
        QVariant article;
        const char16_t* amount;
        QVariant number;
    } services[] = {
        {0, internet, u"1000.00", u"INET-8501"_qs},
        {0, fee, u"100.00", QVariant()},
        {1, water, u"33.33", QVariant()},
        {2, internet, u"2000.00", u"INET-8502"_qs},
        {2, water, u"500.00", u"AGUA-8503"_qs},
    };
    // Amounts travel as text and so never pass through a floating-point number. The line of 33.33
    // at 10.5 % gives a tax of 3.49965, which does not fit in two decimals.
    for (const auto& row : services)
        database.exec(service, {clients[row.client], row.article, ServiceInvoiceDefinition,
                                QString::fromUtf16(row.amount), row.number});
    for (const QVariant& client : clients)
        if (!exists(database, u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ? AND CTA_TIPO_ID = ?"_qs,
                    {client, CurrentAccountType}))
            database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI) "
                          "VALUES (1, ?, ?, 'Cta. Cte. servicios', 1, '2025-01-01')"_qs,
                          {client, CurrentAccountType});
}

// The definitions go first because the client services are stored with the invoice definition's
// number.
void insertDemo(Database& database)
{
    insertDefinitions(database);
    insertServices(database);
}

} // namespace ServiceSettlementSchemaDetail

// Built on the first call and kept for the life of the program, because the tax table and the
// migration refer to this same object. The first index suits the search for one client's lines in
// a liquidation, and the second the check for whether a client service was ever liquidated.
const TableDecl& Tables::CbteLiqServ()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_LIQ_SERV", {
        Key(u"CBTE_LIQ_SERV_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"CLI_ID").required().references(Clientes()),
        Smallint(u"IVA_CLASIF_ID").references(IvaClasif()),
        Integer(u"ART_ID").required(),
        Text(u"TEXTO", 350).required(),
        Text(u"NRO_SERVICIO", 20),
        Amount(u"IMPORTE").required(),
        Smallint(u"CBTEDEF_ID"),
        Integer(u"CLI_SERV_ID").required().references(CliServicios()),
        Integer(u"PER_REL_ID"),
    }, {Index(u"CBTE_LIQ_SERV_CBTE", u"CBTE_ID, CLI_ID"), Index(u"CBTE_LIQ_SERV_SERVICIO", u"CLI_SERV_ID")}};
    return table;
}

// A tax row knows its line but not the liquidation, so totals per liquidation have to join through
// CBTE_LIQ_SERV. Only the line and the tax are required; the rate and the amounts may be null.
const TableDecl& Tables::CbteLiqServImpto()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_LIQ_SERV_IMPTO", {
        Key(u"ITEM_ID"),
        Integer(u"CBTE_LIQ_SERV_ID").required().references(CbteLiqServ()),
        Smallint(u"IMPTO_ID").required(),
        Bcd(u"ALICUOTA"),
        Amount(u"MONTO_FIJO"),
        Amount(u"BASE_IMPONIBLE"),
        Amount(u"IMPORTE"),
    }, {Index(u"CBTE_LIQ_SERV_IMPTO_LINEA", u"CBTE_LIQ_SERV_ID")}};
    return table;
}

void AddServiceSettlementMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::CbteLiqServ(), &Tables::CbteLiqServImpto()};
    schema.code = ServiceSettlementSchemaDetail::insertDemo;
    migrations.add(u"service_settlements"_qs, {schema});
}
