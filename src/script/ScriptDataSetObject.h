#pragma once

#include "script/ScriptObject.h"

#include <QPointer>
#include <QString>

#include <memory>

class TClientDataSet;

// A dataset as formulas see it: First, Next, Edit, Post, Eof,
// FieldByName('X') and Dataset['X'] for a field's value; anything else is
// refused. The dataset stays its module's; a formula that reaches it after it
// was destroyed gets an error.
class ScriptDataSetObject : public ScriptObject
{
public:
    explicit ScriptDataSetObject(TClientDataSet* dataSet);
    static Variant wrap(TClientDataSet* dataSet);

    QString className() const override;
    Variant property(const QString& name) const override;
    void setProperty(const QString& name, const Variant& value) override;
    bool hasMethod(const QString& name) const override;
    Variant callMethod(const QString& name, VariantArray& args) override;
    Variant indexedValue(const VariantArray& indexes) const override;
    void setIndexedValue(const VariantArray& indexes, const Variant& value) override;

private:
    TClientDataSet& dataSet() const;
    [[noreturn]] void refuse(const QString& name) const;

    QPointer<TClientDataSet> m_dataSet;
};

// One field of a dataset, found again by name at every use so that a
// dataset whose fields were rebuilt is still read correctly: Value, AsString,
// AsInteger, AsFloat, AsCurrency, AsDateTime, AsBoolean, IsNull, Text,
// DisplayText, FieldName; Clear.
class ScriptFieldObject : public ScriptObject
{
public:
    ScriptFieldObject(TClientDataSet* dataSet, const QString& fieldName);

    QString className() const override { return QStringLiteral("TField"); }
    Variant property(const QString& name) const override;
    void setProperty(const QString& name, const Variant& value) override;
    bool hasMethod(const QString& name) const override;
    Variant callMethod(const QString& name, VariantArray& args) override;

private:
    class TField& field() const;

    QPointer<TClientDataSet> m_dataSet;
    QString m_fieldName;
};
