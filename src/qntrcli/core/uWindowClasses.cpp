/*
 * Holds the window classes in a single table keyed by class name, created on first use so that it
 * exists by the earliest registration.
 */
#include "qntrcli/core/uWindowClasses.h"

#include <QHash>

#include <utility>

namespace WindowClassesUnit {

QHash<QString, TWindowClass>& registered()
{
    static QHash<QString, TWindowClass> classes;
    return classes;
}

} // namespace WindowClassesUnit

void RegisterWindowClass(const QString& ClassName, TWindowClass Class)
{
    if (Class.Create)
        WindowClassesUnit::registered().insert(ClassName, std::move(Class));
    else
        WindowClassesUnit::registered().remove(ClassName);
}

const TWindowClass* FindWindowClass(const QString& ClassName)
{
    const auto& classes = WindowClassesUnit::registered();
    const auto found = classes.constFind(ClassName);
    // Points into the table, so a later registration or withdrawal can invalidate it.
    return found == classes.cend() ? nullptr : &*found;
}
