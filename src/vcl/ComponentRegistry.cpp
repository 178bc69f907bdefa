/*
 * Keeps an ordered list of objects whose names are unique, case aside. An object that arrives
 * without a parent is given the owner as parent. Each listed object is watched through its
 * destroyed signal and dropped when it goes; removing it by hand ends the watch but does not
 * delete it.
 */
#include "vcl/ComponentRegistry.h"

#include "common/Exceptions.h"
#include "common/QntrAssert.h"

TComponentRegistry::TComponentRegistry(QObject* owner)
    : m_owner(owner)
{
}

QObject* TComponentRegistry::Find(const QString& name) const
{
    // Unnamed components are not found, so several can be inserted without clashing.
    if (name.isEmpty())
        return nullptr;
    for (QObject* component : m_components) {
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    }
    return nullptr;
}

void TComponentRegistry::Insert(QObject* component, const QString& name)
{
    QNTR_ASSERT(component, QStringLiteral("Componente nulo"));
    if (m_components.contains(component))
        return;
    // Names are how permissions find a component: two of one name would share rules.
    if (Find(name))
        throw Exception(QStringLiteral("Ya existe un componente llamado '%1' en %2.")
                            .arg(name, m_owner ? m_owner->objectName() : QString()));
    component->setObjectName(name);
    if (!component->parent() && m_owner)
        component->setParent(m_owner);
    m_components.append(component);
    connect(component, &QObject::destroyed, this, &TComponentRegistry::componentDestroyed);
}

void TComponentRegistry::Remove(QObject* component)
{
    if (m_components.removeOne(component))
        disconnect(component, &QObject::destroyed, this, &TComponentRegistry::componentDestroyed);
}

void TComponentRegistry::componentDestroyed(QObject* component)
{
    // Only the pointer is compared: by now the derived parts are already destroyed.
    m_components.removeOne(component);
}

#include "moc_ComponentRegistry.cpp"
