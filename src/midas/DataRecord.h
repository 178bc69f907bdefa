#pragma once

#include "common/Exceptions.h"
#include "common/Variables.h"
#include "common/Variant.h"

#include <QString>

#include <memory>

class TClientDataSet;

// Raised for a name a data record does not hold.
class EDataRecordError : public Exception
{
public:
    using Exception::Exception;
};

// A record of named values, shared by reference count (std::shared_ptr).
class IDataRecord
{
public:
    virtual ~IDataRecord();
    virtual void AddValue(const QString& name, const Variant& value) = 0;
    // Raises EDataRecordError "Field NAME not found in DataRecord".
    virtual Variant GetValue(const QString& name) const = 0;
    virtual void SetValue(const QString& name, const Variant& value) = 0;
    virtual QString GetName(int index) const = 0;
    virtual Variant GetValueByIndex(int index) const = 0;
    virtual int Count() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual void Clear() = 0;
    // Keeps the names; every value becomes Null.
    virtual void ClearValues() = 0;
    // The current row's fields that are written back on apply (in-update),
    // leaving out blobs and nested datasets.
    virtual void LoadFromDataSet(const TClientDataSet& dataSet) = 0;
    // One Null item per field.
    virtual void LoadFieldNames(const TClientDataSet& dataSet) = 0;
};

class TDataRecord : public IDataRecord
{
public:
    static std::shared_ptr<IDataRecord> create();

    void AddValue(const QString& name, const Variant& value) override;
    Variant GetValue(const QString& name) const override;
    void SetValue(const QString& name, const Variant& value) override;
    QString GetName(int index) const override;
    Variant GetValueByIndex(int index) const override;
    int Count() const override;
    bool IsEmpty() const override;
    void Clear() override;
    void ClearValues() override;
    void LoadFromDataSet(const TClientDataSet& dataSet) override;
    void LoadFieldNames(const TClientDataSet& dataSet) override;

private:
    TVariables m_values;
};

// Where the current row's fields go as typed script variables; the script
// engine implements it.
class IScriptVariables
{
public:
    virtual ~IScriptVariables();
    virtual void AddVariable(const QString& name, const QString& typeName, const Variant& value) = 0;
};

// Adds the current row's fields as typed variables, a null field taking its
// type's null value; nothing when the dataset is closed.
void DataSetToScriptVars(IScriptVariables& script, const TClientDataSet& dataSet);
