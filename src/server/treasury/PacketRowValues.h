#pragma once

#include "common/Currency.h"
#include "common/Variant.h"
#include "packet/DataPacket.h"

#include <QList>
#include <QStringView>

// The rows a voucher save sends beside it, read by name.

// Empty for a column the packet lacks or a null value.
Variant PacketRowValue(const RecordStore& store, RecordStore::RowId row, QStringView name);
qint64 PacketRowKey(const RecordStore& store, RecordStore::RowId row, QStringView name);
Currency PacketRowAmount(const RecordStore& store, RecordStore::RowId row, QStringView name);
// The rows of the packet's first level a delta does not delete.
QList<RecordStore::RowId> PacketLiveRows(const DataPacket& packet);
