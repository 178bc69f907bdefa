/*
 * Keeps an ordered list of named, typed values and converts it to and from a nested variant array.
 * Names are matched without regard to case; FindParam answers null for an unknown one, while
 * ParamByName and the calls built on it raise EDatabaseError. ToVariant writes each item as name,
 * value, data type and parameter type. FromVariant has the whole array checked by unpack before it
 * merges anything into the list.
 */
#include "midas/Params.h"

#include "common/Exceptions.h"

#include <QStringList>

#include <utility>

namespace ParamsUnit {

TFieldType fieldTypeOfValue(const Variant& value)
{
    // A value with no matching type, such as Null, gives ftUnknown, which leaves SetValue free to
    // take the type from a later value.
    switch (value.type()) {
    case VarType::Boolean: return ftBoolean;
    case VarType::Integer: return ftInteger;
    case VarType::Int64: return ftLargeint;
    case VarType::Double: return ftFloat;
    case VarType::Currency: return ftCurrency;
    case VarType::String: return ftString;
    case VarType::DateTime: return ftDateTime;
    case VarType::Bytes: return ftBlob;
    default: return ftUnknown;
    }
}

QStringList splitNames(const QString& names)
{
    QStringList result;
    // Empty parts are kept, so the result has at least one entry and "A;" gives two names, the
    // second empty.
    for (const QString& part : names.split(u';'))
        result << part.trimmed();
    return result;
}

[[noreturn]] void malformed(const QString& detail)
{
    throw EDatabaseError(QStringLiteral("Formato de parámetros no válido: %1").arg(detail));
}

// An item of the travelling form, checked before anything changes.
struct PackedParam
{
    QString name;
    Variant value;
    TFieldType dataType = ftUnknown;
    TParamType paramType = TParamType::Unknown;
};

int smallInteger(const Variant& value, int limit, const QString& what, int item)
{
    if (value.isEmptyOrNull())
        return 0;
    // The limit is exclusive, which is why callers pass a count or the last value plus one. Only a
    // plain Integer is accepted; an Int64 is refused however small.
    if (value.type() != VarType::Integer || value.toInt() < 0 || value.toInt() >= limit)
        malformed(QStringLiteral("%1 no válido en el elemento %2").arg(what).arg(item));
    return value.toInt();
}

std::vector<PackedParam> unpack(const Variant& packed)
{
    if (!packed.isArray())
        malformed(QStringLiteral("se esperaba un arreglo y se recibió %1").arg(Variant::typeName(packed.type())));
    std::vector<PackedParam> result;
    const VariantArray& items = packed.array();
    for (int i = 0; i < items.size(); ++i) {
        const Variant& item = items[i];
        // Only name and value are required. An item such as ["ID", 7] keeps the defaults ftUnknown
        // and TParamType::Unknown.
        if (!item.isArray() || item.count() < 2 || !item[0].isString())
            malformed(QStringLiteral("el elemento %1 no es [nombre, valor, tipo, clase]").arg(i));
        PackedParam param;
        param.name = item[0].toString();
        param.value = item[1];
        if (item.count() > 2)
            param.dataType = TFieldType(smallInteger(item[2], FieldTypeCount, QStringLiteral("tipo de dato"), i));
        if (item.count() > 3)
            param.paramType = TParamType(smallInteger(item[3], int(TParamType::Result) + 1,
                                                      QStringLiteral("clase de parámetro"), i));
        result.push_back(std::move(param));
    }
    return result;
}

} // namespace ParamsUnit

TParam::TParam(const QString& name, TFieldType dataType, TParamType paramType)
    : m_name(name)
    , m_dataType(dataType)
    , m_paramType(paramType)
{
}

void TParam::SetValue(const Variant& value)
{
    m_value = value;
    // Null counts as a bound value; only an unassigned one leaves the parameter unbound.
    m_bound = !value.isUnassigned();
    // The first typed value settles an unknown type. After an integer, a later string leaves the
    // type at ftInteger.
    if (m_dataType == ftUnknown)
        m_dataType = ParamsUnit::fieldTypeOfValue(value);
}

// The typed readers test for null first and return an empty or zero value, so no conversion is
// attempted on Null.
QString TParam::AsString() const { return IsNull() ? QString() : m_value.toString(); }
int TParam::AsInteger() const { return IsNull() ? 0 : m_value.toInt(); }
Currency TParam::AsCurrency() const { return IsNull() ? Currency() : m_value.toCurrency(); }
TDateTime TParam::AsDateTime() const { return IsNull() ? TDateTime() : m_value.toDateTime(); }
double TParam::AsFloat() const { return IsNull() ? 0.0 : m_value.toDouble(); }
bool TParam::AsBoolean() const { return IsNull() ? false : m_value.toBool(); }

bool TParam::IsEqual(const TParam& other) const
{
    // Values are compared only when both are non-null; two nulls match if name, types and bound
    // state agree.
    return m_name.compare(other.m_name, Qt::CaseInsensitive) == 0 && m_dataType == other.m_dataType
        && m_paramType == other.m_paramType && m_bound == other.m_bound && IsNull() == other.IsNull()
        && (IsNull() || m_value == other.m_value);
}

TParams::TParams(const TParams& other)
{
    // Each parameter is cloned, so changes to the copy do not reach the source list.
    m_items.reserve(other.m_items.size());
    for (const auto& item : other.m_items)
        m_items.push_back(std::make_unique<TParam>(*item));
}

TParams& TParams::operator=(const TParams& other)
{
    if (this != &other) {
        // The copy is completed before the old items are replaced, so a failure while copying
        // leaves this list as it was. References to the old items end here.
        TParams copy(other);
        m_items = std::move(copy.m_items);
    }
    return *this;
}

TParam& TParams::Items(int index)
{
    // The const overload does the range check; casting back is valid because this object itself is
    // not const.
    return const_cast<TParam&>(std::as_const(*this).Items(index));
}

const TParam& TParams::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EDatabaseError(QStringLiteral("Índice de parámetro fuera de rango: %1").arg(index));
    return *m_items[size_t(index)];
}

TParam& TParams::CreateParam(TFieldType dataType, const QString& name, TParamType paramType)
{
    // The name is not checked for duplicates. The reference stays valid as the list grows, because
    // the vector holds pointers, but ends when the item is removed.
    m_items.push_back(std::make_unique<TParam>(name, dataType, paramType));
    return *m_items.back();
}

TParam& TParams::AddParam(const TParam& param)
{
    m_items.push_back(std::make_unique<TParam>(param));
    return *m_items.back();
}

void TParams::RemoveParam(int index)
{
    // Called only for its range check, which throws before erase could get a bad position.
    Items(index);
    m_items.erase(m_items.begin() + index);
}

const TParam* TParams::FindParam(const QString& name) const
{
    for (const auto& item : m_items) {
        // With repeated names the first in list order is found.
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    }
    return nullptr;
}

TParam* TParams::FindParam(const QString& name)
{
    return const_cast<TParam*>(std::as_const(*this).FindParam(name));
}

const TParam& TParams::ParamByName(const QString& name) const
{
    const TParam* param = FindParam(name);
    if (!param)
        throw EDatabaseError(QStringLiteral("No se encontró el parámetro '%1'").arg(name));
    return *param;
}

TParam& TParams::ParamByName(const QString& name)
{
    return const_cast<TParam&>(std::as_const(*this).ParamByName(name));
}

Variant TParams::ParamValues(const QString& names) const
{
    const QStringList list = ParamsUnit::splitNames(names);
    // One name gives the bare value, several give an array in the order of the names.
    // SetParamValues expects the same shapes.
    if (list.size() == 1)
        return ParamByName(list[0]).Value();
    VariantArray values;
    for (const QString& name : list)
        values << ParamByName(name).Value();
    return Variant(values);
}

void TParams::SetParamValues(const QString& names, const Variant& values)
{
    const QStringList list = ParamsUnit::splitNames(names);
    if (list.size() == 1) {
        // A single name takes the value whole, so an array passed here becomes that one
        // parameter's value.
        ParamByName(list[0]).SetValue(values);
        return;
    }
    if (!values.isArray() || values.count() != list.size())
        throw EDatabaseError(QStringLiteral("Se esperaban %1 valores para los parámetros '%2'").arg(list.size()).arg(names));
    // All the names are resolved before any value is set, so an unknown one raises its error with
    // no parameter changed.
    std::vector<TParam*> targets;
    for (const QString& name : list)
        targets.push_back(&ParamByName(name));
    for (size_t i = 0; i < targets.size(); ++i)
        targets[i]->SetValue(values[int(i)]);
}

bool TParams::IsEqual(const TParams& other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        // Compared position by position: the same parameters in another order are not equal.
        if (!Items(i).IsEqual(other.Items(i)))
            return false;
    }
    return true;
}

Variant TParams::ToVariant() const
{
    VariantArray items;
    // The enums travel as int because smallInteger accepts no other type when reading them back.
    for (const auto& item : m_items)
        items << Variant::arrayOf({item->Name(), item->Value(), int(item->DataType()), int(item->ParamType())});
    return Variant(items);
}

void TParams::FromVariant(const Variant& packed)
{
    // Nothing packed means nothing to merge; the list is kept, not cleared.
    if (packed.isEmptyOrNull())
        return;
    const std::vector<ParamsUnit::PackedParam> unpacked = ParamsUnit::unpack(packed);
    // Sized for the case where every packed item is new: 2 parameters and 3 items need 5 marks.
    std::vector<bool> taken(m_items.size() + unpacked.size(), false);
    auto sameName = [](const TParam& param, const QString& name) {
        return param.Name().compare(name, Qt::CaseInsensitive) == 0;
    };
    for (size_t i = 0; i < unpacked.size(); ++i) {
        const ParamsUnit::PackedParam& source = unpacked[i];
        // The list size stands for "not found". CreateParam appends at exactly that index, so
        // target then points at the new parameter.
        size_t target = m_items.size();
        // The same position is tried first, then the first unused parameter of that name. The
        // marks keep repeated names apart: items A=1 and A=2 fill two parameters called A in turn
        // instead of both landing on the first.
        if (i < m_items.size() && !taken[i] && sameName(*m_items[i], source.name)) {
            target = i;
        } else {
            for (size_t j = 0; j < m_items.size() && target == m_items.size(); ++j) {
                if (!taken[j] && sameName(*m_items[j], source.name))
                    target = j;
            }
        }
        if (target == m_items.size())
            CreateParam(source.dataType, source.name, source.paramType);
        taken[target] = true;
        TParam& param = *m_items[target];
        // The type is set before the value, since SetValue derives a type only while it is
        // unknown. An item without a type keeps the one the parameter has.
        if (source.dataType != ftUnknown)
            param.SetDataType(source.dataType);
        param.SetParamType(source.paramType);
        param.SetValue(source.value);
    }
}
