#include "server/fiscal/RiskMatricesSchema.h"

#include "server/Migrations.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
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
    }};
    return table;
}

const TableDecl& Tables::CliUifMatriz()
{
    using namespace TableColumns;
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
    }, {Index(u"CLI_UIF_MATRIZ_CLIENTE", u"CLI_ID")}};
    return table;
}

void AddRiskMatricesMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::UifNivelRiesgo(), &Tables::UifMatrices(), &Tables::CliUifMatriz()};
    schema.statements = {
        u"INSERT INTO UIF_NIVEL_RIESGO (UIF_NIVEL_RIESGO_ID, NIVEL_RIESGO, COLOR) VALUES "
        "(1, 'Bajo', 'clLime'), (2, 'Medio', 'clYellow'), (3, 'Alto', 'clRed')"_qs,
        u"INSERT INTO UIF_MATRICES (UIF_MATRIZ_ID, MATRIZ_DESCRIPCION, DIAS_VENC) VALUES "
        "(1, 'Matriz de riesgo de socios', 365)"_qs,
    };
    migrations.add(u"riskMatrices"_qs, {schema});
}

QList<std::shared_ptr<const ProviderDecl>> RiskMatrixProviders()
{
    // A member's matrix is in force until a later one is stored.
    return {ProviderBuilder(u"prCliUifMatrices", Tables::CliUifMatriz(), u"CLI_UIF_MATRIZ")
                .take({u"CLI_MATRIZ_ID", u"CLI_ID", u"UIF_MATRIZ_ID", u"UIF_NIVEL_RIESGO_ID"})
                .join(u"JOIN UIF_MATRICES UIF_MATRICES ON UIF_MATRICES.UIF_MATRIZ_ID = CLI_UIF_MATRIZ.UIF_MATRIZ_ID "
                      "LEFT JOIN UIF_NIVEL_RIESGO UIF_NIVEL_RIESGO "
                      "ON UIF_NIVEL_RIESGO.UIF_NIVEL_RIESGO_ID = CLI_UIF_MATRIZ.UIF_NIVEL_RIESGO_ID")
                .show(Tables::UifNivelRiesgo(), u"UIF_NIVEL_RIESGO", {u"COLOR"})
                .show(Tables::UifMatrices(), u"UIF_MATRICES", {u"MATRIZ_DESCRIPCION"})
                .take({u"FECHA", u"FEC_VENC", u"PUNTAJE_TOT"})
                .show(Tables::UifNivelRiesgo(), u"UIF_NIVEL_RIESGO", {u"NIVEL_RIESGO"})
                .take({u"NOTA"})
                .computed(u"VIGENTE",
                          u"CASE WHEN NOT EXISTS (SELECT 1 FROM CLI_UIF_MATRIZ LATER "
                          "WHERE LATER.CLI_ID = CLI_UIF_MATRIZ.CLI_ID AND (LATER.FECHA > CLI_UIF_MATRIZ.FECHA "
                          "OR (LATER.FECHA = CLI_UIF_MATRIZ.FECHA AND LATER.CLI_MATRIZ_ID > CLI_UIF_MATRIZ.CLI_MATRIZ_ID))) "
                          "THEN 'S' ELSE 'N' END",
                          ftString, 1)
                .label(u"MATRIZ_DESCRIPCION", u"Matriz")
                .label(u"FECHA", u"Fecha")
                .label(u"FEC_VENC", u"Fec. Venc.")
                .label(u"PUNTAJE_TOT", u"Puntaje")
                .label(u"NIVEL_RIESGO", u"Nivel de Riesgo")
                .label(u"NOTA", u"Nota")
                .label(u"VIGENTE", u"Vigente")
                .readOnly()
                .build()};
}
