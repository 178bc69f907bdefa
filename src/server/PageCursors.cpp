#include "server/PageCursors.h"

#include "packet/PacketError.h"
#include "packet/VariantCodec.h"
#include "server/ProviderDecl.h"
#include "server/RecordsRequest.h"

namespace PageCursorsDetail {

// A window keeps a few lists open at once; beyond that the oldest reads
// simply fall back to OFFSET.
constexpr int MaxCursors = 64;
// A read named by a long list of values is kept by offset: the cursors hold
// no more than a few megabytes of a connection's memory.
constexpr qsizetype MaxKeySize = 64 * 1024;

} // namespace PageCursorsDetail

QByteArray PageCursors::readKey(const ProviderDecl& provider, const Variant& params, const RecordsRequest& request)
{
    if (!request.hasEnvelope)
        return {};
    try {
        // The declaration's address tells apart providers of the same name in
        // different modules; declarations live as long as the server.
        QByteArray key = QByteArray::number(quintptr(&provider), 16) + ':';
        key += encodeVariant(Variant::arrayOf({params, request.envelope[2], request.envelope[3]}));
        return key.size() <= PageCursorsDetail::MaxKeySize ? key : QByteArray();
    } catch (const EPacketError&) {
        return {};
    }
}

const PageCursors::Cursor* PageCursors::find(const QByteArray& key, qint64 offset) const
{
    if (key.isEmpty())
        return nullptr;
    const auto found = m_cursors.constFind(key);
    return found != m_cursors.constEnd() && found->nextOffset == offset ? &*found : nullptr;
}

void PageCursors::remember(const QByteArray& key, Cursor cursor)
{
    if (key.isEmpty())
        return;
    if (m_cursors.size() >= PageCursorsDetail::MaxCursors && !m_cursors.contains(key))
        m_cursors.clear();
    m_cursors.insert(key, std::move(cursor));
}
