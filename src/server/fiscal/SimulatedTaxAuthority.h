#pragma once

#include <QList>
#include <QString>

class Database;
class ServerModule;

// The tax agency's electronic-invoicing service as qntrsvr simulates it: a
// test authority inside the server, the only one there is. It authorises a
// voucher of a book of its web service with a CAE of 14 digits, unique,
// valid ten days from the issue date, keeps the last number it authorised
// per point of sale and tax-agency voucher type, and answers the connection
// test and the queries from the same data. Everything it writes says it is
// simulated: nothing it issues has fiscal value.
namespace SimulatedTaxAuthority {

// The points of sale whose requests it refuses (the settings' [einvoice]
// refused_points_of_sale), so that a refusal can be tried. Shared by every
// connection.
void SetRefusedPointsOfSale(const QList<int>& pointsOfSale);
QList<int> RefusedPointsOfSale();

// The check digit of the tax agency's bar code: odd positions from the left
// summed and tripled, plus the even positions; the digit that brings the
// total to a multiple of ten.
int BarcodeCheckDigit(const QString& digits);

// The bar code of an authorised voucher in the tax agency's public layout:
// issuer CUIT (11), voucher type (3), point of sale (5), CAE (14), CAE
// expiry yyyymmdd (8) and the check digit.
QString Barcode(const QString& cuit, int voucherType, int pointOfSale, const QString& cae, const QString& expiry);

// Authorises the stored voucher cbteId of a book of the web service inside
// the caller's write transaction, as call 65 does for userId: empty when it
// got its CAE, otherwise the authority's reason for refusing it.
QString AuthoriseVoucher(Database& database, int serviceId, qint64 cbteId, int userId);

} // namespace SimulatedTaxAuthority

// rdmMDC 65 RequestCbteCAE, 66 TestWebServConnect, 67 GetWebServUltCbte and
// 68 QueryWebServCbte, each replying [error flag, value, message].
void AddSimulatedTaxAuthorityCalls(ServerModule& module);
