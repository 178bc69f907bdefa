/*
 * Serves rows that a function computes on request, using the same declaration and packet types as
 * other providers. The declaration carries the function; a records request calls it, cuts out the
 * wanted slice and encodes it. Nothing is kept between requests, so each page computes the whole
 * list again, and pages fit together only if the function returns the same rows in the same order.
 */
#include "server/ComputedRowsProvider.h"

#include "common/QntrAssert.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/ProviderPacket.h"
#include "server/RecordsRequest.h"

namespace ComputedRowsProviderDetail {

// Values go in by position, so a row must follow the order of the provider's columns; first and
// count must already lie within rows.
DataPacket packetOf(const ProviderDecl& provider, const QList<VariantArray>& rows, qsizetype first, qsizetype count)
{
    DataPacket packet = EmptyProviderPacket(ProviderLevels(provider));
    RecordStore& store = packet.levels[0].store;
    const int columns = int(provider.columns.size());
    for (qsizetype i = first; i < first + count; ++i) {
        const VariantArray& row = rows[i];
        QNTR_ASSERT(row.size() == columns, "a computed row has one value per column");
        const RecordStore::RowId id = store.appendRow();
        for (int column = 0; column < columns; ++column)
            store.setValue(id, column, row[column]);
    }
    return packet;
}

} // namespace ComputedRowsProviderDetail

using namespace ComputedRowsProviderDetail;

std::shared_ptr<const ProviderDecl> ComputedRowsProvider(const QString& name, const QList<ComputedColumn>& columns,
                                                         QList<ProviderParamDecl> params, ComputedRows rows)
{
    auto provider = std::make_shared<ProviderDecl>();
    provider->name = name;
    for (const ComputedColumn& computed : columns) {
        ProviderColumn column;
        column.name = computed.name;
        column.expression = computed.name;
        column.type = computed.type;
        column.size = computed.size;
        // A computed column declares no precision or scale of its own, so every BCD one gets this
        // same pair.
        if (computed.type == ftBCD) {
            column.precision = 19;
            column.scale = 4;
        }
        column.inUpdate = false;
        column.filterable = false;
        column.orderable = false;
        provider->columns.append(column);
    }
    provider->params = std::move(params);
    provider->computedRows = std::move(rows);
    return provider;
}

QByteArray ComputedRowsPacket(const ProviderDecl& provider, const QList<VariantArray>& rows)
{
    return encodePacket(packetOf(provider, rows, 0, rows.size()));
}

RecordsReply ComputedRecords(const ProviderDecl& provider, Database& database, const Variant& params,
                             const RecordsRequest& request, int count, const SessionUser* reader)
{
    const QList<VariantArray> rows = provider.computedRows(database, params, reader);
    // A paged client asks again from the rows it has: each packet is a slice.
    const qsizetype wanted = request.paged ? request.packetSize : count;
    // An offset past the end is brought back to the row count, which gives an empty packet instead
    // of an index out of range.
    const qsizetype first = request.paged ? qBound(qsizetype(0), qsizetype(request.offset), rows.size()) : 0;
    // A negative count takes all that is left. With 25 rows, offset 20 and packet size 10, taken
    // is 5 and hasMore is false.
    const qsizetype taken = wanted < 0 ? rows.size() - first : qMin<qsizetype>(wanted, rows.size() - first);
    RecordsReply reply;
    reply.packet = encodePacket(packetOf(provider, rows, first, taken));
    reply.recsOut = int(taken);
    reply.hasMore = first + taken < rows.size();
    reply.ownerData = request.replyEnvelope();
    return reply;
}
