/*
 * Owns the registered modules and finds them by name, first through a hash of exact names and then
 * by a scan that ignores case.
 */
#include "server/ServerModules.h"

#include "common/Exceptions.h"

ServerModule& ServerModules::add(std::unique_ptr<ServerModule> module)
{
    // tryFind ignores case, so a name differing only in case is refused too.
    if (tryFind(module->name()))
        throw Exception(QStringLiteral("El módulo %1 ya está registrado.").arg(module->name()));
    m_modules.append(std::shared_ptr<ServerModule>(std::move(module)));
    // The raw pointer stays good when m_modules grows, because the shared pointers move but the
    // module does not.
    m_byExactName.insert(m_modules.back()->name(), m_modules.back().get());
    return *m_modules.back();
}

const ServerModule* ServerModules::tryFind(const QString& name) const
{
    if (const ServerModule* module = m_byExactName.value(name))
        return module;
    for (const auto& module : m_modules)
        if (module->name().compare(name, Qt::CaseInsensitive) == 0)
            return module.get();
    return nullptr;
}

const ServerModule& ServerModules::find(const QString& name) const
{
    if (const ServerModule* module = tryFind(name))
        return *module;
    throw Exception(QStringLiteral("El servidor de aplicaciones no tiene el módulo \"%1\".").arg(name));
}

QList<const ServerModule*> ServerModules::all() const
{
    QList<const ServerModule*> modules;
    for (const auto& module : m_modules)
        modules.append(module.get());
    return modules;
}
