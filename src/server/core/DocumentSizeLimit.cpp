/*
 * Holds the size limit for stored documents and checks content against it. CheckRow decides
 * whether a saved row needs checking and passes its content to Check, which refuses by exception.
 */
#include "server/core/DocumentSizeLimit.h"

#include "common/CompresionFunciones.h"
#include "common/Exceptions.h"
#include "common/Variant.h"
#include "server/ProviderDecl.h"

#include <atomic>

namespace DocumentSizeLimitDetail {

// Atomic, so the limit can be set while other threads are checking documents.
std::atomic<qint64> maxBytes{DocumentSizeLimit::DefaultMaxBytes};

[[noreturn]] void refuse()
{
    // Read once, so the unit chosen and the number shown agree even if the limit changes
    // meanwhile.
    const qint64 limit = maxBytes;
    // 20971520 is a whole number of megabytes and reads "20 MB"; 1500000 is not and reads "1500000
    // bytes".
    const QString size = limit % (qint64(1) << 20) == 0 ? u"%1 MB"_qs.arg(limit >> 20) : u"%1 bytes"_qs.arg(limit);
    throw Exception(u"El documento supera el tamaño máximo permitido (%1)."_qs.arg(size));
}

} // namespace DocumentSizeLimitDetail

namespace DocumentSizeLimit {

using namespace DocumentSizeLimitDetail;

void SetMaxBytes(qint64 bytes) { maxBytes = bytes; }

qint64 MaxBytes() { return maxBytes; }

void Check(const Variant& content, const QString& isCompressed)
{
    if (content.isEmptyOrNull())
        return;
    const QByteArray bytes = content.toBytes();
    // Compressed content already over the limit is refused without being expanded.
    if (bytes.size() > maxBytes)
        refuse();
    if (isCompressed != u"S"_qs)
        return;
    try {
        TCompresionFunciones::Descomprimir(bytes, qsizetype(maxBytes.load()));
    } catch (const EDecompressedTooLarge&) {
        refuse();
    } catch (const ECompressionError&) {
        throw Exception(u"El documento no es un archivo comprimido válido o está dañado."_qs);
    }
}

void CheckRow(const ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete || !row.values.contains(u"DOCUMENTO"_qs))
        return;
    const Variant content = row.values.value(u"DOCUMENTO"_qs);
    // Unchanged content is not measured again, so a document stored under a higher limit can still
    // have its other fields edited.
    if (row.kind == ApplyKind::Modify && content.toBytes() == row.oldValues.value(u"DOCUMENTO"_qs).toBytes())
        return;
    Check(content, row.current(u"IS_COMPRESSED"_qs).toString());
}

} // namespace DocumentSizeLimit
