#pragma once

#include "common/DateTime.h"
#include "server/vouchers/VouchersSchema.h"

#include <QString>

#include <optional>

class Database;

// A voucher book as numbering sees it.
struct VoucherBook
{
    int talId = 0;
    int pointOfSale = 0;
    QString letter;
    int voucherType = 0;
    bool automatic = true;
    bool fiscal = false; // printed on a fiscal printer, which numbers the voucher
    ResetNroBy resetBy = ResetNroBy::Never;
    int decimals = 0; // CANT_DEC of its amounts; 0 when it names none

    // Raises an Exception in Spanish when the book does not exist.
    static VoucherBook load(Database& database, int talId);
    // The same without a message, read once by the rules of one apply
    // (ApplyReads), which never write these columns.
    static std::optional<VoucherBook> find(Database& database, int talId);
};

// The series a voucher issued on date falls in: 0 for a book that never
// restarts, the year (2026) or the year and month (202605).
int NumberingPeriod(ResetNroBy resetBy, TDateTime issued);

// The number the book's next voucher issued on date would take; reads only.
int PreviewNextNumber(Database& database, int talId, TDateTime issued);

// Takes the book's next number for the date's period and gives it to the
// stored voucher cbteId (its number and period). Runs inside the save's write
// transaction: the counter row stays locked until it ends, so concurrent
// saves get contiguous numbers and a rolled-back save gives its number back.
int TakeNextNumber(Database& database, const VoucherBook& book, TDateTime issued, qint64 cbteId);

// Raises an Exception in Spanish when a voucher other than cbteId already
// has number in the book's series for the period.
void CheckNumberFree(Database& database, const VoucherBook& book, int period, int number, int cbteId);
