/*
 * Declares read-only providers for single definitions, configurations, credit lines and rate
 * tables, and for the lists that pick a rate table or credit line. Small helpers return a builder
 * that is still open, and each caller adds its filter or search field before closing it with
 * readOnly and build. The names prTasasInt and prLineaCredito occur in both public lists with
 * different declarations, so a change to one does not reach the other unless it is made in the
 * shared helper.
 */
#include "server/vouchers/DefinitionProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/CreditLinesSchema.h"
#include "server/vouchers/VoucherDefinitionsDemo.h"
#include "server/vouchers/VouchersSchema.h"

namespace DefinitionProvidersDetail {

// Returns the open builder with every column taken. The table's own name serves as alias, so
// conditions can qualify columns with it.
ProviderBuilder wholeTable(QStringView name, const TableDecl& table)
{
    ProviderBuilder provider(name, table, table.name);
    provider.takeAll();
    return provider;
}

std::shared_ptr<ProviderDecl> definition()
{
    // The inner join leaves out a definition whose class has no row.
    return ProviderBuilder(u"prCbteDef", Tables::CbteDef(), u"CBTE_DEF")
        .take({u"CBTEDEF_ID", u"BZO_ID", u"CBTETIPO_ID", u"CBTECLASIF_ID", u"CBTE_DSCR"})
        .join(u"JOIN CBTES_CLASIF CBTES_CLASIF ON CBTES_CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID")
        .show(Tables::CbtesClasif(), u"CBTES_CLASIF", {u"CBTE_CLASIF"})
        .take({u"PRC_ID", u"PRCSEC_ID", u"ENABLED"})
        .readOnly()
        .build();
}

// The percentage in force today, for the pickers that show it beside the name.
const QString CurrentRate = u"(SELECT d.PORC_TASA FROM TASAS_INT_DET d WHERE d.TASAS_INT_ID = TASAS_INT.TASAS_INT_ID "
                            "AND d.FEC_INI <= CURRENT_DATE AND (d.FEC_FIN IS NULL OR d.FEC_FIN >= CURRENT_DATE) "
                            "ORDER BY d.FEC_INI DESC LIMIT 1)"_qs;

// With the names of its type and category, as the rate tables' browser shows them.
ProviderBuilder rateTables()
{
    ProviderBuilder provider(u"prTasasInt", Tables::TasasInt(), u"TASAS_INT");
    // Left joins keep a rate table that has no type or category row. TASAS_TIPO then falls back to
    // the text stored in the rate table itself. CURRENT_PORC takes the period that covers today,
    // the latest start winning if several do, and is null when none does; a period without FEC_FIN
    // stays open.
    provider
        .join(u"LEFT JOIN TASAS_TIPO TASAS_TIPO ON TASAS_TIPO.TASASINT_TIPO_ID = TASAS_INT.TASASINT_TIPO_ID "
              "LEFT JOIN TASAS_CATEG TASAS_CATEG ON TASAS_CATEG.TASASCATEG_ID = TASAS_INT.TASASCATEG_ID")
        .take({u"TASAS_INT_ID", u"DESCRIPCION", u"TASASCATEG_ID", u"TASASINT_TIPO_ID", u"IS_FIXED", u"PORC_INTERES",
               u"NOTA"})
        .computed(u"TASAS_TIPO", u"COALESCE(TASAS_TIPO.TASAS_TIPO, TASAS_INT.TASAS_TIPO)", ftString, 30)
        .computed(u"TASAS_CATEG", u"TASAS_CATEG.TASAS_CATEG", ftString, 50)
        .computed(u"CURRENT_PORC", CurrentRate, ftBCD)
        .searchable(u"DESCRIPCION", u"Descripción")
        .label(u"TASAS_INT_ID", u"Id.")
        .label(u"DESCRIPCION", u"Descripción")
        .label(u"TASAS_TIPO", u"Tipo")
        .label(u"TASAS_CATEG", u"Categoría")
        .label(u"PORC_INTERES", u"Porc. Interés")
        .format(u"PORC_INTERES", u"0.0000 %")
        .label(u"IS_FIXED", u"Fija")
        .label(u"NOTA", u"Nota");
    return provider;
}

std::shared_ptr<ProviderDecl> rateTablesOfCategory()
{
    // A null category matches no rows, since an SQL comparison with null is never true.
    return rateTables()
        .where(u"TASAS_INT.TASASCATEG_ID = :TASASCATEG_ID")
        .param(u"TASASCATEG_ID", ftSmallint)
        .readOnly()
        .build();
}

} // namespace DefinitionProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> DefinitionSingleObjectProviders()
{
    using namespace DefinitionProvidersDetail;
    // The rate table carries no category filter here, unlike the one CreditLineLookupProviders
    // returns under the same name.
    return {
        definition(),
        wholeTable(u"prCbteDefConfig", Tables::CbteDefConfig()).readOnly().build(),
        wholeTable(u"prLineaCredito", Tables::LineasCredito()).readOnly().build(),
        rateTables().readOnly().build(),
    };
}

QList<std::shared_ptr<const ProviderDecl>> CreditLineLookupProviders()
{
    using namespace DefinitionProvidersDetail;
    return {
        rateTablesOfCategory(),
        wholeTable(u"prLineaCredito", Tables::LineasCredito())
            .searchable(u"LN_DESCRIPCION", u"Línea")
            .readOnly()
            .build(),
    };
}
