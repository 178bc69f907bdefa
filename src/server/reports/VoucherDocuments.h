#pragma once

#include "common/Variant.h"

struct CallContext;
struct TableDecl;
class Database;
class Migrations;

namespace Tables {
// The printed document (PDF) the server keeps of a voucher, one per CBTE_ID
// and issue date.
const TableDecl& CbtesPdf();
} // namespace Tables

void AddVoucherDocumentsMigrations(Migrations& migrations);

// The largest document the server keeps for a voucher.
inline constexpr int MaxCbtePdfBytes = 20 * 1024 * 1024;

// rdmMDR 2 PutCbtePdf (SessionID, CbteID, FecEmision, Bytes): [stored, message].
// Only a PDF of at most MaxCbtePdfBytes of an existing voucher is kept; it
// replaces the voucher's earlier one.
Variant PutCbtePdf(CallContext& context);
// rdmMDR 3 GetCbtePdf (SessionID, CbteID, FecEmision): [exists, bytes].
Variant GetCbtePdf(CallContext& context);
// The stored document of a voucher; empty when there is none.
QByteArray StoredCbtePdf(Database& database, int CbteID, const QString& FecEmision);
