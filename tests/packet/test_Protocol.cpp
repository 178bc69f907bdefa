/*
 * Checks the messages of the protocol: hellos, requests and replies are encoded, decoded again and
 * compared member by member. A large reply is also encoded as pieces, which joined together must
 * equal the encoding in one buffer. The malformed messages are built directly with encodeVariant,
 * so they are valid values that fail only on the shape each decoder expects.
 */
#include "packet/Protocol.h"

#include "packet/PacketError.h"
#include "packet/VariantCodec.h"

#include <gtest/gtest.h>

TEST(Protocol, HelloRequestAndReplyRoundTrip)
{
    const Hello hello = decodeHello(encodeHello(Hello{ProtocolVersion, true}));
    EXPECT_EQ(hello.version, ProtocolVersion);
    EXPECT_TRUE(hello.compress);

    // Method 3000 makes this a numbered call, described as module, dot and number. The provider
    // method below goes through the same encoding but must not count as numbered.
    const Request call{QStringLiteral("rdmMDC"), 3000, {Variant::null(), QStringLiteral("pr"), Variant()}};
    const Request decodedCall = decodeRequest(encodeRequest(call));
    EXPECT_EQ(decodedCall.module, call.module);
    EXPECT_TRUE(decodedCall.isNumberedCall());
    EXPECT_EQ(decodedCall.method, call.method);
    EXPECT_EQ(decodedCall.arguments, call.arguments);
    EXPECT_EQ(decodedCall.describe(), QStringLiteral("rdmMDC.3000"));

    const Request provider{QStringLiteral("rdmMDU"), ProviderMethod::GetParams, {}};
    EXPECT_FALSE(decodeRequest(encodeRequest(provider)).isNumberedCall());

    Reply reply;
    reply.result = Variant::arrayOf({1, QStringLiteral("dos")});
    // Each entry pairs an argument's index with its new value, so only arguments 0 and 2 travel
    // back.
    reply.changedArguments = {{0, 5}, {2, Variant::null()}};
    const Reply decodedReply = decodeReply(encodeReply(reply));
    EXPECT_TRUE(decodedReply.ok);
    EXPECT_EQ(decodedReply.result, reply.result);
    EXPECT_EQ(decodedReply.changedArguments, reply.changedArguments);

    const Reply failure = decodeReply(encodeReply(Reply::failure(QStringLiteral("Sesión inválida."))));
    EXPECT_FALSE(failure.ok);
    EXPECT_EQ(failure.errorMessage, QStringLiteral("Sesión inválida."));
}

TEST(Protocol, ALargeResultGoesOutInPiecesAndComesBackInPlace)
{
    Reply reply;
    reply.result = QByteArray(SharedPieceBytes * 2, 'p');
    reply.changedArguments = {{2, 40}, {6, Variant::arrayOf({u"SID"_qs, u"abc"_qs})}};
    QByteArray message;
    for (const QByteArray& piece : encodeReplyPieces(reply))
        message += piece;
    EXPECT_EQ(message, encodeReply(reply));
    const Reply decoded = decodeReply(std::move(message));
    EXPECT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.result, reply.result);
    EXPECT_EQ(decoded.changedArguments, reply.changedArguments);
}

TEST(Protocol, ValuesOfTheWrongShapeAreRefusedInSpanish)
{
    const QByteArray notAnArray = encodeVariant(5);
    const QByteArray methodIsDouble = encodeVariant(Variant::arrayOf({"rdmMain", 1.5}));
    const QByteArray helloOfAnotherProgram = encodeVariant(Variant::arrayOf({"HTTP", 1, false}));
    const QByteArray okWithoutChanges = encodeVariant(Variant::arrayOf({true, 1}));
    // The third element lists pairs of index and value; this pair has the right form except that
    // its index is -1.
    const QByteArray badChangedIndex = encodeVariant(Variant::arrayOf({true, 1, Variant::arrayOf({Variant::arrayOf({-1, 2})})}));

    EXPECT_THROW(decodeHello(notAnArray), EPacketError);
    EXPECT_THROW(decodeHello(helloOfAnotherProgram), EPacketError);
    EXPECT_THROW(decodeRequest(notAnArray), EPacketError);
    EXPECT_THROW(decodeRequest(methodIsDouble), EPacketError);
    EXPECT_THROW(decodeReply(okWithoutChanges), EPacketError);
    EXPECT_THROW(decodeReply(badChangedIndex), EPacketError);
    // The EXPECT_THROW above already fails if this input is accepted; the second call is there to
    // read the message, which EXPECT_THROW does not expose.
    try {
        decodeRequest(methodIsDouble);
    } catch (const EPacketError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("El pedido recibido no tiene la forma esperada."));
    }
}
