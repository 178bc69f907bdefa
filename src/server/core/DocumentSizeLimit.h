#pragma once

#include <QString>
#include <QtGlobal>

class Variant;
struct ApplyRow;

// The largest file the server keeps as an attached document ([documents]
// max_size_mb, 20 MB unless set), measured on the file itself: a
// compressed document is expanded, up to the limit, to be measured.
namespace DocumentSizeLimit {

inline constexpr qint64 DefaultMaxBytes = qint64(20) << 20;

void SetMaxBytes(qint64 bytes);
qint64 MaxBytes();

// Raises the Spanish refusal naming the limit for a larger document, and
// one for a compressed document ("S") that is not a whole bzip2 stream.
void Check(const Variant& content, const QString& isCompressed);
// The check of a document row being saved with new content.
void CheckRow(const ApplyRow& row);

} // namespace DocumentSizeLimit
