#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/FieldTypes.h"
#include "common/Variant.h"

#include <QString>

#include <memory>
#include <vector>

enum class TParamType { Unknown, Input, Output, InputOutput, Result };

// One named value of a provider request. ftUnknown is an untyped parameter;
// it takes the type of the first typed value given to it.
class TParam
{
public:
    TParam() = default;
    explicit TParam(const QString& name, TFieldType dataType = ftUnknown,
                    TParamType paramType = TParamType::Unknown);

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType dataType) { m_dataType = dataType; }
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType paramType) { m_paramType = paramType; }
    // Whether a value was given; an unassigned value unbinds.
    bool Bound() const { return m_bound; }
    void SetBound(bool bound) { m_bound = bound; }

    const Variant& Value() const { return m_value; }
    void SetValue(const Variant& value);

    // A null parameter reads as empty text, 0, False or date 0.
    QString AsString() const;
    void SetAsString(const QString& value) { SetValue(Variant(value)); }
    int AsInteger() const;
    void SetAsInteger(int value) { SetValue(Variant(value)); }
    Currency AsCurrency() const;
    void SetAsCurrency(Currency value) { SetValue(Variant(value)); }
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value) { SetValue(Variant(value)); }
    double AsFloat() const;
    void SetAsFloat(double value) { SetValue(Variant(value)); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { SetValue(Variant(value)); }

    // Null or unassigned.
    bool IsNull() const { return m_value.isEmptyOrNull(); }
    // The value becomes Null; name and types stay.
    void Clear() { m_value = Variant::null(); }

    // Same name (ignoring case), types, value and binding.
    bool IsEqual(const TParam& other) const;

private:
    QString m_name;
    TFieldType m_dataType = ftUnknown;
    TParamType m_paramType = TParamType::Unknown;
    Variant m_value;
    bool m_bound = false;
};

// An ordered list of parameters. Names may repeat: lookups by name find the
// first. References to items stay valid until the item is removed.
class TParams
{
public:
    TParams() = default;
    TParams(const TParams& other);
    TParams& operator=(const TParams& other);
    TParams(TParams&&) noexcept = default;
    TParams& operator=(TParams&&) noexcept = default;

    int Count() const { return int(m_items.size()); }
    // Raise EDatabaseError for an index out of range.
    TParam& Items(int index);
    const TParam& Items(int index) const;
    TParam& operator[](int index) { return Items(index); }
    const TParam& operator[](int index) const { return Items(index); }

    TParam& CreateParam(TFieldType dataType, const QString& name, TParamType paramType);
    TParam& AddParam(const TParam& param);
    void RemoveParam(int index);
    void Clear() { m_items.clear(); }
    void Assign(const TParams& other) { *this = other; }

    // First match, ignoring case. ParamByName raises EDatabaseError
    // "No se encontró el parámetro '...'"; FindParam gives nullptr.
    TParam& ParamByName(const QString& name);
    const TParam& ParamByName(const QString& name) const;
    TParam* FindParam(const QString& name);
    const TParam* FindParam(const QString& name) const;

    // "A" gives A's value; "A;B" a variant array of both values, in the order named.
    Variant ParamValues(const QString& names) const;
    // "A;B" takes a variant array with one value per name.
    void SetParamValues(const QString& names, const Variant& values);

    bool IsEqual(const TParams& other) const;

    // The parameters as they travel in requests: an array with one
    // [name, value, data type, parameter type] array per parameter.
    Variant ToVariant() const;
    // Takes values back from that form. Item i goes to parameter i when its
    // name matches there (so repeated names keep their places), else to the
    // first parameter of that name no earlier item took, else to a new
    // parameter at the end.
    // Unassigned or Null gives no change; a malformed form raises
    // EDatabaseError before any parameter changes.
    void FromVariant(const Variant& packed);

private:
    std::vector<std::unique_ptr<TParam>> m_items;
};
