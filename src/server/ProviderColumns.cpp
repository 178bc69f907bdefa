#include "server/ProviderColumns.h"

namespace ProviderColumns {

ProviderColumn column(const QString& name, const QString& expression, const QString& table, TFieldType type, int size)
{
    ProviderColumn result;
    result.name = name;
    result.expression = expression;
    result.table = table;
    result.type = type;
    result.size = size;
    return result;
}

ProviderColumn keyColumn(const QString& name, const QString& expression, const QString& table, TFieldType type)
{
    ProviderColumn result = column(name, expression, table, type);
    result.key = true;
    result.generated = true;
    return result;
}

ProviderColumn requiredColumn(ProviderColumn result)
{
    result.required = true;
    return result;
}

ProviderColumn unwrittenColumn(ProviderColumn result)
{
    result.inUpdate = false;
    return result;
}

} // namespace ProviderColumns
