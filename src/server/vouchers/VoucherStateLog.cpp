/*
 * Appends the traces that vouchers and processes leave: state history, audit and process log. A
 * state change writes its history row and then calls the audit function, so the two rows go
 * together. Nothing here opens a transaction or updates CBTES; the caller sees to that.
 */
#include "server/vouchers/VoucherStateLog.h"

#include "common/DateTime.h"
#include "server/Database.h"
#include "server/SqlDialect.h"

#include <QVariant>

namespace VoucherStateLogDetail {

// A user key no row holds (a call made without one) is stored as no user.
QVariant userOrNull(int userId) { return userId > 0 ? QVariant(userId) : QVariant(); }

} // namespace VoucherStateLogDetail

void RecordVoucherState(Database& database, qint64 cbteId, int state, int userId)
{
    using namespace VoucherStateLogDetail;
    database.exec(u"INSERT INTO CBTE_EST_HIST (CBTE_ID, CBTE_EST_ID, FECHA, USR_ID) VALUES (?, ?, ?, ?)"_qs,
                  {cbteId, state, SqlDialect::dateTimeText(TDateTime::now()), userOrNull(userId)});
    RecordVoucherAudit(database, cbteId, VoucherAuditKind::Changed, userId);
}

void RecordVoucherAudit(Database& database, qint64 cbteId, VoucherAuditKind kind, int userId)
{
    using namespace VoucherStateLogDetail;
    // The kind is stored as its number, so renumbering the enum would change the meaning of rows
    // already written.
    database.exec(u"INSERT INTO CBTE_AUDIT (CBTE_ID, TIPO_MOV, FECHA_HORA, USR_ID) VALUES (?, ?, ?, ?)"_qs,
                  {cbteId, int(kind), SqlDialect::dateTimeText(TDateTime::now()), userOrNull(userId)});
}

void RecordProcessLog(Database& database, const ProcessLogRow& row, int userId)
{
    // The description is cut to 200 characters, the message is kept whole, and an empty message is
    // stored as NULL.
    database.exec(u"INSERT INTO PRCLOGS (PRC_ID, BZO_ID, ID, LOG_DESCRIPCION, LOG_MSG, FEC_HORA, USR_ID, "
                  "IS_COMPRESSED) VALUES (?, ?, ?, ?, ?, ?, ?, 'N')"_qs,
                  {row.processId, row.businessObject, row.id, row.description.left(200),
                   row.message.isEmpty() ? QVariant() : QVariant(row.message),
                   SqlDialect::dateTimeText(TDateTime::now()), userId});
}
