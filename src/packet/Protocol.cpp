/*
 * Turns hellos, requests and replies into positional Variant arrays and back, leaving the bytes
 * themselves to the VariantCodec functions. Encoders place items in a fixed order; decoders check
 * the item count and types before reading them and raise EPacketError when the shape is wrong.
 * Both reply encoders go through replyMessage and both reply decoders through replyOf, so a change
 * to the reply's shape must be made in those two together.
 */
#include "packet/Protocol.h"

#include "packet/PacketError.h"
#include "packet/VariantCodec.h"

namespace ProtocolUnit {

const QString HelloMark = QStringLiteral("QNTR");

[[noreturn]] void raiseMalformed(const QString& message)
{
    throw EPacketError(message);
}

// The result refers into value, so value must outlive it: the decoders keep the message in a local
// for that reason. minimumCount is only a lower bound; longer arrays pass.
const VariantArray& arrayOf(const Variant& value, int minimumCount, const QString& malformedMessage)
{
    if (!value.isArray() || value.count() < minimumCount)
        raiseMalformed(malformedMessage);
    return value.array();
}

Variant replyMessage(const Reply& reply)
{
    // A failure carries just the flag and the message; result and changedArguments are dropped.
    if (!reply.ok)
        return Variant::arrayOf({false, reply.errorMessage});
    VariantArray changed;
    changed.reserve(reply.changedArguments.size());
    for (const auto& [index, value] : reply.changedArguments)
        changed << Variant::arrayOf({index, value});
    return Variant::arrayOf({true, reply.result, changed});
}

Reply replyOf(const Variant& message)
{
    const QString what = QStringLiteral("La respuesta del servidor no tiene la forma esperada.");
    const VariantArray& items = arrayOf(message, 2, what);
    // The flag must be a real Boolean: an Integer 1 is refused, not converted.
    if (items[0].type() != VarType::Boolean)
        raiseMalformed(what);
    if (!items[0].toBool()) {
        if (!items[1].isString())
            raiseMalformed(what);
        return Reply::failure(items[1].toString());
    }
    // A success needs a third item, which the first check could not demand because a failure has
    // two. With no changed arguments the list is still there, empty.
    if (items.size() < 3 || !items[2].isArray())
        raiseMalformed(what);
    Reply reply;
    reply.result = items[1];
    for (const Variant& pair : items[2].array()) {
        const VariantArray& entry = arrayOf(pair, 2, what);
        // Only the sign can be checked here, since a reply does not say how many arguments its
        // request had.
        if (entry[0].type() != VarType::Integer || entry[0].toInt() < 0)
            raiseMalformed(what);
        reply.changedArguments.append({entry[0].toInt(), entry[1]});
    }
    return reply;
}

} // namespace ProtocolUnit

bool Request::isNumberedCall() const
{
    return method.type() == VarType::Integer;
}

QString Request::describe() const
{
    return module + QLatin1Char('.') + method.toString();
}

Reply Reply::failure(const QString& message)
{
    Reply reply;
    reply.ok = false;
    reply.errorMessage = message;
    return reply;
}

QByteArray encodeHello(const Hello& hello)
{
    return encodeVariant(Variant::arrayOf({ProtocolUnit::HelloMark, hello.version, hello.compress}));
}

Hello decodeHello(QByteArrayView data)
{
    using namespace ProtocolUnit;
    const QString what = QStringLiteral("El saludo de conexión recibido no tiene la forma esperada.");
    // A hello is three small items: anything bigger is no hello.
    DecodeBudget budget(MaxHelloDecodedBytes);
    const Variant message = decodeVariant(data, budget);
    const VariantArray& items = arrayOf(message, 3, what);
    // Any Integer version passes, so the caller still gets a Hello from a peer of another version
    // and can answer it.
    if (items[0] != Variant(HelloMark) || items[1].type() != VarType::Integer
        || items[2].type() != VarType::Boolean)
        raiseMalformed(what);
    return Hello{items[1].toInt(), items[2].toBool()};
}

QByteArray encodeRequest(const Request& request)
{
    VariantArray items;
    items.reserve(request.arguments.size() + 2);
    // Arguments follow flat, not as a nested array: a request with 3 arguments is an array of 5
    // items.
    items << request.module << request.method;
    items.append(request.arguments);
    return encodeVariant(items);
}

Request decodeRequest(QByteArrayView data, DecodeBudget& budget)
{
    using namespace ProtocolUnit;
    const QString what = QStringLiteral("El pedido recibido no tiene la forma esperada.");
    const Variant message = decodeVariant(data, budget);
    const VariantArray& items = arrayOf(message, 2, what);
    const VarType methodType = items[1].type();
    if (!items[0].isString() || (methodType != VarType::String && methodType != VarType::Integer))
        raiseMalformed(what);
    // With exactly two items mid(2) is empty: a call without arguments.
    return Request{items[0].toString(), items[1], items.mid(2)};
}

Request decodeRequest(QByteArrayView data)
{
    DecodeBudget unlimited;
    return decodeRequest(data, unlimited);
}

QByteArray encodeReply(const Reply& reply)
{
    return encodeVariant(ProtocolUnit::replyMessage(reply));
}

QList<QByteArray> encodeReplyPieces(const Reply& reply)
{
    return encodeVariantPieces(ProtocolUnit::replyMessage(reply));
}

Reply decodeReply(QByteArrayView data)
{
    return ProtocolUnit::replyOf(decodeVariant(data));
}

// Chosen only for an rvalue QByteArray; a named one converts to a view and goes to the copying
// overload.
Reply decodeReply(QByteArray&& data)
{
    DecodeBudget unlimited;
    return ProtocolUnit::replyOf(decodeVariantInPlace(std::move(data), unlimited));
}
