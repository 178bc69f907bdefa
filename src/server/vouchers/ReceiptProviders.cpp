/*
 * Declares one read-only provider over the concept articles of a process. Rows come from
 * PRC_CPTOS, but each column shown is read from the joined article, so a table of names,
 * expressions and types feeds the builder in a loop before the filter, parameters and key are set.
 */
#include "server/vouchers/ReceiptProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/BalancesSchema.h"

namespace ReceiptProvidersDetail {

std::shared_ptr<ProviderDecl> processTotalConcept()
{
    ProviderBuilder provider(u"prArtCptoTotal", Tables::PrcCptos(), u"PRC_CPTOS");
    provider.join(u"JOIN ARTICULOS A ON A.ART_ID = PRC_CPTOS.ART_ID");
    const struct
    {
        QStringView name;
        QStringView expression;
        TFieldType type;
        int size;
    } columns[] = {
        {u"ART_ID", u"A.ART_ID", ftInteger, 0},
        {u"COD_ART", u"A.COD_ART", ftString, 15},
        {u"DESCRIPCION", u"A.DESCRIPCION", ftString, 150},
        {u"PR_CTO", u"A.PR_CTO", ftBCD, 0},
        {u"ART_CATEG_ID", u"A.ART_CATEG_ID", ftInteger, 0},
        {u"ART_GRP_ID", u"A.ART_GRP_ID", ftSmallint, 0},
        {u"ART_CLASIF_ID", u"A.ART_CLASIF_ID", ftSmallint, 0},
    };
    for (const auto& column : columns)
        provider.clientOnly(column.name, column.expression, column.type, column.size);
    // COALESCE turns a missing class into 0, which keeps the article: in SQL, NULL NOT IN (4, 5,
    // 10) is not true and would drop it.
    return provider.where(u"PRC_CPTOS.PRC_ID = :PRC_ID AND COALESCE(A.ART_CLASIF_ID, 0) NOT IN (4, 5, 10)")
        .param(u"PRC_ID")
        .param(u"PRCSEC_ID")
        .keys({u"ART_ID"})
        .readOnly()
        .build();
}

} // namespace ReceiptProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ReceiptProviders() { return {ReceiptProvidersDetail::processTotalConcept()}; }
