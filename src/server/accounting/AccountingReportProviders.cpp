/*
 * Builds the read-only queries behind the accounting books: the journal's lines and the trial
 * balance. The journal providers share one builder that joins each line to its entry, and two of
 * them add a condition on year and period. The trial balance starts from the accounts and joins a
 * subquery that adds each posted line to its own account and to the accounts above it. Both
 * queries must call the entry "CBL_ASIENTO", because the shared period condition names it so.
 */
#include "server/accounting/AccountingReportProviders.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/accounting/AccountingSchema.h"

namespace AccountingReportProvidersDetail {

constexpr int AnnulledEntry = 0;
// Charts deeper than this many levels below an account are not summed.
constexpr int MaxLevelsBelow = 9;

// Both ends are included, so an entry dated on FEC_FIN counts.
const QString InPeriod = u"CBL_ASIENTO.FECHA >= :FEC_INI AND CBL_ASIENTO.FECHA <= :FEC_FIN"_qs;

// The journal's lines, entry by entry; conditions name the entry as
// "CBL_ASIENTO".
ProviderBuilder journalLinesBuilder(QStringView name)
{
    ProviderBuilder builder(name, Tables::CblAsientosDet(), u"DET");
    // The entry and the account are inner joins, since a line must have both; state, class, kind
    // and year are left joins, so an entry without a class keeps its lines.
    builder.computed(u"NRO_ASIENTO", u"CBL_ASIENTO.NRO_ASIENTO", ftInteger)
        .take({u"CBL_ASI_DET_ID", u"CBL_ASI_ID", u"CBL_ID", u"IMP_DEBE", u"IMP_HABER"})
        .join(u"JOIN CBL_ASIENTOS CBL_ASIENTO ON CBL_ASIENTO.CBL_ASI_ID = DET.CBL_ASI_ID "
              "JOIN CBLS CBLS ON CBLS.CBL_ID = DET.CBL_ID "
              "LEFT JOIN CBL_ASI_ESTADOS AE ON AE.CBL_ASI_EST_ID = CBL_ASIENTO.CBL_ASI_EST_ID "
              "LEFT JOIN CBL_ASI_CLASIF AC ON AC.CBL_ASI_CLASIF_ID = CBL_ASIENTO.CBL_ASI_CLASIF_ID "
              "LEFT JOIN CBL_ASI_TIPOS AT ON AT.CBL_ASI_TIPO_ID = CBL_ASIENTO.CBL_ASI_TIPO_ID "
              "LEFT JOIN CBL_EJERCICIOS EJ ON EJ.CBL_EJER_ID = CBL_ASIENTO.CBL_EJER_ID")
        .computed(u"NRO_MINUTA", u"CBL_ASIENTO.NRO_MINUTA", ftInteger)
        .computed(u"FECHA", u"CBL_ASIENTO.FECHA", ftDate)
        .computed(u"CBL_ASIENTO_DSCR", u"CBL_ASIENTO.CBL_ASIENTO_DSCR", ftString, 200)
        .computed(u"CBL_ASI_EST_ID", u"CBL_ASIENTO.CBL_ASI_EST_ID", ftSmallint)
        .computed(u"CBL_ASI_ESTADO", u"AE.CBL_ASI_ESTADO", ftString, 30)
        .computed(u"CBL_ASI_CLASIF", u"AC.CBL_ASI_CLASIF", ftString, 50)
        .computed(u"CBL_EJER_ID", u"CBL_ASIENTO.CBL_EJER_ID", ftInteger)
        .computed(u"CBL_EJER_DSCR", u"EJ.CBL_EJER_DSCR", ftString, 100)
        .computed(u"CBL_CODCTA", u"CBLS.CBL_CODCTA", ftString, 40)
        .computed(u"CBL_DSCR", u"CBLS.CBL_DSCR", ftString, 100)
        .computed(u"CBL_COD", u"CBLS.CBL_COD", ftString, 20)
        .computed(u"CBL_ASI_CLASIF_ID", u"CBL_ASIENTO.CBL_ASI_CLASIF_ID", ftInteger)
        .computed(u"CBL_ASI_TIPO_ID", u"CBL_ASIENTO.CBL_ASI_TIPO_ID", ftSmallint)
        .computed(u"CBL_ASI_TIPO", u"AT.CBL_ASI_TIPO", ftString, 30)
        .keys({u"NRO_ASIENTO", u"CBL_ASI_DET_ID"})
        .readOnly();
    return builder;
}

// The lines of the year the parameter names, in the period.
std::shared_ptr<const ProviderDecl> journalLines(QStringView name, const QString& year, const QString& extra = {})
{
    ProviderBuilder builder = journalLinesBuilder(name);
    // The year comes as a placeholder with its colon: ":EJERCICIO" goes into the SQL as it is, and
    // mid(1) declares the parameter as "EJERCICIO".
    builder.where(u"CBL_ASIENTO.CBL_EJER_ID = %1 AND %2%3"_qs.arg(year, InPeriod, extra))
        .param(year.mid(1))
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate);
    return builder.build();
}

// What was posted in the period on each account or below it, as S.
QString postedBelow()
{
    QString joins = u"JOIN CBLS c0 ON c0.CBL_ID = d.CBL_ID"_qs;
    QStringList ancestors{u"c0.CBL_ID"_qs, u"c0.PARENT_ID"_qs};
    // c0 is the line's own account and each further alias is the parent of the one before. With a
    // limit of 9 the loop joins c1 to c8, and the list runs from c0.CBL_ID and c0.PARENT_ID (one
    // level up) to c8.PARENT_ID (nine up).
    for (int level = 1; level < MaxLevelsBelow; ++level) {
        joins += u" LEFT JOIN CBLS c%1 ON c%1.CBL_ID = c%2.PARENT_ID"_qs.arg(level).arg(level - 1);
        ancestors.append(u"c%1.PARENT_ID"_qs.arg(level));
    }
    return u"LEFT JOIN (SELECT a.CBL_ID, %1 AS DEBE, %2 AS HABER "
           "FROM CBL_ASIENTOS_DET d JOIN CBL_ASIENTOS CBL_ASIENTO ON CBL_ASIENTO.CBL_ASI_ID = d.CBL_ASI_ID %3 "
           "JOIN CBLS a ON a.CBL_ID IN (%4) "
           "WHERE CBL_ASIENTO.CBL_EJER_ID = :CBL_EJER_ID AND CBL_ASIENTO.CBL_ASI_EST_ID <> %5 AND %6 "
           "GROUP BY a.CBL_ID) S ON S.CBL_ID = CBLS.CBL_ID"_qs.arg(
               AmountSum(u"d.IMP_DEBE"_qs), AmountSum(u"d.IMP_HABER"_qs), joins, ancestors.join(u", "_qs),
               QString::number(AnnulledEntry), InPeriod);
}

} // namespace AccountingReportProvidersDetail

ProviderBuilder TrialBalanceBuilder()
{
    using namespace AccountingReportProvidersDetail;
    ProviderBuilder builder(u"prCblBalance", Tables::Cbls(), u"CBLS");
    // S has no row for an account without movement, hence the COALESCE to 0. With DEBE 100 and
    // HABER 30, SALDO is -70, SALDO_DEUDOR 70 and SALDO_ACREEDOR 0. A NRO_NIVEL of Null, 0 or less
    // lists all levels; it only hides rows, so an upper account still includes what lies deeper.
    builder
        .take({u"CBL_CODCTA", u"CBL_ID", u"CBL_DSCR", u"CBL_COD", u"NRO_NIVEL", u"PARENT_ID", u"RECIBE_ASIENTO"})
        .join(postedBelow())
        .computed(u"DEBE", u"COALESCE(S.DEBE, 0)", ftBCD)
        .computed(u"HABER", u"COALESCE(S.HABER, 0)", ftBCD)
        .computed(u"SALDO", u"COALESCE(S.HABER, 0) - COALESCE(S.DEBE, 0)", ftBCD)
        // The balance on its side, as the window shows it and the book prints it.
        .computed(u"SALDO_DEUDOR", u"CASE WHEN COALESCE(S.HABER, 0) < COALESCE(S.DEBE, 0) "
                                   "THEN COALESCE(S.DEBE, 0) - COALESCE(S.HABER, 0) ELSE 0 END", ftBCD)
        .computed(u"SALDO_ACREEDOR", u"CASE WHEN COALESCE(S.HABER, 0) > COALESCE(S.DEBE, 0) "
                                     "THEN COALESCE(S.HABER, 0) - COALESCE(S.DEBE, 0) ELSE 0 END", ftBCD)
        .keys({u"CBL_CODCTA"})
        .where(u"CBLS.CBL_PLAN_ID = (SELECT y.CBL_PLAN_ID FROM CBL_EJERCICIOS y WHERE y.CBL_EJER_ID = :CBL_EJER_ID) "
               "AND (COALESCE(CAST(:NRO_NIVEL AS INTEGER), 0) <= 0 OR CBLS.NRO_NIVEL <= :NRO_NIVEL)")
        .param(u"CBL_EJER_ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .param(u"NRO_NIVEL", ftSmallint)
        .readOnly();
    return builder;
}

std::shared_ptr<const ProviderDecl> JournalBookLinesProvider()
{
    // No year, period or state is fixed here; the conditions come from the caller.
    return AccountingReportProvidersDetail::journalLinesBuilder(u"prCblAsientos").build();
}

QList<std::shared_ptr<const ProviderDecl>> AccountingReportProviders()
{
    using namespace AccountingReportProvidersDetail;
    return {
        journalLines(u"prLibroDiario", u":EJERCICIO"_qs),
        journalLines(u"prLibroDiarioBorrador", u":CBL_EJER_ID"_qs,
                     u" AND CBL_ASIENTO.CBL_ASI_EST_ID <> %1"_qs.arg(AnnulledEntry)),
        TrialBalanceBuilder().build(),
    };
}
