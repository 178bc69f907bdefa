#pragma once

#include <QtGlobal>

class Database;

// A voucher definition as the checks of a save read it; within an apply its
// row is read once, however many checks and vouchers ask.
struct VoucherSaveDefinition
{
    bool found = false;
    int bzoId = 0;       // the business object its vouchers belong to
    int voucherType = 0; // CBTETIPO_ID
    int process = 0;     // 0 when it has none

    static VoucherSaveDefinition of(Database& database, qint64 definition);
};
