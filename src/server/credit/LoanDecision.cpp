/*
 * Passes a loan's new state to its waiting instalments: it first lists their ids, then updates and
 * logs them one by one. The exception leaves earlier updates in place, so the caller's transaction
 * has to undo them.
 */
#include "server/credit/LoanDecision.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/vouchers/VoucherStateLog.h"

#include <QList>
#include <QSqlQuery>

namespace LoanDecisionDetail {

constexpr int InstalmentRelation = 2;

} // namespace LoanDecisionDetail

void CarryDecisionToInstalments(Database& database, qint64 loanId, int pendingState, int decidedState, int userId)
{
    using namespace LoanDecisionDetail;
    QList<qint64> instalments;
    // The match on ID leaves out related vouchers of another member.
    database.select(u"SELECT i.CBTE_ID FROM CBTE_CBTE r JOIN CBTES i ON i.CBTE_ID = r.CBTE_ID "
                    "JOIN CBTES l ON l.CBTE_ID = r.CBTE_REL_ID WHERE r.CBTE_REL_ID = ? AND r.CBTEREL_CLASIF_ID = ? "
                    "AND i.ID = l.ID AND i.CBTE_EST_ID = ? ORDER BY i.CBTE_ID"_qs,
                    {loanId, InstalmentRelation, pendingState},
                    [&](const QSqlQuery& row) { instalments.append(row.value(0).toLongLong()); });
    // The state is tested again in the UPDATE, so a count other than 1 means the row changed after
    // it was listed.
    for (const qint64 instalment : instalments) {
        // Another clerk may have moved it meanwhile: only one still waiting follows.
        if (database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs,
                          {decidedState, instalment, pendingState})
            != 1)
            throw Exception(u"La cuota %1 cambió de estado mientras se guardaba: vuelva a consultarla."_qs.arg(
                instalment));
        // Logged only once the update has taken the row.
        RecordVoucherState(database, instalment, decidedState, userId);
    }
}
