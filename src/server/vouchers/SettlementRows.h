#pragma once

#include <QtGlobal>

class Database;
struct ApplyRequest;
struct DataPacket;

// The settlement rows a voucher saves with it, stored by its process's own
// rule: a provider liquidation's, a fixed-fund rendition's or a refund
// liquidation's. Any other
// process's rows are refused: this server does not keep them.
void StoreSettlementRows(Database& database, qint64 cbteId, const DataPacket& rows, const ApplyRequest& request);
