/*
 * Declares the tables of client risk matrices and the two migration steps that create them and
 * fill in the demo data. A matrix kind in UIF_MATRICES owns scored factors, grouped by
 * classification, and score ranges that each lead to a risk level. CLI_UIF_MATRIZ stores a
 * client's matrix with its total and level, and CLI_UIF_MATRIZ_DET the factors behind it. Each
 * accessor keeps its declaration in a function static and calls the accessors of the tables it
 * references, so references must not form a circle.
 */
#include "server/fiscal/RiskMatricesSchema.h"

#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"

const TableDecl& Tables::UifNivelRiesgo()
{
    using namespace TableColumns;
    static const TableDecl table{u"UIF_NIVEL_RIESGO", {
        GivenKey(u"UIF_NIVEL_RIESGO_ID", ftSmallint),
        Text(u"NIVEL_RIESGO", 50).required(),
        Text(u"COLOR", 30),
    }};
    return table;
}

const TableDecl& Tables::UifMatrices()
{
    using namespace TableColumns;
    static const TableDecl table{u"UIF_MATRICES", {
        GivenKey(u"UIF_MATRIZ_ID", ftSmallint),
        Text(u"MATRIZ_DESCRIPCION", 100).required(),
        Smallint(u"DIAS_VENC"),
        // The system report that prints a stored matrix of this kind.
        Integer(u"REP_SYS_ID"),
    }};
    return table;
}

const TableDecl& Tables::UifFacClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"UIF_FAC_CLASIF", {
        GivenKey(u"UIF_FAC_CLASIF_ID", ftSmallint),
        Text(u"FACTOR_CLASIF", 100).required(),
    }};
    return table;
}

const TableDecl& Tables::UifFacRiesgo()
{
    using namespace TableColumns;
    // A factor belongs to one matrix kind, so two kinds cannot share a row even for the same text;
    // each needs its own, with its own PUNTAJE.
    static const TableDecl table{u"UIF_FAC_RIESGO", {
        GivenKey(u"UIF_FAC_RIESGO_ID"),
        Smallint(u"UIF_MATRIZ_ID").required().references(UifMatrices()),
        Smallint(u"UIF_FAC_CLASIF_ID").required().references(UifFacClasif()),
        Text(u"FACTOR_RIESGO", 100).required(),
        Amount(u"PUNTAJE").notNull().byDefault(0),
        Smallint(u"NRO_ORDEN"),
    }, {Index(u"UIF_FAC_RIESGO_MATRIZ", u"UIF_MATRIZ_ID")}};
    return table;
}

const TableDecl& Tables::UifMatrizNivelRgo()
{
    using namespace TableColumns;
    // Ranges are stored per matrix kind, so the same level can begin at another score in another
    // kind. Whoever inserts the ranges of a kind has to keep them from overlapping.
    static const TableDecl table{u"UIF_MATRIZ_NIVEL_RGO", {
        GivenKey(u"UIF_MATRIZ_NIVEL_RIESGO_ID"),
        Smallint(u"UIF_MATRIZ_ID").required().references(UifMatrices()),
        Smallint(u"UIF_NIVEL_RIESGO_ID").required().references(UifNivelRiesgo()),
        Amount(u"LIMITE_INF").required(),
        Amount(u"LIMITE_SUP").required(),
    }, {Index(u"UIF_MATRIZ_NIVEL_RGO_MATRIZ", u"UIF_MATRIZ_ID")}};
    return table;
}

const TableDecl& Tables::CliUifMatriz()
{
    using namespace TableColumns;
    // VIGENTE defaults to 'N', so an insert has to set 'S' itself to put a matrix in force.
    // UIF_NIVEL_RIESGO_ID may be NULL, which leaves a matrix without a level.
    static const TableDecl table{u"CLI_UIF_MATRIZ", {
        Key(u"CLI_MATRIZ_ID"),
        Integer(u"CLI_ID").required().references(Clientes()),
        Smallint(u"UIF_MATRIZ_ID").required().references(UifMatrices()),
        Date(u"FECHA").required(),
        Date(u"FEC_VENC"),
        Float(u"PUNTAJE_TOT").notNull().byDefault(0),
        Smallint(u"UIF_NIVEL_RIESGO_ID").references(UifNivelRiesgo()),
        Memo(u"NOTA"),
        Integer(u"USR_ID"),
        DateTime(u"FEC_HORA"),
        // "S" on the member's last matrix of its kind.
        Flag(u"VIGENTE", u'N'),
    }, {Index(u"CLI_UIF_MATRIZ_CLIENTE", u"CLI_ID")}};
    return table;
}

const TableDecl& Tables::CliUifMatrizDet()
{
    using namespace TableColumns;
    // RESULTADO has no default and may be NULL, unlike PUNTAJE in UIF_FAC_RIESGO, so readers have
    // to tell a missing result from a zero.
    static const TableDecl table{u"CLI_UIF_MATRIZ_DET", {
        Key(u"CLI_MATRIZ_DET_ID"),
        Integer(u"CLI_MATRIZ_ID").required().references(CliUifMatriz()),
        Integer(u"UIF_FAC_RIESGO_ID").required().references(UifFacRiesgo()),
        Amount(u"RESULTADO"),
    }, {Index(u"CLI_UIF_MATRIZ_DET_MATRIZ", u"CLI_MATRIZ_ID")}};
    return table;
}

void AddRiskMatricesMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // CLI_UIF_MATRIZ stands last because it references the two tables before it.
    schema.tables = {&Tables::UifNivelRiesgo(), &Tables::UifMatrices(), &Tables::CliUifMatriz()};
    schema.statements = {
        u"INSERT INTO UIF_NIVEL_RIESGO (UIF_NIVEL_RIESGO_ID, NIVEL_RIESGO, COLOR) VALUES "
        "(1, 'Bajo', 'clLime'), (2, 'Medio', 'clYellow'), (3, 'Alto', 'clRed')"_qs,
        u"INSERT INTO UIF_MATRICES (UIF_MATRIZ_ID, MATRIZ_DESCRIPCION, DIAS_VENC) VALUES "
        "(1, 'Matriz de riesgo de socios', 365)"_qs,
    };
    MigrationStep options;
    options.version = 2;
    options.tables = {&Tables::UifFacClasif(), &Tables::UifFacRiesgo(), &Tables::UifMatrizNivelRgo(),
                      &Tables::CliUifMatrizDet()};
    // Both columns belong to tables of step 1, and the statements below write to them, so they
    // have to exist by then.
    options.addedColumns = {{&Tables::UifMatrices(), u"REP_SYS_ID"_qs}, {&Tables::CliUifMatriz(), u"VIGENTE"_qs}};
    // Rows go in after those they reference: classifications before factors. The first update
    // leaves 'N' on a matrix when the same client and kind has a later one, and the higher key
    // decides equal dates: of matrices 7 and 9, both of 2 May, 9 gets 'S'. The level ranges meet
    // at two decimals, 6 and then 6.01, so a score with two decimals cannot fall between them.
    // Options of 2, 2, 2 and 1 points add up to 7, which lies in the range of level 2.
    options.statements = {
        // The last matrix of each member and kind is the one in force.
        u"UPDATE CLI_UIF_MATRIZ SET VIGENTE = 'S' WHERE NOT EXISTS (SELECT 1 FROM CLI_UIF_MATRIZ LATER "
        "WHERE LATER.CLI_ID = CLI_UIF_MATRIZ.CLI_ID AND LATER.UIF_MATRIZ_ID = CLI_UIF_MATRIZ.UIF_MATRIZ_ID "
        "AND (LATER.FECHA > CLI_UIF_MATRIZ.FECHA OR (LATER.FECHA = CLI_UIF_MATRIZ.FECHA "
        "AND LATER.CLI_MATRIZ_ID > CLI_UIF_MATRIZ.CLI_MATRIZ_ID)))"_qs,
        u"INSERT INTO UIF_FAC_CLASIF (UIF_FAC_CLASIF_ID, FACTOR_CLASIF) VALUES "
        "(1, 'Actividad'), (2, 'Zona geográfica'), (3, 'Productos y servicios'), (4, 'Canal de operación')"_qs,
        u"INSERT INTO UIF_FAC_RIESGO (UIF_FAC_RIESGO_ID, UIF_MATRIZ_ID, UIF_FAC_CLASIF_ID, FACTOR_RIESGO, PUNTAJE, "
        "NRO_ORDEN) VALUES "
        "(1, 1, 1, 'Empleado en relación de dependencia', 1, 1), (2, 1, 1, 'Comerciante o profesional', 2, 2), "
        "(3, 1, 1, 'Persona expuesta políticamente', 5, 3), "
        "(4, 1, 2, 'Misma provincia', 1, 1), (5, 1, 2, 'Otra provincia', 2, 2), (6, 1, 2, 'Zona de frontera', 4, 3), "
        "(7, 1, 3, 'Cuota social y servicios', 1, 1), (8, 1, 3, 'Ayudas económicas', 2, 2), "
        "(9, 1, 3, 'Ahorro a plazo', 3, 3), "
        "(10, 1, 4, 'Presencial', 1, 1), (11, 1, 4, 'Descuento por convenio', 1, 2), (12, 1, 4, 'Medios digitales', 3, 3)"_qs,
        // Four options score 4 to 17: low up to 6, medium up to 10, high above.
        u"INSERT INTO UIF_MATRIZ_NIVEL_RGO (UIF_MATRIZ_NIVEL_RIESGO_ID, UIF_MATRIZ_ID, UIF_NIVEL_RIESGO_ID, "
        "LIMITE_INF, LIMITE_SUP) VALUES (1, 1, 1, 4, 6), (2, 1, 2, 6.01, 10), (3, 1, 3, 10.01, 17)"_qs,
        u"UPDATE UIF_MATRICES SET REP_SYS_ID = 140 WHERE UIF_MATRIZ_ID = 1"_qs,
    };
    migrations.add(u"riskMatrices"_qs, {schema, options});
}
