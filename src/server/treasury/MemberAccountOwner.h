#pragma once

#include <QtGlobal>

class Database;

// Money goes out of a member's or client's account only for a voucher of
// that same member: raises naming the value type otherwise.
void CheckWithdrawalOwner(Database& database, qint64 cbteId, int account, int direction, int valueType);
