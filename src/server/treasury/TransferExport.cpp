/*
 * Keeps the export mark of bank transfers: FEC_EXPORT is null while a transfer may still go into a
 * file, and holds the time once it has gone. Writing a file sets the mark and refuses transfers
 * that already have it; a user of the right group can set or clear it by hand, and clearing leaves
 * a log entry. MarkTransfersExported and ReenableTransfers open no transaction of their own, so
 * the caller must hold one for a failure to undo the whole change.
 */
#include "server/treasury/TransferExport.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/treasury/TransferExportDemo.h"
#include "server/treasury/TransferValues.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace TransferExportDetail {

constexpr int CashierProcess = 49;
constexpr int CompanyObject = 5;
// A file of 20,000 transfers binds its ids a few hundred at a time.
constexpr int IdsPerStatement = 500;

// Takes either an array or a single id. Null and empty entries are skipped, and an empty argument
// gives an empty list.
QList<int> idList(const Variant& Ids)
{
    QList<int> ids;
    if (Ids.isArray()) {
        for (int i = 0; i < Ids.count(); ++i)
            if (!Ids[i].isEmptyOrNull())
                ids.append(Ids[i].toInt());
    } else if (!Ids.isEmptyOrNull()) {
        ids.append(Ids.toInt());
    }
    return ids;
}

// Hands run each slice of ids as "?,?,..." with its binds, leading after
// the ones given.
void inSlices(const QList<int>& ids, const QVariantList& leading,
              const std::function<void(const QString& marks, const QVariantList& binds)>& run)
{
    // 1200 ids run as 500, 500 and 200; an empty list runs nothing.
    for (qsizetype at = 0; at < ids.size(); at += IdsPerStatement) {
        QStringList marks;
        // Each slice starts from a fresh copy. The leading binds go first because their marks
        // stand before the IN list in the statement.
        QVariantList binds = leading;
        for (int id : ids.mid(at, IdsPerStatement)) {
            marks.append(u"?"_qs);
            binds.append(id);
        }
        run(marks.join(u','), binds);
    }
}

QString now() { return SqlDialect::dateTimeText(TDateTime::now()); }

// The number of ids that name a stored transfer.
int storedCount(Database& database, const QList<int>& ids)
{
    // A repeated id is counted once within a slice but again in another slice, so the ids must be
    // distinct.
    int stored = 0;
    inSlices(ids, {}, [&](const QString& marks, const QVariantList& binds) {
        stored += database.scalar(u"SELECT COUNT(*) FROM VAL_TRANSFERENCIAS WHERE VAL_TRF_ID IN (%1)"_qs.arg(marks), binds)
                      .toInt();
    });
    return stored;
}

// The conditional update is the lock: of two files written at once with the
// same transfers, the second finds them exported and is refused.
void markExported(Database& database, QList<int> ids, bool refuseExported)
{
    // Repeats would upset the comparison below: id 7 at places 1 and 600 would be marked once but
    // counted twice, and the file wrongly refused.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    int marked = 0;
    inSlices(ids, {now()}, [&](const QString& marks, const QVariantList& binds) {
        marked += database.exec(
            u"UPDATE VAL_TRANSFERENCIAS SET FEC_EXPORT = ? WHERE FEC_EXPORT IS NULL AND VAL_TRF_ID IN (%1)"_qs.arg(marks),
            binds);
    });
    // Compared with the stored transfers and not with the list's size, so unknown ids do not cause
    // a refusal. Of 5 ids with one unknown and one exported, 3 are marked and 4 are stored:
    // refused. The marks are already written at this point, so the exception must roll them back.
    if (refuseExported && marked < storedCount(database, ids))
        throw Exception(u"Algunas transferencias del archivo ya fueron exportadas en otro archivo: el archivo no se "
                        "registró."_qs);
}

} // namespace TransferExportDetail

void MarkTransfersExported(Database& database, const Variant& Ids)
{
    TransferExportDetail::markExported(database, TransferExportDetail::idList(Ids), true);
}

int ReenableTransfers(Database& database, int userId, const QList<int>& Ids)
{
    using namespace TransferExportDetail;
    // Read before the update, so that the log and the returned count cover only transfers that
    // really change: of 4, 5 and 6 with 5 not exported, 4 and 6 are logged.
    QList<int> exported;
    inSlices(Ids, {}, [&](const QString& marks, const QVariantList& binds) {
        database.select(
            u"SELECT VAL_TRF_ID FROM VAL_TRANSFERENCIAS WHERE FEC_EXPORT IS NOT NULL AND VAL_TRF_ID IN (%1)"_qs.arg(marks),
            binds, [&](const QSqlQuery& row) { exported.append(row.value(0).toInt()); });
    });
    // Nothing to clear, so no log entry is written.
    if (exported.isEmpty())
        return 0;
    std::sort(exported.begin(), exported.end());
    inSlices(exported, {}, [&](const QString& marks, const QVariantList& binds) {
        database.exec(u"UPDATE VAL_TRANSFERENCIAS SET FEC_EXPORT = NULL WHERE VAL_TRF_ID IN (%1)"_qs.arg(marks), binds);
    });
    QStringList texts;
    for (int id : exported)
        texts.append(QString::number(id));
    // Who sent them to the bank again, and which: a transfer paid twice
    // must be traced to a user.
    database.exec(u"INSERT INTO PRCLOGS (PRC_ID, BZO_ID, ID, LOG_DESCRIPCION, LOG_MSG, FEC_HORA, USR_ID, IS_COMPRESSED) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, 'N')"_qs,
                  {CashierProcess, CompanyObject, 1, u"Transferencias habilitadas para exportar"_qs,
                   u"VAL_TRF_ID: %1"_qs.arg(texts.join(u", "_qs)), now(), userId});
    return exported.size();
}

Variant SetValTrfsExportable(CallContext& context)
{
    using namespace TransferExportDetail;
    // Checked before any argument is read; a call without a user is refused too.
    if (!context.user || !context.user->inGroup(TransferReenablingGroup))
        throw Exception(u"El usuario no pertenece al grupo de anulaciones: no puede cambiar la exportación de las "
                        "transferencias."_qs);
    const QList<int> ids = idList(context.arguments.value(1));
    const bool exportable = context.arguments.value(2).toBool();
    // The cleared marks and their log entry are stored together or not at all.
    context.database.writeTransaction([&] {
        // Marking by hand does not refuse transfers already exported: they are passed over and
        // keep their first export time.
        if (exportable)
            ReenableTransfers(context.database, context.user->userId, ids);
        else
            markExported(context.database, ids, false);
    });
    return true;
}

void AddTransferExportMigrations(Migrations& migrations)
{
    MigrationStep columns;
    columns.version = 1;
    columns.addedColumns = {{&Tables::ValTransferencias(), u"FEC_EXPORT"_qs},
                            {&Tables::ValTransferencias(), u"FECHA"_qs}};
    // The demo step has the higher version, so the columns are there before it runs.
    migrations.add(u"transfer-export"_qs, {columns, TransferExportDemoMigration(2)});
}
