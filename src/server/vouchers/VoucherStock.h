#pragma once

#include <QtGlobal>

class Database;
struct ApplyRow;
struct DataPacket;

// A stock movement of a voucher line: the session's user and the server's
// time; it moves a real deposit; an article kept by serial number moves one
// numbered unit, and a serial number leaving a deposit must still be in it.
void StockMovementRule(ApplyRow& row);

// Before a voucher's rows are written: locks the goods rows of the articles
// its stock movements name that are kept by serial number or transferred
// between deposits, in ascending key order, so that two saves taking the
// same serials or the same last units wait for each other and never
// deadlock (PostgreSQL; SQLite's single writer already orders the saves).
void LockStockArticles(Database& database, const DataPacket& delta);

// After a voucher's rows are written: no deposit its transfers take goods
// from is left below nothing ("Stock insuficiente en el depósito.").
void CheckTransferredStock(Database& database, qint64 cbteId);

// After a voucher's rows are written: a stock voucher (initial stock,
// adjustment, internal delivery note) names at least one article, or it
// would take a number and move nothing.
void CheckStockVoucherHasLines(Database& database, qint64 cbteId);

// After a voucher's rows are written: a serial number it brings into stock
// is one unit, held by no other deposit.
void CheckEnteredSerials(Database& database, qint64 cbteId);
