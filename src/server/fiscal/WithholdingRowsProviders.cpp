#include "server/fiscal/WithholdingRowsProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/fiscal/WithholdingsSchema.h"

std::shared_ptr<const ProviderDecl> OrderWithholdingsProvider()
{
    using namespace Tables;
    ProviderBuilder provider(u"prCbteRet", CbteRetenciones(), u"CBTE_RETENCIONES");
    for (const TableColumn& column : CbteRetenciones().columns)
        provider.take({QStringView(column.name)});
    return provider
        .join(u"JOIN RET_TIPOS RET_TIPOS ON RET_TIPOS.RET_TIPO_ID = CBTE_RETENCIONES.RET_TIPO_ID "
              "LEFT JOIN BASE_CALCULO BASE_CALCULO ON BASE_CALCULO.BASE_CALC_ID = CBTE_RETENCIONES.BASE_CALC_ID "
              "LEFT JOIN EXT_FUNCTIONS EXT_FUNCTIONS ON EXT_FUNCTIONS.EXT_FUNC_ID = CBTE_RETENCIONES.EXT_FUNC_ID "
              "LEFT JOIN PROVINCIAS PROVINCIAS ON PROVINCIAS.PCIA_ID = CBTE_RETENCIONES.PCIA_ID "
              "LEFT JOIN PERIODOS PERIODOS ON PERIODOS.PERIODO_ID = CBTE_RETENCIONES.ACUM_PERIODO_ID")
        .show(RetTipos(), u"RET_TIPOS", {u"RET_ABREV", u"RET_TIPO"})
        .computed(u"EF_DESCRIPCION", u"EXT_FUNCTIONS.DESCRIPCION", ftString, 100)
        .computed(u"PROVINCIA", u"PROVINCIAS.PROVINCIA", ftString, 50)
        .show(BaseCalculo(), u"BASE_CALCULO", {u"BC_ABREV", u"BC_DESCRIPCION"})
        .computed(u"PERIODO_DSCR", u"PERIODOS.PERIODO_DSCR", ftString, 50)
        .where(u"CBTE_RETENCIONES.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}
