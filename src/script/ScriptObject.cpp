/*
 * Supplies defaults for published objects that offer no methods and no default index, so a derived
 * class overrides just what it supports; the other defaults raise EVariantError. The module object
 * keeps a list of members that addMember fills and property() searches, and it refuses writes from
 * scripts.
 */
#include "script/ScriptObject.h"

#include "common/Exceptions.h"

bool ScriptObject::hasMethod(const QString&) const
{
    return false;
}

Variant ScriptObject::callMethod(const QString& name, VariantArray&)
{
    unknownMember(name);
}

Variant ScriptObject::indexedValue(const VariantArray&) const
{
    throw EVariantError(QStringLiteral("El objeto %1 no admite índices").arg(className()));
}

void ScriptObject::setIndexedValue(const VariantArray&, const Variant&)
{
    throw EVariantError(QStringLiteral("El objeto %1 no admite índices").arg(className()));
}

void ScriptObject::unknownMember(const QString& name) const
{
    throw EVariantError(QStringLiteral("El objeto %1 no tiene el miembro '%2'").arg(className(), name));
}

ScriptModuleObject::ScriptModuleObject(const QString& className) : m_className(className) {}

void ScriptModuleObject::addMember(const QString& name, const Variant& value)
{
    m_members.append({name, value});
}

Variant ScriptModuleObject::property(const QString& name) const
{
    // The search ignores case and stops at the first match, so of two members with the same name
    // the one added first wins.
    for (const auto& [memberName, value] : m_members) {
        if (memberName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    unknownMember(name);
}

void ScriptModuleObject::setProperty(const QString& name, const Variant&)
{
    throw EVariantError(QStringLiteral("El miembro '%1' de %2 es de solo lectura").arg(name, m_className));
}
