#include "qntrcli/datamodules/ReportDataSet.h"

#include "midas/Field.h"
#include "packet/PacketCodec.h"

namespace ReportDataSetUnit {

// The module declares only calculated fields and nested datasets; the
// fields a packet made are plain data fields.
bool declaresFields(const TClientDataSet& dataSet)
{
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField* field = dataSet.Fields(i);
        if (field->FieldKind() != fkData || field->DataType() == ftDataSet)
            return true;
    }
    return false;
}

} // namespace ReportDataSetUnit

Variant TReportDataSet::DoGetRecords(int count, int& recsOut, int options, const QString& commandText,
                                     Variant& params)
{
    Variant reply = TFBClientDataSet::DoGetRecords(count, recsOut, options, commandText, params);
    // Only the first packet of an opening brings the columns; a dataset that
    // declares nothing takes them all by itself.
    if (Active() || m_columnsOf == ProviderName() || !ReportDataSetUnit::declaresFields(*this)
        || reply.type() != VarType::Bytes)
        return reply;
    const DataPacket packet = decodePacket(QByteArrayView(reply.toBytes()));
    for (const FieldDesc& column : packet.fields())
        if (!FindField(column.name))
            AddField(column.name, column.type, column.size);
    m_columnsOf = ProviderName();
    return reply;
}

#include "moc_ReportDataSet.cpp"
