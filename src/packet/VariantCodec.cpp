#include "packet/VariantCodec.h"

#include "packet/WireFormat.h"



namespace VariantCodecUnit {

constexpr char Magic[2] = {'Q', 'V'};
constexpr quint8 Version = 1;

// The days of 0001-01-01 and of the day after 9999-12-31: a date outside them
// is no date of the platform, and converting it would overflow.
constexpr double FirstDay = -693593.0;
constexpr double EndDay = 2958466.0;

// What one value costs beside its items or characters: a list's or a
// string's shared header.
constexpr quint64 ContainerOverhead = 32;

QString truncatedMessage() { return QStringLiteral("Los datos recibidos están incompletos."); }
QString corruptMessage() { return QStringLiteral("Los datos recibidos están dañados."); }

void encodeValue(WireWriter& out, const Variant& value, int depth)
{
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
        out.bytes(std::string_view(bytes.constData(), size_t(bytes.size())));
        return;
    }
    case VarType::Array: {
        if (depth >= MaxVariantDepth)
            throw EPacketError(QStringLiteral("El valor tiene más de %1 niveles de arreglos anidados.")
                                   .arg(MaxVariantDepth));
        const VariantArray& items = value.array();
        out.varint(quint64(items.size()));
        for (const Variant& item : items)
            encodeValue(out, item, depth + 1);
        return;
    }
    case VarType::Object:
        break;
    }
    throw EPacketError(QStringLiteral("Un objeto no puede enviarse como valor."));
}

Variant decodeValue(WireReader& in, int depth, DecodeBudget& budget)
{
    const quint8 tag = in.byte();
    switch (VarType(tag)) {
    case VarType::Unassigned:
        return Variant();
    case VarType::Null:
        return Variant::null();
    case VarType::Boolean: {
        const quint8 flag = in.byte();
        if (flag > 1)
            in.corrupt();
        return Variant(flag == 1);
    }
    case VarType::Integer: {
        const qint64 value = in.signedVarint();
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
        return Variant(QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    case VarType::Array: {
        if (depth >= MaxVariantDepth)
            in.corrupt();
        // Each item takes at least its tag byte.
        const quint64 count = in.count(1, quint64(INT_MAX));
        budget.charge(ContainerOverhead + count * sizeof(Variant));
        VariantArray items;
        items.reserve(qsizetype(count));
        for (quint64 i = 0; i < count; ++i)
            items.append(decodeValue(in, depth + 1, budget));
        return Variant(items);
    }
    case VarType::Object:
        break;
    }
    in.corrupt();
}

QByteArray encode(const Variant& value)
{
    QByteArray result;
    WireWriter out(result);
    out.raw(std::string_view(Magic, sizeof Magic));
    out.byte(Version);
    encodeValue(out, value, 0);
    return result;
}

Variant decode(QByteArrayView data, DecodeBudget& budget)
{
    if (data.isEmpty())
        throw EPacketError(QStringLiteral("No se recibieron datos."));
    if (data.size() < qsizetype(sizeof Magic) + 1 || data.first(sizeof Magic) != QByteArrayView(Magic, sizeof Magic))
        throw EPacketError(QStringLiteral("Los datos recibidos no tienen el formato esperado."));
    const quint8 version = quint8(data[sizeof Magic]);
    if (version != Version)
        throw EPacketError(QStringLiteral("La versión %1 de los datos recibidos no está soportada.").arg(version));
    WireReader in(data.sliced(sizeof Magic + 1), truncatedMessage(), corruptMessage());
    Variant value = decodeValue(in, 0, budget);
    if (!in.atEnd())
        throw EPacketError(QStringLiteral("Los datos recibidos tienen bytes sobrantes al final."));
    return value;
}

} // namespace VariantCodecUnit

QByteArray encodeVariant(const Variant& value)
{
    return VariantCodecUnit::encode(value);
}

Variant decodeVariant(QByteArrayView data, DecodeBudget& budget)
{
    return VariantCodecUnit::decode(data, budget);
}

Variant decodeVariant(QByteArrayView data)
{
    DecodeBudget unlimited;
    return VariantCodecUnit::decode(data, unlimited);
}
