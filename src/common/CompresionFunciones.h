#pragma once

#include "common/Exceptions.h"

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// A stream that expands beyond the size its reader allows.
class EDecompressedTooLarge : public ECompressionError
{
public:
    using ECompressionError::ECompressionError;
};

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
    // Raises ECompressionError for content that is not a whole bzip2 stream,
    // EDecompressedTooLarge for one that expands beyond maxSize bytes.
    static QByteArray Descomprimir(const QByteArray& S, qsizetype maxSize = MaxDecompressedSize);
    // The same, written to Out as it expands, so a large document never sits
    // whole in memory; also raises ECompressionError when Out takes no more.
    static void Descomprimir(const QByteArray& S, QIODevice& Out, qsizetype maxSize = MaxDecompressedSize);
};
