#pragma once

#include <QString>
#include <QtGlobal>

class Database;

// The audit operations of a voucher, as the viewers name them.
enum class VoucherAuditKind : int { Changed = 0, Created = 1, Removed = 2 };

// Writes, in the caller's transaction, that userId moved the voucher to
// state now: its state-history row and an audit row of a change. Every
// state change the server makes goes through here.
void RecordVoucherState(Database& database, qint64 cbteId, int state, int userId);
// Writes an audit row of the voucher, stamped now.
void RecordVoucherAudit(Database& database, qint64 cbteId, VoucherAuditKind kind, int userId);

// One row of the process log: what a process did or failed to do to an
// object (BZO_ID, ID), as the clerk reads it afterwards.
struct ProcessLogRow
{
    int processId = 0;
    int businessObject = 0;
    qint64 id = 0;
    QString description;
    QString message;
};

// Writes it in the caller's transaction, in userId's name, stamped now.
void RecordProcessLog(Database& database, const ProcessLogRow& row, int userId);
