#include "server/credit/InstalmentParts.h"

#include "server/AmountSums.h"

QString LoanArticleClasses::InterestList()
{
    return u"%1, %2"_qs.arg(ServiceRate).arg(FixedTermStimulus);
}

QString InstalmentPartAmount(const QString& voucher, InstalmentPart part, PartTaxes taxes)
{
    using namespace LoanArticleClasses;
    const QString lineTaxes = u"(SELECT COALESCE(%1, 0) FROM CBTE_DET_IMPTO t WHERE t.CBTEDET_ID = l.CBTEDET_ID)"_qs.arg(
        AmountSum(u"t.MONTO_IMPTO"_qs));
    const QString lineAmount = taxes == PartTaxes::Apart ? u"COALESCE(l.IMPORTE, 0) - "_qs + lineTaxes
                                                         : u"COALESCE(l.IMPORTE, 0)"_qs;
    const QString interest = InterestList();
    const auto ofClass = [&](const QString& test) {
        return u"CASE WHEN l.ART_CLASIF_ID %1 THEN %2 ELSE 0 END"_qs.arg(test, lineAmount);
    };
    QString amount;
    switch (part) {
    case InstalmentPart::Capital:
        amount = ofClass(u"= "_qs + QString::number(Capital));
        break;
    case InstalmentPart::Interest:
        amount = ofClass(u"IN (%1)"_qs.arg(interest));
        break;
    case InstalmentPart::Expenses:
        amount = ofClass(u"NOT IN (%1, %2)"_qs.arg(Capital).arg(interest));
        break;
    case InstalmentPart::Taxes:
        amount = lineTaxes;
        break;
    }
    return u"(SELECT %1 FROM CBTE_DET l WHERE l.CBTE_ID = %2)"_qs.arg(AmountSum(amount), voucher);
}

QString VoucherLinesAmount(const QString& voucher, InstalmentPart part)
{
    return u"COALESCE(%1, 0)"_qs.arg(InstalmentPartAmount(voucher, part, PartTaxes::Included));
}
