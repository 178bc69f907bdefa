#include "server/fiscal/RetencionesList.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"

std::shared_ptr<ProviderDecl> RetencionesListProvider()
{
    return ProviderBuilder(u"prRetenciones", Tables::Retenciones(), u"RETENCIONES")
        .take({u"RET_ID", u"ART_ID", u"RET_TIPO_ID"})
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = RETENCIONES.ART_ID "
              "JOIN RET_TIPOS RET_TIPOS ON RET_TIPOS.RET_TIPO_ID = RETENCIONES.RET_TIPO_ID")
        .show(Tables::RetTipos(), u"RET_TIPOS", {u"RET_ABREV", u"RET_TIPO"})
        .show(Tables::Articulos(), u"ARTICULOS", {u"COD_ART"})
        .take({u"COD_REG"})
        .show(Tables::Articulos(), u"ARTICULOS", {u"DESCRIPCION"})
        .take({u"FEC_VIG_INI", u"FEC_VIG_FIN", u"USA_ESCALA"})
        .searchable(u"DESCRIPCION", u"Descripción")
        .searchable(u"COD_ART", u"Código")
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
