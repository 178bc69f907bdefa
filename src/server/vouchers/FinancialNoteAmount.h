#pragma once

#include <QtGlobal>

class Database;

// A client's financial debit or credit note charges or pays back something:
// one of nothing would still take a number of its book. Reads the note as
// the save stored it and raises a Spanish Exception when its amount is not
// above 0; any other voucher passes.
void CheckFinancialNoteAmount(Database& database, qint64 cbteId);
