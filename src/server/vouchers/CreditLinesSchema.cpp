#include "server/vouchers/CreditLinesSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/ScriptSchema.h"
#include "server/core/PrintersSchema.h"
#include "server/vouchers/BalancesSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QString>
#include <QVariant>

namespace CreditLinesSchemaDetail {

using namespace TableColumns;

// The demo's rates: a yearly punitive rate that changed at the start of
// 2025, and the line that charges it on its overdue instalments.
void insertDemoRows(Database& database)
{
    database.exec(u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION, TASASCATEG_ID, TASAS_TIPO, IS_FIXED) "
                  "VALUES (1, 'Interés punitorio', 1, 'Nominal anual', 'S')"_qs);
    database.exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, FEC_FIN, PORC_TASA) VALUES "
                  "(1, '2024-01-01', '2024-12-31', 48), (1, '2025-01-01', NULL, 36)"_qs);
    database.exec(u"INSERT INTO LINEAS_CREDITO (LN_CRED_ID, LN_DESCRIPCION, CBTEDEF_ID, TASA_CLASIF_ID, CUOTA_MIN, "
                  "CUOTA_MAX, CAP_MIN, CAP_MAX, FEC_INI, FEC_FIN, CAP_SIST_CALC_ID, SIS_CALCULO, PUNIT_SIST_CALC_ID, "
                  "PUNIT_TASA_ID, DIAS_PRE_APROB, CUOTAS_IGUALES, REDONDEO_CUOTA, APLICA_COMPENSATORIO, DIAS_MIN, "
                  "DIAS_MAX, WEB_ENABLED, DIAS_MIN_VENC, DIA_PRIMER_VENC, DIA_CORTE) VALUES (1, 'Ayuda económica "
                  "personal', NULL, 1, 1, 24, 10000, 2000000, '2024-01-01', '2049-12-31', 1, 'Francés', 1, 1, 10, 'S', "
                  "2, 'N', 0, 0, 'N', 10, 10, 20)"_qs);
    database.exec(u"INSERT INTO LINEA_TASAS (LN_CRED_ID, TASAS_INT_ID) VALUES (1, 1)"_qs);
}

} // namespace CreditLinesSchemaDetail

using namespace CreditLinesSchemaDetail;

// IS_FIXED "S": a table the clerk may pick for a voucher's punitive rate.
const TableDecl& Tables::TasasInt()
{
    static const TableDecl table{u"TASAS_INT", {
        GivenKey(u"TASAS_INT_ID", ftSmallint),
        Text(u"DESCRIPCION", 50).required(),
        Smallint(u"TASASCATEG_ID").notNull().byDefault(1),
        Text(u"TASAS_TIPO", 30),
        Flag(u"IS_FIXED", u'S'),
        // Added by the credit module: the table's type (which decides
        // IS_FIXED), its reference percentage and a note.
        Smallint(u"TASASINT_TIPO_ID"),
        Bcd(u"PORC_INTERES", 18, 4),
        Memo(u"NOTA"),
    }};
    return table;
}

// A percentage in force from FEC_INI to FEC_FIN (open when Null).
const TableDecl& Tables::TasasIntDet()
{
    static const TableDecl table{u"TASAS_INT_DET", {
        Key(u"TASAS_INT_DET_ID"),
        Smallint(u"TASAS_INT_ID").required().references(TasasInt()),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN"),
        Bcd(u"PORC_TASA", 18, 4).required(),
    }, {Index(u"TASAS_INT_DET_VIGENCIA", u"TASAS_INT_ID, FEC_INI")}};
    return table;
}

// DIA_PRIMER_VENC: the day of the month of the first instalment; DIA_CORTE:
// the day after which a loan's first instalment skips a month.
const TableDecl& Tables::LineasCredito()
{
    static const TableDecl table{u"LINEAS_CREDITO", {
        GivenKey(u"LN_CRED_ID", ftSmallint),
        Text(u"LN_DESCRIPCION", 75).required(),
        Smallint(u"CBTEDEF_ID").references(CbteDef()),
        Smallint(u"TASA_CLASIF_ID"),
        Integer(u"CUOTA_MIN"),
        Integer(u"CUOTA_MAX"),
        Amount(u"CAP_MIN"),
        Amount(u"CAP_MAX"),
        Date(u"FEC_INI"),
        Date(u"FEC_FIN"),
        Smallint(u"CAP_SIST_CALC_ID"),
        Text(u"SIS_CALCULO", 30),
        Smallint(u"PUNIT_SIST_CALC_ID"),
        Smallint(u"PUNIT_TASA_ID").references(TasasInt()),
        Integer(u"DIAS_PRE_APROB"),
        Flag(u"CUOTAS_IGUALES", u'S'),
        Smallint(u"REDONDEO_CUOTA"),
        Flag(u"APLICA_COMPENSATORIO", u'N'),
        Integer(u"DIAS_MIN"),
        Integer(u"DIAS_MAX"),
        Flag(u"WEB_ENABLED", u'N'),
        Integer(u"DIAS_MIN_VENC"),
        Smallint(u"DIA_PRIMER_VENC"),
        Smallint(u"DIA_CORTE"),
        // The number of 30-day blocks ahead of a due date from which the
        // line's early-payment discounts apply.
        Smallint(u"CUOTA_DTO"),
        // Added by the line editor.
        Text(u"LN_COD", 5),
        Smallint(u"TAL_ID"),
        Smallint(u"MDA_ID"),
        Amount(u"CAP_MAX_LINEA"),
        Smallint(u"PUNIT_DIAS"),
        Smallint(u"LN_CATEG_ID"),
        Flag(u"AEC_CUSTOM_ENABLED", u'N'),
        Smallint(u"QRY_CODIGO_ID"),
    }};
    return table;
}

const TableDecl& Tables::LineaTasas()
{
    static const TableDecl table{u"LINEA_TASAS", {
        Key(u"LN_TASA_ID"),
        Smallint(u"LN_CRED_ID").required().references(LineasCredito()),
        Smallint(u"TASAS_INT_ID").required().references(TasasInt()),
        // Added by the credit module: the table a loan of the line takes first.
        Flag(u"DEFECTO", u'N'),
    }, {UniqueIndex(u"LINEA_TASAS_LINEA", u"LN_CRED_ID, TASAS_INT_ID")}};
    return table;
}

// How many guarantees of a guarantee group a loan of the line needs.
const TableDecl& Tables::LineaGtias()
{
    static const TableDecl table{u"LINEA_GTIAS", {
        Key(u"LN_GTIA_ID"),
        Smallint(u"LN_CRED_ID").required().references(LineasCredito()),
        Smallint(u"FZA_GRP_ID").required(),
        Smallint(u"CANT_GTIA").required(),
    }, {UniqueIndex(u"LINEA_GTIAS_LINEA", u"LN_CRED_ID, FZA_GRP_ID")}};
    return table;
}

// The reports printed for a loan of the line, in NRO_ORDEN.
const TableDecl& Tables::LineaReportes()
{
    static const TableDecl table{u"LINEA_REPORTES", {
        Key(u"LN_REP_ID"),
        Smallint(u"LN_CRED_ID").required().references(LineasCredito()),
        Integer(u"REP_SYS_ID").required(),
        Smallint(u"OPC_IMP_ID").required(),
        Smallint(u"IMPRESORA_ID").references(Impresoras()),
        Smallint(u"CANT_COPIAS").required(),
        Smallint(u"NRO_ORDEN"),
    }, {Index(u"LINEA_REPORTES_LINEA", u"LN_CRED_ID")}};
    return table;
}

// The documents a member hands in for a loan of the line.
const TableDecl& Tables::LineaDocumentos()
{
    static const TableDecl table{u"LINEA_DOCUMENTOS", {
        Key(u"LN_DOC_ID"),
        Smallint(u"LN_CRED_ID").required().references(LineasCredito()),
        Smallint(u"DOCUM_TIPO_ID").required(),
        Flag(u"REQUERIDO", u'S'),
    }, {UniqueIndex(u"LINEA_DOCUMENTOS_LINEA", u"LN_CRED_ID, DOCUM_TIPO_ID")}};
    return table;
}

namespace CreditLinesSchemaDetail {

TableDecl catalog(QStringView table, QStringView key, QStringView name)
{
    return TableDecl{table, {GivenKey(key, ftSmallint), Text(name, 50).required()}};
}

// The server's plan calculator knows the French system only.
void insertCatalogRows(Database& database)
{
    database.exec(u"INSERT INTO SIST_CALC (SIS_CALC_ID, SIS_CALCULO) VALUES (1, 'Francés')"_qs);
    database.exec(u"INSERT INTO LINEAS_CATEG (LN_CATEG_ID, LN_CATEGORIA) VALUES (1, 'Consumo'), (2, 'Vivienda'), "
                  "(3, 'Ahorro')"_qs);
    database.exec(u"INSERT INTO TASAS_CLASIF (TASA_CLASIF_ID, TASA_CLASIF) VALUES (1, 'Fijas'), (2, 'Variables'), "
                  "(3, 'Fijas y variables')"_qs);
}

} // namespace CreditLinesSchemaDetail

const TableDecl& Tables::SistCalc()
{
    static const TableDecl table = catalog(u"SIST_CALC", u"SIS_CALC_ID", u"SIS_CALCULO");
    return table;
}

const TableDecl& Tables::LineasCateg()
{
    static const TableDecl table = catalog(u"LINEAS_CATEG", u"LN_CATEG_ID", u"LN_CATEGORIA");
    return table;
}

const TableDecl& Tables::TasasClasif()
{
    static const TableDecl table = catalog(u"TASAS_CLASIF", u"TASA_CLASIF_ID", u"TASA_CLASIF");
    return table;
}

// FEC_HORA: when the server stored the grid.
const TableDecl& Tables::LineaGrilla()
{
    static const TableDecl table{u"LINEAS_GRILLA", {
        Key(u"LN_GRILLA_ID"),
        Smallint(u"LN_CRED_ID").required().references(LineasCredito()),
        Amount(u"CAPITAL_STEP").required(),
        DateTime(u"FEC_HORA"),
    }, {Index(u"LINEAS_GRILLA_LINEA", u"LN_CRED_ID")}};
    return table;
}

// COEF: the instalment of CUOTAS instalments over the capital, at the rate
// PORC_TASA of the table TASA_INT_ID.
const TableDecl& Tables::LineaGrillaDet()
{
    static const TableDecl table{u"LINEAS_GRILLA_DET", {
        Key(u"LN_GRILLA_DET_ID"),
        Integer(u"LN_GRILLA_ID").required().references(LineaGrilla()),
        Smallint(u"CUOTAS").required(),
        Float(u"COEF"),
        Smallint(u"TASA_INT_ID").required().references(TasasInt()),
        Bcd(u"PORC_TASA", 18, 4),
    }, {UniqueIndex(u"LINEAS_GRILLA_DET_CUOTAS", u"LN_GRILLA_ID, CUOTAS")}};
    return table;
}

// CUOTAS_UPD: how many instalment vouchers the update changed.
const TableDecl& Tables::CredTasaUpd()
{
    static const TableDecl table{u"CRED_TASA_UPD", {
        Key(u"CRED_UPD_ID"),
        Integer(u"CBTE_ID").required(),
        Date(u"FECHA").required(),
        Smallint(u"CUOTA_NRO_INI").required(),
        Smallint(u"TASA_INT_ID").required(),
        Bcd(u"PORC_TASA", 18, 4),
        Smallint(u"CUOTAS_UPD"),
        Integer(u"USR_ID"),
        DateTime(u"FEC_HORA"),
    }, {Index(u"CRED_TASA_UPD_CBTE", u"CBTE_ID, FECHA")}};
    return table;
}

void AddCreditLinesMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::TasasInt(), &Tables::TasasIntDet(), &Tables::LineasCredito(), &Tables::LineaTasas()};
    schema.code = CreditLinesSchemaDetail::insertDemoRows;
    MigrationStep balances;
    balances.version = 2;
    balances.tables = {&Tables::PrcCptos()};
    balances.addedColumns = {{&Tables::LineasCredito(), u"CUOTA_DTO"_qs}};
    balances.code = CreatePendingVouchersView;
    MigrationStep balancesDemo;
    balancesDemo.version = 3;
    balancesDemo.code = InsertBalanceDemoRows;
    MigrationStep arrearsAfterInterest;
    arrearsAfterInterest.version = 4;
    arrearsAfterInterest.code = ReplacePendingVouchersView;
    MigrationStep editor;
    editor.version = 5;
    editor.tables = {&Tables::LineaGtias(), &Tables::LineaReportes(), &Tables::LineaDocumentos()};
    for (const char16_t* column : {u"LN_COD", u"TAL_ID", u"MDA_ID", u"CAP_MAX_LINEA", u"PUNIT_DIAS", u"LN_CATEG_ID",
                                   u"AEC_CUSTOM_ENABLED", u"QRY_CODIGO_ID"})
        editor.addedColumns.append({&Tables::LineasCredito(), QString::fromUtf16(column)});
    editor.addedColumns.append({&Tables::LineaArt(), u"CBTEDEF_CANCEL_ID"_qs});
    editor.code = [](Database& database) {
        database.exec(u"UPDATE LINEAS_CREDITO SET LN_COD = CAST(LN_CRED_ID AS VARCHAR(5)), MDA_ID = 1, "
                      "CAP_MAX_LINEA = 0, PUNIT_DIAS = 1 WHERE LN_COD IS NULL"_qs);
    };
    MigrationStep catalogs;
    catalogs.version = 6;
    catalogs.tables = {&Tables::SistCalc(), &Tables::LineasCateg(), &Tables::TasasClasif()};
    catalogs.code = insertCatalogRows;
    MigrationStep grids;
    grids.version = 7;
    grids.tables = {&Tables::LineaGrilla(), &Tables::LineaGrillaDet()};
    MigrationStep rateUpdates;
    rateUpdates.version = 8;
    rateUpdates.tables = {&Tables::CredTasaUpd()};
    // A line's validity ends: the demo's first line was shipped without its
    // end, and the editor refused to save it.
    MigrationStep demoLineEnd;
    demoLineEnd.version = 9;
    demoLineEnd.code = [](Database& database) {
        database.exec(u"UPDATE LINEAS_CREDITO SET FEC_FIN = '2049-12-31' WHERE LN_CRED_ID = 1 "
                      "AND LN_DESCRIPCION = 'Ayuda económica personal' AND FEC_INI = '2024-01-01' AND FEC_FIN IS NULL"_qs);
    };
    migrations.add(u"credit_lines"_qs, {schema, balances, balancesDemo, arrearsAfterInterest, editor, catalogs, grids,
                                        rateUpdates, demoLineEnd});
}
