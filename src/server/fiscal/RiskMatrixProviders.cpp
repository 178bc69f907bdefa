/*
 * Declares the read-only queries through which clients browse, fill in, view and print risk
 * matrices. The list of stored matrices and the view of a single one share their joins and member
 * columns through withMember, so a change there reaches both. Two further queries list a matrix's
 * options with a tick on the chosen ones: one feeds the form being filled in, the other shows a
 * matrix already stored. The rest give the level bounds and the matrix kinds. The three functions
 * at the end group the declarations by the module that offers them.
 */
#include "server/fiscal/RiskMatrixProviders.h"

#include "server/CoreSchema.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/TableDecl.h"
#include "server/fiscal/RiskMatricesSchema.h"
#include "server/persons/PersonContactSql.h"
#include "server/persons/PersonsSchema.h"
#include "server/reports/ReportsSchema.h"

namespace RiskMatrixProvidersDetail {

using namespace PersonContactSql;

// The member of CLI_UIF_MATRIZ's row as PERSONAS, with the contact data and
// names the browser, the view and the printed matrix show.
ProviderBuilder& withMember(ProviderBuilder& provider)
{
    // The joins refer to the main table as CLI_UIF_MATRIZ, so the builder passed in must use that
    // alias. Client, person and matrix kind are inner joins: a stored matrix lacking one of them
    // is not listed. The others are left joins, so a missing level, user, plan or address just
    // leaves its columns empty. The join of DEPARTAMENTOS reads LOCALIDADES, which
    // DefaultAddressJoin has to bring in, and must therefore stay after it.
    const QString owner = u"CLIENTES"_qs;
    return provider
        .join(u"JOIN CLIENTES CLIENTES ON CLIENTES.CLI_ID = CLI_UIF_MATRIZ.CLI_ID "
              "JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = CLIENTES.PER_ID "
              "JOIN UIF_MATRICES UIF_MATRICES ON UIF_MATRICES.UIF_MATRIZ_ID = CLI_UIF_MATRIZ.UIF_MATRIZ_ID "
              "LEFT JOIN UIF_NIVEL_RIESGO UIF_NIVEL_RIESGO "
              "ON UIF_NIVEL_RIESGO.UIF_NIVEL_RIESGO_ID = CLI_UIF_MATRIZ.UIF_NIVEL_RIESGO_ID "
              "LEFT JOIN USUARIOS USUARIOS ON USUARIOS.USR_ID = CLI_UIF_MATRIZ.USR_ID "
              "LEFT JOIN REP_SYS REP_SYS ON REP_SYS.REP_SYS_ID = UIF_MATRICES.REP_SYS_ID "
              "LEFT JOIN DOC_TIPOS DOC_TIPOS ON DOC_TIPOS.DOC_TIPO_ID = PERSONAS.DOC_TIPO_ID "
              "LEFT JOIN PLANES PLANES ON PLANES.PLAN_ID = CLIENTES.PLAN_ID "
              "LEFT JOIN SEXOS SEXOS ON SEXOS.SEXO_ID = PERSONAS.SEXO_ID "_qs +
              DefaultAddressJoin(owner) +
              u" LEFT JOIN DEPARTAMENTOS DEPARTAMENTOS ON DEPARTAMENTOS.DEPTO_ID = LOCALIDADES.DEPTO_ID"_qs)
        .show(Tables::UifNivelRiesgo(), u"UIF_NIVEL_RIESGO", {u"NIVEL_RIESGO", u"COLOR"})
        .show(Tables::UifMatrices(), u"UIF_MATRICES", {u"MATRIZ_DESCRIPCION", u"REP_SYS_ID"})
        .computed(u"REP_SYS", u"REP_SYS.REP_SYS", ftString, 100)
        .computed(u"USR_NAME", u"USUARIOS.USR_NAME", ftString, 50)
        .show(Tables::Clientes(), u"CLIENTES", {u"COD_CLI", u"PER_ID", u"FEC_ALTA", u"FEC_BAJA"})
        .show(Tables::Personas(), u"PERSONAS", {u"APELLIDO", u"NOMBRES", u"RZ_SOC", u"CUIT", u"NRO_DOC"})
        .computed(u"ABREV", u"DOC_TIPOS.ABREV", ftString, 3)
        .computed(u"DOMICILIO", Address(), ftString, 200)
        .computed(u"LOCALIDAD", u"LOCALIDADES.LOCALIDAD", ftString, 70)
        .computed(u"DEPARTAMENTO", u"DEPARTAMENTOS.DEPARTAMENTO", ftString, 50)
        .computed(u"PROVINCIA", u"PROVINCIAS.PROVINCIA", ftString, 20)
        .computed(u"NRO_TEL", DefaultOf(u"PER_TEL", u"NRO_TEL", owner), ftString, 30)
        .computed(u"MAIL", DefaultOf(u"PER_MAIL", u"MAIL", owner), ftString, 50)
        .computed(u"CATEGORIA", u"PLANES.NOMBRE", ftString, 50)
        .computed(u"SEXO", u"SEXOS.SEXO", ftString, 30);
}

// Lists the stored matrices of all members, in force or not, since it sets no condition of its
// own; VIGENTE is among the columns for the caller to narrow by.
std::shared_ptr<ProviderDecl> storedMatrices()
{
    // The builder is a named variable because withMember takes it by non-const reference, which a
    // temporary cannot bind to.
    ProviderBuilder provider(u"prCliUifMatrices", Tables::CliUifMatriz(), u"CLI_UIF_MATRIZ");
    provider.take({u"CLI_MATRIZ_ID", u"CLI_ID", u"UIF_MATRIZ_ID", u"FECHA", u"FEC_VENC", u"PUNTAJE_TOT",
                   u"UIF_NIVEL_RIESGO_ID", u"NOTA", u"VIGENTE", u"USR_ID", u"FEC_HORA"});
    // The labelled and searchable names include columns that withMember adds, such as RZ_SOC,
    // COD_CLI and CUIT, so renaming one there means changing it here as well.
    return withMember(provider)
        .label(u"MATRIZ_DESCRIPCION", u"Matriz")
        .label(u"COD_CLI", u"Código")
        .label(u"RZ_SOC", u"Apellido y nombre")
        .label(u"FECHA", u"Fecha")
        .label(u"FEC_VENC", u"Fec. Venc.")
        .label(u"PUNTAJE_TOT", u"Puntaje")
        .label(u"NIVEL_RIESGO", u"Nivel de Riesgo")
        .label(u"NOTA", u"Nota")
        .label(u"VIGENTE", u"Vigente")
        .label(u"USR_NAME", u"Usuario")
        .label(u"FEC_HORA", u"Fecha y hora")
        .searchable(u"RZ_SOC", u"Apellido y nombre")
        .searchable(u"COD_CLI", u"Código")
        .searchable(u"CUIT", u"C.U.I.T.")
        .readOnly()
        .build();
}

// The options of :UIF_MATRIZ_ID; SELEC and RESULTADO are the client's to
// tick, read from the stored matrix :CLI_MATRIZ_ID.
std::shared_ptr<ProviderDecl> matrixOptions()
{
    // Two stored matrices meet in each row. D, found by :CLI_MATRIZ_ID, decides SELEC and
    // RESULTADO; M, the one in force for :CLI_ID and this kind, fills the date, total, level and
    // user columns. They may differ, as when an old matrix is opened while a newer one is in
    // force. With :CLI_MATRIZ_ID -1 each option comes with SELEC 'N' and no RESULTADO. The join to
    // M relies on a single matrix in force per member and kind, which SaveCliUifMatriz keeps; a
    // second would repeat every option. SaveCliUifMatriz also reads UIF_FAC_RIESGO_ID and SELEC
    // back by these names.
    return ProviderBuilder(u"prCliUifMatriz", Tables::UifFacRiesgo(), u"R")
        .take({u"UIF_FAC_RIESGO_ID", u"UIF_MATRIZ_ID", u"FACTOR_RIESGO", u"UIF_FAC_CLASIF_ID"})
        .join(u"JOIN UIF_FAC_CLASIF C ON C.UIF_FAC_CLASIF_ID = R.UIF_FAC_CLASIF_ID "
              "LEFT JOIN CLI_UIF_MATRIZ_DET D ON D.UIF_FAC_RIESGO_ID = R.UIF_FAC_RIESGO_ID "
              "AND D.CLI_MATRIZ_ID = :CLI_MATRIZ_ID "
              "LEFT JOIN CLI_UIF_MATRIZ M ON M.CLI_ID = :CLI_ID AND M.UIF_MATRIZ_ID = R.UIF_MATRIZ_ID "
              "AND M.VIGENTE = 'S' "
              "LEFT JOIN USUARIOS U ON U.USR_ID = M.USR_ID")
        .show(Tables::UifFacClasif(), u"C", {u"FACTOR_CLASIF"})
        .take({u"PUNTAJE", u"NRO_ORDEN"})
        .clientOnly(u"SELEC", u"CASE WHEN D.CLI_MATRIZ_DET_ID IS NULL THEN 'N' ELSE 'S' END", ftString, 1)
        .clientOnly(u"RESULTADO", u"D.RESULTADO", ftCurrency)
        .computed(u"CLI_MATRIZ_ID", u"M.CLI_MATRIZ_ID", ftInteger)
        .computed(u"FECHA", u"M.FECHA", ftDate)
        .computed(u"FEC_VENC", u"M.FEC_VENC", ftDate)
        .computed(u"CLI_PUNTAJE_TOT", u"M.PUNTAJE_TOT", ftFloat)
        .computed(u"CLI_NIVEL_RGO_ID", u"M.UIF_NIVEL_RIESGO_ID", ftSmallint)
        .computed(u"FEC_HORA", u"M.FEC_HORA", ftDateTime)
        .computed(u"USR_ID", u"M.USR_ID", ftInteger)
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 50)
        .where(u"R.UIF_MATRIZ_ID = :UIF_MATRIZ_ID")
        .param(u"CLI_ID")
        .param(u"UIF_MATRIZ_ID")
        .param(u"CLI_MATRIZ_ID")
        .label(u"FACTOR_CLASIF", u"Clasificación")
        .label(u"FACTOR_RIESGO", u"Factor de riesgo")
        .label(u"PUNTAJE", u"Puntaje")
        .label(u"SELEC", u"Selec.")
        .label(u"RESULTADO", u"Resultado")
        .format(u"PUNTAJE", u"#,##0.00")
        .format(u"RESULTADO", u"#,##0.00")
        .readOnly()
        .build();
}

// Gives the client the same bounds that levelOf in RiskMatrixCalls.cpp judges a score by, with the
// name and colour of each level.
std::shared_ptr<ProviderDecl> matrixLevels()
{
    // The inner join leaves out a bound whose level does not exist. No order is set here, so the
    // rows need not come from the lowest bound up.
    return ProviderBuilder(u"prUifMatrizNivelRgo", Tables::UifMatrizNivelRgo(), u"N")
        .take({u"UIF_MATRIZ_NIVEL_RIESGO_ID", u"UIF_MATRIZ_ID", u"UIF_NIVEL_RIESGO_ID", u"LIMITE_INF", u"LIMITE_SUP"})
        .join(u"JOIN UIF_NIVEL_RIESGO L ON L.UIF_NIVEL_RIESGO_ID = N.UIF_NIVEL_RIESGO_ID")
        .show(Tables::UifNivelRiesgo(), u"L", {u"NIVEL_RIESGO", u"COLOR"})
        .where(u"N.UIF_MATRIZ_ID = :UIF_MATRIZ_ID")
        .param(u"UIF_MATRIZ_ID")
        .label(u"LIMITE_INF", u"Desde")
        .label(u"LIMITE_SUP", u"Hasta")
        .label(u"NIVEL_RIESGO", u"Nivel de Riesgo")
        .format(u"LIMITE_INF", u"#,##0.00")
        .format(u"LIMITE_SUP", u"#,##0.00")
        .readOnly()
        .build();
}

// Reads one stored matrix with the same columns as the list, found by its key whether or not it is
// still in force.
std::shared_ptr<ProviderDecl> storedMatrix()
{
    ProviderBuilder provider(u"prCliUifMatrizView", Tables::CliUifMatriz(), u"CLI_UIF_MATRIZ");
    // This column list is the same as in storedMatrices; a column added for both the list and the
    // view has to be added in both places.
    provider.take({u"CLI_MATRIZ_ID", u"CLI_ID", u"UIF_MATRIZ_ID", u"FECHA", u"FEC_VENC", u"PUNTAJE_TOT",
                   u"UIF_NIVEL_RIESGO_ID", u"NOTA", u"VIGENTE", u"USR_ID", u"FEC_HORA"});
    // The key narrows the result to one row at most. No labels are set, unlike in storedMatrices.
    return withMember(provider)
        .where(u"CLI_UIF_MATRIZ.CLI_MATRIZ_ID = :CLI_MATRIZ_ID")
        .param(u"CLI_MATRIZ_ID")
        .readOnly()
        .build();
}

// A stored matrix's options; CLI_ID and UIF_MATRIZ_ID are taken for the
// callers' sake: the stored matrix names both.
std::shared_ptr<ProviderDecl> storedMatrixOptions()
{
    // The inner join to M does the filtering: it finds the stored matrix and keeps the options of
    // its kind, so an unknown :CLI_MATRIZ_ID gives no rows. Options that were not chosen stay,
    // with SELEC 'N' and an empty RESULTADO, and so does an option added to the kind after the
    // matrix was stored. PUNTAJE is the option's present score, RESULTADO the one saved with the
    // matrix, and the two can differ. Neither :CLI_ID nor :UIF_MATRIZ_ID appears in the SQL.
    return ProviderBuilder(u"prCliUifMatrizDet", Tables::UifFacRiesgo(), u"R")
        .take({u"UIF_FAC_RIESGO_ID", u"UIF_MATRIZ_ID", u"FACTOR_RIESGO", u"UIF_FAC_CLASIF_ID"})
        .join(u"JOIN CLI_UIF_MATRIZ M ON M.CLI_MATRIZ_ID = :CLI_MATRIZ_ID AND M.UIF_MATRIZ_ID = R.UIF_MATRIZ_ID "
              "JOIN UIF_FAC_CLASIF C ON C.UIF_FAC_CLASIF_ID = R.UIF_FAC_CLASIF_ID "
              "LEFT JOIN CLI_UIF_MATRIZ_DET D ON D.UIF_FAC_RIESGO_ID = R.UIF_FAC_RIESGO_ID "
              "AND D.CLI_MATRIZ_ID = M.CLI_MATRIZ_ID")
        .show(Tables::UifFacClasif(), u"C", {u"FACTOR_CLASIF"})
        .take({u"PUNTAJE", u"NRO_ORDEN"})
        .computed(u"SELEC", u"CASE WHEN D.CLI_MATRIZ_DET_ID IS NULL THEN 'N' ELSE 'S' END", ftString, 1)
        .computed(u"RESULTADO", u"D.RESULTADO", ftCurrency)
        .computed(u"CLI_MATRIZ_ID", u"M.CLI_MATRIZ_ID", ftInteger)
        .param(u"CLI_ID")
        .param(u"UIF_MATRIZ_ID")
        .param(u"CLI_MATRIZ_ID")
        .label(u"FACTOR_CLASIF", u"Clasificación")
        .label(u"FACTOR_RIESGO", u"Factor de riesgo")
        .label(u"PUNTAJE", u"Puntaje")
        .label(u"SELEC", u"Selec.")
        .label(u"RESULTADO", u"Resultado")
        .format(u"PUNTAJE", u"#,##0.00")
        .format(u"RESULTADO", u"#,##0.00")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> matrixKinds()
{
    // DIAS_VENC is the number of days SaveCliUifMatriz adds to a matrix's date to get its expiry.
    return ProviderBuilder(u"prUifMatriz", Tables::UifMatrices())
        .take({u"UIF_MATRIZ_ID", u"MATRIZ_DESCRIPCION", u"REP_SYS_ID", u"DIAS_VENC"})
        .label(u"MATRIZ_DESCRIPCION", u"Matriz")
        .readOnly()
        .build();
}

} // namespace RiskMatrixProvidersDetail

// Builds its declarations anew on each call and hands them over as shared pointers to const, so
// the receiver can keep them but not alter them.
QList<std::shared_ptr<const ProviderDecl>> RiskMatrixProviders()
{
    using namespace RiskMatrixProvidersDetail;
    return {storedMatrices(), matrixOptions()};
}

QList<std::shared_ptr<const ProviderDecl>> RiskMatrixObjectProviders()
{
    using namespace RiskMatrixProvidersDetail;
    // The view's header row and its options are separate queries, tied together by the same
    // :CLI_MATRIZ_ID.
    return {matrixLevels(), storedMatrix(), storedMatrixOptions()};
}

QList<std::shared_ptr<const ProviderDecl>> RiskMatrixLookupProviders()
{
    using namespace RiskMatrixProvidersDetail;
    return {matrixKinds()};
}
