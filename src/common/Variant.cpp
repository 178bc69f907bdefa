/*
 * Holds one value of a varying kind in a tagged union and converts, compares and prints it. m_type
 * tells which union member is alive, so the constructors, copyFrom, moveFrom and clear must keep
 * tag and storage in step, using placement new and explicit destructor calls. The conversions
 * switch on the tag and hand kinds they do not accept to conversionFailed, which throws. Arrays
 * sit behind a shared pointer: copies share one list until mutableArray gives the writer its own.
 * Objects are shared as well, but are not detached on write.
 */
#include "common/Variant.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"

#include <cmath>
#include <ostream>

static_assert(sizeof(Variant) <= 32, "Variant must stay within 32 bytes");

VariantObject::~VariantObject() = default;

Variant::Variant() noexcept = default;

// copyFrom needs storage with no live owning member; the member initializers provide that by
// starting as Unassigned.
Variant::Variant(const Variant& other) { copyFrom(other); }

Variant::Variant(Variant&& other) noexcept { moveFrom(other); }

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        // `other` may be an element of this variant's own array, which clear() could free, so its
        // value is copied out first.
        Variant copy(other);
        clear();
        moveFrom(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this != &other) {
        // `other` may live inside this variant's own array (a = std::move(a[0])).
        Variant taken(std::move(other));
        clear();
        moveFrom(taken);
    }
    return *this;
}

// The union's own destructor does nothing, so a string, byte array or shared pointer is released
// only through clear().
Variant::~Variant() { clear(); }

Variant::Variant(bool value) noexcept : m_type(VarType::Boolean) { m_data.boolValue = value; }
Variant::Variant(int value) noexcept : m_type(VarType::Integer) { m_data.intValue = value; }
Variant::Variant(unsigned int value) noexcept
{
    // Values above INT_MAX widen instead of wrapping: 4000000000 becomes an Int64 of 4000000000,
    // not a negative Integer.
    if (value <= unsigned(INT_MAX)) {
        m_type = VarType::Integer;
        m_data.intValue = int(value);
    } else {
        m_type = VarType::Int64;
        m_data.int64Value = qint64(value);
    }
}
// Tagged Int64 even when the value would fit an int, so type() can differ between equal numbers;
// operator== still treats them as equal.
Variant::Variant(long value) noexcept : m_type(VarType::Int64) { m_data.int64Value = value; }
Variant::Variant(long long value) noexcept : m_type(VarType::Int64) { m_data.int64Value = value; }
Variant::Variant(double value) noexcept : m_type(VarType::Double) { m_data.doubleValue = value; }
// Stored as the raw count of ten-thousandths, so 1.5 is kept as 15000.
Variant::Variant(::Currency value) noexcept : m_type(VarType::Currency) { m_data.currencyRaw = value.raw(); }
Variant::Variant(TDateTime value) noexcept : m_type(VarType::DateTime) { m_data.dateTimeValue = value.value(); }
// The union starts with int64Value alive, so the string has to be constructed in place; assigning
// to it would use an object that does not exist yet.
Variant::Variant(const QString& value) : m_type(VarType::String) { new (&m_data.stringValue) QString(value); }
// A null pointer gives an empty String variant, not Null.
Variant::Variant(const char* utf8) : Variant(QString::fromUtf8(utf8)) {}
Variant::Variant(const char16_t* value) : Variant(QString::fromUtf16(value)) {}
Variant::Variant(const QByteArray& bytes) : m_type(VarType::Bytes) { new (&m_data.bytesValue) QByteArray(bytes); }
Variant::Variant(const VariantArray& items) : m_type(VarType::Array)
{
    new (&m_data.arrayValue) std::shared_ptr<VariantArray>(std::make_shared<VariantArray>(items));
}
// A null pointer is accepted and still gives the kind Object, so code that follows the pointer has
// to check it first, as debugText does.
Variant::Variant(std::shared_ptr<VariantObject> object) : m_type(VarType::Object)
{
    new (&m_data.objectValue) std::shared_ptr<VariantObject>(std::move(object));
}

Variant Variant::null()
{
    // No value constructor yields Null, so the tag is set by hand; this kind keeps no data in the
    // union.
    Variant v;
    v.m_type = VarType::Null;
    return v;
}

Variant Variant::arrayOf(std::initializer_list<Variant> items) { return Variant(VariantArray(items)); }

void Variant::clear() noexcept
{
    // The tag must still name the live member here, since it selects the destructor. Resetting it
    // afterwards makes a second clear() harmless and leaves the storage ready for copyFrom or
    // moveFrom.
    switch (m_type) {
    case VarType::String:
        m_data.stringValue.~QString();
        break;
    case VarType::Bytes:
        m_data.bytesValue.~QByteArray();
        break;
    case VarType::Array:
        m_data.arrayValue.~shared_ptr<VariantArray>();
        break;
    case VarType::Object:
        m_data.objectValue.~shared_ptr<VariantObject>();
        break;
    default:
        break;
    }
    m_type = VarType::Unassigned;
    m_data.int64Value = 0;
}

// Precondition: this variant owns nothing, because the storage is overwritten without destroying
// what was there.
void Variant::copyFrom(const Variant& other)
{
    switch (other.m_type) {
    case VarType::String:
        new (&m_data.stringValue) QString(other.m_data.stringValue);
        break;
    case VarType::Bytes:
        new (&m_data.bytesValue) QByteArray(other.m_data.bytesValue);
        break;
    case VarType::Array:
        // Only the pointer is copied, so the cost does not depend on the array's length; the
        // raised use count later tells mutableArray to detach.
        new (&m_data.arrayValue) std::shared_ptr<VariantArray>(other.m_data.arrayValue);
        break;
    case VarType::Object:
        new (&m_data.objectValue) std::shared_ptr<VariantObject>(other.m_data.objectValue);
        break;
    default:
        // The remaining kinds are plain values of at most eight bytes, so copying int64Value
        // carries whichever one is stored.
        m_data.int64Value = other.m_data.int64Value;
        break;
    }
    m_type = other.m_type;
}

// Has the same precondition as copyFrom: the target must own nothing.
void Variant::moveFrom(Variant& other) noexcept
{
    switch (other.m_type) {
    case VarType::String:
        new (&m_data.stringValue) QString(std::move(other.m_data.stringValue));
        break;
    case VarType::Bytes:
        new (&m_data.bytesValue) QByteArray(std::move(other.m_data.bytesValue));
        break;
    case VarType::Array:
        new (&m_data.arrayValue) std::shared_ptr<VariantArray>(std::move(other.m_data.arrayValue));
        break;
    case VarType::Object:
        new (&m_data.objectValue) std::shared_ptr<VariantObject>(std::move(other.m_data.objectValue));
        break;
    default:
        m_data.int64Value = other.m_data.int64Value;
        break;
    }
    m_type = other.m_type;
    // A moved-from string or pointer is still a live object, so it must be destroyed; the source
    // ends up Unassigned rather than keeping its tag with an emptied value.
    other.clear();
}

bool Variant::isNumeric() const
{
    // Boolean and DateTime are left out, so operator== does not treat True as equal to -1 or a
    // date as equal to its number, although both convert to numbers.
    switch (m_type) {
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Double:
    case VarType::Currency:
        return true;
    default:
        return false;
    }
}

QString Variant::typeName(VarType type)
{
    switch (type) {
    case VarType::Unassigned: return QStringLiteral("Empty");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::Boolean: return QStringLiteral("Boolean");
    case VarType::Integer: return QStringLiteral("Integer");
    case VarType::Int64: return QStringLiteral("Int64");
    case VarType::Double: return QStringLiteral("Double");
    case VarType::Currency: return QStringLiteral("Currency");
    case VarType::String: return QStringLiteral("String");
    case VarType::DateTime: return QStringLiteral("Date");
    case VarType::Bytes: return QStringLiteral("Array Byte");
    case VarType::Array: return QStringLiteral("Array Variant");
    case VarType::Object: return QStringLiteral("Dispatch");
    }
    return QStringLiteral("Unknown");
}

void Variant::conversionFailed(VarType target) const
{
    throw EVariantError(QStringLiteral("No se puede convertir una variante del tipo (%1) al tipo (%2)")
                            .arg(typeName(m_type), typeName(target)));
}

namespace VariantUnit {

// Double to integer as the platform does: rounding ties to even, and
// refusing what does not fit.
qint64 roundToInt64(long double value, VarType source)
{
    // The upper limit, 2^63, is itself excluded, while -2^63 is a valid qint64. Doubles this large
    // are already whole numbers, so the later rounding cannot cross the limit. isfinite also turns
    // away NaN, which would pass both comparisons.
    if (!std::isfinite(value) || value >= 9223372036854775808.0L || value < -9223372036854775808.0L)
        throw EVariantError(QStringLiteral("Desbordamiento al convertir una variante del tipo (%1) al tipo (Int64)")
                                .arg(Variant::typeName(source)));
    // rintl follows the current rounding mode, ties to even by default: 2.5 gives 2 and 3.5 gives
    // 4.
    return qint64(std::rintl(value));
}

} // namespace VariantUnit

bool Variant::toBool() const
{
    switch (m_type) {
    case VarType::Unassigned: return false;
    case VarType::Boolean: return m_data.boolValue;
    case VarType::Integer: return m_data.intValue != 0;
    case VarType::Int64: return m_data.int64Value != 0;
    case VarType::Double: return m_data.doubleValue != 0;
    case VarType::Currency: return m_data.currencyRaw != 0;
    case VarType::DateTime: return m_data.dateTimeValue != 0;
    case VarType::String: {
        // The words true and false are tried before a number, so "TRUE" and "5" give True and "0"
        // gives False; the error quotes the untrimmed text.
        const QString text = m_data.stringValue.trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        long double number;
        if (TryStrToFloat(text, number))
            return number != 0;
        throw EConvertError(QStringLiteral("'%1' no es un valor booleano válido").arg(m_data.stringValue));
    }
    // Null, Bytes, Array and Object end here. conversionFailed is [[noreturn]], so no return value
    // is needed after it.
    default:
        conversionFailed(VarType::Boolean);
    }
}

int Variant::toInt() const
{
    // This relies on the order of VarType: Bytes, Array and Object must stay the last kinds, or
    // this test misjudges them.
    if (m_type == VarType::Null || m_type >= VarType::Bytes)
        conversionFailed(VarType::Integer); // named as asked, not as Int64
    const qint64 value = toInt64();
    // The range is checked after rounding: a Double of 2147483647.4 fits, while 2147483647.5
    // rounds to 2147483648 and raises.
    if (value < INT_MIN || value > INT_MAX)
        throw EVariantError(QStringLiteral("Desbordamiento al convertir el valor %1 al tipo (Integer)").arg(value));
    return int(value);
}

qint64 Variant::toInt64() const
{
    switch (m_type) {
    case VarType::Unassigned: return 0;
    case VarType::Boolean: return m_data.boolValue ? -1 : 0; // the platform's True is -1
    case VarType::Integer: return m_data.intValue;
    case VarType::Int64: return m_data.int64Value;
    case VarType::Double: return VariantUnit::roundToInt64(m_data.doubleValue, m_type);
    case VarType::DateTime: return VariantUnit::roundToInt64(m_data.dateTimeValue, m_type);
    case VarType::Currency: {
        // Ties to even, in integers.
        const qint64 raw = m_data.currencyRaw;
        // Division truncates toward zero and leaves the remainder with raw's sign. For 2.5, raw
        // 25000 gives units 2 and twice 10000, a tie on an even unit, so the result is 2; for 3.5
        // the unit 3 is odd and becomes 4.
        qint64 units = raw / ::Currency::Scale;
        const qint64 rest = raw % ::Currency::Scale;
        const qint64 twice = 2 * (rest < 0 ? -rest : rest);
        // The step takes its sign from raw because units may be 0: -0.75 is raw -7500 with units
        // 0, and must become -1.
        if (twice > ::Currency::Scale || (twice == ::Currency::Scale && (units % 2) != 0))
            units += raw < 0 ? -1 : 1;
        return units;
    }
    case VarType::String: return StrToInt64(m_data.stringValue);
    default:
        conversionFailed(VarType::Int64);
    }
}

double Variant::toDouble() const
{
    switch (m_type) {
    case VarType::Unassigned: return 0;
    case VarType::Boolean: return m_data.boolValue ? -1 : 0;
    case VarType::Integer: return m_data.intValue;
    // Beyond 2^53 a double cannot hold each integer, so large values may come back rounded.
    case VarType::Int64: return double(m_data.int64Value);
    case VarType::Double: return m_data.doubleValue;
    case VarType::DateTime: return m_data.dateTimeValue;
    case VarType::Currency: return ::Currency::fromRaw(m_data.currencyRaw).toDouble();
    case VarType::String: return double(StrToFloat(m_data.stringValue));
    default:
        conversionFailed(VarType::Double);
    }
}

::Currency Variant::toCurrency() const
{
    switch (m_type) {
    case VarType::Unassigned: return {};
    case VarType::Boolean: return ::Currency::fromInt(m_data.boolValue ? -1 : 0);
    case VarType::Integer: return ::Currency::fromInt(m_data.intValue);
    case VarType::Int64: return ::Currency::fromInt(m_data.int64Value);
    case VarType::Double: return ::Currency::fromDouble(m_data.doubleValue);
    case VarType::DateTime: return ::Currency::fromDouble(m_data.dateTimeValue);
    case VarType::Currency: return ::Currency::fromRaw(m_data.currencyRaw);
    case VarType::String: return StrToCurr(m_data.stringValue);
    default:
        conversionFailed(VarType::Currency);
    }
}

TDateTime Variant::toDateTime() const
{
    // Boolean is not accepted here, unlike in the numeric conversions. Numbers are passed on
    // unchanged as the date's own numeric value.
    switch (m_type) {
    case VarType::Unassigned: return TDateTime();
    case VarType::Integer: return TDateTime(m_data.intValue);
    case VarType::Int64: return TDateTime(double(m_data.int64Value));
    case VarType::Double: return TDateTime(m_data.doubleValue);
    case VarType::DateTime: return TDateTime(m_data.dateTimeValue);
    case VarType::Currency: return TDateTime(::Currency::fromRaw(m_data.currencyRaw).toDouble());
    case VarType::String: return StrToDateTime(m_data.stringValue);
    default:
        conversionFailed(VarType::DateTime);
    }
}

QString Variant::toString() const { return toString(formatSettings()); }

QString Variant::toString(const FormatSettings& settings) const
{
    // Bytes, Array and Object raise instead of producing some text, so callers that parse
    // toString() can get EVariantError before any parsing starts.
    switch (m_type) {
    case VarType::Unassigned:
    case VarType::Null: return QString();
    case VarType::Boolean: return m_data.boolValue ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Integer: return QString::number(m_data.intValue);
    case VarType::Int64: return QString::number(m_data.int64Value);
    case VarType::Double: return FloatToStr(m_data.doubleValue, settings);
    case VarType::Currency: return CurrToStr(::Currency::fromRaw(m_data.currencyRaw), settings);
    case VarType::DateTime: return DateTimeToStr(TDateTime(m_data.dateTimeValue), settings);
    case VarType::String: return m_data.stringValue;
    default:
        conversionFailed(VarType::String);
    }
}

QByteArray Variant::toBytes() const
{
    switch (m_type) {
    case VarType::Unassigned: return QByteArray();
    case VarType::Bytes: return m_data.bytesValue;
    // Text turns into its UTF-8 bytes, but toString offers no way back from Bytes.
    case VarType::String: return m_data.stringValue.toUtf8();
    default:
        conversionFailed(VarType::Bytes);
    }
}

std::shared_ptr<VariantObject> Variant::toObject() const
{
    // Unassigned raises here as well, while the other conversions give it an empty or zero value.
    if (m_type != VarType::Object)
        conversionFailed(VarType::Object);
    return m_data.objectValue;
}

// Gives 0 for a non-array instead of raising, so 0 alone does not prove that the variant is an
// empty array.
int Variant::count() const { return m_type == VarType::Array ? int(m_data.arrayValue->size()) : 0; }

const VariantArray& Variant::array() const
{
    if (m_type != VarType::Array)
        throw EVariantError(QStringLiteral("La variante del tipo (%1) no es un arreglo").arg(typeName(m_type)));
    // The reference points into the shared list, so it must not outlive the variants that hold
    // that list.
    return *m_data.arrayValue;
}

VariantArray& Variant::mutableArray()
{
    if (m_type != VarType::Array)
        throw EVariantError(QStringLiteral("La variante del tipo (%1) no es un arreglo").arg(typeName(m_type)));
    // After b = a both hold one list with a use count of 2; the first write through b copies the
    // list and a keeps the old one. Nested arrays stay shared until they are written to
    // themselves. References taken from array() before the detach still point at the old list.
    if (m_data.arrayValue.use_count() > 1)
        m_data.arrayValue = std::make_shared<VariantArray>(*m_data.arrayValue);
    return *m_data.arrayValue;
}

namespace VariantUnit {
[[noreturn]] void indexOutOfRange(int index)
{
    throw EVariantError(QStringLiteral("Índice de arreglo fuera de rango: %1").arg(index));
}
} // namespace VariantUnit

const Variant& Variant::operator[](int index) const
{
    const VariantArray& items = array();
    if (index < 0 || index >= items.size())
        VariantUnit::indexOutOfRange(index);
    return items[index];
}

Variant& Variant::operator[](int index)
{
    // Calling this overload detaches a shared array even if the element is only read, and does so
    // before the index is checked. Read through a const Variant to avoid the copy.
    VariantArray& items = mutableArray();
    if (index < 0 || index >= items.size())
        VariantUnit::indexOutOfRange(index);
    return items[index];
}

bool Variant::operator==(const Variant& other) const
{
    if (isNumeric() && other.isNumeric()) {
        const bool exact = m_type != VarType::Double && other.m_type != VarType::Double;
        if (exact) {
            // Compare in ten-thousandths so that 1 equals Currency 1.0000.
            auto raw = [](const Variant& v) -> __int128 {
                // The 128-bit product is needed because a large Int64 times the scale overflows 64
                // bits. Only Currency reaches the default, as doubles were excluded above.
                switch (v.m_type) {
                case VarType::Integer: return __int128(v.m_data.intValue) * ::Currency::Scale;
                case VarType::Int64: return __int128(v.m_data.int64Value) * ::Currency::Scale;
                default: return v.m_data.currencyRaw;
                }
            };
            return raw(*this) == raw(other);
        }
        // With a double on either side both compare as doubles, so that an
        // amount of 0.1 equals the double 0.1.
        auto real = [](const Variant& v) -> double {
            switch (v.m_type) {
            case VarType::Integer: return v.m_data.intValue;
            case VarType::Int64: return double(v.m_data.int64Value);
            case VarType::Double: return v.m_data.doubleValue;
            default: return ::Currency::fromRaw(v.m_data.currencyRaw).toDouble();
            }
        };
        // Equality is therefore not transitive: the Int64 values 9007199254740992 and
        // 9007199254740993 differ, yet both equal the double 9007199254740992. Do not use it as a
        // key comparison that assumes transitivity.
        return real(*this) == real(other);
    }
    // Beyond the numeric kinds nothing is converted: the text "1" differs from the Integer 1, and
    // Null from Unassigned.
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case VarType::Unassigned:
    case VarType::Null: return true;
    case VarType::Boolean: return m_data.boolValue == other.m_data.boolValue;
    case VarType::String: return m_data.stringValue == other.m_data.stringValue;
    case VarType::DateTime: return TDateTime(m_data.dateTimeValue) == TDateTime(other.m_data.dateTimeValue);
    case VarType::Bytes: return m_data.bytesValue == other.m_data.bytesValue;
    case VarType::Array:
        // Variants sharing one list are equal without a walk through it, so an array holding a NaN
        // still equals its own copy.
        return m_data.arrayValue == other.m_data.arrayValue || *m_data.arrayValue == *other.m_data.arrayValue;
    // Objects are compared by identity: two objects with the same properties are different.
    case VarType::Object: return m_data.objectValue == other.m_data.objectValue;
    default: return false;
    }
}

QString Variant::debugText() const
{
    switch (m_type) {
    case VarType::Unassigned: return QStringLiteral("Unassigned");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::String: return QStringLiteral("String \"%1\"").arg(m_data.stringValue);
    case VarType::Bytes: return QStringLiteral("Bytes %1").arg(QString::fromLatin1(m_data.bytesValue.toHex()));
    case VarType::Array: {
        QStringList items;
        for (const Variant& item : *m_data.arrayValue)
            items << item.debugText();
        return QStringLiteral("[%1]").arg(items.join(QStringLiteral(", ")));
    }
    // An Object variant may hold a null pointer, which prints with an empty class name.
    case VarType::Object: return QStringLiteral("Object %1").arg(m_data.objectValue ? m_data.objectValue->className() : QString());
    case VarType::Currency:
        return QStringLiteral("Currency %1").arg(::Currency::fromRaw(m_data.currencyRaw).toString());
    case VarType::DateTime: {
        const TDateTime dt(m_data.dateTimeValue);
        return QStringLiteral("Date %1 %2").arg(dt.toQDate().toString(Qt::ISODate), dt.toQTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    }
    // Seventeen significant digits tell any two different doubles apart: 0.1 prints as
    // 0.10000000000000001.
    case VarType::Double: return QStringLiteral("Double %1").arg(m_data.doubleValue, 0, 'g', 17);
    // Boolean, Integer and Int64 are left for this line; their text does not depend on the format
    // settings.
    default: return QStringLiteral("%1 %2").arg(typeName(m_type), toString());
    }
}

void PrintTo(const Variant& value, std::ostream* os) { *os << value.debugText().toStdString(); }
