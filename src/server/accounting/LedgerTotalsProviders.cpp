#include "server/accounting/LedgerTotalsProviders.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/accounting/AccountingReportProviders.h"
#include "server/accounting/AccountingSchema.h"

namespace LedgerTotalsProvidersDetail {

constexpr int AnnulledEntry = 0;

// The year's lines of entries not annulled that also meet condition.
QString yearLines(const QString& condition)
{
    return u"FROM CBL_ASIENTOS_DET D JOIN CBL_ASIENTOS E ON E.CBL_ASI_ID = D.CBL_ASI_ID "
           "WHERE E.CBL_EJER_ID = :CBL_EJER_ID AND E.CBL_ASI_EST_ID <> %1 AND %2"_qs.arg(AnnulledEntry)
        .arg(condition);
}

const QString InPeriod = u"E.FECHA >= :FEC_INI AND E.FECHA <= :FEC_FIN"_qs;

// HABER minus DEBE of the lines in whole ten-thousandths, which add exactly
// on both databases.
const QString SignedUnits = u"SUM(ROUND(D.IMP_HABER * 10000)) - SUM(ROUND(D.IMP_DEBE * 10000))"_qs;

QString money(const QString& units) { return u"CAST((%1) / 10000.0 AS NUMERIC(19, 4))"_qs.arg(units); }

std::shared_ptr<const ProviderDecl> trialBalance() { return TrialBalanceBuilder().build(); }

std::shared_ptr<const ProviderDecl> ledgerTotals()
{
    // The code first, so the accounts follow the chart as in the trial balance.
    return ProviderBuilder(u"prCblMayores", Tables::Cbls(), u"C")
        .take({u"CBL_ID", u"CBL_COD", u"CBL_CODCTA", u"CBL_DSCR"})
        .join(u"JOIN (SELECT D.CBL_ID, %1 AS DEBE, %2 AS HABER %3 GROUP BY D.CBL_ID) S ON S.CBL_ID = C.CBL_ID"_qs.arg(
            AmountSum(u"D.IMP_DEBE"_qs), AmountSum(u"D.IMP_HABER"_qs), yearLines(InPeriod)))
        .computed(u"DEBE", u"S.DEBE", ftBCD)
        .computed(u"HABER", u"S.HABER", ftBCD)
        .keys({u"CBL_CODCTA", u"CBL_ID"})
        .param(u"CBL_EJER_ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .readOnly()
        .build();
}

// Per account, in ten-thousandths: INI the balance before the period, MOV
// what moved in it, N the days it moved, TOTAL the sum of the running
// balance at the end of each of those days, and TOTAL divided by N as the
// truncated quotient Q and its remainder R (both databases truncate integer
// division towards zero).
QString averageFigures()
{
    const QString days = u"SELECT D.CBL_ID, E.FECHA, %1 AS M %2 GROUP BY D.CBL_ID, E.FECHA"_qs.arg(
        SignedUnits, yearLines(InPeriod));
    const QString running = u"SELECT X.CBL_ID, X.M, SUM(X.M) OVER (PARTITION BY X.CBL_ID ORDER BY X.FECHA "
                            "ROWS UNBOUNDED PRECEDING) AS CUM FROM (%1) X"_qs.arg(days);
    const QString period =
        u"SELECT R.CBL_ID, COUNT(*) AS N, SUM(R.CUM) AS CUM, SUM(R.M) AS MOV FROM (%1) R GROUP BY R.CBL_ID"_qs.arg(
            running);
    const QString before = u"SELECT D.CBL_ID, %1 AS M %2 GROUP BY D.CBL_ID"_qs.arg(
        SignedUnits, yearLines(u"E.FECHA < :FEC_INI"_qs));
    const QString perAccount =
        u"SELECT C0.CBL_ID, CAST(COALESCE(I.M, 0) AS BIGINT) AS INI, CAST(COALESCE(P.MOV, 0) AS BIGINT) AS MOV, "
        "CAST(COALESCE(P.N, 0) AS BIGINT) AS N, "
        "CAST(COALESCE(P.N, 0) * COALESCE(I.M, 0) + COALESCE(P.CUM, 0) AS BIGINT) AS TOTAL "
        "FROM CBLS C0 LEFT JOIN (%1) P ON P.CBL_ID = C0.CBL_ID LEFT JOIN (%2) I ON I.CBL_ID = C0.CBL_ID "
        "WHERE P.CBL_ID IS NOT NULL OR I.CBL_ID IS NOT NULL"_qs.arg(period, before);
    return u"SELECT K.CBL_ID, K.INI, K.MOV, K.N, K.TOTAL, CASE WHEN K.N > 0 THEN K.TOTAL / K.N ELSE 0 END AS Q, "
           "CASE WHEN K.N > 0 THEN K.TOTAL % K.N ELSE 0 END AS R FROM (%1) K"_qs.arg(perAccount);
}

std::shared_ptr<const ProviderDecl> averages()
{
    // Q moved one unit away from zero past half the divisor, or at half
    // when Q is odd.
    const QString average = u"A.Q + CASE WHEN 2 * ABS(A.R) > A.N OR (2 * ABS(A.R) = A.N AND A.Q % 2 <> 0) "
                            "THEN CASE WHEN A.TOTAL < 0 THEN -1 ELSE 1 END ELSE 0 END"_qs;
    // The code first, as in the ledger totals.
    return ProviderBuilder(u"prCblPromedios", Tables::Cbls(), u"C")
        .take({u"CBL_ID", u"CBL_DSCR", u"CBL_CODCTA", u"CBL_COD"})
        .join(u"JOIN (%1) A ON A.CBL_ID = C.CBL_ID LEFT JOIN CBL_GRUPOS G ON G.CBL_GRP_ID = C.CBL_GRP_ID"_qs.arg(
            averageFigures()))
        .show(Tables::CblGrupos(), u"G", {u"CBL_GRUPO_DSCR"})
        .computed(u"SALDO_INI", money(u"A.INI"_qs), ftBCD)
        .computed(u"SALDO_FINAL", money(u"A.INI + A.MOV"_qs), ftBCD)
        .computed(u"SALDO_SUM", money(u"A.TOTAL"_qs), ftBCD)
        .computed(u"PROMEDIO", money(average), ftBCD)
        .keys({u"CBL_CODCTA", u"CBL_ID"})
        .param(u"CBL_EJER_ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> averageDays()
{
    std::shared_ptr<ProviderDecl> provider = ProviderBuilder(u"prCblPromDet", Tables::CblAsientos(), u"P")
                                                 .computed(u"FEC_EMISION", u"P.FEC_EMISION", ftDate)
                                                 .computed(u"DEBE", u"P.DEBE", ftBCD)
                                                 .computed(u"HABER", u"P.HABER", ftBCD)
                                                 .computed(u"SALDO", u"CAST(NULL AS NUMERIC(19, 4))", ftBCD)
                                                 .keys({u"FEC_EMISION"})
                                                 .param(u"CBL_ID")
                                                 .param(u"CBL_EJER_ID")
                                                 .param(u"FEC_INI", ftDate)
                                                 .param(u"FEC_FIN", ftDate)
                                                 .readOnly()
                                                 .build();
    provider->from = u"(SELECT E.FECHA AS FEC_EMISION, %1 AS DEBE, %2 AS HABER %3 GROUP BY E.FECHA) P"_qs.arg(
        AmountSum(u"D.IMP_DEBE"_qs), AmountSum(u"D.IMP_HABER"_qs),
        yearLines(u"D.CBL_ID = :CBL_ID AND "_qs + InPeriod));
    return provider;
}

} // namespace LedgerTotalsProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> LedgerTotalsProviders()
{
    using namespace LedgerTotalsProvidersDetail;
    return {trialBalance(), ledgerTotals(), averages(), averageDays()};
}
