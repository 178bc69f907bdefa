#pragma once

#include <QString>

class Migrations;

// COD_CBTE, the short code a voucher is shown by («FC  Nº 3-1-B»): its
// type's own, or the first five letters of the type's name when it has none.
QString VoucherTypeCodeColumn(const QString& TypeAlias);

// Module "voucher_type_codes": the voucher types take their column COD_CBTE,
// and the types the system ships their codes, where none is set yet.
void AddVoucherTypeCodesMigrations(Migrations& migrations);
