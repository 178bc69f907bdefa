#pragma once

struct ApplyRow;

// A stock movement of a voucher line: the session's user and the server's
// time; it moves a real deposit; an article kept by serial number moves one
// numbered unit, and a serial number leaving a deposit must still be in it.
void StockMovementRule(ApplyRow& row);
