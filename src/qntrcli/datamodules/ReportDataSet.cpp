#include "qntrcli/datamodules/ReportDataSet.h"

#include "midas/Field.h"
#include "packet/PacketCodec.h"

Variant TReportDataSet::DoGetRecords(int count, int& recsOut, int options, const QString& commandText,
                                     Variant& params)
{
    Variant reply = TFBClientDataSet::DoGetRecords(count, recsOut, options, commandText, params);
    // Only the first packet of an opening brings the columns; a dataset that
    // declares nothing takes them all by itself.
    if (Active() || FieldCount() == 0 || reply.type() != VarType::Bytes)
        return reply;
    const DataPacket packet = decodePacket(QByteArrayView(reply.toBytes()));
    for (const FieldDesc& column : packet.fields())
        if (!FindField(column.name))
            AddField(column.name, column.type, column.size);
    return reply;
}

#include "moc_ReportDataSet.cpp"
