#pragma once

#include "server/ProviderDecl.h"

// Builders for the columns of provider declarations, shared by the modules.
namespace ProviderColumns {

// A column read as expression and written back to table.
ProviderColumn column(const QString& name, const QString& expression, const QString& table, TFieldType type,
                      int size = 0);
// The key the database assigns.
ProviderColumn keyColumn(const QString& name, const QString& expression, const QString& table,
                         TFieldType type = ftInteger);
ProviderColumn requiredColumn(ProviderColumn result);
// A column the client may edit in its own rows but the server never writes.
ProviderColumn unwrittenColumn(ProviderColumn result);

} // namespace ProviderColumns
