#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "packet/DataPacket.h"

#include <QList>

// What the risk matrix and transactional profile saves share: the date a
// compliance record is dated and the rows of the packet the dialog sends.
namespace ComplianceCallSupport {

// The record's day; refused in Spanish when empty or after today.
TDateTime CheckedDate(const Variant& Fecha);
// The packet of rows a dialog sends as a call's argument; refused naming
// what when the argument is none.
DataPacket DecodedRows(const Variant& Argument, const QString& What);
// The rows of the packet's first level as they stand: a change log's
// original images and deleted rows are left out.
QList<RecordStore::RowId> CurrentRows(const DataPacket& Packet);

} // namespace ComplianceCallSupport
