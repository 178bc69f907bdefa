#pragma once

#include "common/DateTime.h"

#include <QByteArray>

class Database;

// The grouping entries the generation wizard would book for the vouchers
// still without an entry, from first to last within the year, one per
// voucher definition and day (groupType 0) or month (groupType 1): one row
// per voucher and account it books, with the simulated entry's number in
// NRO_ASI. Nothing is written; a voucher that cannot take an entry raises
// an Exception naming it and why.
namespace GroupingPreview {

QByteArray Rows(Database& database, int cblEjerId, TDateTime first, TDateTime last, int groupType);

} // namespace GroupingPreview
