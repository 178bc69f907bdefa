#pragma once

#include "server/ProviderDecl.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The providers a module declares, found by name as requests name them.
// Declarations are checked when they are added, so that a broken one stops
// the server at start instead of failing a clerk's request later.
class ProviderCatalog
{
public:
    // Raises EProviderError for a declaration that cannot work: no name or
    // columns, a repeated name, no key column, a link to
    // a column it lacks, a written column that is not a plain column.
    void add(std::shared_ptr<const ProviderDecl> provider);
    // Ignoring case; raises EProviderError "No existe el proveedor ..." in Spanish.
    const ProviderDecl& find(const QString& name) const;
    bool contains(const QString& name) const;
    // In the order they were added.
    QStringList names() const;

private:
    QList<std::shared_ptr<const ProviderDecl>> m_providers;
    // Every request names its provider: a module has hundreds.
    QHash<QString, qsizetype> m_byFoldedName;
};
