/*
 * Keeps provider declarations and finds them by name without regard to case. add() runs
 * checkDeclaration() before it stores anything, so a refused declaration leaves the catalogue as
 * it was. The declarations stay in a list in the order they were added, while a hash maps each
 * case-folded name to its position there. Nothing is removed, so those positions remain valid.
 */
#include "server/ProviderCatalog.h"

#include "server/ProviderError.h"
#include "server/RecordsRequest.h"

#include <QRegularExpression>
#include <QSet>

namespace ProviderCatalogDetail {

[[noreturn]] void invalid(const ProviderDecl& provider, const QString& why)
{
    throw EProviderError(u"La declaración del proveedor %1 no es válida: %2."_qs.arg(provider.name, why));
}

// Throws at the first broken rule. It calls itself for each detail's provider, because add()
// registers only the outer one and details get no check of their own there.
void checkDeclaration(const ProviderDecl& provider)
{
    // Accepts a column name with at most one qualifier, such as NAME or c.NAME; c.PRICE * 2 or
    // a.b.NAME fails.
    static const QRegularExpression writableExpression(u"^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"_qs);
    const bool computed = bool(provider.computedRows);
    if (provider.name.isEmpty() || (provider.from.trimmed().isEmpty() && !computed) || provider.columns.isEmpty())
        invalid(provider, u"le falta el nombre, el origen o las columnas"_qs);
    // A provider that computes its rows may not also name a source, a table to update or details.
    if (computed && (!provider.from.isEmpty() || !provider.updateTable.isEmpty() || !provider.details.isEmpty()))
        invalid(provider, u"calcula sus filas y también las lee o las guarda en la base"_qs);
    QSet<QString> names;
    bool hasKey = false;
    for (const ProviderColumn& column : provider.columns) {
        if (column.name.isEmpty() || column.expression.isEmpty() || column.type == ftUnknown)
            invalid(provider, u"una columna no tiene nombre, expresión o tipo"_qs);
        // Compared in upper case, so Name and NAME count as the same column.
        if (names.contains(column.name.toUpper()))
            invalid(provider, u"la columna %1 está repetida"_qs.arg(column.name));
        names.insert(column.name.toUpper());
        hasKey = hasKey || column.key;
        // A column is written when its table is the update table. The empty test matters for
        // providers without an update table, where two empty names would otherwise match and
        // computed expressions would be refused.
        const bool written = column.inUpdate && !column.table.isEmpty()
                          && column.table.compare(provider.updateTable, Qt::CaseInsensitive) == 0;
        if ((written || column.key) && !writableExpression.match(column.expression).hasMatch())
            invalid(provider, u"la columna %1 se guarda pero no es una columna de la tabla"_qs.arg(column.name));
    }
    // Every ORDER BY ends with the key, or paging by offset could skip or repeat rows.
    if (!hasKey && !computed)
        invalid(provider, u"no declara una clave"_qs);
    for (const ProviderDetail& detail : provider.details) {
        if (!detail.provider || detail.fieldName.isEmpty())
            invalid(provider, u"un detalle no tiene proveedor o campo"_qs);
        // Master and detail keys pair up by position, so both lists need the same length and at
        // least one entry.
        if (detail.masterKeys.isEmpty() || detail.masterKeys.size() != detail.detailKeys.size())
            invalid(provider, u"el enlace de %1 no es válido"_qs.arg(detail.fieldName));
        for (const QString& key : detail.masterKeys)
            if (FindProviderColumn(provider, key) < 0)
                invalid(provider, u"el enlace de %1 nombra %2, que no existe"_qs.arg(detail.fieldName, key));
        for (const QString& key : detail.detailKeys)
            if (FindProviderColumn(*detail.provider, key) < 0)
                invalid(provider, u"el enlace de %1 nombra %2, que no existe"_qs.arg(detail.fieldName, key));
        checkDeclaration(*detail.provider);
    }
}

} // namespace ProviderCatalogDetail

using namespace ProviderCatalogDetail;

void ProviderCatalog::add(std::shared_ptr<const ProviderDecl> provider)
{
    if (!provider)
        throw EProviderError(u"Falta la declaración del proveedor."_qs);
    checkDeclaration(*provider);
    if (contains(provider->name))
        throw EProviderError(u"El proveedor %1 ya fue declarado."_qs.arg(provider->name));
    // The index is taken before the append, so it is the position the provider is about to occupy.
    // The name must also be read before std::move empties the pointer.
    m_byFoldedName.insert(provider->name.toCaseFolded(), m_providers.size());
    m_providers.append(std::move(provider));
}

bool ProviderCatalog::contains(const QString& name) const
{
    return m_byFoldedName.contains(name.toCaseFolded());
}

const ProviderDecl& ProviderCatalog::find(const QString& name) const
{
    const auto found = m_byFoldedName.constFind(name.toCaseFolded());
    if (found == m_byFoldedName.constEnd())
        throw EProviderError(u"No existe el proveedor \"%1\"."_qs.arg(name));
    // The reference stays valid as the catalogue grows, since the list holds shared pointers and
    // the declarations themselves do not move.
    return *m_providers[*found];
}

QStringList ProviderCatalog::names() const
{
    QStringList names;
    for (const auto& provider : m_providers)
        names.append(provider->name);
    return names;
}
