#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"

#include <QByteArray>
#include <QList>

#include <memory>

class Database;
struct ProviderDecl;

// The grouping entries the generation wizard would book for the vouchers
// still without an entry, from first to last within the year, one per
// voucher definition and day (groupType 0) or month (groupType 1): one row
// per voucher and account it books, with the simulated entry's number in
// NRO_ASI. Nothing is written; a voucher that cannot take an entry raises
// an Exception naming it and why.
namespace GroupingPreview {

QList<VariantArray> Rows(Database& database, int cblEjerId, TDateTime first, TDateTime last, int groupType);
// The rows as the journal book's grouping tab reads them.
QByteArray Packet(Database& database, int cblEjerId, TDateTime first, TDateTime last, int groupType);
// "prCblAsiAgrupDet": the same rows for the parameters CBL_EJER_ID, FEC_INI,
// FEC_FIN and CBL_ASI_GRP_TYPE_ID, as the grouped entries report reads them.
std::shared_ptr<const ProviderDecl> Provider();

} // namespace GroupingPreview
