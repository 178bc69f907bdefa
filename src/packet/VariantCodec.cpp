/*
 * Turns a Variant into tagged bytes and back, behind a header of two magic bytes and a version.
 * encodeValue and decodeValue recurse through arrays with one tag byte per value, so a layout
 * changed in one must change in the other. Large byte values can skip a copy both ways: encoding
 * cuts its output into pieces around them, and decoding points a QByteArray into the input. The
 * decoder charges the budget before it builds a string, byte value or array.
 */
#include "packet/VariantCodec.h"

#include "packet/WireFormat.h"

#include <utility>



namespace VariantCodecUnit {

constexpr char Magic[2] = {'Q', 'V'};
constexpr quint8 Version = 1;

// The days of 0001-01-01 and of the day after 9999-12-31: a date outside them
// is no date of the platform, and converting it would overflow.
constexpr double FirstDay = -693593.0;
// Exclusive, so that any time of day on 9999-12-31 still passes.
constexpr double EndDay = 2958466.0;

// What one value costs beside its items or characters: a list's or a
// string's shared header.
constexpr quint64 ContainerOverhead = 32;

QString truncatedMessage() { return QStringLiteral("Los datos recibidos están incompletos."); }
QString corruptMessage() { return QStringLiteral("Los datos recibidos están dañados."); }

// Where encoded bytes go: one buffer, or pieces when large byte values are
// to be shared.
struct EncodeOutput
{
    QByteArray buffer;
    WireWriter out{buffer};
    QList<QByteArray>* pieces = nullptr;

    // The length goes into the buffer before the cut, so that the pieces joined in order equal the
    // single-buffer form. The exchange empties the buffer but keeps the same object, which out
    // refers to, so writing simply goes on in it. Needs pieces to be set.
    void sharedBytes(const QByteArray& bytes)
    {
        out.varint(quint64(bytes.size()));
        pieces->append(std::exchange(buffer, QByteArray()));
        pieces->append(bytes);
    }
};

// Decoding in place: the bytes being decoded, when a large byte value may
// share them.
struct InPlaceSource
{
    const QByteArray* whole = nullptr;
    // The end of the value that shares them, which needs its terminator once
    // everything after it was read.
    const char* sharedEnd = nullptr;

    // One value at most may share, because sharedEnd can remember a single terminator. It must
    // also be at least half of the input, which bounds the memory it keeps alive: in an input of
    // 200 KiB, a value of 100 KiB shares and one of 80 KiB is copied.
    bool takes(std::string_view bytes) const
    {
        return whole && !sharedEnd && qsizetype(bytes.size()) >= SharedPieceBytes
            && qsizetype(bytes.size()) >= whole->size() / 2;
    }
    // The copy takes a reference on the whole allocation, then its pointer and size are narrowed
    // to the value. That reference keeps the memory alive after the caller's own array is gone.
    // The view must lie inside whole.
    QByteArray share(std::string_view bytes)
    {
        QByteArray part = *whole;
        QByteArray::DataPointer& pointer = part.data_ptr();
        pointer.ptr = const_cast<char*>(bytes.data());
        pointer.size = qsizetype(bytes.size());
        sharedEnd = bytes.data() + bytes.size();
        return part;
    }
};

// Writes the tag, then the content the type needs; Unassigned and Null are the tag alone. An
// Integer of -3 is its tag and the zigzag byte 5.
void encodeValue(EncodeOutput& output, const Variant& value, int depth)
{
    WireWriter& out = output.out;
    out.byte(quint8(value.type()));
    switch (value.type()) {
    case VarType::Unassigned:
    case VarType::Null:
        return;
    case VarType::Boolean:
        out.byte(value.toBool() ? 1 : 0);
        return;
    case VarType::Integer:
    case VarType::Int64:
        out.signedVarint(value.toInt64());
        return;
    case VarType::Double:
        out.float64(value.toDouble());
        return;
    case VarType::Currency:
        out.signedVarint(value.toCurrency().raw());
        return;
    case VarType::DateTime:
        out.float64(value.toDateTime().value());
        return;
    case VarType::String:
        out.text(value.toString());
        return;
    case VarType::Bytes: {
        const QByteArray bytes = value.toBytes();
        if (output.pieces && bytes.size() >= SharedPieceBytes)
            output.sharedBytes(bytes);
        else
            out.bytes(std::string_view(bytes.constData(), size_t(bytes.size())));
        return;
    }
    case VarType::Array: {
        // The outermost array is at depth 0, so 32 nested levels pass and the 33rd raises. The
        // decoder applies the same limit, which also bounds its recursion on hostile input.
        if (depth >= MaxVariantDepth)
            throw EPacketError(QStringLiteral("El valor tiene más de %1 niveles de arreglos anidados.")
                                   .arg(MaxVariantDepth));
        const VariantArray& items = value.array();
        out.varint(quint64(items.size()));
        for (const Variant& item : items)
            encodeValue(output, item, depth + 1);
        return;
    }
    case VarType::Object:
        break;
    }
    throw EPacketError(QStringLiteral("Un objeto no puede enviarse como valor."));
}

Variant decodeValue(WireReader& in, int depth, DecodeBudget& budget, InPlaceSource& source)
{
    const quint8 tag = in.byte();
    switch (VarType(tag)) {
    case VarType::Unassigned:
        return Variant();
    case VarType::Null:
        return Variant::null();
    case VarType::Boolean: {
        const quint8 flag = in.byte();
        // A single encoding for each truth value: anything but 0 or 1 is corrupt.
        if (flag > 1)
            in.corrupt();
        return Variant(flag == 1);
    }
    case VarType::Integer: {
        const qint64 value = in.signedVarint();
        // The wire form is 64 bits wide for both integer types, so an Integer must be checked
        // before it is narrowed to int.
        if (value < INT_MIN || value > INT_MAX)
            in.corrupt();
        return Variant(int(value));
    }
    case VarType::Int64:
        return Variant(qlonglong(in.signedVarint()));
    case VarType::Double:
        return Variant(in.float64());
    case VarType::Currency: {
        const qint64 raw = in.signedVarint();
        if (raw < Currency::min().raw())
            in.corrupt();
        return Variant(Currency::fromRaw(raw));
    }
    case VarType::DateTime: {
        const double days = in.float64();
        // Written as a negation so that NaN, which fails both comparisons, is refused too.
        if (!(days >= FirstDay && days < EndDay))
            in.corrupt();
        return Variant(TDateTime(days));
    }
    case VarType::String: {
        const std::string_view utf8 = in.bytes();
        // Each UTF-8 byte becomes at most one UTF-16 unit.
        budget.charge(ContainerOverhead + 2 * quint64(utf8.size()));
        return Variant(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    }
    case VarType::Bytes: {
        const std::string_view bytes = in.bytes();
        budget.charge(ContainerOverhead + quint64(bytes.size()));
        if (source.takes(bytes))
            return Variant(source.share(bytes));
        return Variant(QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    case VarType::Array: {
        if (depth >= MaxVariantDepth)
            in.corrupt();
        // Each item takes at least its tag byte.
        const quint64 count = in.count(1, quint64(INT_MAX));
        // Charged before the reserve. The count was already held against the remaining bytes, but
        // an item of one byte on the wire takes sizeof(Variant) in memory, so a small input could
        // still ask for far more than its size.
        budget.charge(ContainerOverhead + count * sizeof(Variant));
        VariantArray items;
        items.reserve(qsizetype(count));
        for (quint64 i = 0; i < count; ++i)
            items.append(decodeValue(in, depth + 1, budget, source));
        return Variant(items);
    }
    case VarType::Object:
        break;
    }
    // Reached by an Object tag and by any tag byte that matches no type.
    in.corrupt();
}

void encode(EncodeOutput& output, const Variant& value)
{
    output.out.raw(std::string_view(Magic, sizeof Magic));
    output.out.byte(Version);
    encodeValue(output, value, 0);
}

Variant decode(QByteArrayView data, DecodeBudget& budget, InPlaceSource& source)
{
    if (data.isEmpty())
        throw EPacketError(QStringLiteral("No se recibieron datos."));
    // The size test comes first, since first() and the version read below need those three bytes.
    // An input of exactly three bytes passes here and is then reported as truncated when its tag
    // is read.
    if (data.size() < qsizetype(sizeof Magic) + 1 || data.first(sizeof Magic) != QByteArrayView(Magic, sizeof Magic))
        throw EPacketError(QStringLiteral("Los datos recibidos no tienen el formato esperado."));
    const quint8 version = quint8(data[sizeof Magic]);
    if (version != Version)
        throw EPacketError(QStringLiteral("La versión %1 de los datos recibidos no está soportada.").arg(version));
    WireReader in(data.sliced(sizeof Magic + 1), truncatedMessage(), corruptMessage());
    Variant value = decodeValue(in, 0, budget, source);
    if (!in.atEnd())
        throw EPacketError(QStringLiteral("Los datos recibidos tienen bytes sobrantes al final."));
    return value;
}

} // namespace VariantCodecUnit

QByteArray encodeVariant(const Variant& value)
{
    VariantCodecUnit::EncodeOutput output;
    VariantCodecUnit::encode(output, value);
    return std::move(output.buffer);
}

QList<QByteArray> encodeVariantPieces(const Variant& value)
{
    QList<QByteArray> pieces;
    VariantCodecUnit::EncodeOutput output;
    output.pieces = &pieces;
    VariantCodecUnit::encode(output, value);
    // Empty when the encoding ended with a shared byte value; otherwise this holds what followed
    // the last cut, or the whole encoding if there was none.
    if (!output.buffer.isEmpty())
        pieces.append(std::move(output.buffer));
    return pieces;
}

Variant decodeVariant(QByteArrayView data, DecodeBudget& budget)
{
    // With no whole set, takes() refuses every value, so byte values are copied and the result
    // does not depend on data.
    VariantCodecUnit::InPlaceSource copies;
    return VariantCodecUnit::decode(data, budget, copies);
}

Variant decodeVariant(QByteArrayView data)
{
    DecodeBudget unlimited;
    return decodeVariant(data, unlimited);
}

Variant decodeVariantInPlace(QByteArray&& data, DecodeBudget& budget)
{
    const QByteArray owned = std::move(data);
    // Another holder would see the terminator written below in its own bytes, so a shared array is
    // decoded by copying.
    if (!owned.isDetached())
        return decodeVariant(owned, budget);
    VariantCodecUnit::InPlaceSource source{&owned};
    Variant value = VariantCodecUnit::decode(owned, budget, source);
    // Everything after the shared value was read: its first byte may become
    // the value's terminator, as any QByteArray's data has one.
    if (source.sharedEnd)
        *const_cast<char*>(source.sharedEnd) = '\0';
    return value;
}
