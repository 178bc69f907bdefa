/*
 * Creates the rate categories and types, adds the columns credit needs to older tables, and seeds
 * one demo loan line. AddCreditRatesMigrations hands two steps to the migrations: version 1
 * declares tables and columns and has classifyStoredTables fill them from the rows already stored,
 * and version 2 runs insertDemoLoanLine. The order matters, because the demo rows use the type ids
 * and columns of the first step. AddDemoConcept and AddDemoFormula stand outside the detail
 * namespace and return the new keys, which the demo line's concept rows then refer to.
 */
#include "server/credit/RateTablesSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ScriptSchema.h"
#include "server/TableDecl.h"
#include "server/vouchers/CreditLinesSchema.h"

#include <QString>
#include <QVariant>

// Columns without a parameter, such as the group, unit and profile, are copied from the article
// with the lowest ART_ID, and both prices start at 0. With no article stored the SELECT gives no
// row, so nothing is inserted.
QVariant AddDemoConcept(Database& database, const QString& code, const QString& name, int articleClass)
{
    database.exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, "
                  "ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) "
                  "SELECT ?, ?, ART_GRP_ID, ?, ART_CATEG_ID, ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, 0, 0, "
                  "AFIP_ART_TIPO_ID, FEC_ALTA FROM ARTICULOS WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
                  {code, name, articleClass});
    // The key is read back by code, so the code must be new to ARTICULOS for this to name the row
    // just inserted.
    return database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {code});
}

// The amount goes into the script as text while the description is bound as a value. "360" gives
// the statement "Importe := 360;", so the amount must be written as the script language writes a
// number.
QVariant AddDemoFormula(Database& database, const QString& description, const QString& amount)
{
    return database.insertReturning(
        u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED) VALUES (?, ?, 1, 'S')"_qs,
        {u"var\n  Importe: Currency;\nbegin\n  Importe := %1;\nend."_qs.arg(amount), description}, u"EXT_FUNC_ID"_qs);
}

namespace RateTablesSchemaDetail {

using namespace TableColumns;

// These ids are both the keys inserted into TASAS_TIPO and the values written to
// TASAS_INT.TASASINT_TIPO_ID, so the two uses must stay equal.
constexpr int FixedType = 1;
constexpr int VariableType = 2;
constexpr int DemoLine = 2;
constexpr int LoanDefinition = 33;

// A row whose key is already stored keeps its text, which lets the list name ids that another
// module may have added. Table and column names are pasted into the SQL and must be constants;
// only the id and text are bound.
void insertMissing(Database& database, const QString& table, const QString& key, const QString& name,
                   const QList<std::pair<int, QString>>& rows)
{
    for (const auto& [id, text] : rows)
        if (database.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table, key), {id}).toInt() == 0)
            database.exec(u"INSERT INTO %1 (%2, %3) VALUES (?, ?)"_qs.arg(table, key, name), {id, text});
}

// Every stored table gets the type its IS_FIXED says, and every category it
// names exists; each line's first table becomes its default.
void classifyStoredTables(Database& database)
{
    database.exec(u"INSERT INTO TASAS_TIPO (TASASINT_TIPO_ID, TASAS_TIPO, IS_FIXED) VALUES (?, 'Fija', 'S'), "
                  "(?, 'Variable', 'N')"_qs,
                  {FixedType, VariableType});
    database.exec(u"INSERT INTO TASAS_CATEG (TASASCATEG_ID, TASAS_CATEG) VALUES (1, 'Préstamos y punitorios'), "
                  "(2, 'Cuentas de ahorro')"_qs);
    // A category 7 used by some rate table becomes "Categoría 7". Ids 1 and 2 are inserted first
    // so that they keep their proper names, and a table with a null category adds nothing.
    database.exec(u"INSERT INTO TASAS_CATEG (TASASCATEG_ID, TASAS_CATEG) SELECT DISTINCT TASASCATEG_ID, "
                  "'Categoría ' || CAST(TASASCATEG_ID AS VARCHAR(6)) FROM TASAS_INT "
                  "WHERE TASASCATEG_ID NOT IN (SELECT TASASCATEG_ID FROM TASAS_CATEG)"_qs);
    // The fixed tables must be typed first: the next statement makes every table still without a
    // type variable, including those whose IS_FIXED is null.
    database.exec(u"UPDATE TASAS_INT SET TASASINT_TIPO_ID = %1 WHERE TASASINT_TIPO_ID IS NULL AND IS_FIXED = 'S'"_qs
                      .arg(FixedType));
    database.exec(u"UPDATE TASAS_INT SET TASASINT_TIPO_ID = %1 WHERE TASASINT_TIPO_ID IS NULL"_qs.arg(VariableType));
    // A line with the rate rows 4 and 7 gets its default on row 4, the lowest key.
    database.exec(u"UPDATE LINEA_TASAS SET DEFECTO = 'S' WHERE LN_TASA_ID IN "
                  "(SELECT MIN(LN_TASA_ID) FROM LINEA_TASAS GROUP BY LN_CRED_ID)"_qs);
    // Relation 5 is the one VoucherSetSave.cpp requires, with the definition, of a voucher that
    // pays a provider.
    insertMissing(database, u"CBTE_REL_CLASIF"_qs, u"CBTEREL_CLASIF_ID"_qs, u"CBTEREL_CLASIF"_qs,
                  {{3, u"Pago"_qs}, {4, u"Refinanciación"_qs}, {5, u"Comprobante del concepto"_qs}});
}

// A personal loan line: capital, a service rate taxed 21 %, life insurance
// charged in the instalments, granting expenses financed with the capital,
// and the membership dues written in every instalment even at zero; one
// fixed and one variable rate table.
void insertDemoLoanLine(Database& database)
{
    insertMissing(database, u"ART_CLASIF"_qs, u"ART_CLASIF_ID"_qs, u"ART_CLASIF"_qs,
                  {{2, u"Tasa de servicio"_qs}, {7, u"Cuota social"_qs}, {16, u"Concepto de toda cuota"_qs}});
    // The key is given by hand as the highest plus one. COALESCE lets an empty table start at 1.
    database.exec(u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION, TASASCATEG_ID, TASAS_TIPO, IS_FIXED, "
                  "TASASINT_TIPO_ID, PORC_INTERES, NOTA) SELECT COALESCE(MAX(TASAS_INT_ID), 0) + 1, "
                  "'Préstamos personales fija', 1, 'Fija', 'S', %1, 36.5, 'Tasa nominal anual fija' FROM TASAS_INT"_qs
                      .arg(FixedType));
    // Must be read before the next insert raises the maximum: if the highest key was 4, fixed is 5
    // and variable becomes 6.
    const QVariant fixed = database.scalar(u"SELECT MAX(TASAS_INT_ID) FROM TASAS_INT"_qs);
    database.exec(u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION, TASASCATEG_ID, TASAS_TIPO, IS_FIXED, "
                  "TASASINT_TIPO_ID, PORC_INTERES, NOTA) SELECT COALESCE(MAX(TASAS_INT_ID), 0) + 1, "
                  "'Préstamos personales variable', 1, 'Variable', 'N', %1, 48, 'Sigue a la tasa de mercado' "
                  "FROM TASAS_INT"_qs
                      .arg(VariableType));
    const QVariant variable = database.scalar(u"SELECT MAX(TASAS_INT_ID) FROM TASAS_INT"_qs);
    // The fixed table has one open period. The variable one has two that meet without sharing a
    // day, ending on 30 June and starting on 1 July, as the rate table's save rules demand.
    database.exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, FEC_FIN, PORC_TASA) VALUES "
                  "(?, '2024-01-01', NULL, 36.5), (?, '2025-01-01', '2025-06-30', 60), (?, '2025-07-01', NULL, 48)"_qs,
                  {fixed, variable, variable});

    database.exec(u"INSERT INTO LINEAS_CREDITO (LN_CRED_ID, LN_DESCRIPCION, CBTEDEF_ID, TASA_CLASIF_ID, CUOTA_MIN, "
                  "CUOTA_MAX, CAP_MIN, CAP_MAX, FEC_INI, CAP_SIST_CALC_ID, SIS_CALCULO, PUNIT_SIST_CALC_ID, "
                  "PUNIT_TASA_ID, DIAS_PRE_APROB, CUOTAS_IGUALES, REDONDEO_CUOTA, APLICA_COMPENSATORIO, DIAS_MIN, "
                  "DIAS_MAX, WEB_ENABLED, DIAS_MIN_VENC, DIA_PRIMER_VENC, DIA_CORTE) VALUES (?, 'Préstamo personal "
                  "con seguro', ?, 2, 1, 60, 5000, 5000000, '2024-01-01', 1, 'Francés', 1, 1, 10, 'S', 2, 'N', 0, 0, "
                  "'N', 10, 10, 20)"_qs,
                  {DemoLine, LoanDefinition});
    // The default is set here because classifyStoredTables ran in the earlier step and never sees
    // this line.
    database.exec(u"INSERT INTO LINEA_TASAS (LN_CRED_ID, TASAS_INT_ID, DEFECTO) VALUES (?, ?, 'S'), (?, ?, 'N')"_qs,
                  {DemoLine, fixed, DemoLine, variable});

    const QVariant capital = AddDemoConcept(database, u"CAPPERS"_qs, u"Capital del préstamo personal"_qs, 1);
    const QVariant service = AddDemoConcept(database, u"TASASERV"_qs, u"Tasa de servicio"_qs, 2);
    const QVariant insurance = AddDemoConcept(database, u"SEGVIDA"_qs, u"Seguro de vida"_qs, 3);
    const QVariant granting = AddDemoConcept(database, u"GTOTORG"_qs, u"Gastos de otorgamiento"_qs, 3);
    const QVariant dues = AddDemoConcept(database, u"CUOTASOCAEC"_qs, u"Cuota social del préstamo"_qs, 16);
    // MIN over no rows gives null, so a database without this tax gets the service concept untaxed
    // instead of a failed insert.
    const QVariant vat = database.scalar(u"SELECT MIN(IMPTO_ID) FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs);
    if (!vat.isNull())
        database.exec(u"INSERT INTO ART_IMPTO (ART_ID, IMPTO_ID, PERFIL_ID) VALUES (?, ?, 1)"_qs, {service, vat});
    const QString lineConcept = u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, REQUERIDO, ENABLED, "
                            "NRO_ORDEN, EXT_FUNC_ID, PORC_MAX_DTO) VALUES (?, ?, ?, 'S', 'S', ?, ?, 0)"_qs;
    // Capital and service carry no formula, so their EXT_FUNC_ID is stored as null.
    const QVariant none;
    database.exec(lineConcept, {DemoLine, capital, 1, 1, none});
    database.exec(lineConcept, {DemoLine, service, 1, 2, none});
    database.exec(lineConcept, {DemoLine, insurance, 1, 3, AddDemoFormula(database, u"Seguro de vida del préstamo"_qs, u"360"_qs)});
    database.exec(lineConcept, {DemoLine, granting, 2, 4, AddDemoFormula(database, u"Gastos de otorgamiento"_qs, u"600"_qs)});
    database.exec(lineConcept, {DemoLine, dues, 1, 5, AddDemoFormula(database, u"Cuota social en cada cuota"_qs, u"0"_qs)});
}

} // namespace RateTablesSchemaDetail

// The declaration is built on first use and lives as long as the program, so the migration step
// can keep its address.
const TableDecl& Tables::TasasCateg()
{
    using namespace TableColumns;
    static const TableDecl table{u"TASAS_CATEG", {
        GivenKey(u"TASASCATEG_ID", ftSmallint),
        Text(u"TASAS_CATEG", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::TasasTipo()
{
    using namespace TableColumns;
    static const TableDecl table{u"TASAS_TIPO", {
        GivenKey(u"TASASINT_TIPO_ID", ftSmallint),
        Text(u"TASAS_TIPO", 30).required(),
        Flag(u"IS_FIXED", u'N'),
    }};
    return table;
}

void AddCreditRatesMigrations(Migrations& migrations)
{
    using namespace RateTablesSchemaDetail;
    // The step's code writes to the tables and columns listed in the same step, so both belong to
    // one version.
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::TasasCateg(), &Tables::TasasTipo()};
    for (const char16_t* column : {u"TASASINT_TIPO_ID", u"PORC_INTERES", u"NOTA"})
        schema.addedColumns.append({&Tables::TasasInt(), QString::fromUtf16(column)});
    schema.addedColumns.append({&Tables::LineaTasas(), u"DEFECTO"_qs});
    for (const char16_t* column : {u"CANCELA_EN_EMISION", u"CBTEREL_CLASIF_ID"})
        schema.addedColumns.append({&Tables::LineaArt(), QString::fromUtf16(column)});
    schema.code = classifyStoredTables;
    MigrationStep demo;
    demo.version = 2;
    demo.code = insertDemoLoanLine;
    migrations.add(u"credit_rates"_qs, {schema, demo});
}
