// The data of a client dataset saved to and loaded from files, in the binary
// packet form or the XML data-packet layout.
#include "midas/ClientDataSet.h"

#include "midas/DataSetErrors.h"
#include "packet/PacketCodec.h"
#include "midas/XmlDataPacket.h"

#include <QFile>
#include <QSaveFile>

namespace ClientDataSetFilesUnit {

bool looksLikeXml(const QByteArray& bytes)
{
    for (char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '<' || c == '\xEF'; // a UTF-8 byte order mark
    }
    return false;
}

} // namespace ClientDataSetFilesUnit

void TClientDataSet::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseDataSetError(QStringLiteral("No se puede abrir el archivo '%1': %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    file.close();
    LoadFromPacket(ClientDataSetFilesUnit::looksLikeXml(bytes) ? dataPacketFromXml(bytes)
                                                               : decodePacketConsuming(std::move(bytes)));
}

void TClientDataSet::SaveToFile(const QString& fileName, TDataPacketFormat format) const
{
    const DataPacket packet = DataPacketSnapshot();
    const QByteArray bytes = format == TDataPacketFormat::dfXML ? dataPacketToXml(packet) : encodePacket(packet);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        RaiseDataSetError(QStringLiteral("No se puede grabar el archivo '%1': %2").arg(fileName, file.errorString()));
}
