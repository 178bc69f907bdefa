/*
 * Turns declared type names into script types, gives each type its first value and converts values
 * on their way into typed variables. CoerceToScriptType keeps a value within its type's range,
 * while HostValueForScriptType lets integers through without that limit and leaves the other types
 * to it. Word, Byte and Smallint are stored as the same int Variant as Integer, so their narrower
 * ranges exist only in these checks.
 */
#include "script/ScriptTypes.h"

#include "common/Exceptions.h"

#include <QHash>

#include <limits>

namespace ScriptTypesDetail {

// The keys are in lower case because ScriptTypeFromName lowers the name before looking it up; an
// entry with a capital letter would not be found. Several names fall on one type, so the name as
// declared cannot be had back from it. Cardinal goes to Int64 because its upper half, up to
// 4294967295, does not fit in a signed 32-bit integer.
const QHash<QString, ScriptType>& typesByName()
{
    // Built on the first call and constant from then on, so threads can read it without a lock;
    // C++ makes the initialisation of a local static thread-safe.
    static const QHash<QString, ScriptType> types = {
        {QStringLiteral("variant"), ScriptType::Variant},
        {QStringLiteral("olevariant"), ScriptType::Variant},
        {QStringLiteral("integer"), ScriptType::Integer},
        {QStringLiteral("longint"), ScriptType::Integer},
        {QStringLiteral("word"), ScriptType::Word},
        {QStringLiteral("byte"), ScriptType::Byte},
        {QStringLiteral("smallint"), ScriptType::Smallint},
        {QStringLiteral("int64"), ScriptType::Int64},
        {QStringLiteral("cardinal"), ScriptType::Int64},
        {QStringLiteral("double"), ScriptType::Double},
        {QStringLiteral("extended"), ScriptType::Double},
        {QStringLiteral("real"), ScriptType::Double},
        {QStringLiteral("single"), ScriptType::Double},
        {QStringLiteral("currency"), ScriptType::Currency},
        {QStringLiteral("string"), ScriptType::String},
        {QStringLiteral("char"), ScriptType::String},
        {QStringLiteral("widestring"), ScriptType::String},
        {QStringLiteral("ansistring"), ScriptType::String},
        {QStringLiteral("boolean"), ScriptType::Boolean},
        {QStringLiteral("date"), ScriptType::DateTime},
        {QStringLiteral("time"), ScriptType::DateTime},
        {QStringLiteral("datetime"), ScriptType::DateTime},
        {QStringLiteral("tdatetime"), ScriptType::DateTime},
        {QStringLiteral("tdate"), ScriptType::DateTime},
        {QStringLiteral("ttime"), ScriptType::DateTime},
    };
    return types;
}

// Compares in 64 bits before the caller narrows to int, so a number too large is refused instead
// of cut. Both bounds are allowed: for a Word 65535 passes and 65536 raises.
qint64 checkedRange(const Variant& value, qint64 low, qint64 high, const char* typeName)
{
    const qint64 number = value.toInt64();
    if (number < low || number > high)
        throw EVariantError(QStringLiteral("El valor %1 está fuera del rango del tipo %2")
                                .arg(number)
                                .arg(QLatin1String(typeName)));
    return number;
}

} // namespace ScriptTypesDetail

std::optional<ScriptType> ScriptTypeFromName(const QString& name)
{
    const auto& types = ScriptTypesDetail::typesByName();
    // Lowering the name gives Pascal's indifference to case: TDateTime is looked up as tdatetime.
    // Spaces are not trimmed, so a padded name counts as unknown.
    const auto found = types.constFind(name.toLower());
    if (found == types.constEnd())
        return std::nullopt;
    return *found;
}

// Gives one name for each type, not the one the formula used: a variable declared Longint is
// called Integer, and one declared Single is called Double.
QString ScriptTypeName(ScriptType type)
{
    // Without a default branch the compiler can warn when a new type is missing here. The empty
    // text after the switch is left for values outside the enum.
    switch (type) {
    case ScriptType::Variant: return QStringLiteral("Variant");
    case ScriptType::Integer: return QStringLiteral("Integer");
    case ScriptType::Word: return QStringLiteral("Word");
    case ScriptType::Byte: return QStringLiteral("Byte");
    case ScriptType::Smallint: return QStringLiteral("Smallint");
    case ScriptType::Int64: return QStringLiteral("Int64");
    case ScriptType::Double: return QStringLiteral("Double");
    case ScriptType::Currency: return QStringLiteral("Currency");
    case ScriptType::String: return QStringLiteral("String");
    case ScriptType::Boolean: return QStringLiteral("Boolean");
    case ScriptType::DateTime: return QStringLiteral("TDateTime");
    case ScriptType::Array: return QStringLiteral("Array");
    }
    return QString();
}

Variant ScriptArrayType::elementInitialValue() const
{
    // For an array of arrays, element holds the inner shape, and this call and
    // ScriptTypeInitialValue take turns, one dimension deeper each time. For plain elements it is
    // null and the recursion ends.
    return ScriptTypeInitialValue(elementType, element.get());
}

qint64 ScriptArrayType::initialBytes() const
{
    // An open array starts without elements, so there is nothing to count.
    if (!isStatic)
        return 0;
    // The count is one Variant per element plus what the element's own array takes. For
    // array[1..3] of array[1..4] of Integer the inner array is 4 Variants, so the outer one is 3 *
    // (4 + 1) = 15. An inner size already at the qint64 maximum overflows the next addition, so
    // the maximum carries through to the outermost array.
    const qint64 elementBytes = element ? element->initialBytes() : 0;
    qint64 each = 0;
    qint64 count = 0;
    qint64 bytes = 0;
    // Bounds far enough apart are beyond any memory cap, not a size that wraps round.
    if (__builtin_add_overflow(elementBytes, qint64(sizeof(Variant)), &each) || __builtin_sub_overflow(high, low, &count)
        || __builtin_add_overflow(count, qint64(1), &count) || __builtin_mul_overflow(count, each, &bytes))
        return std::numeric_limits<qint64>::max();
    return bytes;
}

// The shape is read for arrays alone. A null shape, or an open one, gives an empty array.
Variant ScriptTypeInitialValue(ScriptType type, const ScriptArrayType* array)
{
    switch (type) {
    case ScriptType::Variant: return Variant();
    case ScriptType::Integer:
    case ScriptType::Word:
    case ScriptType::Byte:
    case ScriptType::Smallint: return Variant(0);
    // The cast picks the 64-bit Variant, the kind CoerceToScriptType later stores in an Int64
    // variable; a plain 0 would make an int one.
    case ScriptType::Int64: return Variant(qint64(0));
    case ScriptType::Double: return Variant(0.0);
    case ScriptType::Currency: return Variant(Currency());
    case ScriptType::String: return Variant(QString());
    case ScriptType::Boolean: return Variant(false);
    case ScriptType::DateTime: return Variant(TDateTime());
    case ScriptType::Array: {
        VariantArray items;
        if (array && array->isStatic) {
            // The element is made once and fill copies it into each place, so the recursion runs
            // once per dimension and not once per element.
            const Variant element = array->elementInitialValue();
            items.fill(element, qsizetype(array->staticCount()));
        }
        return Variant(items);
    }
    }
    return Variant();
}

Variant CoerceToScriptType(const Variant& value, ScriptType type)
{
    using ScriptTypesDetail::checkedRange;
    switch (type) {
    case ScriptType::Variant: return value;
    case ScriptType::Integer:
        // An Integer Variant already fits 32 bits, so the conversion and the range check can be
        // skipped.
        if (value.type() == VarType::Integer)
            return value;
        return Variant(int(checkedRange(value, INT_MIN, INT_MAX, "Integer")));
    // There is no shortcut for the narrower types: an Integer Variant can hold 70000, which a Word
    // has to refuse.
    case ScriptType::Word: return Variant(int(checkedRange(value, 0, 65535, "Word")));
    case ScriptType::Byte: return Variant(int(checkedRange(value, 0, 255, "Byte")));
    case ScriptType::Smallint: return Variant(int(checkedRange(value, -32768, 32767, "Smallint")));
    case ScriptType::Int64: return Variant(value.toInt64());
    case ScriptType::Double:
        if (value.type() == VarType::Double)
            return value;
        return Variant(value.toDouble());
    case ScriptType::Currency:
        if (value.type() == VarType::Currency)
            return value;
        return Variant(value.toCurrency());
    case ScriptType::String:
        if (value.type() == VarType::String)
            return value;
        // Null is refused before toString is asked for a text, so it does not enter a String
        // variable as one.
        if (value.isNull())
            throw EVariantError(QStringLiteral("No se puede convertir un valor Null al tipo (String)"));
        return Variant(value.toString());
    case ScriptType::Boolean: return Variant(value.toBool());
    case ScriptType::DateTime:
        if (value.type() == VarType::DateTime)
            return value;
        return Variant(value.toDateTime());
    case ScriptType::Array:
        // An array passes as it is. Its bounds and elements are not compared with the declared
        // ones, since this function is given the type without its shape.
        if (value.isArray())
            return value;
        throw EVariantError(QStringLiteral("Se esperaba un arreglo y se encontró un valor de tipo %1")
                                .arg(Variant::typeName(value.type())));
    }
    return value;
}

Variant HostValueForScriptType(const Variant& value, ScriptType type)
{
    switch (type) {
    case ScriptType::Integer:
    case ScriptType::Word:
    case ScriptType::Byte:
    case ScriptType::Smallint:
    case ScriptType::Int64: {
        const qint64 number = value.toInt64();
        // The test is whether the number fits an int, not whether it fits the type: -1 and 70000
        // both enter a Word as int. 3000000000 stays 64 bits even for an Integer, and an Int64
        // variable gets the 64-bit kind however small its number is.
        if (number >= INT_MIN && number <= INT_MAX && type != ScriptType::Int64)
            return Variant(int(number));
        return Variant(number);
    }
    default: return CoerceToScriptType(value, type);
    }
}
