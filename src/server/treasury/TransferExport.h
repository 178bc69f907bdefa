#pragma once

#include "common/Variant.h"

class Database;
class Migrations;
struct CallContext;

// Whether a transfer still goes in the next bank file: its export date,
// set when the server logs the file that carried it and cleared only by the
// annulment group, each clearing logged with its user and transfers.

// The group that may send an exported transfer to the bank again.
inline constexpr int TransferReenablingGroup = 8;

// The transfers of Ids (VAL_TRF_ID, one or an array) that have no export
// date get now's; called in the transaction that logs the file. Raises when
// a stored one was already exported by another file: a transfer in two
// files is paid twice.
void MarkTransfersExported(Database& database, const Variant& Ids);

// Clears the export date of the exported transfers of Ids and logs the
// user and the transfers as a process-log row; the caller checked the
// user's group. The transfers changed.
int ReenableTransfers(Database& database, int userId, const QList<int>& Ids);

// rdmMDS 12 SetValTrfsExportable (session, VAL_TRF_IDs, Exportable): True
// makes the exported transfers go in the next file again, False marks those
// not yet exported as sent by hand; only for the annulment group. True when
// it ran.
Variant SetValTrfsExportable(CallContext& context);

// The export date and the clerk's own transfer date.
void AddTransferExportMigrations(Migrations& migrations);
