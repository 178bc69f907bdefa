#pragma once

#include <QByteArray>
#include <QtGlobal>

// Deflate streams for the report engine and files: raw (as PDF and ZIP embed
// them) or with the two-byte zlib header and Adler-32 trailer.
enum class ZlibFormat { Raw, Zlib };

// Level 0 (stored) to 9, or -1 for zlib's default.
QByteArray DeflateBytes(const QByteArray& data, ZlibFormat format, int level = -1);
// Raises ECompressionError when the content is not a whole deflate stream of
// that format or would expand beyond maxSize bytes. Bytes after the end of the
// stream are ignored.
QByteArray InflateBytes(const QByteArray& data, ZlibFormat format, qsizetype maxSize);
