#include "server/credit/CreditLineLimits.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "common/FinancialMath.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"

#include <QSqlQuery>

namespace CreditLineLimitsDetail {

constexpr int EconomicAidProcess = 5;
constexpr int ProviderAidProcess = 46;
constexpr int FixedTermProcess = 23;
constexpr int LoanRequestProcess = 147;

// The stored voucher with its line's limits.
struct Granted
{
    bool found = false;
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

Granted stored(Database& database, qint64 cbteId)
{
    Granted voucher;
    database.select(
        u"SELECT d.PRC_ID, c.LN_CRED_ID, c.IMP_SOLICITADO, c.IMP_DOCUMENTADO, c.CUOTAS, c.FEC_EMISION, c.FEC_VENC, "
        "l.LN_CRED_ID, l.LN_DESCRIPCION, l.CAP_MIN, l.CAP_MAX, l.CUOTA_MIN, l.CUOTA_MAX, l.DIAS_MIN, l.DIAS_MAX, "
        "l.FEC_INI, l.FEC_FIN "
        "FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
        "LEFT JOIN LINEAS_CREDITO l ON l.LN_CRED_ID = c.LN_CRED_ID WHERE c.CBTE_ID = ?"_qs,
        {cbteId}, [&](const QSqlQuery& row) {
            const SqlDialect& dialect = database.dialect();
            const auto integer = [&](int column) { return row.value(column).isNull() ? 0 : row.value(column).toInt(); };
            const auto amount = [&](int column, const QString& name) {
                return StoredAmount(dialect, row.value(column), name);
            };
            const auto date = [&](int column, const QString& name) {
                return row.value(column).isNull() ? TDateTime()
                                                  : dialect.fromSqlValue(row.value(column), ftDate, name).toDateTime();
            };
            voucher.found = true;
            voucher.process = integer(0);
            voucher.line = integer(1);
            voucher.requested = amount(2, u"IMP_SOLICITADO"_qs);
            voucher.documented = amount(3, u"IMP_DOCUMENTADO"_qs);
            voucher.instalments = integer(4);
            const TDateTime issued = date(5, u"FEC_EMISION"_qs);
            const TDateTime due = date(6, u"FEC_VENC"_qs);
            voucher.termDays = issued.value() > 0 && due.value() > 0 ? DaysBetweenDates(due, issued) : 0;
            voucher.lineFound = !row.value(7).isNull();
            voucher.lineName = row.value(8).toString();
            voucher.lowest = amount(9, u"CAP_MIN"_qs);
            voucher.highest = amount(10, u"CAP_MAX"_qs);
            voucher.fewest = integer(11);
            voucher.most = integer(12);
            voucher.shortest = integer(13);
            voucher.longest = integer(14);
            voucher.from = date(15, u"FEC_INI"_qs);
            voucher.to = date(16, u"FEC_FIN"_qs);
        });
    return voucher;
}

QString money(Currency value) { return u"$ "_qs + AmountText(value); }

void checkAid(const Granted& aid)
{
    if (aid.line <= 0 || !aid.lineFound)
        throw Exception(u"Debe seleccionar una línea de crédito para efectuar los cálculos."_qs);
    if (aid.requested <= Currency() || aid.instalments < 1)
        throw Exception(u"Debe ingresar datos requeridos "_qs);
    const QString outside = u"Los datos ingresados están fuera de los parámetros de la línea."_qs;
    if (aid.requested < aid.lowest || aid.requested > aid.highest)
        throw Exception(u"%1\r\nEl importe solicitado %2 no está entre %3 y %4."_qs.arg(
            outside, AmountText(aid.requested), AmountText(aid.lowest), AmountText(aid.highest)));
    if (aid.instalments < aid.fewest || aid.instalments > aid.most)
        throw Exception(u"%1\r\nLa cantidad de cuotas %2 no está entre %3 y %4."_qs.arg(outside)
                            .arg(aid.instalments)
                            .arg(aid.fewest)
                            .arg(aid.most));
}

// A request is made on a line offered that day: one in force.
void checkRequest(const Granted& request)
{
    checkAid(request);
    const TDateTime today = TDateTime::today();
    if (today.datePart() < request.from.datePart() || today.datePart() > request.to.datePart())
        throw Exception(u"La línea de crédito [%1] no está vigente: rige del %2 al %3."_qs.arg(
            request.lineName, DateToStr(request.from), DateToStr(request.to)));
}

void checkCertificate(const Granted& certificate)
{
    if (certificate.line <= 0 || !certificate.lineFound)
        throw Exception(u"Debe seleccionar una línea para efectuar los cálculos."_qs);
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
    const Granted voucher = stored(database, cbteId);
    if (!voucher.found)
        return;
    if (voucher.process == EconomicAidProcess || voucher.process == ProviderAidProcess)
        checkAid(voucher);
    else if (voucher.process == LoanRequestProcess)
        checkRequest(voucher);
    else if (voucher.process == FixedTermProcess)
        checkCertificate(voucher);
}
