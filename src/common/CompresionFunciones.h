#pragma once

#include <QByteArray>
#include <QtGlobal>

// Stored documents travel and rest as bzip2 streams (block size 8). Class
// operations only.
class TCompresionFunciones
{
public:
    TCompresionFunciones() = delete;

    // No stored document expands beyond this; a larger result is taken for a
    // damaged or hostile stream.
    static constexpr qsizetype MaxDecompressedSize = qsizetype(1) << 30;

    static QByteArray Comprimir(const QByteArray& S);
    // Raises ECompressionError for content that is not a whole bzip2 stream or
    // that expands beyond maxSize bytes.
    static QByteArray Descomprimir(const QByteArray& S, qsizetype maxSize = MaxDecompressedSize);
};
