#pragma once

#include "packet/RecordStore.h"

#include <QVariant>

class Database;

// What a saved value keeps of its kind (a cheque's data, a card coupon's, a
// withholding's), written from the voucher's value row beside the value.
void StoreValueKindRecord(Database& database, const QVariant& valId, int valueType, const RecordStore& values,
                          RecordStore::RowId row);
// Removes a value's kind record, before the value itself goes.
void DeleteValueKindRecord(Database& database, const QVariant& valId);
// The kind's checks of a value row the client sent; raises with the text the
// value dialogs give.
void CheckValueKindRow(int valueType, const RecordStore& values, RecordStore::RowId row);
