/*
 * Turns the arguments of a call into checked values: a day without its time, a decoded packet, and
 * the indices of the rows that count. An unsuitable argument raises an exception with a message
 * for the user.
 */
#include "server/fiscal/ComplianceCallSupport.h"

#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/MemoryBudget.h"

namespace ComplianceCallSupport {

TDateTime CheckedDate(const Variant& Fecha)
{
    if (Fecha.isEmptyOrNull() || Fecha.type() != VarType::DateTime)
        throw Exception(u"Debe ingresar una fecha válida para guardar la matriz / perfil."_qs);
    // The time is dropped before the comparison, so any hour of today is accepted.
    const TDateTime day = Fecha.toDateTime().datePart();
    if (day > TDateTime::today())
        throw Exception(u"La fecha de la matriz/perfil no puede ser mayor a la fecha actual."_qs);
    return day;
}

DataPacket DecodedRows(const Variant& Argument, const QString& What)
{
    if (Argument.type() != VarType::Bytes)
        throw Exception(u"No se recibieron %1."_qs.arg(What));
    const QByteArray bytes = Argument.toBytes();
    return RequestMemory::decode(bytes.size(), [&](DecodeBudget& budget) { return decodePacket(bytes, budget); });
}

QList<RecordStore::RowId> CurrentRows(const DataPacket& Packet)
{
    QList<RecordStore::RowId> rows;
    if (Packet.levels.isEmpty())
        return rows;
    const PacketLevel& level = Packet.levels[0];
    for (int r = 0; r < level.store.rowCount(); ++r) {
        // A row without an entry in rowStates counts as unmodified, so a packet that carries no
        // states yields all its rows.
        const quint8 state = size_t(r) < level.rowStates.size() ? level.rowStates[size_t(r)] : quint8(rsUnmodified);
        if ((state & rsDeleted) || (state & rsOriginal))
            continue;
        rows.append(RecordStore::RowId(r));
    }
    return rows;
}

} // namespace ComplianceCallSupport
