/*
 * Rebuilds the account movements of voucher lines that carry a direction, each with a cash value
 * of its own in VALORES. StoreLineMovements works from the stored CBTE_DET rows, so the lines must
 * be written before it is called. It deletes what an earlier save produced and inserts everything
 * again; movements without a CBTEDET_ID are not deleted. HasBankVoucherColumns guards the work,
 * and its positive answer is remembered per connection.
 */
#include "server/treasury/LineMovements.h"

#include "server/Database.h"
#include "server/treasury/ReconciliationRules.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace LineMovementsDetail {

// A line's movement carries its amount as cash of the account.
constexpr int CashValue = 1;

struct Line
{
    QVariant id, direction, day, amount, text, account, issued;
};

// The connections that found the columns in place: migrations only ever add
// them, so a connection asks once instead of at every save. Keyed by the
// connection's own name, which no later connection reuses.
class ConnectionsWithBankColumns
{
public:
    static bool contains(const QString& connection) { return names().contains(connection); }
    static void insert(const QString& connection)
    {
        QSet<QString>& known = names();
        // Clearing the whole set bounds its size and costs no more than one repeated query for a
        // connection that is still in use.
        if (known.size() >= MaxKept)
            known.clear();
        known.insert(connection);
    }

private:
    static constexpr int MaxKept = 64;
    static QSet<QString>& names()
    {
        // Each connection lives on one thread.
        thread_local QSet<QString> known;
        return known;
    }
};

} // namespace LineMovementsDetail

bool HasBankVoucherColumns(Database& database)
{
    using namespace LineMovementsDetail;
    const QString connection = database.connection().connectionName();
    if (ConnectionsWithBankColumns::contains(connection))
        return true;
    // A negative answer is not remembered, so the connection notices the columns at the first call
    // after they are added.
    if (database.scalar(u"SELECT COUNT(*) FROM schema_version WHERE MODULE = 'bank_columns'"_qs).toInt() == 0)
        return false;
    ConnectionsWithBankColumns::insert(connection);
    return true;
}

void StoreLineMovements(Database& database, qint64 cbteId, bool created)
{
    using namespace LineMovementsDetail;
    if (!HasBankVoucherColumns(database))
        return;
    bool earlierRows = false;
    QVariantList earlier;
    // The value ids are read before the movements are deleted, since nothing else here links a
    // value to its line.
    if (!created)
        database.select(u"SELECT VAL_ID FROM CTASMOV WHERE CBTE_ID = ? AND CBTEDET_ID IS NOT NULL"_qs, {cbteId},
                        [&](const QSqlQuery& row) {
                            earlierRows = true;
                            earlier.append(row.value(0));
                        });
    if (earlierRows) {
        // Raises when the bank has already reconciled a movement of this voucher, so it must run
        // before the deletes.
        ReleaseMovementsForRewrite(database, cbteId);
        database.exec(u"DELETE FROM CTASMOV WHERE CBTE_ID = ? AND CBTEDET_ID IS NOT NULL"_qs, {cbteId});
        // Values go after the movements that refer to them by VAL_ID.
        for (const QVariant& value : earlier)
            database.exec(u"DELETE FROM VALORES WHERE VAL_ID = ?"_qs, {value});
    }
    QList<Line> lines;
    database.select(u"SELECT d.CBTEDET_ID, d.CTAMOV_OPER_ID, d.FECHA, d.IMPORTE, d.DESCRIPCION, c.CTA_ID, "
                    "c.FEC_EMISION FROM CBTE_DET d JOIN CBTES c ON c.CBTE_ID = d.CBTE_ID "
                    "WHERE d.CBTE_ID = ? AND d.CTAMOV_OPER_ID IS NOT NULL ORDER BY d.CBTEDET_ID"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        lines.append({row.value(0), row.value(1), row.value(2), row.value(3), row.value(4),
                                      row.value(5), row.value(6)});
                    });
    for (const Line& line : lines) {
        // The account is the voucher's and so the same for all its lines: without one, the loop
        // ends before the first insert.
        if (line.account.isNull())
            return;
        // A line without a date takes the voucher's issue date, and the result fills both FEC_MOV
        // and FEC_CD: issued on 2024-03-05, an undated line moves the account and the bank on that
        // day.
        const QVariant day = line.day.isNull() ? line.issued : line.day;
        const QVariant value = database.insertReturning(
            u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, ?)"_qs, {CashValue, line.amount}, u"VAL_ID"_qs);
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, FEC_CD, "
                      "IMPORTE, NOTA, CBTEDET_ID) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"_qs,
                      {line.account, cbteId, value, line.direction, day, day, line.amount, line.text, line.id});
    }
}
