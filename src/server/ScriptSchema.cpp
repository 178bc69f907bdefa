#include "server/ScriptSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ReadOnlyRunner.h"
#include "server/TableDecl.h"

namespace ScriptSchemaDetail {

// A plan amount: the plan's own amount for the holder plus a share for each
// related person.
const QString PlanAmountFormula = uR"(var
  Importe: Currency;
begin
  Importe := GetCliPlanImporte(PlanID, Fecha);
  if PerRelCount > 0 then
    Importe := Importe + PerRelCount * Importe * 0.25;
end.)"_qs;

// A withholding over a scale: the bracket's fixed amount plus its rate on
// the payments of the month above its threshold; no bracket, nothing withheld.
const QString WithholdingFormula = uR"(var
  Importe: Currency;
  Base: Currency;
  Escala: Variant;
begin
  Importe := 0;
  Base := GetRetPagosPeriodo(1, 0, 1, IncMonth(Fecha, -1), Fecha);
  Escala := GetRetEscalaData(1, Fecha, Base);
  if not VarIsNull(Escala) then
    Importe := Escala[0] + (Base - Escala[2]) * Escala[1] / 100;
end.)"_qs;

void insertDemoRows(Database& database)
{
    const QString insertFunction =
        u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED) VALUES (?, ?, ?, 'S')"_qs;
    database.exec(insertFunction, {PlanAmountFormula, u"Cuota del plan con adherentes"_qs, 1});
    database.exec(insertFunction, {WithholdingFormula, u"Retención de ganancias por escala"_qs, 2});
    database.exec(u"INSERT INTO QUERYS (QRY_DSCR, QRY_SQL, ACTIVO, NOTA) VALUES (?, ?, 'S', ?)"_qs,
                  {u"Parámetros del sistema"_qs, u"SELECT PARAM, VALOR FROM PARAM_SYS ORDER BY PARAM"_qs,
                   u"Consulta de ejemplo"_qs});
    database.exec(u"INSERT INTO ARCH_TIPO (COD_TIPO, TIPO) VALUES ('E', 'Entrada')"_qs);
    database.exec(u"INSERT INTO ARCH_TIPO (COD_TIPO, TIPO) VALUES ('S', 'Salida')"_qs);
}

// The credit subsystem's demo line and article keep these ids when it lands.
constexpr int DemoCreditLineId = 1;
constexpr int DemoLoanExpensesArticleId = 3;

// The demo credit line's administrative expenses: a fixed amount for each
// loan granted.
const QString LoanExpensesFormula = uR"(var
  Importe: Currency;
begin
  Importe := 1850.75;
end.)"_qs;

void insertDemoCreditLineRows(Database& database)
{
    const QVariant functionId = database.insertReturning(
        u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED) VALUES (?, ?, 1, 'S')"_qs,
        {LoanExpensesFormula, u"Gastos administrativos del préstamo"_qs}, u"EXT_FUNC_ID"_qs);
    database.exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, CBTEDEF_ID, REQUERIDO, EXT_FUNC_ID, "
                  "ENABLED) VALUES (?, ?, 1, NULL, 'S', ?, 'S')"_qs,
                  {DemoCreditLineId, DemoLoanExpensesArticleId, functionId});
}

} // namespace ScriptSchemaDetail

const TableDecl& Tables::ExtFunctions()
{
    using namespace TableColumns;
    static const TableDecl table{u"EXT_FUNCTIONS", {
        Key(u"EXT_FUNC_ID"),
        Memo(u"FUNCION"),
        Text(u"DESCRIPCION", 100).required(),
        Integer(u"EVENTO_ID"),
        Flag(u"ENABLED", u'S'),
        Smallint(u"EXT_FUNC_CATEG_ID").references(ExtFuncCateg()),
    }};
    return table;
}

// What a function computes, which tells the windows that offer functions
// which ones to list.
const TableDecl& Tables::ExtFuncCateg()
{
    using namespace TableColumns;
    static const TableDecl table{u"EXT_FUNC_CATEGORIAS", {
        GivenKey(u"EXT_FUNC_CATEG_ID", ftSmallint),
        Text(u"EXT_FUNC_CATEGORIA", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::ObjPublished()
{
    using namespace TableColumns;
    static const TableDecl table{u"OBJ_PUBLISHED", {
        Key(u"OBJ_PUB_ID"),
        Integer(u"OBJ_TIPO"),
        Text(u"OBJ_NAME", 60).required(),
        Text(u"OBJ_ALIAS", 60),
    }};
    return table;
}

const TableDecl& Tables::ExtFuncObj()
{
    using namespace TableColumns;
    static const TableDecl table{u"EXT_FUNC_OBJ", {
        Key(u"EXT_FUNC_OBJ_ID"),
        Integer(u"EXT_FUNC_ID").required().references(ExtFunctions()),
        Integer(u"OBJ_PUB_ID").required().references(ObjPublished()),
    }};
    return table;
}

const TableDecl& Tables::Querys()
{
    using namespace TableColumns;
    static const TableDecl table{u"QUERYS", {
        Key(u"QRY_ID"),
        Text(u"QRY_DSCR", 100).required(),
        Memo(u"QRY_SQL"),
        Flag(u"ACTIVO", u'S'),
        Integer(u"QRY_CATEG_ID"),
        Memo(u"NOTA"),
    }};
    return table;
}

const TableDecl& Tables::ArchTipo()
{
    using namespace TableColumns;
    static const TableDecl table{u"ARCH_TIPO", {
        Key(u"ARCH_TIPO_ID"),
        Text(u"COD_TIPO", 10).required(),
        Text(u"TIPO", 60).required(),
    }};
    return table;
}

const TableDecl& Tables::Archivos()
{
    using namespace TableColumns;
    static const TableDecl table{u"ARCHIVOS", {
        Key(u"ARCH_ID"),
        Text(u"ARCH_DSCR", 100).required(),
        Integer(u"ARCH_TIPO_ID").references(ArchTipo()),
        Memo(u"NOTA"),
        Flag(u"ACTIVO", u'S'),
    }};
    return table;
}

const TableDecl& Tables::ArchSec()
{
    using namespace TableColumns;
    static const TableDecl table{u"ARCH_SEC", {
        Key(u"ARCHSEC_ID"),
        Integer(u"ARCH_ID").required().references(Archivos()),
        Text(u"SEC_NAME", 60).required(),
        Text(u"DELIMITADOR", 1).required().byDefault(u"*"),
        Integer(u"ORDEN").required(),
        Integer(u"QRY_ID").references(Querys()),
        Integer(u"LINEA_INI_DATOS"),
        Text(u"SEARCH_FIELD", 60),
        Text(u"SEARCH_FIELD_POS", 20),
        Text(u"SEARCH_FIELD_MASK", 60),
        Text(u"SEARCH_FIELD_2", 60),
        Text(u"SEARCH_FIELD_2_POS", 20),
        Text(u"SEARCH_FIELD_2_MASK", 60),
        Text(u"MONTO_IMPUT_POS", 20),
        Integer(u"MONTO_IMPUT_DEC"),
        Text(u"MONTO_IMPUT_DEC_SEP", 1).byDefault(u"*"),
        Text(u"MONTO_IMPUT_MASK", 60),
        Text(u"COD_ACEPTADO", 60),
        Text(u"COD_ACEPTADO_POS", 20),
        Text(u"COD_ACEPTADO_MASK", 60),
        Flag(u"SAVE_HEADERS", u'N'),
    }, {
        Index(u"ARCH_SEC_ARCH", u"ARCH_ID, ORDEN"),
    }};
    return table;
}

const TableDecl& Tables::ConvArch()
{
    using namespace TableColumns;
    static const TableDecl table{u"CONV_ARCH", {
        Key(u"CONVARCH_ID"),
        // An agreement of the services subsystem.
        Integer(u"CONV_ID").required(),
        Integer(u"ARCH_ID").required().references(Archivos()),
        Integer(u"ARCH_CLASIF_ID"),
        Text(u"ARCH_NAME", 100),
    }, {
        Index(u"CONV_ARCH_CONV", u"CONV_ID"),
    }};
    return table;
}

const TableDecl& Tables::LineaArt()
{
    using namespace TableColumns;
    static const TableDecl table{u"LINEA_ART", {
        Key(u"LN_ART_ID"),
        Integer(u"LN_CRED_ID").required(),
        Integer(u"ART_ID").required(),
        Integer(u"ART_ACCION_ID"),
        Integer(u"CBTEDEF_ID"),
        Flag(u"REQUERIDO", u'S'),
        Integer(u"EXT_FUNC_ID").references(ExtFunctions()),
        Flag(u"ENABLED", u'S'),
        // The order a payment covers the line's articles in, and the largest
        // early-payment discount each allows.
        Integer(u"NRO_ORDEN"),
        Bcd(u"PORC_MAX_DTO", 18, 4),
        // Added by the credit module: a concept's own voucher is cancelled
        // at issue; how that voucher relates to the loan.
        Flag(u"CANCELA_EN_EMISION", u'N'),
        Smallint(u"CBTEREL_CLASIF_ID"),
        // Added by the line editor: the definition that cancels the concept.
        Smallint(u"CBTEDEF_CANCEL_ID"),
    }, {
        Index(u"LINEA_ART_ART", u"ART_ID, LN_CRED_ID"),
    }};
    return table;
}

const TableDecl& Tables::CtaConvArch()
{
    using namespace TableColumns;
    static const TableDecl table{u"CTA_CONV_ARCH", {
        Key(u"CTACONVARCH_ID"),
        // An account of the treasury subsystem.
        Integer(u"CTA_ID").required(),
        Integer(u"ARCH_ID").required().references(Archivos()),
        Integer(u"ARCH_CLASIF_ID"),
        Text(u"ARCH_NAME", 100),
    }, {
        Index(u"CTA_CONV_ARCH_CTA", u"CTA_ID, ARCH_CLASIF_ID"),
    }};
    return table;
}

// The import fills its preview on the client and numbers its rows; the
// table gives the rows their shape, and CLI_ID -1 none of them.
const TableDecl& Tables::CliServPreview()
{
    using namespace TableColumns;
    static const TableDecl table{u"CLI_SERV_PREVIEW", {
        GivenKey(u"AUX_ID"),
        Flag(u"SELEC", u'N'),
        Flag(u"SELECTABLE", u'S'),
        Integer(u"CLI_ID").notNull(),
        Text(u"COD_CLI", 15),
        Text(u"RZ_SOC", 170),
        Amount(u"IMPORTE"),
        Date(u"FEC_ALTA"),
        Date(u"FEC_BAJA"),
        Integer(u"NRO_DOC"),
        Text(u"CUIT", 11),
        Date(u"FEC_NAC"),
        Text(u"DOMICILIO", 200),
        Text(u"LOCALIDAD", 70),
        Text(u"PROVINCIA", 50),
        Text(u"NRO_TEL", 50),
        Text(u"MAIL", 50),
        Text(u"CATEGORIA", 30),
        Text(u"CLI_ESTADO", 30),
        Text(u"SUCURSAL", 75),
        Integer(u"CBTE_ID"),
    }, {
        Index(u"CLI_SERV_PREVIEW_CLI", u"CLI_ID"),
    }};
    return table;
}

void AddScriptMigrations(Migrations& migrations)
{
    MigrationStep readerRole;
    readerRole.version = 1;
    readerRole.code = [](Database& database) {
        if (database.dialect().isPostgres())
            ReadOnlyRunner::createReaderRole(database);
    };
    MigrationStep schema;
    schema.version = 2;
    schema.tables = {&Tables::ExtFunctions(), &Tables::ObjPublished(), &Tables::ExtFuncObj(),
                     &Tables::Querys(),       &Tables::ArchTipo(),     &Tables::Archivos(),
                     &Tables::ArchSec(),      &Tables::ConvArch()};
    MigrationStep demo;
    demo.version = 3;
    demo.code = ScriptSchemaDetail::insertDemoRows;
    // The least of three subsystems still to come that formulas and file
    // engines read: the formula of a credit line's article, the files of a
    // bank account and the rows of a services import. Their subsystems add
    // the rest of their columns.
    MigrationStep neighbours;
    neighbours.version = 4;
    neighbours.tables = {&Tables::LineaArt(), &Tables::CtaConvArch(), &Tables::CliServPreview()};
    MigrationStep neighboursDemo;
    neighboursDemo.version = 5;
    neighboursDemo.code = ScriptSchemaDetail::insertDemoCreditLineRows;
    MigrationStep categories;
    categories.version = 6;
    categories.tables = {&Tables::ExtFuncCateg()};
    categories.addedColumns = {{&Tables::ExtFunctions(), u"EXT_FUNC_CATEG_ID"_qs}};
    categories.statements = {
        u"INSERT INTO EXT_FUNC_CATEGORIAS (EXT_FUNC_CATEG_ID, EXT_FUNC_CATEGORIA) VALUES "
        "(1, 'Conceptos de líneas de crédito'), (2, 'Retenciones'), (3, 'Liquidación de servicios'), "
        "(4, 'Servicios y categorías de socios'), (5, 'Vencimientos de comprobantes'), (6, 'Alquileres'), "
        "(7, 'Perfil transaccional')"_qs,
        u"UPDATE EXT_FUNCTIONS SET EXT_FUNC_CATEG_ID = 4 WHERE DESCRIPCION = 'Cuota del plan con adherentes'"_qs,
        u"UPDATE EXT_FUNCTIONS SET EXT_FUNC_CATEG_ID = 2 WHERE DESCRIPCION = 'Retención de ganancias por escala'"_qs,
        u"UPDATE EXT_FUNCTIONS SET EXT_FUNC_CATEG_ID = 1 WHERE DESCRIPCION = 'Gastos administrativos del préstamo'"_qs,
    };
    MigrationStep lineOrder;
    lineOrder.version = 7;
    lineOrder.addedColumns = {{&Tables::LineaArt(), u"NRO_ORDEN"_qs}, {&Tables::LineaArt(), u"PORC_MAX_DTO"_qs}};
    MigrationStep hiddenRows;
    hiddenRows.version = 8;
    hiddenRows.code = [](Database& database) {
        if (database.dialect().isPostgres())
            ReadOnlyRunner::hideRowsFromReader(database);
    };
    migrations.add(u"script"_qs, {readerRole, schema, demo, neighbours, neighboursDemo, categories, lineOrder, hiddenRows});
}
