/*
 * Builds the read-only list of withholding definitions as one ProviderBuilder chain over
 * RETENCIONES. Joined tables supply the texts behind its ids, and two of the columns, the
 * description and the article code, can be searched.
 */
#include "server/fiscal/RetencionesList.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"

std::shared_ptr<ProviderDecl> RetencionesListProvider()
{
    // The article, type and calculation base joins are strict, so a definition is listed only when
    // all three rows exist. Script, province and period are LEFT JOINs: a definition without one
    // stays in the list, with NULL in EF_DESCRIPCION, PROVINCIA or PERIODO_DSCR. Acumula is
    // derived from ACUM_PERIODO_ID: 3 gives 'S', while 0 and NULL give 'N', since a comparison
    // with NULL falls to the ELSE. No filter is declared, so definitions outside their FEC_VIG_INI
    // to FEC_VIG_FIN period are listed too.
    return ProviderBuilder(u"prRetenciones", Tables::Retenciones(), u"RETENCIONES")
        .take({u"RET_ID", u"ART_ID", u"RET_TIPO_ID"})
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = RETENCIONES.ART_ID "
              "JOIN RET_TIPOS RET_TIPOS ON RET_TIPOS.RET_TIPO_ID = RETENCIONES.RET_TIPO_ID "
              "JOIN BASE_CALCULO BASE_CALCULO ON BASE_CALCULO.BASE_CALC_ID = RETENCIONES.BASE_CALC_ID "
              "LEFT JOIN EXT_FUNCTIONS EXT_FUNCTIONS ON EXT_FUNCTIONS.EXT_FUNC_ID = RETENCIONES.EXT_FUNC_ID "
              "LEFT JOIN PROVINCIAS PROVINCIAS ON PROVINCIAS.PCIA_ID = RETENCIONES.PCIA_ID "
              "LEFT JOIN PERIODOS PERIODOS ON PERIODOS.PERIODO_ID = RETENCIONES.ACUM_PERIODO_ID")
        .show(Tables::RetTipos(), u"RET_TIPOS", {u"RET_ABREV", u"RET_TIPO"})
        .show(Tables::Articulos(), u"ARTICULOS", {u"COD_ART"})
        .take({u"COD_REG"})
        .show(Tables::Articulos(), u"ARTICULOS", {u"DESCRIPCION"})
        .take({u"FEC_VIG_INI", u"FEC_VIG_FIN", u"USA_ESCALA"})
        .show(Tables::Articulos(), u"ARTICULOS", {u"DSCR_FULL", u"ART_DSCR_EDIT"})
        .take({u"BASE_CALC_ID"})
        .show(Tables::BaseCalculo(), u"BASE_CALCULO", {u"BC_ABREV", u"BC_DESCRIPCION"})
        .take({u"PORC_I", u"PORC_NI", u"MIN_NO_IMPONIBLE", u"MIN_RET", u"AGRUPA_RET", u"ACUM_PERIODO_ID"})
        .computed(u"PERIODO_DSCR", u"PERIODOS.PERIODO_DSCR", ftString, 50)
        .take({u"EXT_FUNC_ID"})
        .computed(u"EF_DESCRIPCION", u"EXT_FUNCTIONS.DESCRIPCION", ftString, 100)
        .take({u"PCIA_ID"})
        .computed(u"PROVINCIA", u"PROVINCIAS.PROVINCIA", ftString, 50)
        .take({u"CALC_PAGO_CTA"})
        .computed(u"Acumula", u"CASE WHEN RETENCIONES.ACUM_PERIODO_ID > 0 THEN 'S' ELSE 'N' END", ftString, 1)
        .searchable(u"DESCRIPCION", u"Descripción")
        .searchable(u"COD_ART", u"Código")
        .format(u"PORC_I", u"#,##0.00")
        .format(u"PORC_NI", u"#,##0.00")
        .format(u"MIN_NO_IMPONIBLE", u"#,##0.00")
        .format(u"MIN_RET", u"#,##0.00")
        .label(u"RET_ID", u"Id.")
        .label(u"RET_ABREV", u"Abrev.")
        .label(u"RET_TIPO", u"Tipo")
        .label(u"COD_ART", u"Código")
        .label(u"COD_REG", u"Régimen")
        .label(u"DESCRIPCION", u"Descripción")
        .label(u"FEC_VIG_INI", u"Vigencia desde")
        .label(u"FEC_VIG_FIN", u"Vigencia hasta")
        .label(u"USA_ESCALA", u"Usa escala")
        .readOnly()
        .build();
}
