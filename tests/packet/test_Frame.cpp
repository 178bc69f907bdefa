/*
 * Exercises the framing that carries messages over a connection, from both ends. Messages are
 * encoded into frames and read back through FrameDecoder, either in one feed or in small steps as
 * a socket would deliver them. Other tests write headers by hand to produce frames the encoder
 * would not, and check the exact Spanish message of each refusal. Size limits, compression and the
 * decoder's count of committed memory are covered too, and a folder of stored fuzzer inputs is
 * replayed at the end.
 */
#include "packet/Frame.h"

#include "common/ZlibHelpers.h"
#include "FuzzCorpus.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstring>

namespace FrameTest {

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Random bytes
// stand for data that deflate cannot shrink.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Builds the 16 bytes of a frame header: the mark QN, version, flags, then three 32-bit numbers
// with the low byte first. A length of 1000 goes out as E8 03 00 00. Nothing is checked, so a test
// can declare lengths that disagree with the data it appends.
QByteArray header(quint8 flags, quint32 id, quint32 payloadLength, quint32 dataLength, char version = 1)
{
    QByteArray out("QN");
    out.append(version).append(char(flags));
    for (quint32 value : {id, payloadLength, dataLength})
        for (int i = 0; i < 4; ++i)
            out.append(char(value >> (8 * i)));
    return out;
}

// Returns the refusal's text, or a fixed marker when the bytes were accepted, so one comparison
// covers both a wrong message and no error at all.
QString feedError(const QByteArray& bytes, qint64 maxMessageSize = MaxRequestSize)
{
    FrameDecoder decoder(maxMessageSize);
    try {
        decoder.feed(bytes);
    } catch (const EFrameError& error) {
        return error.message();
    }
    return QStringLiteral("(sin error)");
}

// Reads as a socket reader does: straight into the decoder's room, never
// more than it asks for, sometimes less.
FrameMessage decodeInSteps(const QByteArray& frames, qint64 maxMessageSize)
{
    FrameDecoder decoder(maxMessageSize);
    qint64 offset = 0;
    // The sizes take turns. The first read brings 5 of the 16 header bytes and the second asks for
    // up to 4096 but gets only the 11 still wanted, so a header split between reads is always
    // covered.
    const qint64 arrivals[] = {5, 4096, MaxFrameData};
    for (int turn = 0; !decoder.hasMessage(); ++turn) {
        const qint64 step = std::min({decoder.bytesWanted(), frames.size() - offset, arrivals[turn % 3]});
        // A step of zero would mean that the decoder wants nothing, or that the frames ran out,
        // before the message was complete.
        EXPECT_GT(step, 0);
        std::memcpy(decoder.room(), frames.constData() + offset, size_t(step));
        decoder.received(step);
        offset += step;
    }
    // The message must complete on the very last byte. Finishing earlier would mean that a
    // continued frame was taken for the final one.
    EXPECT_EQ(offset, frames.size());
    EXPECT_FALSE(decoder.isPartial());
    return *decoder.takeMessage();
}

// The span only points into the list, so the list must outlive it and stay unchanged while it is
// in use.
std::span<const QByteArrayView> spanOf(const QList<QByteArrayView>& pieces)
{
    return {pieces.constData(), size_t(pieces.size())};
}

} // namespace FrameTest

TEST(Frame, MessagesOfEverySizeRoundTripWithAndWithoutCompression)
{
    using namespace FrameTest;
    // This is 1677821 repeats of 10 bytes, 16778210 in all. That is 994 more than MaxFrameData, so
    // the message needs a second frame.
    const QByteArray compressible = QByteArray("0123456789").repeated(int(MaxFrameData / 10) + 100);
    const struct {
        const char* name;
        QByteArray message;
    } cases[] = {
        {"empty", QByteArray()},
        {"one byte", QByteArray("x")},
        {"random", randomBytes(5000)},
        {"exactly one frame", randomBytes(MaxFrameData)},
        {"continued", compressible},
    };
    for (const auto& item : cases) {
        for (const bool compress : {false, true}) {
            SCOPED_TRACE(std::string(item.name) + (compress ? " compressed" : " plain"));
            const QByteArray frames = encodeFrames(77, item.message, compress, MaxReplySize);
            const FrameMessage decoded = decodeInSteps(frames, MaxReplySize);
            EXPECT_EQ(decoded.id, 77u);
            EXPECT_EQ(decoded.data, item.message);
        }
    }
}

TEST(Frame, FramesWrittenFromPiecesAreThoseOfTheWholeMessage)
{
    using namespace FrameTest;
    // The length passes MaxFrameData by 5996 bytes, so pieces and frames end in different places.
    const QByteArray message = QByteArray("pieza ").repeated(int(MaxFrameData / 6) + 1000);
    const QByteArrayView whole(message);
    const struct {
        const char* name;
        QList<qint64> cuts; // where one piece ends and the next begins
    } cases[] = {
        {"one piece", {}},
        {"a small piece first", {3}},
        {"a piece across the frames' boundary", {MaxFrameData - 2, MaxFrameData + 2}},
        {"empty pieces", {0, 0, 100, 100}},
    };
    // Cuts are offsets into the message in ascending order. The cuts {0, 0, 100, 100} give two
    // empty pieces, one of 100 bytes, another empty one and then the rest.
    for (const auto& item : cases) {
        QList<QByteArrayView> pieces;
        qint64 from = 0;
        for (const qint64 cut : item.cuts) {
            pieces.append(whole.sliced(from, cut - from));
            from = cut;
        }
        pieces.append(whole.sliced(from));
        for (const bool compress : {false, true}) {
            SCOPED_TRACE(std::string(item.name) + (compress ? " compressed" : " plain"));
            QByteArray written;
            writeFrames(5, spanOf(pieces), compress, MaxReplySize,
                        [&](QByteArrayView bytes) { written.append(bytes); });
            // The comparison is byte for byte, so the way a message is cut may not change the
            // frame boundaries, the flags or the compressed data.
            EXPECT_EQ(written, encodeFrames(5, message, compress, MaxReplySize));
        }
    }
    int writes = 0;
    // Neither piece passes the limit of 1000 alone, but 600 and 500 together do. The total has to
    // be checked before the first write, since bytes already handed to the callback cannot be
    // taken back.
    const QList<QByteArrayView> tooLarge{whole.first(600), whole.sliced(600, 500)};
    EXPECT_THROW(writeFrames(1, spanOf(tooLarge), false, 1000, [&](QByteArrayView) { ++writes; }), EFrameError);
    EXPECT_EQ(writes, 0);
}

TEST(Frame, CompressionShrinksRepetitiveDataButNeverGrowsRandomData)
{
    using namespace FrameTest;
    const QByteArray repetitive = QByteArray("abcdef").repeated(10000);
    EXPECT_LT(encodeFrames(1, repetitive, true, MaxRequestSize).size(), repetitive.size() / 10);
    const QByteArray random = randomBytes(10000);
    // Equal bytes mean that the flag is clear as well: when deflating does not help, the frame
    // goes out exactly as if compression were off.
    EXPECT_EQ(encodeFrames(1, random, true, MaxRequestSize), encodeFrames(1, random, false, MaxRequestSize));
}

TEST(Frame, CompressingConnectionSendsSmallMessagesAsTheyAre)
{
    using namespace FrameTest;
    // The 200 equal letters would shrink well and still go out plain, so it is the size that
    // decides. The two cases around MinCompressedFrame fix the exact limit.
    const struct {
        const char* name;
        QByteArray message;
        bool compressed;
    } cases[] = {
        {"empty call", QByteArray(), false},
        {"short reply", QByteArray("a").repeated(200), false},
        {"just below", QByteArray("a").repeated(MinCompressedFrame - 1), false},
        {"at the size", QByteArray("a").repeated(MinCompressedFrame), true},
        {"data packet", QByteArray("fila ").repeated(4000), true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        const QByteArray frames = encodeFrames(9, item.message, true, MaxReplySize);
        // The flags are the byte at offset 3, after QN and the version.
        EXPECT_EQ((quint8(frames.at(3)) & FrameCompressed) != 0, item.compressed);
        // A plain frame is exactly its header plus the message, so it can be smaller only when it
        // was compressed.
        EXPECT_EQ(frames.size() < FrameHeaderSize + item.message.size(), item.compressed);
        EXPECT_EQ(decodeInSteps(frames, MaxReplySize).data, item.message);
    }
    // A peer that compresses even small frames is still read.
    const QByteArray small("corto corto corto");
    const QByteArray deflated = DeflateBytes(small, ZlibFormat::Raw, 1);
    const QByteArray frame = header(FrameCompressed, 3, quint32(deflated.size()), quint32(small.size())) + deflated;
    EXPECT_EQ(decodeInSteps(frame, MaxRequestSize).data, small);
}

TEST(Frame, SeveralMessagesInOneFeedComeOutInOrder)
{
    QByteArray stream = encodeFrames(1, "uno", false, MaxRequestSize);
    stream += encodeFrames(2, QByteArray("dos").repeated(1000), true, MaxRequestSize);
    FrameDecoder decoder(MaxRequestSize);
    // One feed completes both messages, so the decoder has to queue the second until the first is
    // taken.
    decoder.feed(stream);
    EXPECT_EQ(decoder.takeMessage()->data, QByteArray("uno"));
    EXPECT_EQ(decoder.takeMessage()->id, 2u);
    EXPECT_FALSE(decoder.takeMessage().has_value());
}

TEST(Frame, MessageBeyondTheLimitIsRefusedOnBothSides)
{
    EXPECT_THROW(encodeFrames(1, QByteArray(1001, 'a'), false, 1000), EFrameError);
    // Continued frames whose total passes the limit are refused on the header
    // of the frame that would pass it.
    const QByteArray frames = encodeFrames(1, QByteArray(MaxFrameData + 10, 'a'), false, MaxReplySize);
    // The cut falls right after the second header, so none of its 10 data bytes are there. The
    // first frame fills the limit exactly, and the refusal can come only from the length that the
    // second header declares.
    EXPECT_EQ(FrameTest::feedError(frames.left(MaxFrameData + 2 * FrameHeaderSize), MaxFrameData),
              QStringLiteral("El mensaje supera el tamaño máximo permitido (16777216 bytes)."));
}

TEST(Frame, DamagedOrHostileHeadersAreRefused)
{
    using namespace FrameTest;
    const QString damaged = QStringLiteral("Se recibió una trama dañada del otro extremo de la conexión.");
    const QString tooLarge = QStringLiteral("La trama recibida supera el tamaño máximo permitido.");
    // A well-formed first half of message 5. Followed by a frame of message 6 it must be refused,
    // because the frames of one message may not be mixed with another's.
    const QByteArray firstOfTwo = header(FrameContinued, 5, 1, 1) + "a";
    // Each entry is wrong in one respect. A plain frame must declare equal lengths, so 3 against 4
    // is damaged, while the frame that is not deflate has a valid header and fails only when it is
    // inflated.
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"foreign bytes", QByteArray("GET / HTTP/1.1\r\n\r\n"),
         QStringLiteral("Los datos recibidos no pertenecen al protocolo del servidor de aplicaciones.")},
        {"other version", header(0, 1, 0, 0, 9), QStringLiteral("Versión de trama no admitida (9).")},
        {"unknown flag", header(0x80, 1, 0, 0), damaged},
        {"stored lengths differ", header(0, 1, 3, 4) + "abc", damaged},
        {"empty compressed", header(FrameCompressed, 1, 0, 10), damaged},
        {"huge payload", header(0, 1, 0xFFFFFFFF, 0xFFFFFFFF), tooLarge},
        {"declares 512 MiB", header(FrameCompressed, 1, 510 * 1024, 512u << 20), tooLarge},
        {"continued by another message", firstOfTwo + header(0, 6, 1, 1) + "b", damaged},
        {"empty continued frame", header(FrameContinued, 1, 0, 0), damaged},
        {"not deflate", header(FrameCompressed, 1, 4, 10) + "\xff\xff\xff\xff",
         QStringLiteral("Los datos comprimidos están dañados o incompletos.")},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(feedError(item.bytes), item.message);
    }
}

TEST(Frame, CompressionBombInflatesNoFurtherThanItsDeclaredLength)
{
    using namespace FrameTest;
    // 64 MiB of zeros deflate to about 64 KB; the frame claims 1 MiB.
    const QByteArray bomb = DeflateBytes(QByteArray(qsizetype(64) << 20, '\0'), ZlibFormat::Raw, 9);
    // Makes sure the input really is small, so that the refusal below comes from what it inflates
    // to and not from its own length.
    ASSERT_LT(bomb.size(), 100000);
    EXPECT_EQ(feedError(header(FrameCompressed, 1, quint32(bomb.size()), 1u << 20) + bomb),
              QStringLiteral("Los datos descomprimidos superan el tamaño máximo permitido (1048576 bytes)."));
    // Inflating to less than declared is as damaged as inflating to more.
    const QByteArray small = DeflateBytes("hola", ZlibFormat::Raw, 1);
    EXPECT_EQ(feedError(header(FrameCompressed, 1, quint32(small.size()), 5) + small),
              QStringLiteral("Se recibió una trama dañada del otro extremo de la conexión."));
}

TEST(Frame, PartialInputIsReportedUntilTheMessageCompletes)
{
    const QByteArray frames = encodeFrames(3, QByteArray(100, 'z'), false, MaxRequestSize);
    FrameDecoder decoder(MaxRequestSize);
    EXPECT_FALSE(decoder.isPartial());
    EXPECT_EQ(decoder.bytesWanted(), FrameHeaderSize);
    decoder.feed(frames.left(20));
    EXPECT_TRUE(decoder.isPartial());
    // The frame has 16 header bytes and 100 of data. The first 20 bytes hold the header and 4 of
    // data, which leaves 96.
    EXPECT_EQ(decoder.bytesWanted(), 96);
    decoder.feed(frames.mid(20));
    EXPECT_FALSE(decoder.isPartial());
    EXPECT_TRUE(decoder.hasMessage());
}

TEST(Frame, CommittedBytesCoverADeclaredFrameBeforeItsDataArrives)
{
    using namespace FrameTest;
    FrameDecoder decoder(MaxRequestSize);
    // A compressed frame's header alone commits its payload and what it inflates to.
    decoder.feed(header(FrameCompressed | FrameContinued, 1, 1000, 16u << 20));
    EXPECT_EQ(decoder.bytesCommitted(), 1000 + (qint64(16) << 20));
    // A finished frame is held twice while the message grows.
    const QByteArray frames = encodeFrames(2, QByteArray(MaxFrameData + 10, 'x'), false, MaxRequestSize);
    FrameDecoder second(MaxRequestSize);
    second.feed(frames.left(FrameHeaderSize + MaxFrameData + FrameHeaderSize));
    // The finished first frame counts twice, and the second header adds its 10 payload bytes and
    // the 10 they yield, 33554452 in all.
    EXPECT_EQ(second.bytesCommitted(), 2 * MaxFrameData + 10 + 10);
}

// The fuzzer's seeds and any input that once failed it: each is read or
// refused with our own error, never anything worse.
TEST(Frame, FuzzCorpusIsDecodedOrRefused)
{
    const QDir corpus(FuzzCorpusFolder("fuzz_frame"));
    const QStringList files = corpus.entryList(QDir::Files);
    // With an empty or absent folder the loop would run no turns and prove nothing.
    ASSERT_FALSE(files.isEmpty()) << "no corpus in " << corpus.path().toStdString();
    int decoded = 0;
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        FrameDecoder decoder(qint64(1) << 20);
        // Only EFrameError is caught. An exception of another type leaves the test body and fails
        // the test.
        try {
            decoder.feed(file.readAll());
        } catch (const EFrameError&) {
        }
        // Messages completed before a refusal can still be taken, so they count as decoded.
        while (decoder.takeMessage())
            ++decoded;
    }
    // At least one input must decode, or the corpus would be testing nothing but refusals.
    EXPECT_GT(decoded, 0);
}
