/*
 * Checks a saved voucher against the limits of its credit line and throws at the first one it
 * breaks. The entry function reads the voucher's head and leaves at once unless its definition
 * belongs to one of four processes. It then gathers the voucher's figures and the line's limits
 * into one struct, and the process decides which check reads it. Aids and requests are measured by
 * the amount requested and the number of instalments, certificates by the documented amount, the
 * instalments and the days of the term. The voucher must already be stored when this is called,
 * because only its id is passed in.
 */
#include "server/credit/CreditLineLimits.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "common/FinancialMath.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/vouchers/SavedVoucherHead.h"

#include <QSqlQuery>

namespace CreditLineLimitsDetail {

// These are compared with the DEF_PRC_ID of the voucher's head. A further process has to be added
// both to the early return and to the choice of check in CheckWithinCreditLine.
constexpr int EconomicAidProcess = 5;
constexpr int ProviderAidProcess = 46;
constexpr int FixedTermProcess = 23;
constexpr int LoanRequestProcess = 147;

// The stored voucher with its line's limits.
struct Granted
{
    // The limits mean nothing while lineFound is false, so each check looks at that flag before it
    // compares anything.
    int process = 0;
    int line = 0;
    Currency requested;
    Currency documented;
    int instalments = 0;
    int termDays = 0;
    bool lineFound = false;
    QString lineName;
    Currency lowest;
    Currency highest;
    int fewest = 0;
    int most = 0;
    int shortest = 0;
    int longest = 0;
    TDateTime from;
    TDateTime to;
};

// The stored voucher, as the save left it, with its line's limits.
Granted stored(Database& database, const SavedVoucherHead& head)
{
    Granted voucher;
    const SqlDialect& dialect = database.dialect();
    // A null number counts as 0, and so a null limit is a limit of 0 and not the lack of one: with
    // CUOTA_MAX null, an aid of one instalment is above the maximum.
    const auto integer = [](const QVariant& value) { return value.isNull() ? 0 : value.toInt(); };
    const auto amount = [&](const QVariant& value, const QString& name) { return StoredAmount(dialect, value, name); };
    const auto date = [&](const QVariant& value, const QString& name) {
        return value.isNull() ? TDateTime() : dialect.fromSqlValue(value, ftDate, name).toDateTime();
    };
    voucher.process = integer(head.value(u"DEF_PRC_ID"));
    voucher.line = integer(head.value(u"LN_CRED_ID"));
    voucher.requested = amount(head.value(u"IMP_SOLICITADO"), u"IMP_SOLICITADO"_qs);
    voucher.documented = amount(head.value(u"IMP_DOCUMENTADO"), u"IMP_DOCUMENTADO"_qs);
    voucher.instalments = integer(head.value(u"CUOTAS"));
    const TDateTime issued = date(head.value(u"FEC_EMISION"), u"FEC_EMISION"_qs);
    const TDateTime due = date(head.value(u"FEC_VENC"), u"FEC_VENC"_qs);
    // The term is counted only when both dates are present: issued on 2 June and due on 2 July
    // makes 30 days. If either is missing the term is 0, which any line with a minimum above 0
    // refuses.
    voucher.termDays = issued.value() > 0 && due.value() > 0 ? DaysBetweenDates(due, issued) : 0;
    // A voucher without a line passes a null key, which matches no row, so lineFound stays false
    // just as for a line that does not exist.
    database.select(u"SELECT LN_DESCRIPCION, CAP_MIN, CAP_MAX, CUOTA_MIN, CUOTA_MAX, DIAS_MIN, DIAS_MAX, FEC_INI, FEC_FIN "
                    "FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs,
                    {head.value(u"LN_CRED_ID")}, [&](const QSqlQuery& row) {
                        voucher.lineFound = true;
                        voucher.lineName = row.value(0).toString();
                        voucher.lowest = amount(row.value(1), u"CAP_MIN"_qs);
                        voucher.highest = amount(row.value(2), u"CAP_MAX"_qs);
                        voucher.fewest = integer(row.value(3));
                        voucher.most = integer(row.value(4));
                        voucher.shortest = integer(row.value(5));
                        voucher.longest = integer(row.value(6));
                        voucher.from = date(row.value(7), u"FEC_INI"_qs);
                        voucher.to = date(row.value(8), u"FEC_FIN"_qs);
                    });
    return voucher;
}

QString money(Currency value) { return u"$ "_qs + AmountText(value); }

void checkAid(const Granted& aid)
{
    // This comes first because without a line the limits are all at their starting values, and the
    // later messages would quote a range that no line has.
    if (aid.line <= 0 || !aid.lineFound)
        throw Exception(u"Debe seleccionar una línea de crédito para efectuar los cálculos."_qs);
    // Zero and negative amounts are refused here whatever the line allows, so a line with a
    // minimum of 0 still needs a real amount.
    if (aid.requested <= Currency() || aid.instalments < 1)
        throw Exception(u"Debe ingresar datos requeridos "_qs);
    const QString outside = u"Los datos ingresados están fuera de los parámetros de la línea."_qs;
    // Both ends belong to the range: on a line from 1000 to 500000 those two amounts pass, while
    // 999.99 is refused.
    if (aid.requested < aid.lowest || aid.requested > aid.highest)
        throw Exception(u"%1\r\nEl importe solicitado %2 no está entre %3 y %4."_qs.arg(
            outside, AmountText(aid.requested), AmountText(aid.lowest), AmountText(aid.highest)));
    // Each arg call fills the lowest placeholder left, so the chained calls must follow the order
    // of the text: the heading, then the count, the minimum and the maximum.
    if (aid.instalments < aid.fewest || aid.instalments > aid.most)
        throw Exception(u"%1\r\nLa cantidad de cuotas %2 no está entre %3 y %4."_qs.arg(outside)
                            .arg(aid.instalments)
                            .arg(aid.fewest)
                            .arg(aid.most));
}

// A request is made on a line offered that day: one in force.
void checkRequest(const Granted& request)
{
    // A request has to meet an aid's limits too, and a broken limit is reported before a line out
    // of force.
    checkAid(request);
    const TDateTime today = TDateTime::today();
    // Only the date parts are compared, so the line is in force on the whole of its first and last
    // days. The day of the check counts here, not the voucher's issue date.
    if (today.datePart() < request.from.datePart() || today.datePart() > request.to.datePart())
        throw Exception(u"La línea de crédito [%1] no está vigente: rige del %2 al %3."_qs.arg(
            request.lineName, DateToStr(request.from), DateToStr(request.to)));
}

// Unlike checkAid, this uses the documented amount and has no separate test for zero, so an amount
// of 0 is refused only when the line's minimum is above it.
void checkCertificate(const Granted& certificate)
{
    if (certificate.line <= 0 || !certificate.lineFound)
        throw Exception(u"Debe seleccionar una línea para efectuar los cálculos."_qs);
    // The heading that names the line is shared by the three messages below, each of which adds
    // its own pair of limits.
    const QString setting = u"Configuración de la línea [%1] :\r\n"_qs.arg(certificate.lineName);
    if (certificate.documented < certificate.lowest || certificate.documented > certificate.highest)
        throw Exception(u"El importe neto del comprobante está fuera de los parámetros establecidos en la línea.\r\n"_qs
                        + setting
                        + u" - Capital mínimo: [%1] .\r\n - Capital máximo: [%2] ."_qs.arg(
                            money(certificate.lowest), money(certificate.highest)));
    if (certificate.instalments < certificate.fewest || certificate.instalments > certificate.most)
        throw Exception(u"La cantidad de estímulos generados está fuera de los parámetros establecidos en la línea.\r\n"_qs
                        + setting
                        + u" - Cant. mínima de cuotas: [%1] .\r\n - Cant. máxima de cuotas: [%2] ."_qs
                              .arg(certificate.fewest)
                              .arg(certificate.most));
    // The ends are included here too: with limits of 30 and 180 days, a term of 30 passes and one
    // of 29 does not.
    if (certificate.termDays < certificate.shortest || certificate.termDays > certificate.longest)
        throw Exception(u"El plazo de días está fuera de los parámetros establecidos en la línea.\r\n"_qs + setting
                        + u" - Cant. mínima de días: [%1] .\r\n - Cant. máxima de días: [%2] ."_qs
                              .arg(certificate.shortest)
                              .arg(certificate.longest));
}

} // namespace CreditLineLimitsDetail

void CheckWithinCreditLine(Database& database, qint64 cbteId)
{
    using namespace CreditLineLimitsDetail;
    const SavedVoucherHead head = SavedVoucherHead::of(database, cbteId);
    const int process = head.value(u"DEF_PRC_ID").toInt();
    // A voucher that is not found, or one of another process, is passed over without an error, so
    // a caller can run this on any saved voucher.
    if (!head.found()
        || (process != EconomicAidProcess && process != ProviderAidProcess && process != LoanRequestProcess
            && process != FixedTermProcess))
        return;
    // The credit line is read only from here on, once the process is known to have limits to
    // check.
    const Granted voucher = stored(database, head);
    // Both aid processes share one check, so a change in checkAid affects them both, and requests
    // as well through checkRequest.
    if (voucher.process == EconomicAidProcess || voucher.process == ProviderAidProcess)
        checkAid(voucher);
    else if (voucher.process == LoanRequestProcess)
        checkRequest(voucher);
    else if (voucher.process == FixedTermProcess)
        checkCertificate(voucher);
}
