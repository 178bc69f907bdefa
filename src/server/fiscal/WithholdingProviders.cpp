/*
 * Declares the datasets through which withholding types, definitions, scales and a provider's own
 * withholdings are read and edited. Each is a ProviderBuilder chain of columns, joins, filter and
 * parameters, and the public functions hand the finished declarations to the caller. Among those
 * built here only prRetencion is not read-only: its rows pass through articleOfNewDefinition
 * before they are written, so that a definition and its new article can be saved together.
 */
#include "server/fiscal/WithholdingProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/core/LookupProviders.h"
#include "server/fiscal/WithholdingsSchema.h"
#include "server/ProviderDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/persons/PersonsSchema.h"
#include "common/Exceptions.h"

namespace WithholdingProvidersDetail {

using namespace Tables;

// The caption a list shows for a control code ("E", "F" or "N").
QString controlCaption(QStringView column)
{
    // Another code, or NULL, gives a NULL caption. The longest caption, 'Sin control', has 11
    // characters, the width retentionTypes declares for these columns.
    return u"CASE %1 WHEN 'E' THEN 'Estricto' WHEN 'F' THEN 'Flexible' WHEN 'N' THEN 'Sin control' END"_qs.arg(column);
}

std::shared_ptr<ProviderDecl> retentionTypes()
{
    ProviderBuilder provider(u"prRetTipos", RetTipos(), u"RET_TIPOS");
    // Takes the columns from the table's declaration, so one added there appears here without a
    // change.
    for (const TableColumn& column : RetTipos().columns)
        provider.take({QStringView(column.name)});
    // The left joins keep a type that names no voucher definition. Its CbteDscrEmp is then NULL,
    // because joining text with a NULL part gives NULL.
    return provider
        .join(u"LEFT JOIN CBTE_DEF CBTE_DEF ON CBTE_DEF.CBTEDEF_ID = RET_TIPOS.EMP_CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF CBTES_CLASIF ON CBTES_CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID")
        .show(CbteDef(), u"CBTE_DEF", {u"CBTE_DSCR"})
        .show(CbtesClasif(), u"CBTES_CLASIF", {u"CBTE_CLASIF"})
        .computed(u"CbteDscrEmp", u"CBTE_DEF.CBTE_DSCR || ' - ' || CBTES_CLASIF.CBTE_CLASIF", ftString, 103)
        .computed(u"CtrlEscTramos", controlCaption(u"RET_TIPOS.ESC_TRAMOS_CTRL"), ftString, 11)
        .computed(u"CtrlProvRet", controlCaption(u"RET_TIPOS.PROV_RET_CTRL"), ftString, 11)
        .searchable(u"RET_TIPO", u"Descripción")
        .searchable(u"RET_ABREV", u"Abrev.")
        .readOnly()
        .build();
}

// A new definition is saved with its article, which it names by the
// temporary key the article row was sent with.
void articleOfNewDefinition(ApplyRow& row)
{
    // A deletion needs no article, and without a resolver there is nothing to translate the key
    // with.
    if (row.kind == ApplyKind::Delete || !row.resolveKey)
        return;
    const Variant article = row.values.value(u"ART_ID"_qs);
    // Only a negative number is a temporary key: -3 goes on to be resolved, while 0, 57 or a value
    // that is not numeric stays as it was sent.
    if (!article.isNumeric() || article.toInt64() >= 0)
        return;
    // An unassigned answer means no key is known for that article. The save must stop there, or
    // the definition would keep a negative ART_ID that names no stored article.
    const Variant resolved = row.resolveKey(u"ART_ID"_qs, article);
    if (resolved.isUnassigned())
        throw Exception(u"La retención pertenece a un artículo que no se guardó con ella."_qs);
    // Overwrites the value in the row itself, so the resolved key is the one that gets written.
    row.values.insert(u"ART_ID"_qs, resolved);
}

std::shared_ptr<ProviderDecl> definition()
{
    ProviderBuilder provider(u"prRetencion", Retenciones(), u"RETENCIONES");
    for (const TableColumn& column : Retenciones().columns)
        provider.take({QStringView(column.name)});
    // Reads the single definition RET_ID names. The hook has to stay on this provider, as it is
    // what replaces the temporary ART_ID.
    return provider.where(u"RETENCIONES.RET_ID = :RET_ID")
        .param(u"RET_ID")
        .beforeUpdateRecord(articleOfNewDefinition)
        .build();
}

std::shared_ptr<ProviderDecl> scalesBrowser()
{
    // The inner join leaves out a scale whose type does not exist; it also brings in RET_TIPO,
    // which the search uses alongside the scale's own description.
    return ProviderBuilder(u"prRetEscalas", RetEscalas(), u"RET_ESCALAS")
        .take({u"RET_ESCALA_ID", u"RET_TIPO_ID"})
        .join(u"JOIN RET_TIPOS RET_TIPOS ON RET_TIPOS.RET_TIPO_ID = RET_ESCALAS.RET_TIPO_ID")
        .show(RetTipos(), u"RET_TIPOS", {u"RET_ABREV", u"RET_TIPO"})
        .take({u"DESCRIPCION", u"FEC_INI", u"FEC_FIN"})
        .searchable(u"DESCRIPCION", u"Descripción")
        .searchable(u"RET_TIPO", u"Tipo")
        .readOnly()
        .build();
}

// One row per bracket of the type's scale whose period holds FECHA.
std::shared_ptr<ProviderDecl> scaleAtDate()
{
    // Both ends of the period count, so a scale still shows on its last day. If two scales of a
    // type overlap at FECHA, the brackets of both are listed, mixed by IMP_DESDE, whereas
    // GetRetEscalaData picks one bracket from the scale that started last.
    return ProviderBuilder(u"prRetEscView", RetEscalaDet(), u"RET_ESCALA_DET")
        .join(u"JOIN RET_ESCALAS RET_ESCALAS ON RET_ESCALAS.RET_ESCALA_ID = RET_ESCALA_DET.RET_ESCALA_ID "
              "JOIN RET_TIPOS RET_TIPOS ON RET_TIPOS.RET_TIPO_ID = RET_ESCALAS.RET_TIPO_ID")
        .show(RetEscalas(), u"RET_ESCALAS", {u"RET_TIPO_ID", u"DESCRIPCION", u"FEC_INI", u"FEC_FIN"})
        .show(RetTipos(), u"RET_TIPOS", {u"RET_ABREV"})
        .take({u"RET_ESC_DET_ID", u"RET_ESCALA_ID", u"IMP_DESDE", u"IMP_HASTA", u"MONTO_RET", u"PORC_ADIC",
               u"MONTO_EXCED"})
        .where(u"RET_ESCALAS.RET_TIPO_ID = :RET_TIPO_ID AND RET_ESCALAS.FEC_INI <= :FECHA "
               "AND RET_ESCALAS.FEC_FIN >= :FECHA")
        .param(u"RET_TIPO_ID")
        .param(u"FECHA", ftDate)
        .keys({u"IMP_DESDE", u"RET_ESC_DET_ID"})
        .readOnly()
        .build();
}

} // namespace WithholdingProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> WithholdingLookupProviders()
{
    return {
        ProviderBuilder(u"prAfipImptoClasif", Tables::AfipImptoClasif(), u"AFIP_IMPTO_CLASIF")
            .take({u"AFIP_IMPTOCLASIF_ID", u"AFIP_PARENT_ID", u"AFIP_IMPTO_CLASIF"})
            .readOnly()
            .build(),
        WithholdingProvidersDetail::retentionTypes(),
    };
}

QList<std::shared_ptr<const ProviderDecl>> WithholdingCatalogProviders()
{
    using namespace WithholdingProvidersDetail;
    return {definition(), scalesBrowser(), scaleAtDate()};
}

std::shared_ptr<const ProviderDecl> ExtFunctionsBrowserProvider()
{
    // Reuses the script functions list under the name prExtFunctions, so its columns and filter
    // are set in ScriptFunctionsListProvider.
    return ScriptFunctionsListProvider(u"prExtFunctions");
}

std::shared_ptr<const ProviderDecl> ProviderWithholdingsProvider()
{
    using namespace Tables;
    // The inner joins make the definition, its article, type and calculation base mandatory: a row
    // lacking one drops out of the list. Script function, province and period are optional, and
    // their captions come back NULL. The only filter is the provider, so inactive assignments and
    // those out of date are returned too, and a reader has to check ACTIVA and the date ranges
    // itself. The exemption columns are renamed to share the EXENCION_ prefix, and IS_AUTO is a
    // constant 'S', not a stored value.
    return ProviderBuilder(u"prProvRet", ProvRet(), u"PROV_RET")
        .take({u"PROV_RET_ID", u"PROV_ID", u"RET_ID", u"ACTIVA", u"FEC_INI", u"FEC_FIN", u"NOTA"})
        .computed(u"EXENCION_NRO_CERT", u"PROV_RET.NRO_CERT_EXENCION", ftString, 30)
        .take({u"EXENCION_PORC"})
        .computed(u"EXENCION_FEC_INI", u"PROV_RET.FEC_EXENCION_INI", ftDate)
        .computed(u"EXENCION_FEC_FIN", u"PROV_RET.FEC_EXENCION_FIN", ftDate)
        .join(u"JOIN RETENCIONES RETENCIONES ON RETENCIONES.RET_ID = PROV_RET.RET_ID "
              "JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = RETENCIONES.ART_ID "
              "JOIN RET_TIPOS RETTIPOS ON RETTIPOS.RET_TIPO_ID = RETENCIONES.RET_TIPO_ID "
              "JOIN BASE_CALCULO BASE_CALCULO ON BASE_CALCULO.BASE_CALC_ID = RETENCIONES.BASE_CALC_ID "
              "LEFT JOIN EXT_FUNCTIONS EXT_FUNCTIONS ON EXT_FUNCTIONS.EXT_FUNC_ID = RETENCIONES.EXT_FUNC_ID "
              "LEFT JOIN PROVINCIAS PROVINCIAS ON PROVINCIAS.PCIA_ID = RETENCIONES.PCIA_ID "
              "LEFT JOIN PERIODOS PERIODOS ON PERIODOS.PERIODO_ID = RETENCIONES.ACUM_PERIODO_ID")
        .show(Retenciones(), u"RETENCIONES",
              {u"RET_TIPO_ID", u"COD_REG", u"PORC_I", u"PORC_NI", u"MIN_NO_IMPONIBLE", u"MIN_RET", u"USA_ESCALA",
               u"BASE_CALC_ID", u"EXT_FUNC_ID", u"PCIA_ID", u"CALC_PAGO_CTA", u"AGRUPA_RET", u"ACUM_PERIODO_ID",
               u"ART_ID", u"FEC_VIG_INI", u"FEC_VIG_FIN"})
        .show(RetTipos(), u"RETTIPOS", {u"RET_ABREV", u"RET_TIPO", u"EMP_CBTEDEF_ID", u"ENABLED"})
        .computed(u"COD_RET", u"ARTICULOS.COD_ART", ftString, 15)
        .show(Articulos(), u"ARTICULOS", {u"DESCRIPCION", u"DSCR_FULL", u"ART_CLASIF_ID"})
        .show(BaseCalculo(), u"BASE_CALCULO", {u"BC_ABREV", u"BC_DESCRIPCION"})
        .computed(u"EF_DESCRIPCION", u"EXT_FUNCTIONS.DESCRIPCION", ftString, 100)
        .computed(u"PROVINCIA", u"PROVINCIAS.PROVINCIA", ftString, 50)
        .computed(u"PERIODO_DSCR", u"PERIODOS.PERIODO_DSCR", ftString, 50)
        .computed(u"IS_AUTO", u"'S'", ftString, 1)
        .where(u"PROV_RET.PROV_ID = :PROV_ID")
        .param(u"PROV_ID")
        .readOnly()
        .build();
}
