#include "common/CompresionFunciones.h"

#include "common/Exceptions.h"

#include <bzlib.h>

#include <QBuffer>

#include <algorithm>
#include <climits>

namespace CompresionFuncionesUnit {

constexpr int BlockSize = 8;
constexpr qsizetype ChunkSize = 65536;
// bz_stream counts in unsigned int: larger inputs are fed in slices.
constexpr qsizetype MaxInputSlice = qsizetype(1) << 30;

// Ends the library's stream on every way out.
class CompressStream
{
public:
    CompressStream()
    {
        if (BZ2_bzCompressInit(&stream, BlockSize, 0, 0) != BZ_OK)
            throw ECompressionError(QStringLiteral("No se pudo iniciar la compresión del documento."));
    }
    ~CompressStream() { BZ2_bzCompressEnd(&stream); }
    CompressStream(const CompressStream&) = delete;
    CompressStream& operator=(const CompressStream&) = delete;

    bz_stream stream{};
};

class DecompressStream
{
public:
    DecompressStream()
    {
        if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK)
            throw ECompressionError(QStringLiteral("No se pudo iniciar la descompresión del documento."));
    }
    ~DecompressStream() { BZ2_bzDecompressEnd(&stream); }
    DecompressStream(const DecompressStream&) = delete;
    DecompressStream& operator=(const DecompressStream&) = delete;

    bz_stream stream{};
};

[[noreturn]] void raiseDamaged()
{
    throw ECompressionError(QStringLiteral("El contenido no es un documento comprimido válido (bzip2) o está dañado."));
}

void feedInput(bz_stream& stream, const char*& next, qsizetype& remaining)
{
    if (stream.avail_in > 0 || remaining == 0)
        return;
    const qsizetype slice = std::min(remaining, MaxInputSlice);
    stream.next_in = const_cast<char*>(next);
    stream.avail_in = unsigned(slice);
    next += slice;
    remaining -= slice;
}

} // namespace CompresionFuncionesUnit

QByteArray TCompresionFunciones::Comprimir(const QByteArray& S)
{
    using namespace CompresionFuncionesUnit;
    CompressStream compressor;
    bz_stream& stream = compressor.stream;
    const char* next = S.constData();
    qsizetype remaining = S.size();
    QByteArray result;
    char chunk[ChunkSize];
    for (;;) {
        feedInput(stream, next, remaining);
        const int action = remaining == 0 ? BZ_FINISH : BZ_RUN;
        stream.next_out = chunk;
        stream.avail_out = unsigned(ChunkSize);
        const int status = BZ2_bzCompress(&stream, action);
        if (status != BZ_RUN_OK && status != BZ_FINISH_OK && status != BZ_STREAM_END)
            throw ECompressionError(QStringLiteral("No se pudo comprimir el documento."));
        result.append(chunk, ChunkSize - qsizetype(stream.avail_out));
        if (status == BZ_STREAM_END)
            return result;
    }
}

QByteArray TCompresionFunciones::Descomprimir(const QByteArray& S, qsizetype maxSize)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Descomprimir(S, buffer, maxSize);
    return buffer.buffer();
}

void TCompresionFunciones::Descomprimir(const QByteArray& S, QIODevice& Out, qsizetype maxSize)
{
    using namespace CompresionFuncionesUnit;
    DecompressStream decompressor;
    bz_stream& stream = decompressor.stream;
    const char* next = S.constData();
    qsizetype remaining = S.size();
    qsizetype written = 0;
    char chunk[ChunkSize];
    for (;;) {
        feedInput(stream, next, remaining);
        stream.next_out = chunk;
        stream.avail_out = unsigned(ChunkSize);
        const int status = BZ2_bzDecompress(&stream);
        if (status != BZ_OK && status != BZ_STREAM_END)
            raiseDamaged();
        const qsizetype produced = ChunkSize - qsizetype(stream.avail_out);
        if (written + produced > maxSize)
            throw EDecompressedTooLarge(QStringLiteral("El documento descomprimido supera el tamaño máximo "
                                                      "permitido (%1 bytes).").arg(maxSize));
        if (Out.write(chunk, produced) != produced)
            throw ECompressionError(QStringLiteral("No se pudo escribir el documento descomprimido: %1")
                                        .arg(Out.errorString()));
        written += produced;
        if (status == BZ_STREAM_END)
            return;
        // Input used up and nothing more to give: the stream was cut short.
        if (produced == 0 && stream.avail_in == 0 && remaining == 0)
            raiseDamaged();
    }
}
