#pragma once

#include "midas/DataSetTypes.h"
#include "packet/FieldDesc.h"
#include "common/FieldTypes.h"
#include "common/Variant.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class TClientDataSet;

// A column of a dataset as code sees it: metadata, flags, formats and the
// value of the dataset's active record. Typed readers of stored values
// allocate nothing; a null value reads as 0, False or empty text. Writers go
// through the dataset, which checks its state and the field's flags, fires
// OnValidate and OnChange, and raises a Spanish EDatabaseError naming the
// field when a value does not fit.
class TField
{
public:
    using FieldEvent = std::function<void(TField& sender)>;
    // displayText: True for DisplayText (grids, reports), False for Text (editors).
    using GetTextEvent = std::function<void(TField& sender, QString& text, bool displayText)>;
    using SetTextEvent = std::function<void(TField& sender, const QString& text)>;

    TField(TClientDataSet* dataSet, const QString& fieldName, TFieldType dataType, int size, TFieldKind kind);
    virtual ~TField();
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TClientDataSet* DataSet() const { return m_dataSet; }
    const QString& FieldName() const { return m_fieldName; }
    TFieldType DataType() const { return m_dataType; }
    TFieldKind FieldKind() const { return m_fieldKind; }
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    int Precision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }
    // Decimals of a BCD field.
    int Scale() const { return m_scale; }
    void SetScale(int scale) { m_scale = scale; }
    int Index() const { return m_index; }
    bool IsBlob() const { return IsBlobFieldType(m_dataType); }
    // Stored with the row: data and internal calculated fields.
    bool IsStored() const { return m_fieldKind == fkData || m_fieldKind == fkInternalCalc; }

    TProviderFlags ProviderFlags() const { return m_providerFlags; }
    void SetProviderFlags(TProviderFlags flags) { m_providerFlags = flags; }
    bool HasProviderFlag(TProviderFlag flag) const { return (m_providerFlags & flag) != 0; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // The field name until set.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString& label) { m_displayLabel = label; }
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format) { m_displayFormat = format; }
    const QString& EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString& format) { m_editFormat = format; }
    FieldAlignment Alignment() const;
    void SetAlignment(FieldAlignment alignment) { m_alignment = alignment; }

    // Aggregate fields: "SUM(IMPORTE)", "MAX(CLI_ID)"; an inactive one reads Null.
    const QString& Expression() const { return m_expression; }
    void SetExpression(const QString& expression) { m_expression = expression; }
    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

    bool IsNull() const;
    Variant Value() const;
    Variant AsVariant() const { return Value(); }
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;
    // The same bytes read in place, without a copy: valid only while the
    // dataset stays on this record and nothing changes it.
    QByteArray AsBytesInPlace() const;
    // The value when the change log last merged (Null for a new row).
    Variant OldValue() const;
    // The value being edited.
    Variant NewValue() const { return Value(); }
    // Formatted with EditFormat (editors) or DisplayFormat (grids); OnGetText decides when set.
    QString Text() const;
    QString DisplayText() const;

    void SetValue(const Variant& value);
    void SetAsVariant(const Variant& value) { SetValue(value); }
    // Parses the text for the field's type (OnSetText decides when set); empty text is Null.
    void SetAsString(const QString& text);
    void SetText(const QString& text);
    void SetAsInteger(int value) { SetValue(Variant(value)); }
    void SetAsLargeInt(qint64 value) { SetValue(Variant(value)); }
    void SetAsFloat(double value) { SetValue(Variant(value)); }
    void SetAsCurrency(Currency value) { SetValue(Variant(value)); }
    void SetAsDateTime(TDateTime value) { SetValue(Variant(value)); }
    void SetAsBoolean(bool value) { SetValue(Variant(value)); }
    void SetAsBytes(const QByteArray& value) { SetValue(Variant(value)); }
    void Clear() { SetValue(Variant::null()); }

    FieldEvent OnChange;
    FieldEvent OnValidate;
    GetTextEvent OnGetText;
    SetTextEvent OnSetText;

    // The packet column this field describes (name, type, flags, formats).
    FieldDesc toFieldDesc() const;
    void assignFlagsFrom(const FieldDesc& desc);

private:
    friend class TClientDataSet;

    bool readsStore() const;
    Variant calculatedValue() const;

    TClientDataSet* m_dataSet;
    QString m_fieldName;
    TFieldType m_dataType;
    TFieldKind m_fieldKind;
    int m_size = 0;
    int m_precision = 0;
    int m_scale = 0;
    int m_index = -1;
    int m_column = -1;    // store column of a stored field while the dataset is open
    int m_calcSlot = -1;  // calculated fields: slot of the dataset's calculated values
    bool m_persistent = false;
    TProviderFlags m_providerFlags = pfInUpdate | pfInWhere;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    bool m_active = true;
    QString m_displayLabel;
    QString m_displayFormat;
    QString m_editFormat;
    QString m_expression;
    FieldAlignment m_alignment = FieldAlignment::Default;
};

// A nested-dataset field: its rows are the detail rows of the current master row.
class TDataSetField : public TField
{
public:
    TDataSetField(TClientDataSet* dataSet, const QString& fieldName, TFieldKind kind = fkData);
    ~TDataSetField() override;

    // The dataset showing the nested rows; one is made on first use when no
    // dataset named this field as its DataSetField.
    TClientDataSet* NestedDataSet();

private:
    friend class TClientDataSet;
    TClientDataSet* m_nested = nullptr;
    std::unique_ptr<TClientDataSet> m_ownedNested; // made by NestedDataSet()
};
