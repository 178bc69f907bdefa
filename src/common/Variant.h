#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/FormatSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <initializer_list>
#include <iosfwd>
#include <memory>

class Variant;
using VariantArray = QList<Variant>;

enum class VarType : quint8 {
    Unassigned,
    Null,
    Boolean,
    Integer,
    Int64,
    Double,
    Currency,
    String,
    DateTime,
    Bytes,
    Array,
    Object,
};

// What an Object variant refers to: a dataset row (AsRecordVariant) or a
// script object. Reading or writing a name the object lacks raises.
class VariantObject
{
public:
    virtual ~VariantObject();
    virtual QString className() const = 0;
    virtual Variant property(const QString& name) const = 0;
    virtual void setProperty(const QString& name, const Variant& value) = 0;
};

// The value every layer passes around: 32 bytes, tagged. Unassigned and Null
// are different values everywhere. Arrays are implicitly shared and behave as
// values; bytes stay bytes and never turn into text on their own.
class Variant
{
public:
    Variant() noexcept;
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    Variant(bool value) noexcept;
    Variant(int value) noexcept;
    Variant(unsigned int value) noexcept;
    Variant(long value) noexcept;
    Variant(long long value) noexcept;
    Variant(double value) noexcept;
    Variant(::Currency value) noexcept;
    Variant(TDateTime value) noexcept;
    Variant(const QString& value);
    Variant(const char* utf8);
    Variant(const char16_t* value);
    Variant(const QByteArray& bytes);
    Variant(const VariantArray& items);
    Variant(std::shared_ptr<VariantObject> object);
    Variant(const void*) = delete; // keeps pointers from becoming Booleans

    static Variant null();
    // VarArrayOf.
    static Variant arrayOf(std::initializer_list<Variant> items);

    VarType type() const { return m_type; }
    bool isUnassigned() const { return m_type == VarType::Unassigned; }
    bool isNull() const { return m_type == VarType::Null; }
    bool isEmptyOrNull() const { return m_type <= VarType::Null; }
    bool isArray() const { return m_type == VarType::Array; }
    bool isNumeric() const;
    bool isString() const { return m_type == VarType::String; }
    // Name of the kind for messages: "Empty", "Null", "Integer", "String"...
    static QString typeName(VarType type);

    // Conversions with the platform's rules. Null raises, except in toString
    // (empty text, as VarToStr gives); Unassigned is 0, False or empty text.
    // A failed conversion raises EVariantError or EConvertError in Spanish.
    bool toBool() const;
    int toInt() const;
    qint64 toInt64() const;
    double toDouble() const;
    ::Currency toCurrency() const;
    TDateTime toDateTime() const;
    QString toString() const;
    QString toString(const FormatSettings& settings) const;
    QByteArray toBytes() const;
    std::shared_ptr<VariantObject> toObject() const;

    // Array access; indexes from 0. Out of range and non-arrays raise.
    int count() const;
    const VariantArray& array() const;
    VariantArray& mutableArray(); // detaches a shared array
    const Variant& operator[](int index) const;
    Variant& operator[](int index);

    // Same kind family and same value: numbers compare by value across their
    // kinds, texts exactly, dates by millisecond, arrays element by element.
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

    // A readable form for test failures: String "abc", Array [1, Null].
    QString debugText() const;

private:
    void clear() noexcept;
    void copyFrom(const Variant& other);
    void moveFrom(Variant& other) noexcept;
    [[noreturn]] void conversionFailed(VarType target) const;

    union Storage {
        Storage() noexcept : int64Value(0) {}
        ~Storage() {}
        bool boolValue;
        int intValue;
        qint64 int64Value;
        double doubleValue;
        qint64 currencyRaw;
        double dateTimeValue;
        QString stringValue;
        QByteArray bytesValue;
        std::shared_ptr<VariantArray> arrayValue;
        std::shared_ptr<VariantObject> objectValue;
    } m_data;
    VarType m_type = VarType::Unassigned;
};

void PrintTo(const Variant& value, std::ostream* os);
