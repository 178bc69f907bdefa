#pragma once

#include "packet/DataPacket.h"

#include <QByteArray>
#include <QByteArrayView>

// The platform's XML data-packet files: <DATAPACKET Version="2.0"> with
// METADATA/FIELDS and ROWDATA/ROW, nested datasets inside their master's ROW,
// and RowState on the rows of a delta. Raises EPacketError with a Spanish
// message when the packet cannot be written (a text XML cannot hold) or the
// input is not a readable data packet.
QByteArray dataPacketToXml(const DataPacket& packet);
DataPacket dataPacketFromXml(QByteArrayView xml);
