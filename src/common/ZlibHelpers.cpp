/*
 * Compresses and expands whole byte arrays with zlib's streaming calls. Both directions run the
 * same loop: feedInput hands over a slice once the previous one is used up, a stack buffer takes
 * the output, and its filled part is appended to the result until zlib reports the end of the
 * stream. The two wrapper classes own the z_stream, so an exception thrown inside the loop still
 * frees zlib's memory.
 */
#include "common/ZlibHelpers.h"

#include "common/Exceptions.h"

#include <zlib.h>

#include <algorithm>

namespace ZlibHelpersUnit {

// Also the size of a stack buffer in both functions, so raising it costs the calling thread's
// stack.
constexpr qsizetype ChunkSize = 65536;
// z_stream counts in uInt: larger inputs are fed in slices.
constexpr qsizetype MaxInputSlice = qsizetype(1) << 30;

// Negative window bits tell zlib to write or expect no header and trailer.
int windowBits(ZlibFormat format) { return format == ZlibFormat::Raw ? -MAX_WBITS : MAX_WBITS; }

// Ends the library's stream on every way out.
class DeflateStream
{
public:
    DeflateStream(ZlibFormat format, int level)
    {
        if (deflateInit2(&stream, level, Z_DEFLATED, windowBits(format), 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw ECompressionError(QStringLiteral("Nivel de compresión inválido: %1.").arg(level));
    }
    ~DeflateStream() { deflateEnd(&stream); }
    // A copy would share zlib's internal state and release it twice.
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // Zero-filling leaves the allocator hooks null, which makes zlib use its own; they must be set
    // before the init call.
    z_stream stream{};
};

class InflateStream
{
public:
    explicit InflateStream(ZlibFormat format)
    {
        if (inflateInit2(&stream, windowBits(format)) != Z_OK)
            throw ECompressionError(QStringLiteral("No se pudo iniciar la descompresión de los datos."));
    }
    ~InflateStream() { inflateEnd(&stream); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    z_stream stream{};
};

[[noreturn]] void raiseDamaged()
{
    throw ECompressionError(QStringLiteral("Los datos comprimidos están dañados o incompletos."));
}

void feedInput(z_stream& stream, const char*& next, qsizetype& remaining)
{
    // A slice zlib has not finished must stay in place, since replacing next_in would lose its
    // unread bytes.
    if (stream.avail_in > 0 || remaining == 0)
        return;
    const qsizetype slice = std::min(remaining, MaxInputSlice);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
    stream.avail_in = uInt(slice);
    next += slice;
    remaining -= slice;
}

} // namespace ZlibHelpersUnit

QByteArray DeflateBytes(const QByteArray& data, ZlibFormat format, int level)
{
    using namespace ZlibHelpersUnit;
    DeflateStream deflater(format, level);
    z_stream& stream = deflater.stream;
    const char* next = data.constData();
    qsizetype remaining = data.size();
    QByteArray result;
    char chunk[ChunkSize];
    for (;;) {
        feedInput(stream, next, remaining);
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = uInt(ChunkSize);
        // feedInput has already lowered remaining, so Z_FINISH goes out with the last slice and is
        // repeated until Z_STREAM_END, as zlib requires. Empty input finishes at once and still
        // yields a valid stream.
        const int status = deflate(&stream, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR)
            throw ECompressionError(QStringLiteral("No se pudieron comprimir los datos."));
        result.append(chunk, ChunkSize - qsizetype(stream.avail_out));
        if (status == Z_STREAM_END)
            return result;
    }
}

QByteArray InflateBytes(const QByteArray& data, ZlibFormat format, qsizetype maxSize)
{
    using namespace ZlibHelpersUnit;
    InflateStream inflater(format);
    z_stream& stream = inflater.stream;
    const char* next = data.constData();
    qsizetype remaining = data.size();
    QByteArray result;
    char chunk[ChunkSize];
    for (;;) {
        feedInput(stream, next, remaining);
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = uInt(ChunkSize);
        const int status = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR only means that this round made no progress; the test at the end of the loop
        // decides whether the data was cut short. A stream asking for a preset dictionary counts
        // as damaged.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            raiseDamaged();
        const qsizetype produced = ChunkSize - qsizetype(stream.avail_out);
        // Tested before appending, so the result never grows past maxSize; reaching it exactly is
        // allowed. With maxSize 100000, a first full chunk of 65536 fits and a second one raises.
        if (result.size() + produced > maxSize)
            throw ECompressionError(QStringLiteral("Los datos descomprimidos superan el tamaño máximo "
                                                   "permitido (%1 bytes).").arg(maxSize));
        result.append(chunk, produced);
        if (status == Z_STREAM_END)
            return result;
        // Input used up and nothing more to give: the stream was cut short.
        if (produced == 0 && stream.avail_in == 0 && remaining == 0)
            raiseDamaged();
    }
}
