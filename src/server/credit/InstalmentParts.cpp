/*
 * Builds SQL text that splits a loan voucher's stored lines into capital, interest, expenses and
 * taxes; it runs no query itself. InstalmentPartOfLine holds the classification, LineIsPart
 * compares against it, and InstalmentPartAmount sums the lines that pass. The last two functions
 * only fix its options. IsInterest makes the same interest test in C++, so a new interest class
 * has to be added in both places.
 */
#include "server/credit/InstalmentParts.h"

#include "common/QntrAssert.h"
#include "server/AmountSums.h"

bool LoanArticleClasses::IsInterest(qint64 articleClass)
{
    return articleClass == ServiceRate || articleClass == FixedTermStimulus;
}

namespace InstalmentPartsDetail {

QString partName(InstalmentPart part)
{
    switch (part) {
    case InstalmentPart::Capital:
        return u"CAPITAL"_qs;
    case InstalmentPart::Interest:
        return u"INTERES"_qs;
    default:
        return u"GASTOS"_qs;
    }
}

// A line l of a concept its voucher's credit line finances with the capital.
QString financedLine()
{
    constexpr int FinancedWithCapital = 2;
    return u"EXISTS (SELECT 1 FROM CBTES fv JOIN LINEA_ART fa ON fa.LN_CRED_ID = fv.LN_CRED_ID "
           "WHERE fv.CBTE_ID = l.CBTE_ID AND fa.ART_ID = l.ART_ID AND fa.ART_ACCION_ID = %1)"_qs.arg(FinancedWithCapital);
}

} // namespace InstalmentPartsDetail

QString InstalmentPartOfLine(const QString& line)
{
    using namespace LoanArticleClasses;
    using namespace InstalmentPartsDetail;
    // For the alias l this gives 'CAPITAL' for class 1, 'INTERES' for 2 and 8, and 'GASTOS' for
    // anything else, a null class included.
    return u"(CASE WHEN %1.ART_CLASIF_ID = %2 THEN '%3' WHEN %1.ART_CLASIF_ID IN (%4, %5) THEN '%6' ELSE '%7' END)"_qs
        .arg(line, QString::number(Capital), partName(InstalmentPart::Capital), QString::number(ServiceRate),
             QString::number(FixedTermStimulus), partName(InstalmentPart::Interest),
             partName(InstalmentPart::Expenses));
}

QString LineIsPart(const QString& line, InstalmentPart part)
{
    // partName would name taxes 'GASTOS', so the condition would silently select the expenses.
    QNTR_ASSERT(part != InstalmentPart::Taxes, "taxes are no part of a line");
    return u"%1 = '%2'"_qs.arg(InstalmentPartOfLine(line), InstalmentPartsDetail::partName(part));
}

QString InstalmentPartAmount(const QString& voucher, InstalmentPart part, PartTaxes taxes, FinancedShare financed)
{
    using namespace InstalmentPartsDetail;
    // A line without tax rows counts as 0; a null would make the subtraction below null as well.
    const QString lineTaxes = u"(SELECT COALESCE(%1, 0) FROM CBTE_DET_IMPTO t WHERE t.CBTEDET_ID = l.CBTEDET_ID)"_qs.arg(
        AmountSum(u"t.MONTO_IMPTO"_qs));
    const QString lineAmount = taxes == PartTaxes::Apart ? u"COALESCE(l.IMPORTE, 0) - "_qs + lineTaxes
                                                         : u"COALESCE(l.IMPORTE, 0)"_qs;
    QString isPart = part == InstalmentPart::Taxes ? QString() : LineIsPart(u"l"_qs, part);
    // Financed expense lines join the capital here and leave the expenses in the next branch. Both
    // use the same condition, so a line is counted in one of the two parts and their total does
    // not change.
    if (financed == FinancedShare::Capital && part == InstalmentPart::Capital)
        isPart = u"(%1 OR (%2 AND %3))"_qs.arg(isPart, LineIsPart(u"l"_qs, InstalmentPart::Expenses), financedLine());
    else if (financed == FinancedShare::Capital && part == InstalmentPart::Expenses)
        isPart = u"(%1 AND NOT %2)"_qs.arg(isPart, financedLine());
    // Taxes are summed over the voucher's lines whatever their class. For the other parts, a line
    // that does not belong adds 0.
    const QString amount =
        part == InstalmentPart::Taxes ? lineTaxes : u"CASE WHEN %1 THEN %2 ELSE 0 END"_qs.arg(isPart, lineAmount);
    return u"(SELECT %1 FROM CBTE_DET l WHERE l.CBTE_ID = %2)"_qs.arg(AmountSum(amount), voucher);
}

QString PlannedInstalmentPartAmount(const QString& voucher, InstalmentPart part)
{
    return InstalmentPartAmount(voucher, part, PartTaxes::Apart, FinancedShare::Capital);
}

QString VoucherLinesAmount(const QString& voucher, InstalmentPart part)
{
    return u"COALESCE(%1, 0)"_qs.arg(InstalmentPartAmount(voucher, part, PartTaxes::Included));
}
