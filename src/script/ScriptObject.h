#pragma once

#include "common/Variant.h"

#include <QString>

#include <memory>

// An object published to formulas: a data module, a dataset, a field. Names
// arrive as the formula wrote them; objects compare them without regard to
// case. Failures raise with a Spanish message.
class ScriptObject : public VariantObject
{
public:
    // Whether Name is a method, so that "Dataset.First" without parentheses calls it.
    virtual bool hasMethod(const QString& name) const;
    virtual Variant callMethod(const QString& name, VariantArray& args);
    // The default indexed property: Dataset['FIELD'].
    virtual Variant indexedValue(const VariantArray& indexes) const;
    virtual void setIndexedValue(const VariantArray& indexes, const Variant& value);

protected:
    [[noreturn]] void unknownMember(const QString& name) const;
};

// A published object with named members only, as a data module exposes its
// datasets: Module.tbCbte.
class ScriptModuleObject : public ScriptObject
{
public:
    explicit ScriptModuleObject(const QString& className);
    void addMember(const QString& name, const Variant& value);

    QString className() const override { return m_className; }
    Variant property(const QString& name) const override;
    void setProperty(const QString& name, const Variant& value) override;

private:
    QString m_className;
    QList<std::pair<QString, Variant>> m_members;
};
