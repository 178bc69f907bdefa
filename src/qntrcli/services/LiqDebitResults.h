#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <memory>

class TClientDataSet;
class TSettlementKeys;
struct TFileSection;

// The results of a liquidation's automatic debits as a payments file: one
// line per member row with a debit date, "COD_EXT<TAB>IMPORTE<TAB>EST_DEBITO"
// with the amount at two decimals and a point, the state in upper case, each
// line ended by CR LF. Read back with the debit-result section.
QByteArray DebitResultLines(TClientDataSet& Members);

// The lines in a file of the temporary folder that only this user reads,
// with a name no one can guess beforehand, removed when the object goes.
// Null when there are no lines.
std::unique_ptr<QTemporaryFile> WriteDebitResultFile(const QByteArray& Lines);

// Takes out of the preview the collected debits whose member's imputation
// already reaches the debit's amount: a debit result states one debit, and
// its results loaded again, or after the liquidation was saved with them,
// must not pay the member twice. Keys finds members by the section's search
// field. The number of rows taken out.
int LeaveOutCountedDebits(TClientDataSet& Preview, TClientDataSet& Members, const TFileSection& Section,
                          TSettlementKeys& Keys);
