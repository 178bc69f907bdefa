/*
 * Tests compression and decompression in raw deflate and zlib format. The caller of InflateBytes
 * states the largest size it accepts, and the tests check that this limit, damaged input and a
 * wrong format end in ECompressionError.
 */
#include "common/Exceptions.h"
#include "common/ZlibHelpers.h"

#include <gtest/gtest.h>

namespace ZlibHelpersTest {

// Builds repeatable text whose numbers vary from line to line (0, 919, 838 and so on), so it
// compresses without being uniform. The last line is cut to reach the exact size.
QByteArray sampleText(qsizetype size)
{
    QByteArray bytes;
    for (int line = 0; bytes.size() < size; ++line)
        bytes += "Línea " + QByteArray::number(line * 7919 % 1000) + " del informe\n";
    return bytes.left(size);
}

TEST(ZlibHelpers, RoundTripsInBothFormats)
{
    const QByteArray contents[] = {QByteArray(), QByteArray("a"), sampleText(200000), QByteArray(300000, 'z')};
    for (ZlibFormat format : {ZlibFormat::Raw, ZlibFormat::Zlib}) {
        for (int level : {-1, 0, 1, 9}) {
            for (const QByteArray& content : contents) {
                const QByteArray packed = DeflateBytes(content, format, level);
                // The limit equals the content size, so an exact fit has to pass, even zero for
                // empty content.
                EXPECT_EQ(InflateBytes(packed, format, content.size()), content)
                    << int(format) << " " << level << " " << content.size();
            }
        }
    }
}

TEST(ZlibHelpers, ZlibFormatMatchesQtsOwnStreams)
{
    const QByteArray content = sampleText(50000);
    // qCompress writes a four-byte length before an ordinary zlib stream.
    EXPECT_EQ(InflateBytes(qCompress(content).mid(4), ZlibFormat::Zlib, content.size()), content);
    const QByteArray wrapped = DeflateBytes(content, ZlibFormat::Zlib);
    // First byte of the usual zlib header, which the raw reader must reject.
    EXPECT_EQ(quint8(wrapped[0]), 0x78);
    EXPECT_THROW(InflateBytes(wrapped, ZlibFormat::Raw, content.size()), ECompressionError);
}

TEST(ZlibHelpers, InflateIsBoundedAndChecked)
{
    const QByteArray content(1000000, '\0');
    const QByteArray packed = DeflateBytes(content, ZlibFormat::Raw, 9);
    // One byte too few is enough to raise.
    EXPECT_THROW(InflateBytes(packed, ZlibFormat::Raw, content.size() - 1), ECompressionError);

    QByteArray damaged = DeflateBytes(sampleText(10000), ZlibFormat::Zlib);
    damaged[damaged.size() - 2] = char(damaged[damaged.size() - 2] ^ 0x01); // Adler-32 trailer
    const QByteArray bad[] = {QByteArray(), QByteArray("no comprimido"), packed.left(packed.size() / 2), damaged};
    for (const QByteArray& data : bad) {
        // Damaged data is read as zlib because raw deflate carries no checksum. The limit is
        // generous, so size cannot be the cause of the error.
        EXPECT_THROW(InflateBytes(data, data == damaged ? ZlibFormat::Zlib : ZlibFormat::Raw, 10000000),
                     ECompressionError)
            << data.size();
    }
    // What follows the end of the stream is none of its business.
    EXPECT_EQ(InflateBytes(packed + "\r\n", ZlibFormat::Raw, content.size()), content);
    EXPECT_THROW(DeflateBytes(content, ZlibFormat::Raw, 12), ECompressionError);
}

} // namespace ZlibHelpersTest
