/*
 * Refuses rows that break a price rule, by throwing an Exception whose Spanish message names the
 * problem. A deleted row passes every check at once. ListArticle and ProviderCode look for
 * duplicates through anotherRowHas, which counts the matching rows in the database, while
 * CascadeStep needs only the row itself.
 */
#include "server/articles/PriceRules.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"

namespace PriceRulesDetail {

int keyOf(const ApplyRow& row, const QString& key)
{
    const Variant value = row.current(key);
    return value.isNumeric() ? value.toInt() : -1;
}

// Another row of table, not this one, with the same values in columns.
bool anotherRowHas(const ApplyRow& row, const QString& table, const QString& key, const QStringList& columns,
                   const QVariantList& values)
{
    QStringList where;
    for (const QString& column : columns)
        where.append(column + u" = ?"_qs);
    QVariantList binds = values;
    // The key is bound last, as its placeholder comes after the columns. An update leaves its own
    // row out, or saving it again would count as a duplicate; an insert has no stored row, so -1
    // stands in.
    binds.append(row.kind == ApplyKind::Insert ? -1 : keyOf(row, key));
    return row.database
               .scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 AND %3 <> ?"_qs.arg(table, where.join(u" AND "_qs), key),
                       binds)
               .toInt()
           > 0;
}

} // namespace PriceRulesDetail

void PriceRules::ListArticle(ApplyRow& row)
{
    using namespace PriceRulesDetail;
    if (row.kind == ApplyKind::Delete)
        return;
    const Variant margin = row.current(u"PORC_MARGEN"_qs);
    // An empty margin passes, and so does exactly 0.
    if (!margin.isEmptyOrNull() && margin.toCurrency() < Currency())
        throw Exception(u"El Porc. de margen debe ser mayor o igual a 0"_qs);
    const int list = row.current(u"LST_PR_ID"_qs).toInt();
    const int article = row.current(u"ART_ID"_qs).toInt();
    if (!anotherRowHas(row, u"LST_PR_ART"_qs, u"LST_PR_ART_ID"_qs, {u"LST_PR_ID"_qs, u"ART_ID"_qs}, {list, article}))
        return;
    // Read only once the duplicate is certain, to name the article in the message.
    const QString description =
        row.database.scalar(u"SELECT DESCRIPCION FROM ARTICULOS WHERE ART_ID = ?"_qs, {article}).toString();
    throw Exception(u"El Artículo [%1] ya fue asignado a la Lista de Precios."_qs.arg(description));
}

void PriceRules::CascadeStep(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    const Variant percent = row.current(u"PORC_DTORGO"_qs);
    // Exactly -100 passes, -100.01 does not; an empty percentage is not checked.
    if (!percent.isEmptyOrNull() && percent.toCurrency() < Currency::fromDouble(-100))
        throw Exception(u"El porcentaje no puede ser menor a -100."_qs);
}

void PriceRules::ProviderCode(ApplyRow& row)
{
    using namespace PriceRulesDetail;
    if (row.kind == ApplyKind::Delete)
        return;
    const QString code = row.current(u"COD_ART_PROV"_qs).toString();
    // Rows without a code are not compared, so a provider may have several of them.
    if (code.isEmpty())
        return;
    const int provider = row.current(u"PROV_ID"_qs).toInt();
    if (anotherRowHas(row, u"ART_PROV"_qs, u"ART_PROV_ID"_qs, {u"PROV_ID"_qs, u"COD_ART_PROV"_qs}, {provider, code}))
        throw Exception(u"El código de proveedor [%1] ya está asignado a otro artículo del proveedor."_qs.arg(code));
}
