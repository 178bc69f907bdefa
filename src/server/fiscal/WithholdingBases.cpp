/*
 * Builds SQL text rather than figures: each expression reads one voucher's CBTE_PIE rows in a
 * subquery and goes inside a larger query. A figure comes from net or taxes and then passes
 * through scaled, which prorates it. Arguments are spliced in as SQL expressions, not bound as
 * values.
 */
#include "server/fiscal/WithholdingBases.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace WithholdingBasesDetail {

QString net(const QString& cbteId, const QString& amount)
{
    // MIN keeps the subquery to a single value; without a matching row it is NULL and the whole
    // amount stands in.
    return u"COALESCE((SELECT MIN(WB.BASE_IMPONIBLE) FROM CBTE_PIE WB WHERE WB.CBTE_ID = %1 AND WB.NRO_ORDEN = %2), %3)"_qs
        .arg(cbteId)
        .arg(WithholdingBases::NetFooterRow)
        .arg(amount);
}

QString taxes(const QString& cbteId, const QString& classes)
{
    // A sum over no rows is NULL, which would also void the net it is added to, hence the 0.
    return u"COALESCE((SELECT SUM(WT.MONTO_IMPTO) FROM CBTE_PIE WT JOIN IMPUESTOS WI ON WI.IMPTO_ID = WT.ID "
           "WHERE WT.CBTE_ID = %1 AND WT.BZO_ID = %2 AND WI.AFIP_IMPTOCLASIF_ID IN (%3)), 0)"_qs
        .arg(cbteId)
        .arg(WithholdingBases::TaxFooterBzo)
        .arg(classes);
}

QString scaled(const QString& figure, const QString& amount, const QString& share)
{
    // The figure may be a sum, so it needs its parentheses before the product. A net of 1000 in an
    // amount of 1210, with a share of 605, gives 500.00; a zero amount gives 0 instead of a
    // division by zero.
    return u"CASE WHEN %2 = 0 THEN 0 ELSE ROUND((%1) * %3 / %2, 2) END"_qs.arg(figure, amount, share);
}

} // namespace WithholdingBasesDetail

using namespace WithholdingBasesDetail;

QString WithholdingBases::NetSql(const QString& cbteId, const QString& amount, const QString& share)
{
    return scaled(net(cbteId, amount), amount, share);
}

QString WithholdingBases::NetWithInternalTaxesSql(const QString& cbteId, const QString& amount, const QString& share)
{
    return scaled(u"%1 + %2"_qs.arg(net(cbteId, amount), taxes(cbteId, QString::number(InternalTaxClass))), amount,
                  share);
}

QString WithholdingBases::VatSql(const QString& cbteId, const QString& amount, const QString& share)
{
    return scaled(taxes(cbteId, VatClassesSql()), amount, share);
}

QString WithholdingBases::VatClassesSql()
{
    QStringList classes;
    for (const int vat : VatClasses)
        classes.append(QString::number(vat));
    return classes.join(u", "_qs);
}

bool WithholdingBases::IsVatClass(int afipClass)
{
    return std::find(std::begin(VatClasses), std::end(VatClasses), afipClass) != std::end(VatClasses);
}
