#include "server/vouchers/InvoiceSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesDemo.h"
#include "server/core/BzoPropsSchema.h"
#include "server/reports/VoucherPrintDemo.h"
#include "server/vouchers/VouchersSchema.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <tuple>

namespace InvoiceSchemaDetail {

constexpr int InvoiceProcess = 39;
constexpr int CreditInvoiceProcess = 143;
constexpr int InvoiceDefinition = 1;
constexpr int CreditInvoiceDefinition = 107;
constexpr int GoodsOut = 2;
constexpr int DemoWebService = 1;
constexpr int RequestWhenSaved = 2;
// Lists of the smart search bar: the definitions and the states of the
// vouchers whose lines an invoice may bring in.
constexpr int SmartBarDefinitions = 9;
constexpr int SmartBarStates = 10;
constexpr int DeliveryNoteDefinition = 5;
constexpr int Current = 1;
constexpr int Pending = 2;

void exec(Database& database, const QString& sql, const QList<QVariantList>& rows)
{
    for (const QVariantList& row : rows)
        database.exec(sql, row);
}

// The clerk sells from the central deposit at every computer (the only one
// at the cash desks) and also from the branch at the office; the
// administrator, who already has the central one for both ways, sells from
// the branch too.
void insertDeposits(Database& database)
{
    using namespace DemoArticles;
    const QString insert =
        u"INSERT INTO PC_USR_DEP (PC_ID, USR_ID, DEP_ID, DEFECTO, DEP_PERFIL_ID) SELECT %1, u.USR_ID, ?, ?, ? "
        "FROM USUARIOS u WHERE u.USR_NAME = ? AND NOT EXISTS (SELECT 1 FROM PC_USR_DEP a "
        "WHERE a.USR_ID = u.USR_ID AND a.DEP_ID = ?)"_qs;
    const QString anyComputer = insert.arg(u"NULL"_qs);
    const QString office = insert.arg(u"(SELECT PC_ID FROM PCS WHERE PC_NOMBRE = 'PC-ADMIN')"_qs);
    database.exec(anyComputer, {DepositoCentral, u"S"_qs, GoodsOut, u"cajero"_qs, DepositoCentral});
    database.exec(office, {DepositoFilial, u"N"_qs, GoodsOut, u"cajero"_qs, DepositoFilial});
    database.exec(anyComputer, {DepositoFilial, u"N"_qs, GoodsOut, u"admin"_qs, DepositoFilial});
}

// Beside the loans' punitive and compensatory rates, a commercial punitive
// rate a clerk may pick for an invoice.
void insertRates(Database& database)
{
    const QVariant rate = database.scalar(u"SELECT COALESCE(MAX(TASAS_INT_ID), 0) + 1 FROM TASAS_INT"_qs);
    database.exec(u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION, TASASCATEG_ID, TASAS_TIPO, IS_FIXED) "
                  "VALUES (?, 'Punitorio comercial', 1, 'Nominal anual', 'S')"_qs,
                  {rate});
    database.exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, FEC_FIN, PORC_TASA) VALUES (?, '2025-01-01', NULL, 60)"_qs,
                  {rate});
}

// The invoice has one group, preset; the credit invoice offers two.
void insertGroups(Database& database)
{
    const QVariant sales = database.scalar(u"SELECT MIN(CBTEGRP_ID) FROM CBTE_GRUPOS WHERE CBTE_GRUPO = 'Ventas'"_qs);
    const QVariant credit = database.insertReturning(u"INSERT INTO CBTE_GRUPOS (CBTE_GRUPO) VALUES ('Ventas MiPyME')"_qs,
                                                     {}, u"CBTEGRP_ID"_qs);
    exec(database, u"INSERT INTO CBTE_GRUPOS_PRC (PRC_ID, CBTEGRP_ID) VALUES (?, ?)"_qs,
         {{InvoiceProcess, sales}, {CreditInvoiceProcess, sales}, {CreditInvoiceProcess, credit}});
}

// An invoice brings in the lines of current or pending delivery notes and
// invoices.
void insertSmartBarLists(Database& database)
{
    exec(database, u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
         {{InvoiceProcess, SmartBarDefinitions, DeliveryNoteDefinition},
          {InvoiceProcess, SmartBarDefinitions, InvoiceDefinition},
          {InvoiceProcess, SmartBarStates, Current},
          {InvoiceProcess, SmartBarStates, Pending}});
}

// 100 kilos of yerba in the central deposit with a minimum of 95: a sale of
// five falls to it. (A tablet sold there leaves one, its minimum.)
void insertMinimumStock(Database& database)
{
    using namespace DemoArticles;
    database.exec(u"INSERT INTO STOCK (DEP_ID, ART_ID, CANT_MIN, CANT_MAX, CANT_PTO_PED) VALUES (?, ?, 95, 200, 120)"_qs,
                  {DepositoCentral, Yerba});
}

// Every book of letter A or B of the two invoices that is not on a fiscal
// printer asks the test authority for the CAE when the invoice is saved,
// and prints with the CAE; the entry is made as it is saved.
void insertElectronicBooks(Database& database)
{
    const QString books = u"SELECT t.TAL_ID FROM TALONARIOS t WHERE t.LETRA_CBTE IN ('A', 'B') "
                          "AND t.IMPR_FISCAL_ID IS NULL AND t.TAL_ID IN (SELECT a.TAL_ID FROM PC_USR_TAL a "
                          "WHERE a.CBTEDEF_ID IN (%1, %2))"_qs.arg(InvoiceDefinition).arg(CreditInvoiceDefinition);
    database.exec(u"UPDATE TALONARIOS SET WEB_SERV_ID = ?, CAE_TIPO_SOLIC_ID = ? WHERE TAL_ID IN (%1)"_qs.arg(books),
                  {DemoWebService, RequestWhenSaved});
    for (const int definition : {InvoiceDefinition, CreditInvoiceDefinition})
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, 'S' "
                      "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = 'GEN_ASI_ONLINE'"_qs,
                      {BzoCbteDef, definition, BzoCbteDef});

    const QList<std::tuple<int, QString, QString>> reports{
        {58, u"Factura A electrónica"_qs, u"rep_cbte.xml"_qs},
        {59, u"Factura B electrónica"_qs, u"rep_cbte.xml"_qs},
    };
    for (const auto& [report, name, file] : reports) {
        const QVariant templateId =
            database.insertReturning(u"INSERT INTO REP_TPL (TPL_NOMBRE, REP_TPL, NOTA) VALUES (?, ?, ?)"_qs,
                                     {name, DemoTemplateFile(file), u"Plantilla de demostración"_qs}, u"REP_TPL_ID"_qs);
        database.exec(u"UPDATE REP_SYS_TPL SET DEFECTO = 'N' WHERE REP_SYS_ID = ?"_qs, {report});
        database.exec(u"INSERT INTO REP_SYS_TPL (REP_SYS_ID, REP_TPL_ID, DEFECTO) VALUES (?, ?, 'S')"_qs,
                      {report, templateId});
    }
    // The credit invoice's books preview and mail as the invoice's do.
    constexpr int Preview = 4;
    constexpr int SendWithoutAsking = 2;
    const QVariant mailTemplate =
        database.scalar(u"SELECT MIN(MAIL_TPL_ID) FROM MAIL_TPL WHERE MAILTPL_DSCR = 'Comprobante emitido'"_qs);
    database.exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, "
                  "MAIL_OPC_ID, MAIL_TPL_ID) SELECT CASE t.LETRA_CBTE WHEN 'A' THEN 58 ELSE 59 END, a.PC_USR_TAL_ID, 1, "
                  "?, 1, ?, ? FROM PC_USR_TAL a JOIN TALONARIOS t ON t.TAL_ID = a.TAL_ID WHERE a.CBTEDEF_ID = ? "
                  "AND t.WEB_SERV_ID = ? AND NOT EXISTS (SELECT 1 FROM PCUSRTAL_REPSYS r "
                  "WHERE r.PC_USR_TAL_ID = a.PC_USR_TAL_ID)"_qs,
                  {Preview, SendWithoutAsking, mailTemplate, CreditInvoiceDefinition, DemoWebService});
}

// Invoices take their goods out of the deposit the line names.
void insertStockOperation(Database& database)
{
    constexpr int StockOperation = 115;
    database.exec(u"INSERT INTO BZO_PROPS (BZOPROP_ID, BZO_ID, PROP_NAME, PROP_DSCR, PROP_TIPO, VALOR_DEFECTO) "
                  "VALUES (?, ?, 'STOCK_OPERACION', 'Operación de stock (+ o -)', 'TEXTO', NULL)"_qs,
                  {StockOperation, BzoCbteDef});
    for (const int definition : {InvoiceDefinition, CreditInvoiceDefinition})
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) VALUES (?, ?, ?, '-')"_qs,
                      {BzoCbteDef, StockOperation, definition});
}

void insertDemo(Database& database)
{
    insertStockOperation(database);
    insertDeposits(database);
    insertRates(database);
    insertGroups(database);
    insertSmartBarLists(database);
    insertMinimumStock(database);
    insertElectronicBooks(database);
}

} // namespace InvoiceSchemaDetail

const TableDecl& Tables::CbteGruposPrc()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_GRUPOS_PRC", {
        Key(u"CBTEGRP_PRC_ID"),
        Smallint(u"PRC_ID").required().references(Procesos()),
        Smallint(u"PRCSEC_ID").references(PrcSec()),
        Smallint(u"CBTEGRP_ID").required().references(CbteGrupos()),
    }, {Index(u"CBTE_GRUPOS_PRC_PROCESO", u"PRC_ID")}};
    return table;
}

void AddInvoiceMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::CbteGruposPrc()};
    MigrationStep demo;
    demo.version = 2;
    demo.code = InvoiceSchemaDetail::insertDemo;
    migrations.add(u"invoice"_qs, {schema, demo});
}
