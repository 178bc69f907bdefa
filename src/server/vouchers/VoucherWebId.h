#pragma once

#include <QString>

// SQL for the web's number of the stored voucher whose CBTE_ID is the
// expression voucher, from its synchronisation row; Null when the web never
// had it.
QString VoucherWebIdSql(const QString& voucher);
