#include "server/ScriptSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ReadOnlyRunner.h"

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
    schema.statements = {
        u"CREATE TABLE EXT_FUNCTIONS (EXT_FUNC_ID {KEY}, FUNCION {TEXT}, DESCRIPCION VARCHAR(100) NOT NULL, "
        "EVENTO_ID INTEGER, ENABLED VARCHAR(1) DEFAULT 'S' NOT NULL)"_qs,
        u"CREATE TABLE OBJ_PUBLISHED (OBJ_PUB_ID {KEY}, OBJ_TIPO INTEGER, OBJ_NAME VARCHAR(60) NOT NULL, "
        "OBJ_ALIAS VARCHAR(60))"_qs,
        u"CREATE TABLE EXT_FUNC_OBJ (EXT_FUNC_OBJ_ID {KEY}, "
        "EXT_FUNC_ID INTEGER NOT NULL REFERENCES EXT_FUNCTIONS (EXT_FUNC_ID), "
        "OBJ_PUB_ID INTEGER NOT NULL REFERENCES OBJ_PUBLISHED (OBJ_PUB_ID))"_qs,
        u"CREATE TABLE QUERYS (QRY_ID {KEY}, QRY_DSCR VARCHAR(100) NOT NULL, QRY_SQL {TEXT}, "
        "ACTIVO VARCHAR(1) DEFAULT 'S' NOT NULL, QRY_CATEG_ID INTEGER, NOTA {TEXT})"_qs,
        u"CREATE TABLE ARCH_TIPO (ARCH_TIPO_ID {KEY}, COD_TIPO VARCHAR(10) NOT NULL, TIPO VARCHAR(60) NOT NULL)"_qs,
        u"CREATE TABLE ARCHIVOS (ARCH_ID {KEY}, ARCH_DSCR VARCHAR(100) NOT NULL, "
        "ARCH_TIPO_ID INTEGER REFERENCES ARCH_TIPO (ARCH_TIPO_ID), NOTA {TEXT}, "
        "ACTIVO VARCHAR(1) DEFAULT 'S' NOT NULL)"_qs,
        u"CREATE TABLE ARCH_SEC (ARCHSEC_ID {KEY}, ARCH_ID INTEGER NOT NULL REFERENCES ARCHIVOS (ARCH_ID), "
        "SEC_NAME VARCHAR(60) NOT NULL, DELIMITADOR VARCHAR(1) DEFAULT '*' NOT NULL, ORDEN INTEGER NOT NULL, "
        "QRY_ID INTEGER REFERENCES QUERYS (QRY_ID), LINEA_INI_DATOS INTEGER, "
        "SEARCH_FIELD VARCHAR(60), SEARCH_FIELD_POS VARCHAR(20), SEARCH_FIELD_MASK VARCHAR(60), "
        "SEARCH_FIELD_2 VARCHAR(60), SEARCH_FIELD_2_POS VARCHAR(20), SEARCH_FIELD_2_MASK VARCHAR(60), "
        "MONTO_IMPUT_POS VARCHAR(20), MONTO_IMPUT_DEC INTEGER, MONTO_IMPUT_DEC_SEP VARCHAR(1) DEFAULT '*', "
        "MONTO_IMPUT_MASK VARCHAR(60), COD_ACEPTADO VARCHAR(60), COD_ACEPTADO_POS VARCHAR(20), "
        "COD_ACEPTADO_MASK VARCHAR(60), SAVE_HEADERS VARCHAR(1) DEFAULT 'N' NOT NULL)"_qs,
        u"CREATE INDEX ARCH_SEC_ARCH ON ARCH_SEC (ARCH_ID, ORDEN)"_qs,
        // CONV_ID names an agreement of the services subsystem.
        u"CREATE TABLE CONV_ARCH (CONVARCH_ID {KEY}, CONV_ID INTEGER NOT NULL, "
        "ARCH_ID INTEGER NOT NULL REFERENCES ARCHIVOS (ARCH_ID), ARCH_CLASIF_ID INTEGER, "
        "ARCH_NAME VARCHAR(100))"_qs,
        u"CREATE INDEX CONV_ARCH_CONV ON CONV_ARCH (CONV_ID)"_qs,
    };
    MigrationStep demo;
    demo.version = 3;
    demo.code = ScriptSchemaDetail::insertDemoRows;
    // The least of three subsystems still to come that formulas and file
    // engines read: the formula of a credit line's article, the files of a
    // bank account and the rows of a services import. Their subsystems add
    // the rest of their columns.
    MigrationStep neighbours;
    neighbours.version = 4;
    neighbours.statements = {
        u"CREATE TABLE LINEA_ART (LN_ART_ID {KEY}, LN_CRED_ID INTEGER NOT NULL, ART_ID INTEGER NOT NULL, "
        "ART_ACCION_ID INTEGER, CBTEDEF_ID INTEGER, REQUERIDO VARCHAR(1) DEFAULT 'S' NOT NULL, "
        "EXT_FUNC_ID INTEGER REFERENCES EXT_FUNCTIONS (EXT_FUNC_ID), ENABLED VARCHAR(1) DEFAULT 'S' NOT NULL)"_qs,
        u"CREATE INDEX LINEA_ART_ART ON LINEA_ART (ART_ID, LN_CRED_ID)"_qs,
        // CTA_ID names an account of the treasury subsystem.
        u"CREATE TABLE CTA_CONV_ARCH (CTACONVARCH_ID {KEY}, CTA_ID INTEGER NOT NULL, "
        "ARCH_ID INTEGER NOT NULL REFERENCES ARCHIVOS (ARCH_ID), ARCH_CLASIF_ID INTEGER, "
        "ARCH_NAME VARCHAR(100))"_qs,
        u"CREATE INDEX CTA_CONV_ARCH_CTA ON CTA_CONV_ARCH (CTA_ID, ARCH_CLASIF_ID)"_qs,
        // The import fills its preview on the client; the table gives the
        // rows their shape, and CLI_ID -1 none of them.
        u"CREATE TABLE CLI_SERV_PREVIEW (AUX_ID {KEY}, SELEC VARCHAR(1) DEFAULT 'N' NOT NULL, "
        "SELECTABLE VARCHAR(1) DEFAULT 'S' NOT NULL, CLI_ID INTEGER NOT NULL, COD_CLI VARCHAR(15), "
        "RZ_SOC VARCHAR(170), IMPORTE {AMOUNT}, FEC_ALTA {DATE}, FEC_BAJA {DATE}, NRO_DOC INTEGER, "
        "CUIT VARCHAR(11), FEC_NAC {DATE}, DOMICILIO VARCHAR(200), LOCALIDAD VARCHAR(70), PROVINCIA VARCHAR(50), "
        "NRO_TEL VARCHAR(50), MAIL VARCHAR(50), CATEGORIA VARCHAR(30), CLI_ESTADO VARCHAR(30), "
        "SUCURSAL VARCHAR(75), CBTE_ID INTEGER)"_qs,
        u"CREATE INDEX CLI_SERV_PREVIEW_CLI ON CLI_SERV_PREVIEW (CLI_ID)"_qs,
    };
    MigrationStep neighboursDemo;
    neighboursDemo.version = 5;
    neighboursDemo.code = ScriptSchemaDetail::insertDemoCreditLineRows;
    migrations.add(u"script"_qs, {readerRole, schema, demo, neighbours, neighboursDemo});
}
