/*
 * Gives typed access to one column of a dataset's current row, and holds the column's description
 * and display settings. A field keeps no value of its own: reads go to the record store or to the
 * dataset's calculated values, and writes are handed to the dataset. Because of this, the same
 * field object gives another value as soon as the cursor moves. Fields of dataset type also manage
 * the nested dataset that shows their detail rows.
 */
#include "midas/Field.h"

#include "midas/ClientDataSet.h"
#include "common/Exceptions.h"
#include "midas/FieldText.h"

#include <cmath>

TField::TField(TClientDataSet* dataSet, const QString& fieldName, TFieldType dataType, int size, TFieldKind kind)
    : m_dataSet(dataSet), m_fieldName(fieldName), m_dataType(dataType), m_fieldKind(kind), m_size(size)
{
    // For BCD the size argument means the number of decimals: size 4 gives precision 18 and scale
    // 4.
    if (dataType == ftBCD) {
        m_scale = size;
        m_precision = 18;
    }
}

TField::~TField() = default;

FieldAlignment TField::Alignment() const
{
    if (m_alignment != FieldAlignment::Default)
        return m_alignment;
    return IsNumericFieldType(m_dataType) ? FieldAlignment::Right : FieldAlignment::Left;
}

// Guards every direct read of the record store. The data pointer is tested before the dataset is
// asked for a record, so a closed dataset or one without a current row ends in the null path.
bool TField::readsStore() const
{
    return IsStored() && m_column >= 0 && m_dataSet->m_data && m_dataSet->hasRecord();
}

Variant TField::calculatedValue() const
{
    if (m_fieldKind == fkAggregate)
        return m_dataSet->Active() ? m_dataSet->aggregateValue(*this) : Variant::null();
    // A field without a slot, or with one beyond the values now held, reads as Null. The negative
    // test must come first, because the cast would turn -1 into a huge index.
    if (m_calcSlot < 0 || size_t(m_calcSlot) >= m_dataSet->m_calcValues.size())
        return Variant::null();
    return m_dataSet->calcValue(m_calcSlot);
}

bool TField::IsNull() const
{
    if (readsStore())
        return m_dataSet->recordStore().isNull(m_dataSet->recordRow(), m_column);
    // A stored field that cannot reach a row counts as null rather than raising.
    if (IsStored())
        return true;
    return calculatedValue().isEmptyOrNull();
}

Variant TField::Value() const
{
    if (readsStore())
        return m_dataSet->recordStore().value(m_dataSet->recordRow(), m_column);
    if (IsStored())
        return Variant::null();
    const Variant value = calculatedValue();
    // Callers get Null for a calculated field that was never given a value, so they need not tell
    // two kinds of empty apart.
    return value.isUnassigned() ? Variant::null() : value;
}

int TField::AsInteger() const
{
    // The typed readers share this pattern: when the column's type matches, the value is read
    // straight from the store without building a Variant. Other types and calculated fields go
    // through Value and its conversion, and null becomes the type's zero value.
    if (readsStore() && IsIntegerFieldType(m_dataType)) {
        const RecordStore& store = m_dataSet->recordStore();
        const RecordStore::RowId row = m_dataSet->recordRow();
        return store.isNull(row, m_column) ? 0 : int(store.intValue(row, m_column));
    }
    const Variant value = Value();
    return value.isEmptyOrNull() ? 0 : value.toInt();
}

qint64 TField::AsLargeInt() const
{
    if (readsStore() && IsIntegerFieldType(m_dataType)) {
        const RecordStore& store = m_dataSet->recordStore();
        return store.isNull(m_dataSet->recordRow(), m_column) ? 0 : store.intValue(m_dataSet->recordRow(), m_column);
    }
    const Variant value = Value();
    return value.isEmptyOrNull() ? 0 : value.toInt64();
}

double TField::AsFloat() const
{
    // Only ftFloat columns take the direct path; a currency or integer column read as a double is
    // converted through Value.
    if (readsStore() && m_dataType == ftFloat) {
        const RecordStore& store = m_dataSet->recordStore();
        return store.isNull(m_dataSet->recordRow(), m_column) ? 0 : store.floatValue(m_dataSet->recordRow(), m_column);
    }
    const Variant value = Value();
    return value.isEmptyOrNull() ? 0 : value.toDouble();
}

Currency TField::AsCurrency() const
{
    if (readsStore() && (m_dataType == ftCurrency || m_dataType == ftBCD)) {
        const RecordStore& store = m_dataSet->recordStore();
        return store.isNull(m_dataSet->recordRow(), m_column) ? Currency()
                                                               : store.currencyValue(m_dataSet->recordRow(), m_column);
    }
    const Variant value = Value();
    return value.isEmptyOrNull() ? Currency() : value.toCurrency();
}

TDateTime TField::AsDateTime() const
{
    if (readsStore() && (m_dataType == ftDate || m_dataType == ftTime || m_dataType == ftDateTime)) {
        const RecordStore& store = m_dataSet->recordStore();
        return store.isNull(m_dataSet->recordRow(), m_column) ? TDateTime()
                                                               : store.dateTimeValue(m_dataSet->recordRow(), m_column);
    }
    const Variant value = Value();
    return value.isEmptyOrNull() ? TDateTime() : value.toDateTime();
}

bool TField::AsBoolean() const
{
    if (readsStore() && m_dataType == ftBoolean) {
        const RecordStore& store = m_dataSet->recordStore();
        // Null reads as False, so use IsNull where the two must be told apart.
        return !store.isNull(m_dataSet->recordRow(), m_column) && store.boolValue(m_dataSet->recordRow(), m_column);
    }
    const Variant value = Value();
    return !value.isEmptyOrNull() && value.toBool();
}

QByteArray TField::AsBytesInPlace() const
{
    if (readsStore() && (IsStringFieldType(m_dataType) || IsBinaryFieldType(m_dataType))) {
        const std::string_view bytes = m_dataSet->recordStore().bytesView(m_dataSet->recordRow(), m_column);
        // No copy is made: the array points into the record store and is valid only as long as the
        // store keeps those bytes unchanged. Use AsBytes for data that must outlive the current
        // row.
        return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    }
    return AsBytes();
}

QByteArray TField::AsBytes() const
{
    if (readsStore()) {
        const std::string_view bytes = m_dataSet->recordStore().bytesView(m_dataSet->recordRow(), m_column);
        if (IsStringFieldType(m_dataType) || IsBinaryFieldType(m_dataType))
            return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    const Variant value = Value();
    return value.isEmptyOrNull() ? QByteArray() : value.toBytes();
}

QString TField::AsString() const
{
    // Text columns come back as stored; other types are turned into text without going through
    // OnGetText.
    if (readsStore() && IsStringFieldType(m_dataType))
        return m_dataSet->recordStore().stringValue(m_dataSet->recordRow(), m_column);
    return FieldValueToString(*this, Value());
}

Variant TField::OldValue() const { return m_dataSet->oldValueOf(*this); }

QString TField::Text() const
{
    if (OnGetText) {
        QString text;
        // The handler replaces the default formatting completely, so one that leaves the text
        // alone yields an empty string. False asks for the text to edit, while DisplayText passes
        // true. The cast is needed because handlers take a non-const field.
        OnGetText(const_cast<TField&>(*this), text, false);
        return text;
    }
    return FormatFieldText(*this, false);
}

QString TField::DisplayText() const
{
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField&>(*this), text, true);
        return text;
    }
    return FormatFieldText(*this, true);
}

// SetAsString ends here as well, so what writeField checks and records applies to both.
void TField::SetValue(const Variant& value) { m_dataSet->writeField(*this, value); }

void TField::SetAsString(const QString& text) { SetValue(ParseFieldText(*this, text)); }

void TField::SetText(const QString& text)
{
    // A handler takes over the whole write; if it assigns nothing, the field keeps its value. It
    // may call SetAsString, which does not come back to this event.
    if (OnSetText)
        OnSetText(*this, text);
    else
        SetAsString(text);
}

FieldDesc TField::toFieldDesc() const
{
    FieldDesc desc;
    desc.name = m_fieldName;
    desc.type = m_dataType;
    desc.size = m_size;
    desc.precision = m_precision;
    desc.scale = m_scale;
    desc.flags = 0;
    desc.set(ffKey, HasProviderFlag(pfInKey));
    desc.set(ffInUpdate, HasProviderFlag(pfInUpdate));
    desc.set(ffInWhere, HasProviderFlag(pfInWhere));
    desc.set(ffHidden, HasProviderFlag(pfHidden));
    desc.set(ffRequired, m_required);
    desc.set(ffReadOnly, m_readOnly);
    // Written for the receiver's benefit only: assignFlagsFrom does not read it back, as the kind
    // is fixed when the field is constructed.
    desc.set(ffInternalCalc, m_fieldKind == fkInternalCalc);
    desc.displayLabel = m_displayLabel;
    desc.displayFormat = m_displayFormat;
    desc.editFormat = m_editFormat;
    desc.alignment = m_alignment;
    return desc;
}

void TField::assignFlagsFrom(const FieldDesc& desc)
{
    m_size = desc.size;
    m_precision = desc.precision;
    m_scale = desc.scale;
    // Built from zero, so a flag absent from the description is cleared and does not survive from
    // earlier settings.
    TProviderFlags flags = 0;
    if (desc.has(ffKey))
        flags |= pfInKey;
    if (desc.has(ffInUpdate))
        flags |= pfInUpdate;
    if (desc.has(ffInWhere))
        flags |= pfInWhere;
    if (desc.has(ffHidden))
        flags |= pfHidden;
    m_providerFlags = flags;
    m_required = desc.has(ffRequired);
    m_readOnly = desc.has(ffReadOnly);
    // Visibility follows the hidden flag and overwrites any earlier choice.
    m_visible = !desc.has(ffHidden);
    m_displayLabel = desc.displayLabel;
    m_displayFormat = desc.displayFormat;
    m_editFormat = desc.editFormat;
    m_alignment = desc.alignment;
}

TDataSetField::TDataSetField(TClientDataSet* dataSet, const QString& fieldName, TFieldKind kind)
    : TField(dataSet, fieldName, ftDataSet, 0, kind)
{
}

TDataSetField::~TDataSetField()
{
    // A nested dataset owned by someone else lives on, so its link to this field must be cut or it
    // would dangle.
    if (m_nested && m_nested != m_ownedNested.get())
        m_nested->m_dataSetField = nullptr;
    // Destroyed explicitly here, while the field's other members still exist, instead of during
    // member destruction.
    m_ownedNested.reset();
}

TClientDataSet* TDataSetField::NestedDataSet()
{
    // Created on first request; a dataset attached from outside is returned as it is.
    if (!m_nested) {
        m_ownedNested = std::make_unique<TClientDataSet>();
        TClientDataSet* nested = m_ownedNested.get();
        nested->setObjectName(DataSet()->objectName() + FieldName());
        // This call has to register the dataset in m_nested, which the method returns but does not
        // set itself.
        nested->SetDataSetField(this);
        // A detail requested from an open master is usable at once; under a closed master it stays
        // closed.
        if (DataSet()->Active())
            nested->Open();
    }
    return m_nested;
}
