#include "server/treasury/LineMovements.h"

#include "server/Database.h"
#include "server/treasury/ReconciliationRules.h"

#include <QSqlQuery>
#include <QVariant>

namespace LineMovementsDetail {

// A line's movement carries its amount as cash of the account.
constexpr int CashValue = 1;

struct Line
{
    QVariant id, direction, day, amount, text;
};

} // namespace LineMovementsDetail

bool HasBankVoucherColumns(Database& database)
{
    return database.scalar(u"SELECT COUNT(*) FROM schema_version WHERE MODULE = 'bank_columns'"_qs).toInt() > 0;
}

void StoreLineMovements(Database& database, qint64 cbteId)
{
    using namespace LineMovementsDetail;
    if (!HasBankVoucherColumns(database))
        return;
    QVariantList earlier;
    database.select(u"SELECT VAL_ID FROM CTASMOV WHERE CBTE_ID = ? AND CBTEDET_ID IS NOT NULL"_qs, {cbteId},
                    [&](const QSqlQuery& row) { earlier.append(row.value(0)); });
    if (!earlier.isEmpty())
        ReleaseMovementsForRewrite(database, cbteId);
    database.exec(u"DELETE FROM CTASMOV WHERE CBTE_ID = ? AND CBTEDET_ID IS NOT NULL"_qs, {cbteId});
    for (const QVariant& value : earlier)
        database.exec(u"DELETE FROM VALORES WHERE VAL_ID = ?"_qs, {value});
    QVariant account, issued;
    database.select(u"SELECT CTA_ID, FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}, [&](const QSqlQuery& row) {
        account = row.value(0);
        issued = row.value(1);
    });
    if (account.isNull())
        return;
    QList<Line> lines;
    database.select(u"SELECT CBTEDET_ID, CTAMOV_OPER_ID, FECHA, IMPORTE, DESCRIPCION FROM CBTE_DET "
                    "WHERE CBTE_ID = ? AND CTAMOV_OPER_ID IS NOT NULL ORDER BY CBTEDET_ID"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        lines.append({row.value(0), row.value(1), row.value(2), row.value(3), row.value(4)});
                    });
    for (const Line& line : lines) {
        const QVariant day = line.day.isNull() ? issued : line.day;
        const QVariant value = database.insertReturning(
            u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, ?)"_qs, {CashValue, line.amount}, u"VAL_ID"_qs);
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, FEC_CD, "
                      "IMPORTE, NOTA, CBTEDET_ID) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"_qs,
                      {account, cbteId, value, line.direction, day, day, line.amount, line.text, line.id});
    }
}
