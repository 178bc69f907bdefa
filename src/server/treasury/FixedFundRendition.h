#pragma once

#include <QtGlobal>

class Database;
struct DataPacket;

// The liquidation rows a fixed-fund rendition (process 115) saves with it,
// one per provider voucher it renders: each rendered voucher must still be
// charged to the rendition's fund, live, and owe at least what the row
// renders, checked under its lock; its balance goes down by that much. The
// rows must add up to the rendition's amount. A voucher of another process
// sending liquidation rows is refused: this server does not keep them yet.
void StoreRenditionRows(Database& database, qint64 cbteId, const DataPacket& rows);

// Annulling or rejecting a rendition gives each voucher it rendered what the
// rendition took from its balance, unless that voucher was annulled since.
void GiveBackRenditionBalances(Database& database, qint64 cbteId);
