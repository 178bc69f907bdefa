#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>

// The named components a form or frame owns, in the order they were made.
// Apart from visual parenting: the permission and required-object walks
// follow this order. A destroyed component leaves the list by itself.
class TComponentRegistry : public QObject
{
    Q_OBJECT

public:
    // owner: what a component without a parent is parented to; the registry
    // itself is a member of the owner, not its child.
    explicit TComponentRegistry(QObject* owner);

    const QList<QObject*>& Components() const { return m_components; }
    int Count() const { return static_cast<int>(m_components.size()); }
    QObject* At(int index) const { return m_components.at(index); }
    // Case-insensitive, as component names are.
    QObject* Find(const QString& name) const;
    // Raises on a name already taken.
    void Insert(QObject* component, const QString& name);
    void Remove(QObject* component);

private:
    void componentDestroyed(QObject* component);

    QObject* m_owner;
    QList<QObject*> m_components;
};

// Creates a component (constructor arguments as given) and registers it; a
// refused name leaves nothing behind.
template <class T, class... Args>
T* CreateRegisteredComponent(TComponentRegistry& registry, const QString& name, Args&&... args)
{
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    registry.Insert(owned.get(), name);
    return owned.release();
}
