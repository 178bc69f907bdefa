#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <memory>

class TClientDataSet;

// The results of a liquidation's automatic debits as a payments file: one
// line per member row with a debit date, "COD_EXT<TAB>IMPORTE<TAB>EST_DEBITO"
// with the amount at two decimals and a point, the state in upper case, each
// line ended by CR LF. Read back with the debit-result section.
QByteArray DebitResultLines(TClientDataSet& Members);

// The lines in a file of the temporary folder that only this user reads,
// with a name no one can guess beforehand, removed when the object goes.
// Null when there are no lines.
std::unique_ptr<QTemporaryFile> WriteDebitResultFile(const QByteArray& Lines);
