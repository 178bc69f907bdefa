#pragma once

#include "common/Currency.h"
#include "common/Variant.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <QString>

#include <initializer_list>

// Reading and writing the concept lines and generated vouchers by field name;
// an empty amount or integer reads as 0.
namespace CreditFields {

inline TField* field(const TClientDataSet& DataSet, const char16_t* Name)
{
    return DataSet.FieldByName(QString::fromUtf16(Name));
}
inline bool isEmpty(const TClientDataSet& DataSet, const char16_t* Name) { return field(DataSet, Name)->IsNull(); }
inline Currency amount(const TClientDataSet& DataSet, const char16_t* Name)
{
    const TField* value = field(DataSet, Name);
    return value->IsNull() ? Currency() : value->AsCurrency();
}
inline int integer(const TClientDataSet& DataSet, const char16_t* Name)
{
    const TField* value = field(DataSet, Name);
    return value->IsNull() ? 0 : value->AsInteger();
}
inline QString text(const TClientDataSet& DataSet, const char16_t* Name) { return field(DataSet, Name)->AsString(); }
inline void setAmount(TClientDataSet& DataSet, const char16_t* Name, Currency Value)
{
    field(DataSet, Name)->SetAsCurrency(Value);
}
inline void copy(const TClientDataSet& From, TClientDataSet& To, std::initializer_list<const char16_t*> Names)
{
    for (const char16_t* name : Names)
        field(To, name)->SetValue(field(From, name)->Value());
}
// The source's value, or Fallback when it is empty.
inline void copyOr(const TClientDataSet& From, TClientDataSet& To, const char16_t* Name, const Variant& Fallback)
{
    field(To, Name)->SetValue(isEmpty(From, Name) ? Fallback : field(From, Name)->Value());
}

// A new row of a nested dataset names its master's row: KeyField of the
// detail takes the master's value when it has none.
inline void linkToMaster(TClientDataSet& Detail, const char16_t* KeyField)
{
    TField* link = field(Detail, KeyField);
    if (link->IsNull() && Detail.DataSetField())
        link->SetValue(field(*Detail.DataSetField()->DataSet(), KeyField)->Value());
}

// A dataset's controls off for a scope.
class ControlsOff
{
public:
    explicit ControlsOff(TClientDataSet& DataSet) : m_dataSet(DataSet) { m_dataSet.DisableControls(); }
    ~ControlsOff() { m_dataSet.EnableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    TClientDataSet& m_dataSet;
};

} // namespace CreditFields
