#pragma once

#include <QtGlobal>

class Database;
struct DataPacket;

// An invoice related to a rental or service liquidation bills what the
// liquidation's stored lines hold for its rent (or its client's services)
// and nothing else: one line per concept of amount above 0, of the
// concept's article and net amount, with a service's stored taxes. Read
// once the save wrote the voucher; a new voucher whose delta relates it to
// nothing is passed over unread. Raises a Spanish Exception naming the
// invoice's line or the concept it leaves out; the apply then writes nothing.
void CheckSettlementInvoiceLines(Database& database, const DataPacket& delta, qint64 invoiceId, bool newVoucher);
