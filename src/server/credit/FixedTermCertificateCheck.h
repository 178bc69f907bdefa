#pragma once

#include <QtGlobal>

class Database;

// A fixed-term certificate (a voucher of process 23) as stored in its save's
// transaction: its footer is "Neto Gravado" (-100) the capital of its lines,
// "Total Intereses" (1) their interest and "Total" (0) both, which is its
// amount; and the interest of the vouchers of its set (relation 2) is the
// footer's. Raises a Spanish Exception naming the figure that does not hold.
// False, checking nothing, for any other voucher.
bool CheckFixedTermCertificate(Database& database, qint64 cbteId);
