#pragma once

#include <QString>

class QObject;
struct QMetaObject;

// The permission tables store a component's class under the platform's name
// ("TcxDBTextEdit", "TAction", "TcxTabSheet"); the walks over a form's
// components test those names and their ancestry, never our C++ classes.

// The stored class name of a component: that of its nearest class (itself or an
// ancestor) that has one; for a frame, the name of its class's parent class;
// empty for a component no permission can name.
QString StoredClassName(const QObject* component);

// True when the component's stored class is storedClass or descends from it in
// the platform's hierarchy: a "TcxDBTextEdit" is a "TcxCustomEdit".
bool InheritsStoredClass(const QObject* component, const QString& storedClass);

// A class's name without its namespaces: "TdlgCliente" for "Clients::TdlgCliente".
QString UnqualifiedClassName(const QMetaObject& meta);
