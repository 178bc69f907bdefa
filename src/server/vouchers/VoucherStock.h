#pragma once

class Database;
struct ApplyRow;
struct DataPacket;

// A stock movement of a voucher line: the session's user and the server's
// time; it moves a real deposit; an article kept by serial number moves one
// numbered unit, and a serial number leaving a deposit must still be in it.
void StockMovementRule(ApplyRow& row);

// Before a voucher's rows are written: locks the goods rows of the articles
// kept by serial number that its stock movements name, in ascending key
// order, so that two saves taking the same serials wait for each other and
// never deadlock. Other articles are not locked (PostgreSQL; SQLite's
// single writer already orders the saves).
void LockSerialArticles(Database& database, const DataPacket& delta);
