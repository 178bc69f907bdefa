/*
 * Keeps the payments a provider liquidation makes to the vouchers it lists. A final liquidation
 * can come about in two ways: StoreProviderLiquidationRows inserts the rows of one saved as final,
 * and ConfirmProviderLiquidation turns a draft's stored rows into confirmed ones. Both pass each
 * row through checkPayment and then ApplyLiquidatedPayment, while ProviderLiquidationRowRule
 * guards the rows edited in a draft, which leave balances alone. CheckProviderLiquidation rereads
 * what was stored and tests it as a whole. Refusals are exceptions, some thrown after earlier rows
 * were written, and no function here opens a transaction, so undoing those writes rests with the
 * caller.
 */
#include "server/vouchers/ProviderLiquidation.h"

#include "common/Exceptions.h"
#include "common/FinancialMath.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/fiscal/ComplianceCallSupport.h"
#include "server/vouchers/BalanceProviders.h"
#include "server/vouchers/LiquidationEditCalls.h"
#include "server/vouchers/LiquidationSchema.h"
#include "server/vouchers/SavedVoucherHead.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/vouchers/VoucherSave.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace ProviderLiquidationDetail {

constexpr int LiquidationType = 5;
constexpr int Providers = 2;
constexpr int Annulled = 0;
constexpr int Rejected = 9;
constexpr int Draft = 11;
constexpr int Final = 12;

const QString NothingImputed = u"El monto imputado debe ser mayor a 0 para confirmar la Liquidación."_qs;
const QString NoPaymentsDate = u"Debe ingresar la Fecha en la que impactarán los pagos."_qs;

// For amounts bound straight into exec(): the dialect turns the currency into the form its BCD
// columns take.
QVariant bound(Database& database, Currency amount, const QString& name)
{
    return database.dialect().toSqlValue(Variant(amount), ftBCD, name);
}

// The select expression under which the dialect reads a BCD column; its result goes through
// StoredAmount to become a Currency again.
QString amountColumn(Database& database, const QString& column)
{
    return database.dialect().selectExpression(column, ftBCD);
}

// The part of the liquidation's own voucher that the rules depend on. When no voucher is found the
// state stays 0, which is neither Draft nor Final, so the callers that require one of those refuse
// it without testing found.
struct Header
{
    bool found = false;
    bool provider = false;
    int state = 0;
    Currency amount;
    Currency commission;
    bool hasPaymentsDate = false;
};

Header readHeader(Database& database, qint64 cbteId)
{
    Header header;
    const SavedVoucherHead row = SavedVoucherHead::of(database, cbteId);
    if (!row.found())
        return header;
    header.found = true;
    // Both parts are needed: the same voucher type under another BZO_ID is not a provider
    // liquidation.
    header.provider = row.value(u"BZO_ID").toInt() == Providers && row.value(u"CBTETIPO_ID").toInt() == LiquidationType;
    header.state = row.value(u"CBTE_EST_ID").toInt();
    header.amount = StoredAmount(database, row.value(u"IMPORTE"), u"IMPORTE"_qs);
    header.commission = StoredAmount(database, row.value(u"IMP_COMISION"), u"IMP_COMISION"_qs);
    const QVariant paymentsDate = row.value(u"FEC_PAGOS");
    // A stored empty text counts as no date, just as a null does.
    header.hasPaymentsDate = !paymentsDate.isNull() && !paymentsDate.toString().isEmpty();
    return header;
}

// The voucher a row pays, as opposed to the liquidation that Header describes.
struct PaidVoucher
{
    bool found = false;
    bool provider = false;
    int state = 0;
    Currency balance;
};

// Reads the balance at the moment of the call, so a second call after ApplyLiquidatedPayment can
// give another figure. With no matching row the callback does not run and found stays false.
PaidVoucher readPaidVoucher(Database& database, qint64 cbteId)
{
    PaidVoucher voucher;
    database.select(u"SELECT D.BZO_ID, C.CBTE_EST_ID, %1 FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                    "WHERE C.CBTE_ID = ?"_qs.arg(amountColumn(database, u"C.SALDO"_qs)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        voucher.found = true;
                        voucher.provider = row.value(0).toInt() == Providers;
                        voucher.state = row.value(1).toInt();
                        voucher.balance = StoredAmount(database, row.value(2), u"SALDO"_qs);
                    });
    return voucher;
}

// A row pays a live voucher of a provider, from 0 up to what it owes with
// the surcharge the liquidation added; the voucher as it is stored now.
PaidVoucher checkPayment(Database& database, qint64 voucherId, Currency imput, Currency surcharge)
{
    const PaidVoucher voucher = readPaidVoucher(database, voucherId);
    // This refusal can name the voucher only by its key, because the key may belong to no voucher
    // at all; the later ones use its description.
    if (!voucher.found || !voucher.provider)
        throw Exception(u"El comprobante %1 no es un comprobante de un proveedor."_qs.arg(voucherId));
    const QString named = DescribeVoucher(database, voucherId);
    if (voucher.state == Annulled || voucher.state == Rejected)
        throw Exception(u"El comprobante %1 está anulado."_qs.arg(named));
    if (imput < Currency() || surcharge < Currency())
        throw Exception(u"Los importes de la liquidación del comprobante %1 no pueden ser negativos."_qs.arg(named));
    // The surcharge widens the limit: with a balance of 1000.00 and a surcharge of 15.00, 1015.00
    // is accepted and 1015.01 refused. An amount of 0 passes too, and its row is then stored with
    // CONFIRMADO 'N'.
    if (imput > voucher.balance + surcharge)
        throw Exception(u"El importe a pagar del comprobante %1 supera su saldo."_qs.arg(named));
    return voucher;
}

// What the liquidation charges late interest with, as its dialog does:
// whether its agreement computes surcharges, whether its process has the
// concepts of compensatory (class 4) and punitive (class 5) interest, and
// the decimals amounts round to.
struct SurchargeTerms
{
    bool computes = false;
    bool compensatory = false;
    bool punitive = false;
    // Stays at 2 unless the system parameter holds a whole number from 0 to 4.
    int decimals = 2;
};

SurchargeTerms readSurchargeTerms(Database& database, qint64 cbteId)
{
    SurchargeTerms terms;
    // A subquery tied to the outer D.PRC_ID; its %1 takes the concept class before the text is
    // placed in the main select, once for class 4 and once for 5.
    const QString conceptCount = u"(SELECT COUNT(*) FROM PRC_CPTOS PC JOIN ARTICULOS A ON A.ART_ID = PC.ART_ID "
                            "WHERE PC.PRC_ID = D.PRC_ID AND A.ART_CLASIF_ID = %1)"_qs;
    // The agreement is a LEFT JOIN, so a liquidation without one still returns its row; CALC_RGOS
    // is then null, which reads as an empty text and leaves computes false.
    database.select(u"SELECT V.CALC_RGOS, %1, %2 FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                    "LEFT JOIN CONVENIOS V ON V.CONV_ID = C.CONV_PROV_ID WHERE C.CBTE_ID = ?"_qs.arg(
                        conceptCount.arg(4), conceptCount.arg(5)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        terms.computes = row.value(0).toString() == u"S";
                        terms.compensatory = row.value(1).toInt() > 0;
                        terms.punitive = row.value(2).toInt() > 0;
                    });
    bool number = false;
    const int decimals =
        database.scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'CurrencyDecimals'"_qs).toString().trimmed().toInt(&number);
    // number is false for a missing or non-numeric parameter, so that a failed conversion, which
    // yields 0, is not taken for zero decimals.
    if (number && decimals >= 0 && decimals <= 4)
        terms.decimals = decimals;
    return terms;
}

// The late interest on a provider voucher from its due date to the day the
// member paid the instalment behind it, on the balance stored now: none when
// paid on time or not yet.
Currency lateSurcharge(Database& database, const SurchargeTerms& terms, qint64 voucherId)
{
    Currency surcharge;
    // An agreement that computes no surcharges, or a process with neither concept, makes the
    // surcharge 0 without a query.
    if (!terms.computes || (!terms.compensatory && !terms.punitive))
        return surcharge;
    const SqlDialect& dialect = database.dialect();
    // The callback reads by position: 0 due date, 1 balance, 2 whether compensatory interest
    // applies, 3 and 4 the two rates, 5 the instalment's payment date. A voucher without a row in
    // CBTES_PENDIENTES gets no surcharge.
    database.select(u"SELECT CBTES_SALDOS.FEC_VENC, %1, CBTES_SALDOS.APLICA_COMPENSATORIO, %2, %3, %4 "
                    "FROM CBTES_PENDIENTES CBTES_SALDOS WHERE CBTES_SALDOS.CBTE_ID = ?"_qs.arg(
                        amountColumn(database, u"CBTES_SALDOS.SALDO"_qs),
                        amountColumn(database, u"CBTES_SALDOS.PORC_INTERES"_qs),
                        amountColumn(database, u"CBTES_SALDOS.PUNIT_TASA_PORC"_qs), InstalmentPaymentDateSql()),
                    {voucherId}, [&](const QSqlQuery& row) {
                        // Turns a date column into a whole day number. The floor drops the time of
                        // day, so that hours cannot change the count of days, and a null becomes
                        // 0, which the test below reads as no date.
                        const auto day = [&](int column) {
                            const Variant value = dialect.fromSqlValue(row.value(column), ftDate, u"FEC_VENC"_qs);
                            return value.isEmptyOrNull() ? 0.0 : std::floor(value.toDateTime().value());
                        };
                        const double due = day(0);
                        const double paid = day(5);
                        // One test covers three cases: no due date, no payment yet (paid is 0,
                        // below any due day) and payment on or before the due day. Due on the 10th
                        // and paid on the 25th of a month goes on with 15 days.
                        if (due <= 0 || paid <= due)
                            return;
                        const int days = int(paid - due);
                        const Currency balance = StoredAmount(database, row.value(1), u"SALDO"_qs);
                        const auto rate = [&](int column, const QString& name) {
                            return StoredAmount(database, row.value(column), name);
                        };
                        // Compensatory interest takes two consents, the concept in the
                        // liquidation's process and the 'S' on the voucher's own row; punitive
                        // interest below takes the concept and a rate above 0.
                        if (terms.compensatory && row.value(2).toString() == u"S") {
                            const Currency compensation =
                                LateInterest(balance, rate(3, u"PORC_INTERES"_qs), days, terms.decimals);
                            if (compensation > Currency())
                                surcharge += compensation;
                        }
                        const Currency punitive = rate(4, u"PUNIT_TASA_PORC"_qs);
                        // Computed on the same balance as the compensatory part, not on the
                        // balance plus that part, so the two interests add up without compounding.
                        if (terms.punitive && punitive > Currency())
                            surcharge += LateInterest(balance, punitive, days, terms.decimals);
                    });
    return surcharge;
}

// A row carries the late interest the server computes, or none when the
// clerk dropped it: the client's figure is never stored on its word.
void checkSurcharge(Database& database, const SurchargeTerms& terms, qint64 voucherId, Currency surcharge)
{
    // A zero surcharge passes whatever the delay, without computing anything.
    if (surcharge == Currency())
        return;
    // Computed from the balance stored now, so this has to run before ApplyLiquidatedPayment
    // changes that balance.
    const Currency due = lateSurcharge(database, terms, voucherId);
    // The comparison is exact and works both ways: if 15.00 is due, then 14.99, 15.01 and a part
    // such as 10.00 are all refused. The clerk can drop the surcharge but not adjust it.
    if (surcharge != due)
        throw Exception(u"El recargo del comprobante %1 (%2) no es el que corresponde por mora (%3). Vuelva a consultar "
                        "los comprobantes."_qs.arg(DescribeVoucher(database, voucherId),
                                                   QString::number(surcharge.toDouble(), 'f', 2),
                                                   QString::number(due.toDouble(), 'f', 2)));
}

// A column the packet lacks and a null value both come back as an empty Variant, so callers handle
// one case. The index is tested first because a negative one must not reach isNull.
Variant fieldValue(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    const int field = store.indexOf(name);
    return field < 0 || store.isNull(row, field) ? Variant() : store.value(row, field);
}

// One row of the caller's packet, already converted; the figures are still the client's and are
// checked later, in StoreProviderLiquidationRows.
struct SentRow
{
    qint64 voucher = 0;
    Currency imput;
    Currency surcharge;
    Currency discount;
    // Kept as a Variant so that a missing instalment number is stored as null and not as 0.
    Variant instalment;
};

// Reads the packet's first level, through CurrentRows, into plain rows. A packet without levels
// gives an empty list and no error; CheckProviderLiquidation is what refuses a final liquidation
// without rows.
QList<SentRow> sentRows(const DataPacket& rows)
{
    QList<SentRow> found;
    if (rows.levels.isEmpty())
        return found;
    const RecordStore& store = rows.levels.front().store;
    for (const RecordStore::RowId row : ComplianceCallSupport::CurrentRows(rows)) {
        const Variant voucher = fieldValue(store, row, u"CBTE_CANCEL_ID");
        // The paid voucher is the one field that must be present, since every later step looks it
        // up; missing amounts are taken as zero.
        if (!voucher.isNumeric() || voucher.toInt64() <= 0)
            throw Exception(u"Una fila de la liquidación no indica el comprobante que paga."_qs);
        found.append({voucher.toInt64(), AmountOrZero(fieldValue(store, row, u"MONTO_IMPUT")),
                      AmountOrZero(fieldValue(store, row, u"IMP_RGO")),
                      AmountOrZero(fieldValue(store, row, u"IMP_DTO")),
                      fieldValue(store, row, u"NRO_CUOTA")});
    }
    // Balances are locked in ascending key order.
    std::sort(found.begin(), found.end(), [](const SentRow& a, const SentRow& b) { return a.voucher < b.voucher; });
    return found;
}

// Expects a date to be stored: its caller first tests hasPaymentsDate.
TDateTime paymentsDate(Database& database, qint64 cbteId)
{
    const QVariant stored = database.scalar(u"SELECT FEC_PAGOS FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId});
    return database.dialect().fromSqlValue(stored, ftDate, u"FEC_PAGOS"_qs).toDateTime();
}

} // namespace ProviderLiquidationDetail

using namespace ProviderLiquidationDetail;

// False also for a key that has no voucher, as the header then keeps its defaults.
bool IsProviderLiquidation(Database& database, qint64 cbteId)
{
    return readHeader(database, cbteId).provider;
}

// The liquidation's own voucher must already be saved, final and with its payments date, because
// the state and the date are read from the database and not from the packet.
void StoreProviderLiquidationRows(Database& database, qint64 cbteId, const DataPacket& rows, int userId)
{
    const Header header = readHeader(database, cbteId);
    if (header.state != Final)
        throw Exception(u"Sólo una liquidación Definitiva lleva sus comprobantes junto al comprobante."_qs);
    if (!header.hasPaymentsDate)
        throw Exception(NoPaymentsDate);
    const TDateTime payments = paymentsDate(database, cbteId);
    const SurchargeTerms terms = readSurchargeTerms(database, cbteId);
    QList<qint64> seen;
    for (const SentRow& row : sentRows(rows)) {
        // A voucher may take one row per liquidation. A repeat is noticed when its turn comes,
        // when the first of the two has already been applied and inserted.
        if (seen.contains(row.voucher))
            throw Exception(u"El comprobante %1 figura dos veces en la liquidación."_qs.arg(
                DescribeVoucher(database, row.voucher)));
        seen.append(row.voucher);
        // The order matters: checkPayment captures the balance and checkSurcharge recomputes
        // interest from it, both before ApplyLiquidatedPayment. SALDO_CBTE therefore records what
        // was owed before this payment.
        const PaidVoucher voucher = checkPayment(database, row.voucher, row.imput, row.surcharge);
        checkSurcharge(database, terms, row.voucher, row.surcharge);
        ApplyLiquidatedPayment(database, row.voucher, row.imput);
        // The four amount columns all take the paid figure, since a final row has nothing pending.
        // Paying 1015.00 on a balance of 1000.00 with a surcharge of 15.00 stores SALDO_CBTE
        // 1000.00, IMP_RGO 15.00, 1015.00 in those four and CONFIRMADO 'S'.
        InsertTableRow(database, Tables::CbteLiq(),
                       {{u"CBTE_ID"_qs, Variant(cbteId)},
                        {u"CBTE_CANCEL_ID"_qs, Variant(row.voucher)},
                        {u"SALDO_CBTE"_qs, Variant(voucher.balance)},
                        {u"IMP_DTO"_qs, Variant(row.discount)},
                        {u"IMP_RGO"_qs, Variant(row.surcharge)},
                        {u"IMPORTE"_qs, Variant(row.imput)},
                        {u"MONTO_IMPUT"_qs, Variant(row.imput)},
                        {u"IMPUT_GUARDADA"_qs, Variant(row.imput)},
                        {u"MONTO_APLIC"_qs, Variant(row.imput)},
                        {u"FEC_PAGOS"_qs, Variant(payments)},
                        {u"CONFIRMADO"_qs, Variant(row.imput > Currency() ? u"S"_qs : u"N"_qs)},
                        {u"USR_ID"_qs, Variant(userId)},
                        {u"NRO_CUOTA"_qs, row.instalment}});
    }
}

// Works from what is stored, not from what was sent, so it has to be called after the voucher and
// its rows are written. Vouchers of another kind return at once, which lets a general save call it
// without asking first.
void CheckProviderLiquidation(Database& database, qint64 cbteId)
{
    const Header header = readHeader(database, cbteId);
    if (!header.provider)
        return;
    if (header.state == Draft) {
        if (header.commission != Currency())
            throw Exception(u"Una liquidación en Borrador no lleva comisión."_qs);
        return;
    }
    // States other than draft and final carry no conditions here.
    if (header.state != Final)
        return;
    if (!header.hasPaymentsDate)
        throw Exception(NoPaymentsDate);
    Currency total;
    int rows = 0;
    // The rows are added up here as Currency values, not by the database, so the comparison below
    // is between exact amounts.
    database.select(u"SELECT %1 FROM CBTE_LIQ WHERE CBTE_ID = ?"_qs.arg(amountColumn(database, u"MONTO_IMPUT"_qs)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        ++rows;
                        total += StoredAmount(database, row.value(0), u"MONTO_IMPUT"_qs);
                    });
    if (rows == 0)
        throw Exception(NothingImputed);
    // No tolerance is allowed: rows of 1000.00 and 640.00 require an amount of exactly 1640.00.
    if (total != header.amount)
        throw Exception(u"El importe de la liquidación (%1) no es el de los comprobantes que paga (%2)."_qs.arg(
            QString::number(header.amount.toDouble(), 'f', 2), QString::number(total.toDouble(), 'f', 2)));
    if (header.commission < Currency())
        throw Exception(u"La comisión no puede ser negativa."_qs);
    // A commission equal to the whole amount is still accepted.
    if (header.commission > header.amount)
        throw Exception(u"El importe de comisión no puede ser mayor que el monto total a pagar."_qs);
}

void ConfirmProviderLiquidation(Database& database, qint64 cbteId, TDateTime payments, Currency commission,
                                const QHash<qint64, Currency>& imputations, int userId)
{
    // The state comes from the database, so confirming the same liquidation a second time is
    // refused and its payments are not applied twice.
    const Header header = readHeader(database, cbteId);
    if (!header.provider)
        throw Exception(u"La liquidación %1 no es de proveedores."_qs.arg(cbteId));
    if (header.state != Draft)
        throw Exception(u"Sólo una liquidación en Borrador se confirma."_qs);
    struct Row
    {
        qint64 key;
        qint64 voucher;
        Currency surcharge;
        Currency imput;
    };
    // The rows are collected before any is processed, because the loop below updates the same
    // table. They come in ascending voucher key, the order in which sentRows also has balances
    // taken.
    QList<Row> rows;
    database.select(u"SELECT CBTE_LIQ_ID, CBTE_CANCEL_ID, %1, %2 FROM CBTE_LIQ WHERE CBTE_ID = ? "
                    "ORDER BY CBTE_CANCEL_ID"_qs.arg(amountColumn(database, u"IMP_RGO"_qs),
                                                     amountColumn(database, u"MONTO_IMPUT"_qs)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        rows.append({row.value(0).toLongLong(), row.value(1).toLongLong(),
                                     StoredAmount(database, row.value(2), u"IMP_RGO"_qs),
                                     StoredAmount(database, row.value(3), u"MONTO_IMPUT"_qs)});
                    });
    Currency total;
    for (const Row& row : rows) {
        // A row the dialog did not send keeps what the draft recorded.
        const Currency imput = imputations.value(row.key, row.imput);
        // Tested against the balance of this moment, not the SALDO_CBTE the draft recorded:
        // another payment may have lowered it since. The surcharge is the one stored in the row.
        checkPayment(database, row.voucher, imput, row.surcharge);
        ApplyLiquidatedPayment(database, row.voucher, imput);
        // Adds what is confirmed, sent or kept: with draft rows of 300.00 and 200.00 and only the
        // first sent, as 250.00, the total is 450.00.
        total += imput;
        // Brings the row to the shape StoreProviderLiquidationRows gives a new one. A row
        // confirmed at 0 stays in the liquidation, with CONFIRMADO 'N'.
        database.exec(u"UPDATE CBTE_LIQ SET MONTO_IMPUT = ?, IMPORTE = ?, IMPUT_GUARDADA = ?, MONTO_APLIC = ?, "
                      "FEC_PAGOS = ?, CONFIRMADO = ?, USR_ID = ? WHERE CBTE_LIQ_ID = ?"_qs,
                      {bound(database, imput, u"MONTO_IMPUT"_qs), bound(database, imput, u"IMPORTE"_qs),
                       bound(database, imput, u"IMPUT_GUARDADA"_qs), bound(database, imput, u"MONTO_APLIC"_qs),
                       SqlDialect::dateText(payments), imput > Currency() ? u"S"_qs : u"N"_qs, userId, row.key});
    }
    // The limit is the total just confirmed, which is known only after the loop, so a refusal here
    // comes after the payments were applied.
    if (commission < Currency() || commission > total)
        throw Exception(u"El importe de comisión no puede ser mayor que el monto total a pagar."_qs);
    // The liquidation pays what was confirmed; its footer's total follows.
    database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ?, FEC_PAGOS = ?, IMP_COMISION = ?, IMPORTE = ? WHERE CBTE_ID = ?"_qs,
                  {Final, SqlDialect::dateText(payments), bound(database, commission, u"IMP_COMISION"_qs),
                   bound(database, total, u"IMPORTE"_qs), cbteId});
    database.exec(u"UPDATE CBTE_PIE SET BASE_IMPONIBLE = ?, IMPORTE = ? WHERE CBTE_ID = ? AND NRO_ORDEN = 0"_qs,
                  {bound(database, total, u"BASE_IMPONIBLE"_qs), bound(database, total, u"IMPORTE"_qs), cbteId});
    // Must follow the updates above: with the state now Final the full set of tests runs, and the
    // amount has to match the rows as they were stored.
    CheckProviderLiquidation(database, cbteId);
}

// Runs for a row inserted, changed or deleted in a draft. It tests the row and rewrites some of
// its values before they are stored; it does not touch the paid voucher's balance.
void ProviderLiquidationRowRule(ApplyRow& row)
{
    Database& database = row.database;
    const Variant liquidation = row.current(u"CBTE_ID"_qs);
    // A missing liquidation key becomes 0; with no voucher under it the state is not Draft and the
    // row is refused below.
    const Header header = readHeader(database, liquidation.isNumeric() ? liquidation.toInt64() : 0);
    if (header.state != Draft)
        throw Exception(u"Sólo se cambian los comprobantes de una liquidación a proveedores en Borrador."_qs);
    // Removing a row needs nothing but a draft: its payment was never applied, so there is no
    // balance to restore.
    if (row.kind == ApplyKind::Delete)
        return;
    if (row.current(u"APLICAR"_qs).toString() == u"S")
        throw Exception(u"Los pagos de una liquidación a proveedores se aplican sólo al confirmarla."_qs);
    // For an insert the surcharge is the client's figure, checked further down; for a change it is
    // replaced by the stored one.
    Currency surcharge = AmountOrZero(row.current(u"IMP_RGO"_qs));
    qint64 voucher = 0;
    if (row.kind == ApplyKind::Insert) {
        const Variant cancelled = row.current(u"CBTE_CANCEL_ID"_qs);
        voucher = cancelled.isNumeric() ? cancelled.toInt64() : 0;
    } else {
        // The liquidation, the voucher and the surcharge stay as stored.
        database.select(u"SELECT CBTE_ID, CBTE_CANCEL_ID, %1 FROM CBTE_LIQ WHERE CBTE_LIQ_ID = ?"_qs.arg(
                            amountColumn(database, u"IMP_RGO"_qs)),
                        {row.current(u"CBTE_LIQ_ID"_qs).toInt64()}, [&](const QSqlQuery& stored) {
                            row.values.insert(u"CBTE_ID"_qs, Variant(stored.value(0).toLongLong()));
                            voucher = stored.value(1).toLongLong();
                            surcharge = StoredAmount(database, stored.value(2), u"IMP_RGO"_qs);
                        });
        // Still 0 when the query found no row under that key, as when it was deleted in the
        // meantime.
        if (voucher == 0)
            throw Exception(u"El comprobante ya no está en la liquidación."_qs);
        // Written back over whatever the client sent, so a change can alter the payment but cannot
        // move the row to another voucher or alter its surcharge.
        row.values.insert(u"CBTE_CANCEL_ID"_qs, Variant(voucher));
        row.values.insert(u"IMP_RGO"_qs, Variant(surcharge));
    }
    const Currency imput = AmountOrZero(row.current(u"MONTO_IMPUT"_qs));
    const PaidVoucher paid = checkPayment(database, voucher, imput, surcharge);
    // Interest is compared only when the row is created. It depends on the balance of that moment,
    // so repeating the test on a later change could refuse a surcharge that was right when
    // recorded.
    if (row.kind == ApplyKind::Insert)
        checkSurcharge(database, readSurchargeTerms(database, liquidation.toInt64()), voucher, surcharge);
    // IMPORTE is sent apart from MONTO_IMPUT, which checkPayment tested, so it needs the same
    // limit of its own.
    if (AmountOrZero(row.current(u"IMPORTE"_qs)) > paid.balance + surcharge)
        throw Exception(u"El importe a pagar del comprobante %1 supera su saldo."_qs.arg(DescribeVoucher(database, voucher)));
    // The balance is noted once, when the row enters the draft; later changes leave that figure as
    // it was.
    if (row.kind == ApplyKind::Insert)
        row.values.insert(u"SALDO_CBTE"_qs, Variant(paid.balance));
    // Marks the row as pending: nothing applied, not confirmed. ConfirmProviderLiquidation later
    // sets MONTO_APLIC to the amount paid, and CONFIRMADO to 'S' when that is above 0.
    row.values.insert(u"MONTO_APLIC"_qs, Variant(Currency()));
    row.values.insert(u"APLICAR"_qs, Variant(u"N"_qs));
    row.serverColumns.insert(u"IMPUT_GUARDADA"_qs, bound(database, imput, u"IMPUT_GUARDADA"_qs));
    row.serverColumns.insert(u"CONFIRMADO"_qs, u"N"_qs);
    row.serverColumns.insert(u"USR_ID"_qs, row.userId());
}
