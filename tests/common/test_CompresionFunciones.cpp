/*
 * Exercises the bzip2 compressor and decompressor as a pair: what one writes the other must give
 * back byte for byte, including an empty document. Streams that are cut, altered or foreign must
 * raise ECompressionError, as must output above a caller's size limit.
 */
#include "common/CompresionFunciones.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

namespace CompresionFuncionesTest {

// Text that compresses, and long enough to take several 64 KiB output chunks.
QByteArray sampleDocument(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    // The fixed seed gives the same bytes on each run. The high bits pick the letter, because the
    // low bits of such a generator repeat after a short cycle.
    for (qsizetype index = 0; index < size; ++index) {
        state = state * 1103515245u + 12345u;
        bytes[index] = char("ACGT \n"[(state >> 16) % 6]);
    }
    return bytes;
}

TEST(TCompresionFunciones, RoundTripsDocuments)
{
    const QByteArray contents[] = {
        QByteArray(),
        QByteArray("x"),
        QByteArray("\x00\xff\x00binario", 10),
        sampleDocument(300000),
        QByteArray(2000000, '\0'),
    };
    for (const QByteArray& content : contents) {
        const QByteArray compressed = TCompresionFunciones::Comprimir(content);
        // bzip2 header with block size 8.
        EXPECT_TRUE(compressed.startsWith("BZh8")) << content.size();
        EXPECT_EQ(TCompresionFunciones::Descomprimir(compressed), content) << content.size();
    }
}

TEST(TCompresionFunciones, RejectsWhatIsNotAWholeStream)
{
    const QByteArray compressed = TCompresionFunciones::Comprimir(sampleDocument(100000));
    QByteArray damaged = compressed;
    // The XOR flips four bits, so the byte changes whatever it held, while the length stays right.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    const QByteArray bad[] = {
        QByteArray(),
        QByteArray("Esto no es un documento comprimido"),
        compressed.left(compressed.size() / 2),
        compressed.left(compressed.size() - 1),
        damaged,
    };
    for (const QByteArray& content : bad)
        EXPECT_THROW(TCompresionFunciones::Descomprimir(content), ECompressionError) << content.size();
}

TEST(TCompresionFunciones, StopsAtTheSizeLimit)
{
    const QByteArray zeros(1000000, '\0');
    const QByteArray compressed = TCompresionFunciones::Comprimir(zeros);
    EXPECT_LT(compressed.size(), 1000);
    // The limit counts decompressed bytes and is inclusive: 999999 refuses this million, 1000000
    // admits it.
    EXPECT_THROW(TCompresionFunciones::Descomprimir(compressed, 999999), ECompressionError);
    EXPECT_EQ(TCompresionFunciones::Descomprimir(compressed, 1000000), zeros);
}

} // namespace CompresionFuncionesTest
