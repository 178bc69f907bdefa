#include "server/treasury/BankDebitNote.h"
#include "server/StoredAmounts.h"
#include "server/treasury/BankLiquidation.h"
#include "server/vouchers/LegalizationCalls.h"
#include "server/vouchers/VoucherAnnulment.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/Database.h"
#include "server/articles/StockExistence.h"
#include "server/credit/LoanDecision.h"
#include "server/credit/PaymentAnnulment.h"
#include "server/credit/PaymentProcesses.h"
#include "server/SqlDialect.h"
#include "server/accounting/JournalEntries.h"
#include "server/purchases/PaymentOrderWithholdings.h"
#include "server/treasury/BankValueManagement.h"
#include "server/treasury/FixedFundRendition.h"
#include "server/treasury/RefundLiquidation.h"
#include "server/treasury/ReconciliationRules.h"
#include "server/vouchers/ImputationBalances.h"
#include "server/vouchers/VoucherStateLog.h"
#include "server/vouchers/VoucherValues.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QSqlQuery>

#include <functional>

namespace VoucherAnnulmentDetail {

constexpr int ProviderVouchers = 2;
// CBTE_REL_CLASIF: the relation an approval, a payment order or a cashier's
// payment names the vouchers it acts on with; it generates nothing.
constexpr int PaymentRelation = 3;

// The items' fields in the order and with the captions the annulment
// dialog shows.
FieldDescs blockingItemFields()
{
    const auto field = [](const char* name, TFieldType type, int size = 0, const char16_t* label = nullptr) {
        FieldDesc desc;
        desc.name = QString::fromLatin1(name);
        desc.type = type;
        desc.size = size;
        desc.flags = 0;
        if (label)
            desc.displayLabel = QString::fromUtf16(label);
        return desc;
    };
    return {field("CBTE_ID", ftInteger, 0, u"CID"),
            field("BZO_ID", ftSmallint, 0, u"BzoID"),
            field("CBTETIPO_ID", ftSmallint, 0, u"CbteTipoID"),
            field("OBJ_NAME", ftString, 75, u"Entidad"),
            field("CBTE_CLASIF", ftString, 75, u"Clasificación"),
            field("CBTE_PTOVTA", ftSmallint, 0, u"Pto. Vta."),
            field("CBTE_NRO", ftInteger, 0, u"Número"),
            field("CBTE_LETRA", ftString, 1, u"Letra"),
            field("CBTECLASIF_ID", ftSmallint),
            field("CBTEDEF_ID", ftSmallint),
            field("CBTE_EST_ID", ftSmallint),
            field("FEC_EMISION", ftDate, 0, u"Fec. Emisión"),
            field("CBTE_DSCR", ftString, 100, u"Comprobante"),
            field("VAL_ID", ftInteger, 0, u"ValID"),
            field("VAL_TIPO_ID", ftSmallint),
            field("VAL_DSCR", ftString, 100, u"Valor"),
            field("CBTE_AUX_ID", ftInteger),
            field("MOTIVO_ERROR", ftString, 200, u"MOTIVO"),
            field("REG_TIPO_ID", ftSmallint),
            field("IS_ANULADO", ftString, 1)};
}

// Why vouchers block: the group the dialog lists them under, and how the
// refusal's message counts them (%1).
struct BlockingReason
{
    QString motive;
    QString count;
};

const BlockingReason ImputedBy{u"Comprobantes vigentes que lo imputan"_qs,
                               u"lo imputan %1 comprobante(s) vigente(s)"_qs};
const BlockingReason ValuesMovedOn{u"Valores del comprobante que otros comprobantes vigentes movieron"_qs,
                                   u"%1 comprobante(s) vigente(s) movieron sus valores"_qs};
const BlockingReason GeneratedFrom{u"Comprobantes vigentes generados a partir de él"_qs,
                                   u"se generaron a partir de él %1 comprobante(s) vigente(s)"_qs};
const BlockingReason SettledBy{u"Rendiciones y liquidaciones vigentes que lo pagan"_qs,
                               u"lo pagan %1 rendición(es) o liquidación(es) vigente(s)"_qs};
const BlockingReason PaidBy{u"Órdenes de pago y pagos vigentes que lo pagan"_qs,
                            u"lo pagan %1 orden(es) de pago o pago(s) vigente(s)"_qs};

constexpr int BlockingVoucherRow = 1;
constexpr int ExplainingRow = 2;

// What a voucher row of the items reads, in the items' first thirteen
// fields' order, for the vouchers c (with definition d, class k) a
// condition picks.
const QString VoucherColumns =
    u"SELECT c.CBTE_ID, d.BZO_ID, COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID), (SELECT MAX(x.RZ_SOC) FROM CBTE_DATOS x "
    "WHERE x.CBTE_ID = c.CBTE_ID), k.CBTE_CLASIF, c.CBTE_PTOVTA, c.CBTE_NRO, c.CBTE_LETRA, d.CBTECLASIF_ID, "
    "c.CBTEDEF_ID, c.CBTE_EST_ID, c.FEC_EMISION, d.CBTE_DSCR FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
    "LEFT JOIN CBTES_CLASIF k ON k.CBTECLASIF_ID = d.CBTECLASIF_ID "
    "WHERE c.CBTE_ID <> ? AND c.CBTE_EST_ID NOT IN (?, ?, ?) AND "_qs;
constexpr int VoucherColumnCount = 13;

// The blocking items' packet, filled reason by reason; a voucher that
// blocks for several reasons is listed once, under the first.
class BlockingItems
{
public:
    BlockingItems(Database& database, qint64 cbteId) : m_database(database), m_cbteId(cbteId)
    {
        m_packet.levels.append(PacketLevel{RecordStore(blockingItemFields()), -1, -1, {}});
    }

    // The live vouchers condition picks (it binds the voucher's key as
    // often as it names "?").
    void addVouchers(const QString& condition, int keyBinds, const BlockingReason& reason)
    {
        QVariantList binds{m_cbteId, AnnulledVoucherState, RejectedVoucherState, FormerRejectedVoucherState};
        for (int bind = 0; bind < keyBinds; ++bind)
            binds.append(m_cbteId);
        const SqlDialect& dialect = m_database.dialect();
        m_database.select(VoucherColumns + condition + u" ORDER BY c.FEC_EMISION, c.CBTE_ID"_qs, binds,
                          [&](const QSqlQuery& query) {
                              const qint64 voucher = query.value(0).toLongLong();
                              if (m_listed.contains(voucher))
                                  return;
                              m_listed.insert(voucher);
                              count(reason);
                              RecordStore& store = this->store();
                              const RecordStore::RowId row = store.appendRow();
                              for (int column = 0; column < VoucherColumnCount; ++column) {
                                  const QVariant value = query.value(column);
                                  const FieldDesc& field = store.fields()[column];
                                  if (value.isNull())
                                      store.setNull(row, column);
                                  else
                                      store.setValue(row, column, dialect.fromSqlValue(value, field.type, field.name));
                              }
                              finishRow(row, voucher, reason, BlockingVoucherRow);
                          });
    }

    // A value of the voucher that a later movement of another live voucher
    // took on: the voucher that moved it, then the value under it.
    void addValuesMovedOn()
    {
        struct Moved
        {
            qint64 voucher;
            qint64 value;
            int type;
            QString description;
        };
        QList<Moved> moved;
        m_database.select(
            u"SELECT DISTINCT n.CBTE_ID, m.VAL_ID, v.VAL_TIPO_ID, t.VAL_TIPO FROM CTASMOV m "
            "JOIN CTASMOV n ON n.VAL_ID = m.VAL_ID AND n.CTA_MOV_ID > m.CTA_MOV_ID AND n.CTAMOV_EST_ID <> 0 "
            "JOIN CBTES c ON c.CBTE_ID = n.CBTE_ID JOIN VALORES v ON v.VAL_ID = m.VAL_ID "
            "JOIN VAL_TIPOS t ON t.VAL_TIPO_ID = v.VAL_TIPO_ID "
            "WHERE m.CBTE_ID = ? AND m.CTAMOV_EST_ID <> 0 AND n.CBTE_ID <> ? AND c.CBTE_EST_ID NOT IN (?, ?, ?) "
            "ORDER BY n.CBTE_ID, m.VAL_ID"_qs,
            {m_cbteId, m_cbteId, AnnulledVoucherState, RejectedVoucherState, FormerRejectedVoucherState},
            [&](const QSqlQuery& query) {
                moved.append({query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toInt(),
                              query.value(3).toString()});
            });
        for (const Moved& item : moved) {
            addVouchers(u"c.CBTE_ID = %1"_qs.arg(item.voucher), 0, ValuesMovedOn);
            RecordStore& store = this->store();
            const RecordStore::RowId row = store.appendRow();
            for (int column = 0; column < VoucherColumnCount; ++column)
                store.setNull(row, column);
            store.setValue(row, 0, Variant(int(item.voucher)));
            store.setValue(row, 13, Variant(int(item.value)));
            store.setValue(row, 14, Variant(item.type));
            store.setValue(row, 15, Variant(item.description));
            finishRow(row, item.voucher, ValuesMovedOn, ExplainingRow);
        }
    }

    int blockingCount() const { return m_listed.size(); }
    QByteArray encoded() const { return encodePacket(m_packet); }

    // "lo imputan 2 comprobante(s) vigente(s) y se generaron ...", reason by
    // reason in the order they were found.
    QString counted() const
    {
        QStringList parts;
        for (const auto& [reason, count] : m_counts)
            parts.append(reason->count.arg(count));
        const QString last = parts.takeLast();
        return parts.isEmpty() ? last : parts.join(u", "_qs) + u" y "_qs + last;
    }

private:
    RecordStore& store() { return m_packet.levels[0].store; }

    void count(const BlockingReason& reason)
    {
        for (auto& [counted, count] : m_counts)
            if (counted == &reason) {
                ++count;
                return;
            }
        m_counts.append({&reason, 1});
    }

    void finishRow(RecordStore::RowId row, qint64 voucher, const BlockingReason& reason, int kind)
    {
        RecordStore& store = this->store();
        if (kind == BlockingVoucherRow) {
            store.setNull(row, 13);
            store.setNull(row, 14);
            store.setNull(row, 15);
        }
        store.setValue(row, 16, Variant(int(voucher)));
        store.setValue(row, 17, Variant(reason.motive));
        store.setValue(row, 18, Variant(kind));
        store.setValue(row, 19, Variant(u"N"_qs));
    }

    Database& m_database;
    qint64 m_cbteId;
    DataPacket m_packet;
    QSet<qint64> m_listed;
    QList<QPair<const BlockingReason*, int>> m_counts;
};

// Everything that must go before the voucher can: the live vouchers whose
// imputations pay it or are paid with it, those that moved its values on,
// those that pay it out, and those generated from it (later vouchers related
// to it). A voucher rejected from state rejectedFrom takes along its own
// instalments still in that state: they block nothing.
QByteArray blockingItems(Database& database, qint64 cbteId, QString& counted, int rejectedFrom)
{
    BlockingItems items(database, cbteId);
    items.addVouchers(u"c.CBTE_ID IN (SELECT i.CBTE_ID FROM CBTE_IMPUT i WHERE i.CBTE_CANCEL_ID = ? "
                      "OR i.CBTE_APLIC_ID = ?)"_qs,
                      2, ImputedBy);
    items.addValuesMovedOn();
    // A fixed fund's voucher or a refund may be paid by a rendition or a
    // refund liquidation, which lowered its balance.
    if (database
            .scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ? "
                    "AND (c.CTA_FONDO_FIJO_ID IS NOT NULL OR d.PRC_ID = 116)"_qs,
                    {cbteId})
            .toInt()
        > 0)
        items.addVouchers(u"c.CBTE_ID IN (SELECT l.CBTE_ID FROM CBTE_LIQ l WHERE l.CBTE_CANCEL_ID = ?) "
                          "AND d.PRC_ID IN (115, 117)"_qs,
                          1, SettledBy);
    // An order that pays it, and the cashier's payment of that order, name it
    // by a payment relation; it cannot go while they stand, nor an order
    // while its payment does.
    items.addVouchers(u"c.CBTE_ID IN (SELECT r.CBTE_ID FROM CBTE_CBTE r WHERE r.CBTE_REL_ID = ? "
                      "AND r.CBTEREL_CLASIF_ID = %1) AND d.PRC_ID IN (%2, %3)"_qs.arg(PaymentRelation)
                          .arg(PaymentProcesses::CustomerPaymentOrder)
                          .arg(PaymentProcesses::Cashier),
                      1, PaidBy);
    if (rejectedFrom < 0)
        items.addVouchers(u"c.CBTE_ID > ? AND c.CBTE_ID IN (SELECT r.CBTE_ID FROM CBTE_CBTE r WHERE r.CBTE_REL_ID = ? "
                          "AND COALESCE(r.CBTEREL_CLASIF_ID, 0) <> %1)"_qs.arg(PaymentRelation),
                          2, GeneratedFrom);
    else
        items.addVouchers(u"c.CBTE_ID > ? AND c.CBTE_ID IN (SELECT r.CBTE_ID FROM CBTE_CBTE r WHERE r.CBTE_REL_ID = ? "
                          "AND COALESCE(r.CBTEREL_CLASIF_ID, 0) <> %2) AND NOT (c.CBTE_EST_ID = %1 "
                          "AND c.ID = (SELECT o.ID FROM CBTES o WHERE o.CBTE_ID = ?) AND c.CBTE_ID IN "
                          "(SELECT w.CBTE_ID FROM CBTE_CBTE w WHERE w.CBTE_REL_ID = ? AND w.CBTEREL_CLASIF_ID = 2))"_qs
                              .arg(rejectedFrom)
                              .arg(PaymentRelation),
                          4, GeneratedFrom);
    counted = items.blockingCount() > 0 ? items.counted() : QString();
    return items.encoded();
}

// The state of an account movement that no longer counts in any balance.
constexpr int AnnulledMovement = 0;

struct StoredVoucher
{
    bool found = false;
    int state = 0;
};

// On PostgreSQL the voucher stays locked to the commit, so that a receipt
// imputing it meanwhile waits and then finds it annulled.
StoredVoucher storedVoucher(Database& database, qint64 cbteId)
{
    StoredVoucher voucher;
    const QString lock = database.dialect().isPostgres() ? u" FOR UPDATE"_qs : QString();
    database.select(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs + lock, {cbteId},
                    [&](const QSqlQuery& query) {
                        voucher.found = true;
                        voucher.state = query.value(0).toInt();
                    });
    if (!voucher.found)
        throw Exception(u"No existe el comprobante %1."_qs.arg(cbteId));
    if (voucher.state == AnnulledVoucherState)
        throw Exception(u"El comprobante ya se encuentra anulado."_qs);
    if (voucher.state == RejectedVoucherState || voucher.state == FormerRejectedVoucherState)
        throw Exception(u"El comprobante ya se encuentra rechazado."_qs);
    return voucher;
}

// A provider's voucher already booked keeps its entry: the accountant
// deletes the entry first, knowingly.
void refuseBookedProviderVoucher(Database& database, qint64 cbteId)
{
    const bool ofProvider =
        database
            .scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ? "
                    "AND d.BZO_ID = ?"_qs,
                    {cbteId, ProviderVouchers})
            .toInt() > 0;
    if (ofProvider && JournalEntries::VoucherEntryId(database, cbteId) > 0)
        throw Exception(u"No es posible anularlo.\nEl comprobante tiene asiento."_qs);
}

// The balances the voucher's own imputations lowered go back to the
// vouchers and lines they paid, and the imputations go.
void giveBackImputations(Database& database, qint64 cbteId)
{
    QList<QPair<qint64, Currency>> lines;
    database.select(u"SELECT d.CBTEDET_ID, d.MONTO_IMPUT FROM CBTE_IMPUT_DET d JOIN CBTE_IMPUT i "
                    "ON i.CBTEIMPUT_ID = d.CBTEIMPUT_ID WHERE i.CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& query) {
                        lines.append(
                            {query.value(0).toLongLong(), StoredAmount(database, query.value(1), u"MONTO_IMPUT"_qs)});
                    });
    for (const auto& [line, amount] : lines)
        GiveBackImputedLine(database, line, amount);
    QList<Imputation> imputations;
    database.select(u"SELECT CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, IMP_RGO, IMP_DTO FROM CBTE_IMPUT "
                    "WHERE CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& query) {
                        Imputation imputation;
                        imputation.recordedBy = query.value(0).toLongLong();
                        imputation.cancelled = query.value(1).toLongLong();
                        imputation.applied = query.value(2).toLongLong();
                        imputation.amount = StoredAmount(database, query.value(3), u"MONTO_IMPUT"_qs);
                        imputation.surcharge = StoredAmount(database, query.value(4), u"IMP_RGO"_qs);
                        imputation.discount = StoredAmount(database, query.value(5), u"IMP_DTO"_qs);
                        imputations.append(imputation);
                    });
    for (const Imputation& imputation : imputations)
        GiveBackImputation(database, imputation);
    database.exec(u"DELETE FROM CBTE_IMPUT_DET WHERE CBTEIMPUT_ID IN (SELECT CBTEIMPUT_ID FROM CBTE_IMPUT "
                  "WHERE CBTE_ID = ?)"_qs,
                  {cbteId});
    database.exec(u"DELETE FROM CBTE_IMPUT WHERE CBTE_ID = ?"_qs, {cbteId});
    database.exec(u"DELETE FROM IMPUT_DTO_RGO WHERE CBTE_APLIC_ID = ?"_qs, {cbteId});
}

// The voucher's stock movements go; a numbered unit it brought in that a
// later voucher already took out stops the annulment.
void takeBackStock(Database& database, qint64 cbteId)
{
    struct Serial
    {
        qint64 article;
        int deposit;
        QString serial;
    };
    QList<Serial> entered;
    const QString lines = u"SELECT CBTEDET_ID FROM CBTE_DET WHERE CBTE_ID = ?"_qs;
    // What it brought in, also into the destination of a transfer.
    database.select(u"SELECT m.ART_ID, m.DEP_ID, m.NRO_SERIE FROM "_qs + StockExistenceRows()
                        + u" m JOIN STOCK_MOV s ON s.STK_MOV_ID = m.STK_MOV_ID WHERE m.CANT_MOV > 0 "
                          "AND m.NRO_SERIE <> '' AND s.CBTEDET_ID IN ("_qs + lines + u")"_qs,
                    {cbteId}, [&](const QSqlQuery& query) {
                        entered.append({query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toString()});
                    });
    // What it took out of stock, which comes back.
    QList<Serial> takenOut;
    database.select(u"SELECT ART_ID, DEP_ID, NRO_SERIE FROM STOCK_MOV WHERE CANT_MOV < 0 AND NRO_SERIE <> '' "
                    "AND DEP_DST_ID IS NULL AND CBTEDET_ID IN ("_qs + lines + u")"_qs,
                    {cbteId}, [&](const QSqlQuery& query) {
                        takenOut.append({query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toString()});
                    });
    database.exec(u"DELETE FROM STOCK_MOV WHERE CBTEDET_ID IN ("_qs + lines + u")"_qs, {cbteId});
    for (const Serial& unit : entered) {
        const double left = DepositStock(
            database, {.artId = int(unit.article), .depId = unit.deposit, .serial = unit.serial});
        if (left < -StockTolerance)
            throw Exception(u"El número de serie %1 ya salió del depósito: no se puede anular el comprobante."_qs.arg(
                unit.serial));
    }
    // A numbered unit is one: it cannot come back while stock holds it again.
    for (const Serial& unit : takenOut)
        if (DepositStock(database, {.artId = int(unit.article), .depId = 0, .serial = unit.serial}) > 1 + StockTolerance)
            throw Exception(u"El número de serie %1 volvió a entrar al stock: no se puede anular el comprobante."_qs.arg(
                unit.serial));
}

Variant reply(bool refused, const QString& message, const QByteArray& items)
{
    return Variant::arrayOf({Variant(refused), Variant(message), Variant(items)});
}

// Annuls or rejects inside one transaction; refused with the items when
// another live voucher imputes it.
Variant closeVoucher(Database& database, int userId, qint64 cbteId, int state,
                     const std::function<void()>& afterwards)
{
    Variant result;
    database.writeTransaction([&] {
        // An instalment's loan is locked before the instalment, as a payment locks them, and
        // owes what its live instalments owe once this one is closed.
        MoveOwnVoucherBalance(database, cbteId, [&] {
            const StoredVoucher stored = storedVoucher(database, cbteId);
            const bool rejected = state == RejectedVoucherState;
            if (state == AnnulledVoucherState)
                refuseBookedProviderVoucher(database, cbteId);
            // A definitive reconciliation's period keeps its movements.
            RefuseClosedPeriodMovements(database, cbteId);
            // Asked before anything changes: a refused annulment commits nothing.
            QString blocking;
            const QByteArray items = blockingItems(database, cbteId, blocking, rejected ? stored.state : -1);
            if (!blocking.isEmpty()) {
                result = reply(true,
                               u"El comprobante no se puede %1: %2. Anúlelos antes."_qs.arg(
                                   rejected ? u"rechazar"_qs : u"anular"_qs, blocking),
                               items);
                return;
            }
            ReleaseReconciledMovements(database, cbteId);
            RestoreBankManagedMovements(database, cbteId);
            giveBackImputations(database, cbteId);
            GiveBackRenditionBalances(database, cbteId);
            GiveBackRefundLiquidation(database, cbteId);
            GiveBackBankLiquidation(database, cbteId, userId);
            GiveBackVoucherReversals(database, cbteId, userId);
            GiveBackPaidVouchers(database, cbteId, userId);
            takeBackStock(database, cbteId);
            // An annulled voucher owes nothing: with no balance left, no receipt
            // can impute it afterwards, nor one that waited for this transaction.
            database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ?, SALDO = 0 WHERE CBTE_ID = ?"_qs, {state, cbteId});
            database.exec(u"UPDATE CBTE_DET SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {cbteId});
            GiveBackTakenValues(database, cbteId);
            database.exec(u"UPDATE CTASMOV SET CTAMOV_EST_ID = ? WHERE CBTE_ID = ?"_qs, {AnnulledMovement, cbteId});
            JournalEntries::DeleteVoucherEntries(database, cbteId);
            MarkLegalizationAnnulled(database, cbteId);
            AnnulPaymentOrderCertificates(database, cbteId, state, userId);
            RecordVoucherState(database, cbteId, state, userId);
            if (rejected)
                CarryDecisionToInstalments(database, cbteId, stored.state, state, userId);
            if (afterwards)
                afterwards();
            result = reply(false, QString(), items);
        });
    });
    return result;
}

} // namespace VoucherAnnulmentDetail

using namespace VoucherAnnulmentDetail;

Variant AnnulVoucher(Database& database, int userId, qint64 cbteId)
{
    return closeVoucher(database, userId, cbteId, AnnulledVoucherState, {});
}

Variant RejectVoucher(Database& database, int userId, qint64 cbteId, const QString& reason, int classification)
{
    const QString text = reason.trimmed();
    if (text.isEmpty())
        throw Exception(u"Antes debe completar el motivo."_qs);
    return closeVoucher(database, userId, cbteId, RejectedVoucherState, [&] {
        const QString note = classification > 0 ? u"Rechazo (clasificación %1): %2"_qs.arg(classification).arg(text)
                                                : u"Rechazo: %1"_qs.arg(text);
        database.exec(u"INSERT INTO CBTE_NOTAS (CBTE_ID, FECHA, USR_ID, NOTA) VALUES (?, ?, ?, ?)"_qs,
                      {cbteId, SqlDialect::dateText(TDateTime::today()), userId, note});
    });
}

qint64 AnnulSettlementInvoice(Database& database, int userId, qint64 settlementId, qint64 invoiceId, qint64 clientId)
{
    database.writeTransaction([&] {
        const int related = database
                                .scalar(u"SELECT COUNT(*) FROM CBTE_CBTE WHERE (CBTE_ID = ? AND CBTE_REL_ID = ?) "
                                        "OR (CBTE_ID = ? AND CBTE_REL_ID = ?)"_qs,
                                        {invoiceId, settlementId, settlementId, invoiceId})
                                .toInt();
        if (related == 0)
            throw Exception(u"El comprobante %1 no es una factura de la liquidación %2."_qs.arg(invoiceId).arg(settlementId));
        bool found = false;
        qint64 entity = 0;
        int type = 0;
        QString cae;
        database.select(u"SELECT c.ID, d.CBTETIPO_ID, c.CAE FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                        "WHERE c.CBTE_ID = ?"_qs,
                        {invoiceId},
                        [&](const QSqlQuery& query) {
                            found = true;
                            entity = query.value(0).toLongLong();
                            type = query.value(1).toInt();
                            cae = query.value(2).toString().trimmed();
                        });
        if (!found)
            throw Exception(u"No existe el comprobante %1."_qs.arg(invoiceId));
        // Type 1: invoices (CBTE_TIPOS).
        if (type != 1)
            throw Exception(u"El comprobante %1 no es una factura."_qs.arg(invoiceId));
        if (entity != clientId)
            throw Exception(u"La factura %1 no es del cliente %2."_qs.arg(invoiceId).arg(clientId));
        if (!cae.isEmpty())
            throw Exception(u"La factura %1 tiene CAE: debe revertirse con una nota de crédito."_qs.arg(invoiceId));
        const Variant answer = AnnulVoucher(database, userId, invoiceId);
        if (answer[0].toBool())
            throw Exception(answer[1].toString());
    });
    return invoiceId;
}
