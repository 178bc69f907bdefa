/*
 * Copies the current row of a dataset into a list of named values, or into typed script variables.
 * TDataRecord keeps its items in a TVariables and reads them by name or by index; both loads clear
 * it first, so nothing of an earlier row remains. DataSetToScriptVars uses no record and goes
 * straight from the fields to the script.
 */
#include "midas/DataRecord.h"

#include "midas/ClientDataSet.h"
#include "common/FieldTypes.h"

IDataRecord::~IDataRecord() = default;
IScriptVariables::~IScriptVariables() = default;

std::shared_ptr<IDataRecord> TDataRecord::create() { return std::make_shared<TDataRecord>(); }

void TDataRecord::AddValue(const QString& name, const Variant& value) { m_values.SetValue(name, value); }

Variant TDataRecord::GetValue(const QString& name) const
{
    // A negative index means the name is unknown; raising here keeps a missing item apart from one
    // whose value is Null.
    const int index = m_values.IndexOf(name);
    if (index < 0)
        throw EDataRecordError(QStringLiteral("Field %1 not found in DataRecord").arg(name));
    return m_values.GetItem(index).Value;
}

void TDataRecord::SetValue(const QString& name, const Variant& value) { AddValue(name, value); }

QString TDataRecord::GetName(int index) const { return m_values.GetItem(index).Name; }

Variant TDataRecord::GetValueByIndex(int index) const { return m_values.GetItem(index).Value; }

int TDataRecord::Count() const { return m_values.Count(); }

bool TDataRecord::IsEmpty() const { return m_values.Count() == 0; }

void TDataRecord::Clear() { m_values.Clear(); }

void TDataRecord::ClearValues()
{
    for (int i = 0; i < m_values.Count(); ++i)
        m_values.GetItem(i).Value = Variant::null();
}

void TDataRecord::LoadFromDataSet(const TClientDataSet& dataSet)
{
    Clear();
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField* field = dataSet.Fields(i);
        if (field->HasProviderFlag(pfInUpdate) && field->DataType() != ftBlob && field->DataType() != ftDataSet)
            AddValue(field->FieldName(), field->Value());
    }
}

void TDataRecord::LoadFieldNames(const TClientDataSet& dataSet)
{
    Clear();
    for (int i = 0; i < dataSet.FieldCount(); ++i)
        AddValue(dataSet.Fields(i)->FieldName(), Variant::null());
}

void DataSetToScriptVars(IScriptVariables& script, const TClientDataSet& dataSet)
{
    if (!dataSet.Active())
        return;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField* field = dataSet.Fields(i);
        const TFieldType type = field->DataType();
        // These types are passed over before a type name or a null value is asked for.
        if (type == ftUnknown || type == ftBlob || type == ftMemo || type == ftDataSet)
            continue;
        const QString typeName = FieldTypeToTypeName(type);
        const Variant value = field->IsNull() ? FieldTypeNullValue(type) : field->Value();
        // A null field whose type has no null value comes out unassigned and adds no variable,
        // like a type whose name is Unknown.
        if (typeName != QStringLiteral("Unknown") && !value.isUnassigned())
            script.AddVariable(field->FieldName(), typeName, value);
    }
}
