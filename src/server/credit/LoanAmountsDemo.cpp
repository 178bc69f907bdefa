/*
 * Gives loans that lack a requested amount the sum of their instalments' capital. One query adds
 * up the detail lines per loan, then one update per loan writes the sum, and the migration runs
 * this as its single step.
 */
#include "server/credit/LoanAmountsDemo.h"

#include "common/Currency.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"

#include <QMap>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace LoanAmountsDemoDetail {

constexpr int InstalmentSetRelation = 2;

} // namespace LoanAmountsDemoDetail

void FillDemoLoanAmounts(Database& database)
{
    using namespace LoanAmountsDemoDetail;
    // The demo's capital concepts, summed as amounts are: in Currency.
    QMap<qint64, Currency> loans;
    // CBTE_ID is the instalment and CBTE_REL_ID its loan. Lines of 900.00 CAPITAL and 100.00
    // CAPPERS in each of three instalments give the loan 3000.00.
    database.select(
        u"SELECT r.CBTE_REL_ID, %1 FROM CBTE_CBTE r JOIN CBTES l ON l.CBTE_ID = r.CBTE_REL_ID "
        "JOIN CBTE_DET d ON d.CBTE_ID = r.CBTE_ID WHERE r.CBTEREL_CLASIF_ID = ? AND l.LN_CRED_ID IS NOT NULL "
        "AND l.IMP_SOLICITADO IS NULL AND d.COD_ART IN ('CAPITAL', 'CAPPERS') ORDER BY r.CBTE_REL_ID"_qs.arg(
            database.dialect().selectExpression(u"d.IMPORTE"_qs, ftBCD)),
        {InstalmentSetRelation}, [&](const QSqlQuery& row) {
            const Variant amount = database.dialect().fromSqlValue(row.value(1), ftBCD, u"IMPORTE"_qs);
            // A null amount adds zero but still enters the loan in the map.
            loans[row.value(0).toLongLong()] += amount.isEmptyOrNull() ? Currency() : amount.toCurrency();
        });
    // A documented amount already stored is kept by the COALESCE; only a null one takes the sum.
    for (auto loan = loans.cbegin(); loan != loans.cend(); ++loan)
        database.exec(u"UPDATE CBTES SET IMP_SOLICITADO = ?, IMP_DOCUMENTADO = COALESCE(IMP_DOCUMENTADO, ?) "
                      "WHERE CBTE_ID = ? AND IMP_SOLICITADO IS NULL"_qs,
                      {loan.value().toString(), loan.value().toString(), loan.key()});
}

void AddLoanAmountsDemoMigrations(Migrations& migrations)
{
    migrations.add(u"demo_loan_amounts"_qs, {MigrationStep(1, {}, FillDemoLoanAmounts)});
}
