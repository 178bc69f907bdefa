#pragma once

#include <QtGlobal>

class Database;

// The process of a stored voucher's definition; 0 when there is no such
// voucher.
int StoredVoucherProcess(Database& database, qint64 cbteId);
