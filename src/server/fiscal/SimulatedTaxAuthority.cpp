/*
 * Plays the tax authority for electronic invoicing from the server's own database: it grants
 * authorisation codes (CAE) to stored vouchers and answers queries about those granted. A request
 * loads the web service and the voucher, looks for a reason to refuse, and otherwise writes the
 * code both on the voucher in CBTES and in SIM_FE_AUTORIZACIONES, the record the query calls read.
 * The request call and AuthoriseVoucher share this path, which expects its caller to hold a
 * transaction. Points of sale to be refused are kept in a process-wide list behind a mutex.
 * Refusals come back as replies with a reason, not as exceptions.
 */
#include "server/fiscal/SimulatedTaxAuthority.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QDate>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <optional>

namespace SimulatedTaxAuthorityDetail {

// Guards refusedPointsOfSale, which is shared by the whole process; go through
// SetRefusedPointsOfSale and RefusedPointsOfSale instead of touching the list directly.
QMutex refusedLock;
QList<int> refusedPointsOfSale;

// Counted from the voucher's issue date, not from the day of the request.
constexpr int CaeValidDays = 10;
// The CBTE_EST_ID of an annulled voucher.
constexpr int AnnulledState = 0;
// Goes into the replies and, through the remark, into CAE_OBS of the voucher, so a stored voucher
// also tells that its code has no fiscal value.
const QString Simulated = u"autoridad fiscal simulada de qntrsvr (prueba, sin validez fiscal)"_qs;

// The three-part answer of calls 65 to 68: error flag, value, message. The value's type depends on
// the call: text for a CAE, a number for the last voucher.
Variant reply(bool error, const Variant& value, const QString& message)
{
    return Variant::arrayOf({error, value, message});
}

Variant refusal(const QString& reason) { return reply(true, QString(), reason); }

// Takes the first ten characters, so "2024-03-05T10:30:00" and "2024-03-05" both give 5 March
// 2024. A null or unreadable value gives an invalid date, which callers can test with isValid.
QDate dateOf(const QVariant& stored) { return QDate::fromString(stored.toString().left(10), Qt::ISODate); }

QString dayText(const QDate& day) { return day.toString(u"dd/MM/yyyy"_qs); }

// Pads to four and eight digits: point of sale 3 and number 125 give "0003-00000125". Longer
// numbers are not cut.
QString voucherNumber(int pointOfSale, int number)
{
    return u"%1-%2"_qs.arg(pointOfSale, 4, 10, QChar(u'0')).arg(number, 8, 10, QChar(u'0'));
}

struct WebService
{
    QString description;
    QString cuit;
};

// Empty when the key is unknown, which the callers turn into the unknownService message.
std::optional<WebService> webService(Database& database, int id)
{
    std::optional<WebService> found;
    database.select(u"SELECT WS_DESCRIPCION, CUIT FROM WEB_SERVICES WHERE WEB_SERV_ID = ?"_qs, {id},
                    [&](const QSqlQuery& row) {
                        found = WebService{row.value(0).toString(), row.value(1).toString()};
                    });
    return found;
}

QString unknownService(int id) { return u"El servicio web %1 no existe."_qs.arg(id); }

// The clerk reads the reply in a box that does not wrap: the reason goes
// first, on a line of its own.
QString refusedPointOfSale(int pointOfSale)
{
    return u"El punto de venta %1 no está habilitado para pedir C.A.E.\n"
           "La %2 rechaza los pedidos de los puntos de venta de la configuración [einvoice] refused_points_of_sale."_qs
        .arg(pointOfSale)
        .arg(Simulated);
}

// The voucher as refusalReason and authorise need it. NULL numbers read as 0, so 0 in bookService,
// number or afipType stands for a missing value.
struct StoredVoucher
{
    int talId = 0;
    int bookService = 0;
    QString letter;
    int pointOfSale = 0;
    int number = 0;
    QString cae;
    QDate issued;
    QDate due; // null when the voucher has none
    int afipType = 0;
    int state = 0;
};

std::optional<StoredVoucher> storedVoucher(Database& database, qint64 cbteId)
{
    std::optional<StoredVoucher> found;
    // The left join keeps a voucher without a book, with bookService 0, so it is refused for its
    // book rather than reported as not existing. The subquery picks the smallest A.F.I.P. code
    // when a type and letter have several; when they have none, afipType becomes 0.
    database.select(
        u"SELECT c.TAL_ID, t.WEB_SERV_ID, c.CBTE_LETRA, c.CBTE_PTOVTA, c.CBTE_NRO, c.CAE, c.FEC_EMISION, "
        "(SELECT MIN(l.AFIP_CBTETIPO_ID) FROM CBTE_TIPOS_LETRAS l WHERE l.CBTETIPO_ID = c.CBTETIPO_ID "
        "AND l.CBTE_LETRA = c.CBTE_LETRA), c.CBTE_EST_ID, c.FEC_VENC FROM CBTES c LEFT JOIN TALONARIOS t ON t.TAL_ID = c.TAL_ID "
        "WHERE c.CBTE_ID = ?"_qs,
        {cbteId}, [&](const QSqlQuery& row) {
            // The values follow the order of StoredVoucher's fields, not that of the SELECT:
            // column 9, the due date, comes before 7 and 8. A field added or moved there has to be
            // matched here.
            found = StoredVoucher{row.value(0).toInt(), row.value(1).toInt(), row.value(2).toString().trimmed(),
                                  row.value(3).toInt(), row.value(4).toInt(), row.value(5).toString().trimmed(),
                                  dateOf(row.value(6)), dateOf(row.value(9)), row.value(7).toInt(),
                                  row.value(8).toInt()};
        });
    return found;
}

// Fourteen digits, the first not a zero; the unique index keeps two
// vouchers from sharing one.
QString newCae(Database& database)
{
    for (;;) {
        // The first digit is drawn from 1 to 9, as the upper limit of bounded is excluded; the
        // loop then adds thirteen more from 0 to 9.
        QString cae = QString::number(QRandomGenerator::system()->bounded(1, 10));
        for (int i = 1; i < 14; ++i)
            cae += QChar(u'0' + QRandomGenerator::system()->bounded(10));
        // A code already taken is dropped and another drawn, so a clash normally ends here and not
        // as a failed insert.
        if (database.scalar(u"SELECT COUNT(*) FROM SIM_FE_AUTORIZACIONES WHERE CAE = ?"_qs, {cae}).toInt() == 0)
            return cae;
    }
}

// Why the authority refuses the voucher, or nothing.
QString refusalReason(Database& database, int serviceId, qint64 cbteId, const std::optional<StoredVoucher>& voucher,
                      int userId)
{
    // Has to come first, since the checks below read through voucher. The first reason that
    // applies is the one reported.
    if (!voucher)
        return u"El comprobante %1 no existe."_qs.arg(cbteId);
    // The voucher's book decides which web service may authorise it; asking through another one is
    // refused.
    if (voucher->bookService != serviceId)
        return u"El comprobante no es de un talonario del servicio web %1."_qs.arg(serviceId);
    // An annulled voucher left the books: authorised, the agency would hold
    // an invoice the mutual no longer issues.
    if (voucher->state == AnnulledState)
        return u"El comprobante está anulado: no se autoriza."_qs;
    if (voucher->letter != u"A" && voucher->letter != u"B" && voucher->letter != u"C")
        return u"Los comprobantes de letra \"%1\" no se autorizan en forma electrónica: solo A, B y C."_qs.arg(
            voucher->letter);
    // Catches a repeated request with a clear reason; the guarded UPDATE in authorise covers one
    // that gets in between.
    if (!voucher->cae.isEmpty())
        return u"El comprobante ya fue autorizado con el C.A.E. %1."_qs.arg(voucher->cae);
    if (voucher->afipType <= 0)
        return u"El tipo de comprobante no tiene código de la A.F.I.P."_qs;
    if (voucher->number < 1)
        return u"El comprobante no tiene número."_qs;
    // The agency refuses a payment due before the voucher exists.
    if (voucher->due.isValid() && voucher->due < voucher->issued)
        return u"La fecha de vencimiento del pago (%1) es anterior a la de emisión del comprobante (%2): no se "
               "autoriza."_qs.arg(dayText(voucher->due), dayText(voucher->issued));
    // The user must be assigned the voucher's book in PC_USR_TAL, whatever other rights they have.
    if (database.scalar(u"SELECT COUNT(*) FROM PC_USR_TAL WHERE USR_ID = ? AND TAL_ID = ?"_qs, {userId, voucher->talId})
            .toInt()
        == 0)
        return u"El usuario no tiene asignado el talonario del comprobante."_qs;
    if (SimulatedTaxAuthority::RefusedPointsOfSale().contains(voucher->pointOfSale))
        return refusedPointOfSale(voucher->pointOfSale);
    // Looks up the number rather than the voucher: another voucher with the same service, type,
    // point of sale and number may have been authorised, even though this one still has no CAE.
    if (database.scalar(u"SELECT COUNT(*) FROM SIM_FE_AUTORIZACIONES WHERE WEB_SERV_ID = ? AND AFIP_CBTETIPO_ID = ? "
                        "AND PTO_VTA = ? AND CBTE_NRO = ?"_qs,
                        {serviceId, voucher->afipType, voucher->pointOfSale, voucher->number})
            .toInt()
        > 0)
        return u"El comprobante %1 de tipo %2 ya fue autorizado."_qs.arg(
            voucherNumber(voucher->pointOfSale, voucher->number)).arg(voucher->afipType);
    return QString();
}

// The authorisation of one stored voucher inside the caller's transaction.
struct Authorisation
{
    QString refusal; // empty when authorised
    QString message;
    QString cae;
};

// Looks up, checks, then writes. Every refusal it returns leaves both tables as they were, so a
// caller may end its transaction normally after one. The CBTES update and the insert belong
// together, which is why the transaction must already be open.
Authorisation authorise(Database& database, int serviceId, qint64 cbteId, int userId)
{
    const std::optional<WebService> service = webService(database, serviceId);
    if (!service)
        return {unknownService(serviceId), {}, {}};
    const std::optional<StoredVoucher> voucher = storedVoucher(database, cbteId);
    const QString reason = refusalReason(database, serviceId, cbteId, voucher, userId);
    if (!reason.isEmpty())
        return {reason, {}, {}};
    const QString cae = newCae(database);
    // A voucher issued on 5 March gets a CAE that expires on 15 March, even if it is requested
    // days later.
    const QDate expiry = voucher->issued.addDays(CaeValidDays);
    const QString remark = u"C.A.E. otorgado por la %1."_qs.arg(Simulated);
    const QString barcode = SimulatedTaxAuthority::Barcode(service->cuit, voucher->afipType, voucher->pointOfSale, cae,
                                                           expiry.toString(u"yyyyMMdd"_qs));
    // The same date is written in three forms: ISO text for both tables, yyyyMMdd in the bar code
    // and dd/MM/yyyy in the message.
    const QString expiryText = expiry.toString(Qt::ISODate);
    // A concurrent request for the same voucher finds its CAE already set.
    const int changed = database.exec(
        u"UPDATE CBTES SET CAE = ?, CAE_FEC_VENC = ?, CAE_OBS = ?, COD_BARRA = ?, CBTE_ELECTR = 'S' "
        "WHERE CBTE_ID = ? AND (CAE IS NULL OR CAE = '')"_qs,
        {cae, expiryText, remark, barcode, cbteId});
    // No row matched because a CAE was set after the voucher was read. The freshly drawn code is
    // simply dropped, as nothing has been recorded under it.
    if (changed != 1)
        return {u"El comprobante ya fue autorizado."_qs, {}, {}};
    // Repeats type, point of sale, number and dates from the voucher, so that lastAuthorised and
    // queryVoucher can answer from this table alone.
    database.exec(u"INSERT INTO SIM_FE_AUTORIZACIONES (WEB_SERV_ID, AFIP_CBTETIPO_ID, PTO_VTA, "
                  "CBTE_NRO, CAE, CAE_FEC_VENC, CBTE_ID, FEC_EMISION, FEC_ALTA) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                  {serviceId, voucher->afipType, voucher->pointOfSale, voucher->number, cae, expiryText, cbteId,
                   voucher->issued.toString(Qt::ISODate), SqlDialect::dateTimeText(TDateTime::now())});
    return {QString(),
            u"Comprobante %1 autorizado con el C.A.E. %2, que vence el %3.\n%4"_qs.arg(
                voucherNumber(voucher->pointOfSale, voucher->number), cae, dayText(expiry), remark),
            cae};
}

// 65: the voucher's CAE, its expiry, the authority's remark and the bar code
// are stored with the authorisation in one transaction.
Variant requestCae(CallContext& context)
{
    const int serviceId = CallArgument(context, 1).toInt();
    const qint64 cbteId = CallArgument(context, 2).toInt64();
    Variant result;
    // A refusal is returned, not thrown, so the reply built inside the transaction still reaches
    // the client.
    context.database.writeTransaction([&] {
        const Authorisation done = authorise(context.database, serviceId, cbteId, context.user->userId);
        result = done.refusal.isEmpty() ? reply(false, done.cae, done.message) : refusal(done.refusal);
    });
    return result;
}

// 66: the web service is known.
Variant testConnection(CallContext& context)
{
    const int serviceId = CallArgument(context, 1).toInt();
    const std::optional<WebService> service = webService(context.database, serviceId);
    if (!service)
        return reply(true, QString(), unknownService(serviceId));
    return reply(false, QString(),
                 u"Conexión correcta con la %1: %2, C.U.I.T. %3."_qs.arg(Simulated, service->description,
                                                                            service->cuit));
}

// 67: the last number authorised for a point of sale and type; 0 for none.
Variant lastAuthorised(CallContext& context)
{
    const int serviceId = CallArgument(context, 1).toInt();
    const int afipType = CallArgument(context, 2).toInt();
    const int pointOfSale = CallArgument(context, 3).toInt();
    // Refusals carry 0 and not an empty text, so the value of this call is a number in every
    // reply.
    if (!webService(context.database, serviceId))
        return reply(true, 0, unknownService(serviceId));
    if (SimulatedTaxAuthority::RefusedPointsOfSale().contains(pointOfSale))
        return reply(true, 0, refusedPointOfSale(pointOfSale));
    // MAX over no rows is NULL, read below as 0. It is the highest number, not a count: with 1, 2
    // and 5 authorised the answer is 5.
    const QVariant last = context.database.scalar(
        u"SELECT MAX(CBTE_NRO) FROM SIM_FE_AUTORIZACIONES WHERE WEB_SERV_ID = ? AND AFIP_CBTETIPO_ID = ? "
        "AND PTO_VTA = ?"_qs,
        {serviceId, afipType, pointOfSale});
    const int number = last.isNull() ? 0 : last.toInt();
    return reply(false, number,
                 u"Último comprobante de tipo %1 del punto de venta %2 autorizado por la %3: %4."_qs.arg(afipType)
                     .arg(pointOfSale)
                     .arg(Simulated)
                     .arg(number));
}

// 68: one authorised voucher's CAE.
Variant queryVoucher(CallContext& context)
{
    const int serviceId = CallArgument(context, 1).toInt();
    const int afipType = CallArgument(context, 2).toInt();
    const int pointOfSale = CallArgument(context, 3).toInt();
    const int number = CallArgument(context, 4).toInt();
    if (!webService(context.database, serviceId))
        return reply(true, QString(), unknownService(serviceId));
    // Starts as the "not authorised" answer, which stays if the query finds no row.
    Variant result = reply(true, QString(),
                           u"La %1 no autorizó el comprobante %2 de tipo %3."_qs.arg(Simulated)
                               .arg(voucherNumber(pointOfSale, number))
                               .arg(afipType));
    context.database.select(
        u"SELECT CAE, CAE_FEC_VENC, FEC_EMISION, CBTE_ID FROM SIM_FE_AUTORIZACIONES WHERE WEB_SERV_ID = ? "
        "AND AFIP_CBTETIPO_ID = ? AND PTO_VTA = ? AND CBTE_NRO = ?"_qs,
        {serviceId, afipType, pointOfSale, number}, [&](const QSqlQuery& row) {
            const QString cae = row.value(0).toString();
            // The last arg call fills %3 to %6 in one pass, so a percent sign inside one of its
            // values would not be taken for a placeholder.
            result = reply(false, cae,
                           u"Comprobante %1 de tipo %2 emitido el %3: C.A.E. %4, vence el %5. Autorizado por la %6."_qs
                               .arg(voucherNumber(pointOfSale, number))
                               .arg(afipType)
                               .arg(dayText(dateOf(row.value(2))), cae, dayText(dateOf(row.value(1))), Simulated));
        });
    return result;
}

} // namespace SimulatedTaxAuthorityDetail

// Replaces the whole list, so an empty one lifts all refusals. Requests that check the list
// afterwards see the new one.
void SimulatedTaxAuthority::SetRefusedPointsOfSale(const QList<int>& pointsOfSale)
{
    QMutexLocker lock(&SimulatedTaxAuthorityDetail::refusedLock);
    SimulatedTaxAuthorityDetail::refusedPointsOfSale = pointsOfSale;
}

// Returns a copy taken under the lock; callers search it without holding the mutex, and a later
// change does not affect it.
QList<int> SimulatedTaxAuthority::RefusedPointsOfSale()
{
    QMutexLocker lock(&SimulatedTaxAuthorityDetail::refusedLock);
    return SimulatedTaxAuthorityDetail::refusedPointsOfSale;
}

// Adds the digits in 1st, 3rd, 5th place times three to the others and returns what is missing to
// the next multiple of ten. For "12345": 1+3+5 = 9, times 3 is 27, plus 2+4 makes 33, so the digit
// is 7.
int SimulatedTaxAuthority::BarcodeCheckDigit(const QString& digits)
{
    int odd = 0, even = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const int digit = digits.at(i).digitValue();
        if (digit < 0)
            throw Exception(u"El código de barras solo admite dígitos: \"%1\"."_qs.arg(digits));
        (i % 2 == 0 ? odd : even) += digit;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten: "55" gives 15
    // + 5 = 20 and the digit 0.
    return (10 - (odd * 3 + even) % 10) % 10;
}

QString SimulatedTaxAuthority::Barcode(const QString& cuit, int voucherType, int pointOfSale, const QString& cae,
                                       const QString& expiry)
{
    // Type and point of sale are padded to three and five digits, so type 6 at point of sale 3
    // adds "006" and "00003". With an 11-digit C.U.I.T., a 14-digit CAE and an eight-digit expiry
    // this makes 41 digits, 42 with the check digit. A C.U.I.T. stored with hyphens makes
    // BarcodeCheckDigit throw.
    const QString digits = cuit + u"%1"_qs.arg(voucherType, 3, 10, QChar(u'0'))
                           + u"%1"_qs.arg(pointOfSale, 5, 10, QChar(u'0')) + cae + expiry;
    return digits + QString::number(BarcodeCheckDigit(digits));
}

// Lets other server code authorise a voucher within its own transaction; none is opened here.
// Returns the reason for a refusal, or an empty text on success, when the CAE is found on the
// voucher itself.
QString SimulatedTaxAuthority::AuthoriseVoucher(Database& database, int serviceId, qint64 cbteId, int userId)
{
    return SimulatedTaxAuthorityDetail::authorise(database, serviceId, cbteId, userId).refusal;
}

void AddSimulatedTaxAuthorityCalls(ServerModule& module)
{
    using namespace SimulatedTaxAuthorityDetail;
    // The handlers read these arguments by position starting at 1, so WebServID is argument 1 and
    // CbteID argument 2. Reordering the names in a list means changing the indexes in its handler.
    AddVoucherCall(module, 65, u"RequestCbteCAE", {u"WebServID", u"CbteID"}, requestCae);
    AddVoucherCall(module, 66, u"TestWebServConnect", {u"WebServID"}, testConnection);
    AddVoucherCall(module, 67, u"GetWebServUltCbte", {u"WebServID", u"AfipCbteTipoID", u"PtoVta"}, lastAuthorised);
    AddVoucherCall(module, 68, u"QueryWebServCbte", {u"WebServID", u"AfipCbteTipoID", u"PtoVta", u"CbteNro"},
                   queryVoucher);
}
