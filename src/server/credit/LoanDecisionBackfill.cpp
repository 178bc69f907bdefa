#include "server/credit/LoanDecisionBackfill.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/credit/PaymentProcesses.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace LoanDecisionBackfillDetail {

constexpr int InstalmentRelation = 2;

} // namespace LoanDecisionBackfillDetail

void CarryPastLoanDecisionsToInstalments(Database& database)
{
    using namespace LoanDecisionBackfillDetail;
    using namespace PaymentStates;
    const auto carry = [&database](const QList<int>& loanStates, int decided) {
        QStringList marks;
        QVariantList values{decided, PendingApproval, InstalmentRelation};
        for (const int state : loanStates) {
            marks.append(u"?"_qs);
            values.append(state);
        }
        database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_EST_ID = ? AND CBTE_ID IN (SELECT r.CBTE_ID "
                      "FROM CBTE_CBTE r JOIN CBTES l ON l.CBTE_ID = r.CBTE_REL_ID WHERE r.CBTEREL_CLASIF_ID = ? "
                      "AND l.ID = CBTES.ID AND l.CBTE_EST_ID IN (%1))"_qs.arg(marks.join(u", "_qs)),
                      values);
    };
    // No state-history row: no user takes this step, and the loan's own
    // history says who decided it.
    carry({Rejected}, Rejected);
    // A loan in force or paid got there through its approval.
    carry({Approved, InForce, Paid}, Approved);
}

void AddLoanDecisionBackfillMigrations(Migrations& migrations)
{
    MigrationStep step;
    step.version = 1;
    step.code = CarryPastLoanDecisionsToInstalments;
    migrations.add(u"loan_decision_backfill"_qs, {step});
}
