#pragma once

#include "server/ServerModule.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// The modules of one server, found by name as requests name them. Built
// once at start and only read afterwards, from every connection's thread.
class ServerModules
{
public:
    // Raises an Exception for a name already present.
    ServerModule& add(std::unique_ptr<ServerModule> module);
    // Ignoring case; null when there is none.
    const ServerModule* tryFind(const QString& name) const;
    // Raises an Exception in Spanish for an unknown module.
    const ServerModule& find(const QString& name) const;
    // In the order they were added.
    QList<const ServerModule*> all() const;

private:
    QList<std::shared_ptr<ServerModule>> m_modules;
    // Clients name a module as it was registered: every request finds it
    // here before any comparison ignoring case.
    QHash<QString, const ServerModule*> m_byExactName;
};
