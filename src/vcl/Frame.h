#pragma once

#include "vcl/ComponentRegistry.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <utility>

// A panel of components made once and placed on many forms (a picker of
// clients, a sort-order bar). It owns its own named components, as a form does;
// the form owns the frame.
class TFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TFrame(QWidget* parent = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    const QList<QObject*>& Components() const { return m_registry.Components(); }
    int ComponentCount() const { return m_registry.Count(); }
    QObject* Component(int index) const { return m_registry.At(index); }
    QObject* FindComponent(const QString& name) const { return m_registry.Find(name); }
    void InsertComponent(QObject* component, const QString& name) { m_registry.Insert(component, name); }
    void RemoveComponent(QObject* component) { m_registry.Remove(component); }
    template <class T, class... Args>
    T* CreateComponent(const QString& name, Args&&... args)
    {
        return CreateRegisteredComponent<T>(m_registry, name, std::forward<Args>(args)...);
    }

private:
    TComponentRegistry m_registry{this};
};
