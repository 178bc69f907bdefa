/*
 * Builds two read-only lists of what each client's vouchers came to, by year and month, within a
 * period. A grouped subquery adds up the amounts, and its result is joined to the last voucher of
 * each group, which supplies the descriptive columns. Both lists start from the same builder; the
 * second also joins the client's profile and keeps only the totals above it. The month names tie
 * the parts together, as they serve as SQL aliases, field names and the source of the labels.
 */
#include "server/fiscal/GovernmentReportProviders.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/accounting/LedgerQueries.h"
#include "server/vouchers/VoucherTypeOf.h"
#include "server/vouchers/VouchersSchema.h"

#include <QStringList>

namespace GovernmentReportProvidersDetail {

// The order matters: clientYears takes the name of month n from position n - 1.
const QStringList Months{u"ENERO"_qs,  u"FEBRERO"_qs, u"MARZO"_qs,     u"ABRIL"_qs,   u"MAYO"_qs,      u"JUNIO"_qs,
                         u"JULIO"_qs,  u"AGOSTO"_qs,  u"SEPTIEMBRE"_qs, u"OCTUBRE"_qs, u"NOVIEMBRE"_qs, u"DICIEMBRE"_qs};

const QString MoneyFormat = u"#,##0.00"_qs;

// Dates are text on SQLite and dates on PostgreSQL: both cast to "YYYY-MM-DD".
QString datePart(int from, int length)
{
    // SUBSTR counts from 1, so for "2024-03-15" datePart(1, 4) gives "2024" and datePart(6, 2)
    // gives "03".
    return u"SUBSTR(CAST(v.FEC_EMISION AS TEXT), %1, %2)"_qs.arg(from).arg(length);
}

// Each client's signed amounts per year and month of the period, of the
// vouchers that count in the books: a pending or rejected one was no operation.
QString clientYears()
{
    const QString signedAmount = u"v.IMPORTE * t.SIGNO"_qs;
    QStringList sums;
    // Months are compared as two-digit text, hence the padding of 3 to "03". A month without
    // vouchers adds up to 0 because of the ELSE.
    for (int month = 1; month <= 12; ++month)
        sums << u"%1 AS %2"_qs.arg(
            AmountSum(u"CASE WHEN %1 = '%2' THEN %3 ELSE 0 END"_qs.arg(datePart(6, 2), QString::number(month).rightJustified(2, u'0'),
                                                                       signedAmount)),
            Months[month - 1]);
    // Joining on the highest CBTE_ID of the group leaves one row per client and year, so a period
    // from November to February can give a client two rows. A voucher belongs to one client and
    // one year, which lets CBTE_ID serve as the key of the list.
    return u"JOIN (SELECT v.ID, %1 AS ANIO, MAX(v.CBTE_ID) AS ULTIMO, %2, %3 AS TOTAL "
           "FROM CBTES v JOIN CBTE_DEF d ON d.CBTEDEF_ID = v.CBTEDEF_ID "
           "JOIN CBTE_TIPOS t ON t.CBTETIPO_ID = %6 "
           "WHERE d.BZO_ID = 1 AND %6 IN (%5) AND %4 "
           "AND v.FEC_EMISION >= :FEC_INI AND v.FEC_EMISION <= :FEC_FIN "
           "GROUP BY v.ID, %1) S ON S.ULTIMO = L.CBTE_ID "
           "JOIN CBTE_DEF D ON D.CBTEDEF_ID = L.CBTEDEF_ID "
           "JOIN CLIENTES C ON C.CLI_ID = S.ID JOIN PERSONAS P ON P.PER_ID = C.PER_ID"_qs.arg(
               datePart(1, 4), sums.join(u", "_qs), AmountSum(signedAmount),
               LedgerQueries::CountsInBooksCondition(u"v"_qs), QString::fromUtf16(FiscalBookTypes),
               VoucherTypeOf(u"v"_qs, u"d"_qs));
}

// Returns the builder before build, so that suspicious can still add its join, column and
// condition.
ProviderBuilder operations(QStringView name)
{
    ProviderBuilder builder(name, Tables::Cbtes(), u"L");
    // The year was cut out of a text, so it is cast to match the integer field.
    builder.computed(u"ANIO", u"CAST(S.ANIO AS INTEGER)", ftInteger)
        .take({u"CBTE_ID"})
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", VoucherTypeOf(u"L"_qs, u"D"_qs), ftSmallint)
        .take({u"CBTEDEF_ID"})
        .computed(u"DESCRIPCION", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"NRO_SOC", u"C.COD_CLI", ftString, 15)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .join(clientYears());
    for (const QString& month : Months)
        builder.computed(month, u"S."_qs + month, ftBCD);
    builder.computed(u"TOTAL", u"S.TOTAL", ftBCD);
    builder.label(u"ANIO", u"Año")
        .label(u"CBTE_ID", u"CID")
        .label(u"DESCRIPCION", u"Comprobante")
        .label(u"NRO_SOC", u"Nro. Socio")
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"CUIT", u"CUIT")
        .label(u"TOTAL", u"Total");
    for (const QString& month : Months) {
        // Gives "Enero" from "ENERO"; the field name itself stays in capitals.
        builder.label(month, month.left(1) + month.mid(1).toLower());
        builder.format(month, MoneyFormat);
    }
    builder.format(u"TOTAL", MoneyFormat)
        .keys({u"CBTE_ID"})
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .readOnly();
    return builder;
}

std::shared_ptr<const ProviderDecl> suspicious()
{
    ProviderBuilder builder = operations(u"prUifConsultaRos");
    // MAX with GROUP BY leaves one profile per person, so several in force do not repeat the
    // client's row. The comparison is strict and made per year: with a profile of 100000, a year's
    // total of 100000 is left out and 100000.01 is listed.
    builder
        .join(u"JOIN (SELECT PER_ID, MAX(MONTO_TOTAL) AS MONTO_TOTAL FROM PERSONAS_PERFILES WHERE VIGENTE = 'S' "
              "GROUP BY PER_ID) F ON F.PER_ID = C.PER_ID")
        .computed(u"IMP_CALIFICACION", u"F.MONTO_TOTAL", ftBCD)
        .label(u"IMP_CALIFICACION", u"Imp. Calificación")
        .format(u"IMP_CALIFICACION", MoneyFormat)
        .where(u"S.TOTAL > F.MONTO_TOTAL");
    return builder.build();
}

} // namespace GovernmentReportProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> GovernmentReportProviders()
{
    using namespace GovernmentReportProvidersDetail;
    return {operations(u"prAfipOper").build(), suspicious()};
}
