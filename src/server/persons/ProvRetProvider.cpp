/*
 * Builds the nested provider for a supplier's withholding rows. The columns of PROV_RET are taken
 * as stored, three joins add the definition's descriptive columns as client-only ones, and a hook
 * works on each row before it is updated.
 */
#include "server/persons/ProvRetProvider.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/fiscal/ProviderWithholdingRules.h"
#include "server/persons/PersonSaveRules.h"
#include "server/persons/PersonsSchema.h"

std::shared_ptr<ProviderDecl> ProviderWithholdingsNested()
{
    const TableDecl& table = Tables::ProvRet();
    // Left joins keep an assignment in the list when its definition, article or type is not found;
    // the joined columns are then null.
    return ProviderBuilder(u"prProvRetNested", table, u"PROV_RET")
        .takeAll()
        .join(u"LEFT JOIN RETENCIONES RETENCIONES ON RETENCIONES.RET_ID = PROV_RET.RET_ID "
              "LEFT JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = RETENCIONES.ART_ID "
              "LEFT JOIN RET_TIPOS RET_TIPOS ON RET_TIPOS.RET_TIPO_ID = RETENCIONES.RET_TIPO_ID")
        .clientOnly(u"COD_REG", u"RETENCIONES.COD_REG", ftString, 10)
        .clientOnly(u"COD_RET", u"ARTICULOS.COD_ART", ftString, 15)
        .clientOnly(u"DESCRIPCION", u"ARTICULOS.DESCRIPCION", ftString, 150)
        .clientOnly(u"RET_ABREV", u"RET_TIPOS.RET_ABREV", ftString, 3)
        .clientOnly(u"RET_TIPO", u"RET_TIPOS.RET_TIPO", ftString, 50)
        .clientOnly(u"RET_TIPO_ID", u"RETENCIONES.RET_TIPO_ID", ftSmallint)
        .clientOnly(u"USA_ESCALA", u"RETENCIONES.USA_ESCALA", ftString, 1)
        .beforeUpdateRecord([defaults = PersonSaveRules::withDefaults(table)](ApplyRow& row) {
            // Defaults go in first, so the rule that follows looks at the completed row.
            defaults(row);
            ProviderWithholdingRules::RepeatedAssignment(row);
        })
        .build();
}
