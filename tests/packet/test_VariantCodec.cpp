/*
 * Checks the binary form of a Variant: encoding and decoding must give back the same type and
 * value, while malformed, truncated or oversized input must end in EPacketError. Two further
 * routes are held to the same results. encodeVariantPieces gives the encoding as a list that
 * shares large byte values, and decodeVariantInPlace takes over a message so that a large value
 * can go on using its buffer. A DecodeBudget limits how much a decoded value may claim.
 */
#include "packet/VariantCodec.h"

#include "packet/PacketError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace VariantCodecTest {

// Returns the message of the EPacketError that decoding raises, or "(no error)" when it succeeds,
// so that a corrupt input that is accepted fails the comparison.
QString decodeError(const QByteArray& data)
{
    try {
        decodeVariant(data);
    } catch (const EPacketError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// Wraps the number 1 in arrays from the inside out: a depth of 2 gives [[1]], and a depth of 0 the
// bare number.
Variant nestedArrays(int depth)
{
    Variant value(1);
    for (int i = 0; i < depth; ++i)
        value = Variant(VariantArray{value});
    return value;
}

QByteArray joined(const QList<QByteArray>& pieces)
{
    QByteArray bytes;
    for (const QByteArray& piece : pieces)
        bytes += piece;
    return bytes;
}

// A reply's shape: a large packet between small values.
Variant largeReply(qsizetype packetSize)
{
    // The buffer starts uninitialized, so the loop has to write every byte. Since 7 is odd, the
    // low byte of i * 7 runs through all 256 values before repeating, and a packet shifted by a
    // few bytes would not compare equal.
    QByteArray packet(packetSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < packetSize; ++i)
        packet[i] = char(i * 7);
    return Variant::arrayOf({true, packet, Variant::arrayOf({Variant::arrayOf({2, QByteArray("corto")})})});
}

} // namespace VariantCodecTest

TEST(VariantCodec, EveryKindRoundTripsExactly)
{
    const Variant values[] = {
        Variant(),
        Variant::null(),
        Variant(true),
        Variant(false),
        Variant(0),
        Variant(INT_MIN),
        Variant(INT_MAX),
        Variant(std::numeric_limits<qint64>::min()),
        Variant(std::numeric_limits<qint64>::max()),
        Variant(0.1),
        Variant(-0.0),
        Variant(std::numeric_limits<double>::infinity()),
        Variant(Currency::max()),
        Variant(Currency::min()),
        Variant(Currency::fromRaw(-1)),
        Variant(TDateTime::encodeDateTime(2024, 2, 29, 23, 59, 59, 999)),
        Variant(TDateTime(-1.25)),
        Variant(QString()),
        Variant(u"Ñoño €"),
        Variant(u"Cuota del año 2024"), // a text that turns out not to be ASCII part of the way
        Variant(QByteArray()),
        Variant(QByteArray("\x00\xFF\x80", 3)),
        Variant(VariantArray{}),
        Variant::arrayOf({Variant(1), Variant::null(), Variant(), Variant(u"x"), Variant(u"Depósito"),
                          Variant::arrayOf({Variant(QByteArray("b")), Variant(Currency::fromRaw(5))})}),
    };
    for (const Variant& value : values) {
        const Variant decoded = decodeVariant(encodeVariant(value));
        // The type is compared on its own too, so a value that comes back as another kind fails
        // even if == should accept it.
        EXPECT_EQ(decoded.type(), value.type()) << value.debugText().toStdString();
        EXPECT_EQ(decoded, value) << value.debugText().toStdString();
    }
}

TEST(VariantCodec, KeepsTheBitsOfDoublesAndDates)
{
    const double days = 45000.123456789;
    EXPECT_EQ(decodeVariant(encodeVariant(Variant(TDateTime(days)))).toDateTime().value(), days);
    // -0.0 == 0.0 holds, so only signbit shows a lost sign. NaN differs even from itself, which is
    // why the next line asks isnan.
    EXPECT_TRUE(std::signbit(decodeVariant(encodeVariant(Variant(-0.0))).toDouble()));
    EXPECT_TRUE(std::isnan(decodeVariant(encodeVariant(Variant(std::nan("")))).toDouble()));
    // Bytes never turn into text on the way.
    EXPECT_EQ(decodeVariant(encodeVariant(Variant(QByteArray("abc")))).type(), VarType::Bytes);
}

TEST(VariantCodec, ObjectsAndTooDeepArraysAreNotSent)
{
    struct Dummy : VariantObject
    {
        QString className() const override { return QStringLiteral("TDummy"); }
        Variant property(const QString&) const override { return {}; }
        void setProperty(const QString&, const Variant&) override {}
    };
    try {
        // The object sits inside an array, so the items have to be checked too, not just the
        // outermost value.
        encodeVariant(Variant::arrayOf({Variant(std::make_shared<Dummy>())}));
        FAIL() << "an object was encoded";
    } catch (const EPacketError& e) {
        EXPECT_EQ(e.message(), u"Un objeto no puede enviarse como valor.");
    }
    // The limit itself is still allowed: MaxVariantDepth arrays make the round trip, and one more
    // is refused while encoding.
    EXPECT_EQ(decodeVariant(encodeVariant(VariantCodecTest::nestedArrays(MaxVariantDepth))), VariantCodecTest::nestedArrays(MaxVariantDepth));
    EXPECT_THROW(encodeVariant(VariantCodecTest::nestedArrays(MaxVariantDepth + 1)), EPacketError);
}

TEST(VariantCodec, CorruptInputRaisesItsSpanishMessage)
{
    const QByteArray header("QV\x01", 3);
    // A message that ends before its payload does is reported as incomplete, a kind or value that
    // cannot exist as damaged, and bytes after a finished value have a message of their own. In
    // the last case each array holds just the next one, one level deeper than MaxVariantDepth
    // allows.
    const struct
    {
        QByteArray data;
        const char16_t* message;
    } cases[] = {
        {QByteArray(), u"No se recibieron datos."},
        {QByteArray("GET / HTTP/1.1"), u"Los datos recibidos no tienen el formato esperado."},
        {QByteArray("QV"), u"Los datos recibidos no tienen el formato esperado."},
        {QByteArray("QV\x07\x00", 4), u"La versión 7 de los datos recibidos no está soportada."},
        {header, u"Los datos recibidos están incompletos."},
        {header + QByteArray("\x03", 1), u"Los datos recibidos están incompletos."},
        {header + QByteArray("\x07\x05" "ab"), u"Los datos recibidos están incompletos."},
        {header + QByteArray("\x05\x01\x02\x03"), u"Los datos recibidos están incompletos."},
        {header + QByteArray("\x0B", 1), u"Los datos recibidos están dañados."}, // Object
        {header + QByteArray("\x63", 1), u"Los datos recibidos están dañados."}, // no such kind
        {header + QByteArray("\x02\x02"), u"Los datos recibidos están dañados."}, // Boolean 2
        {header + QByteArray("\x03\xFE\xFF\xFF\xFF\x1F"), u"Los datos recibidos están dañados."}, // beyond Integer
        {header + QByteArray("\x03\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F"), u"Los datos recibidos están dañados."},
        {header + QByteArray("\x06\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01"), u"Los datos recibidos están dañados."}, // below Currency
        {header + QByteArray("\x08\x00\x00\x00\x00\x00\x00\xF8\x7F", 9), u"Los datos recibidos están dañados."}, // NaN date
        {header + QByteArray("\x0A\xFF\xFF\xFF\xFF\x0F\x01", 7), u"Los datos recibidos están dañados."}, // beyond any count
        {header + QByteArray("\x0A\xFF\xFF\x01\x01", 5), u"Los datos recibidos están incompletos."},
        {header + QByteArray("\x01\x01", 2), u"Los datos recibidos tienen bytes sobrantes al final."},
        {header + QByteArray(MaxVariantDepth + 1, '\x0A').replace('\x0A', "\x0A\x01") + QByteArray("\x01", 1),
         u"Los datos recibidos están dañados."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VariantCodecTest::decodeError(c.data).toStdString(), QString::fromUtf16(c.message).toStdString()) << c.data.toHex().toStdString();
}

TEST(VariantCodec, EveryTruncationRaisesInsteadOfReadingPastTheEnd)
{
    const QByteArray full = encodeVariant(Variant::arrayOf(
        {Variant(u"texto"), Variant(qint64(1) << 50), Variant(2.5), Variant::arrayOf({Variant(QByteArray("xy"))})}));
    // Every length short of the full one is tried, from the empty message up, so cuts fall in the
    // header, between items and inside their payloads.
    for (qsizetype length = 0; length < full.size(); ++length)
        EXPECT_THROW(decodeVariant(full.first(length)), EPacketError) << length;
    // A deep nesting of arrays in the input is refused without recursing through it.
    EXPECT_THROW(decodeVariant(QByteArray("QV\x01", 3) + QByteArray(200000, '\x0A').replace('\x0A', "\x0A\x01")),
                 EPacketError);
}

TEST(VariantCodec, DecodedSizeIsChargedBeforeAnythingIsReserved)
{
    // A million empty items: a megabyte on the wire, 32 MB as Variants.
    QByteArray items = encodeVariant(VariantArray(1, Variant()));
    // Drops the count of 1 and the single empty item, one byte each, which leaves the header and
    // the array's kind in front of the new count.
    items.chop(2);
    // A varint carries seven bits per byte, lowest first: 0 + 9 * 128 + 122 * 16384 = 2000000.
    items.append("\x80\x89\x7a"); // a varint of 2,000,000
    items.append(QByteArray(2'000'000, '\0'));
    // The budgets bracket the decoded size, not the size on the wire. The 2000000 items do not fit
    // in 62914560 bytes but do in 73400320, which is between 31 and 37 for each. The 1000 letters
    // are charged at about two bytes apiece, and the 1000 bytes at slightly more than their own
    // length.
    const struct {
        const char* name;
        QByteArray data;
        qint64 fits;    // a budget it decodes within
        qint64 refused; // one it does not
    } cases[] = {
        {"items", items, qint64(70) << 20, qint64(60) << 20},
        {"text", encodeVariant(QString(1000, QLatin1Char('a'))), 2100, 1900},
        {"bytes", encodeVariant(QByteArray(1000, 'a')), 1100, 1000},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        DecodeBudget enough(item.fits);
        EXPECT_NO_THROW(decodeVariant(item.data, enough));
        EXPECT_GT(enough.used(), 0);
        DecodeBudget tight(item.refused);
        EXPECT_THROW(decodeVariant(item.data, tight), EPacketError);
    }
}

TEST(VariantCodec, PiecesAreTheEncodedBytesWithLargeByteValuesShared)
{
    using namespace VariantCodecTest;
    const Variant reply = largeReply(SharedPieceBytes);
    const Variant values[] = {
        reply,
        Variant::arrayOf({reply, QByteArray(SharedPieceBytes - 1, 'x'), reply}),
        Variant(QByteArray(SharedPieceBytes * 2, 'y')),
        Variant::arrayOf({1, u"sin bytes"_qs}),
    };
    for (const Variant& value : values) {
        const QList<QByteArray> pieces = encodeVariantPieces(value);
        EXPECT_EQ(joined(pieces), encodeVariant(value));
    }
    // The packet travels as the very bytes the reply holds.
    const QList<QByteArray> pieces = encodeVariantPieces(reply);
    // The pieces are what precedes the packet, the packet itself, and what follows it, so a value
    // of exactly SharedPieceBytes is already shared. ASSERT ends the test on another count,
    // because the next line indexes the list.
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[1].constData(), reply[1].toBytes().constData());
}

TEST(VariantCodec, DecodingInPlaceGivesTheSameValuesWithoutCopyingALargeOne)
{
    using namespace VariantCodecTest;
    const Variant reply = largeReply(SharedPieceBytes * 3);
    const QByteArray encoded = encodeVariant(reply);
    DecodeBudget budget;

    // This constructor makes a deep copy, so message is the only holder of its buffer and the
    // decoder can take it over. The address has to be read before the move.
    QByteArray message(encoded.constData(), encoded.size());
    const char* const begin = message.constData();
    Variant decoded = decodeVariantInPlace(std::move(message), budget);
    EXPECT_EQ(decoded, reply);
    QByteArray packet = decoded[1].toBytes();
    EXPECT_GE(packet.constData(), begin);
    EXPECT_LE(packet.constData() + packet.size(), begin + encoded.size());
    // Code that reads a QByteArray as a C string counts on a zero after its end. Inside the
    // message that place belongs to the next value, so it has to be overwritten once that byte is
    // no longer needed.
    EXPECT_EQ(packet.constData()[packet.size()], '\0');
    // Once the message is gone the packet is an ordinary array of its own.
    decoded = Variant();
    packet.append("fin");
    EXPECT_EQ(packet, reply[1].toBytes() + "fin");

    // A message someone else holds is only read, never written.
    const QByteArray held = encoded;
    // The temporary shares its buffer with held through implicit sharing, so it is not the only
    // holder even though it is passed as an rvalue.
    EXPECT_EQ(decodeVariantInPlace(QByteArray(held), budget), reply);
    EXPECT_EQ(held, encoded);

    // Two values, neither most of the message: each is copied, so neither
    // keeps the other's bytes alive.
    const Variant pair = Variant::arrayOf({QByteArray(SharedPieceBytes, 'a'), QByteArray(SharedPieceBytes, 'b')});
    const QByteArray pairBytes = encodeVariant(pair);
    QByteArray pairMessage(pairBytes.constData(), pairBytes.size());
    const char* const pairBegin = pairMessage.constData();
    const Variant pairDecoded = decodeVariantInPlace(std::move(pairMessage), budget);
    EXPECT_EQ(pairDecoded, pair);
    for (int i = 0; i < 2; ++i) {
        const char* data = pairDecoded[i].toBytes().constData();
        EXPECT_TRUE(data < pairBegin || data >= pairBegin + pairBytes.size());
    }
}
