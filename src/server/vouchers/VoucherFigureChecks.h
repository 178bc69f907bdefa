#pragma once

class Database;
struct DataPacket;

// Every figure of a voucher's save, checked on the server before anything
// is written, whatever the dialogs checked: line quantities above 0, within
// their column and at the book's decimals; amounts at the book's decimals
// and within what both databases take; the balance between 0 and the
// total; and the client, provider, articles, taxes, deposits and other rows
// the voucher names existing. Raises an Exception in Spanish naming the
// field and the line.
void CheckVoucherFigures(Database& database, const DataPacket& delta);
