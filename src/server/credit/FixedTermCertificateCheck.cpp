/*
 * Recomputes a stored certificate's totals from its lines and holds the saved figures to them. The
 * voucher's process is read first; then capital and interest are summed once, and the comparisons
 * that follow use those two sums. The first mismatch throws, so later figures are not looked at.
 */
#include "server/credit/FixedTermCertificateCheck.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "server/Database.h"
#include "server/StoredAmounts.h"
#include "server/credit/InstalmentParts.h"
#include "server/core/StoredVoucherProcess.h"

namespace FixedTermCertificateCheckDetail {

constexpr int DepositProcess = 23;

Currency amount(Database& database, const QString& sql, const QVariantList& binds)
{
    return StoredAmountSum(database, sql, binds, u"IMPORTE"_qs);
}

Currency footerRow(Database& database, qint64 cbteId, int order)
{
    return amount(database, u"SELECT IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = ?"_qs, {cbteId, order});
}

void compare(const QString& what, Currency stored, Currency expected)
{
    // There is no tolerance: the smallest Currency difference raises the error.
    if (stored != expected)
        throw Exception(u"El certificado no coincide con sus líneas: \"%1\" es %2 y sus líneas dan %3."_qs.arg(
            what, AmountText(stored), AmountText(expected)));
}

} // namespace FixedTermCertificateCheckDetail

bool CheckFixedTermCertificate(Database& database, qint64 cbteId)
{
    using namespace FixedTermCertificateCheckDetail;
    const int process = StoredVoucherProcess(database, cbteId);
    if (process != DepositProcess)
        return false;
    // The %1 takes the condition that picks the part, while the voucher stays a bind.
    const QString lines = u"SELECT l.IMPORTE FROM CBTE_DET l WHERE l.CBTE_ID = ? AND %1"_qs;
    const Currency capital = amount(database, lines.arg(LineIsPart(u"l"_qs, InstalmentPart::Capital)), {cbteId});
    const Currency interest = amount(database, lines.arg(LineIsPart(u"l"_qs, InstalmentPart::Interest)), {cbteId});
    compare(u"Neto Gravado"_qs, footerRow(database, cbteId, -100), capital);
    compare(u"Total Intereses"_qs, footerRow(database, cbteId, 1), interest);
    // Capital 100,000 with interest 9,000 needs 109,000 both here and in the voucher's IMPORTE.
    compare(u"Total"_qs, footerRow(database, cbteId, 0), capital + interest);
    compare(u"Importe"_qs, amount(database, u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}),
            capital + interest);
    // The set also holds the capital's voucher, so only interest lines are added: 3,100 + 3,000 +
    // 2,900 must give 9,000.
    const Currency schedule = amount(
        database,
        u"SELECT l.IMPORTE FROM CBTE_CBTE r JOIN CBTE_DET l ON l.CBTE_ID = r.CBTE_ID WHERE r.CBTE_REL_ID = ? "
        "AND r.CBTEREL_CLASIF_ID = 2 AND %1"_qs.arg(LineIsPart(u"l"_qs, InstalmentPart::Interest)),
        {cbteId});
    compare(u"Intereses de sus vencimientos"_qs, schedule, interest);
    return true;
}
