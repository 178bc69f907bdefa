#include "server/vouchers/VoucherAnnulment.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/vouchers/ImputationBalances.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>

#include <functional>

namespace VoucherAnnulmentDetail {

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

const QString ImputedBy = u"Comprobantes vigentes que lo imputan"_qs;

// The live vouchers whose imputations pay the voucher or are paid with it,
// one row each, as vouchers the clerk may annul first.
QByteArray blockingItems(Database& database, qint64 cbteId, int& count)
{
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore(blockingItemFields()), -1, -1, {}});
    RecordStore& store = packet.levels[0].store;
    const SqlDialect& dialect = database.dialect();
    count = 0;
    database.select(
        u"SELECT c.CBTE_ID, d.BZO_ID, COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID), (SELECT MAX(x.RZ_SOC) FROM CBTE_DATOS x WHERE x.CBTE_ID = c.CBTE_ID), "
        "k.CBTE_CLASIF, c.CBTE_PTOVTA, c.CBTE_NRO, c.CBTE_LETRA, d.CBTECLASIF_ID, c.CBTEDEF_ID, c.CBTE_EST_ID, "
        "c.FEC_EMISION, d.CBTE_DSCR FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
        "LEFT JOIN CBTES_CLASIF k ON k.CBTECLASIF_ID = d.CBTECLASIF_ID "
        "WHERE c.CBTE_ID <> ? AND c.CBTE_EST_ID NOT IN (?, ?) AND c.CBTE_ID IN (SELECT i.CBTE_ID FROM CBTE_IMPUT i "
        "WHERE i.CBTE_CANCEL_ID = ? OR i.CBTE_APLIC_ID = ?) ORDER BY c.FEC_EMISION, c.CBTE_ID"_qs,
        {cbteId, AnnulledVoucherState, RejectedVoucherState, cbteId, cbteId}, [&](const QSqlQuery& query) {
            const RecordStore::RowId row = store.appendRow();
            for (int column = 0; column < 13; ++column) {
                const QVariant value = query.value(column);
                const FieldDesc& field = store.fields()[column];
                if (value.isNull())
                    store.setNull(row, column);
                else
                    store.setValue(row, column, dialect.fromSqlValue(value, field.type, field.name));
            }
            store.setNull(row, 13);
            store.setNull(row, 14);
            store.setNull(row, 15);
            store.setValue(row, 16, Variant(query.value(0).toInt()));
            store.setValue(row, 17, Variant(ImputedBy));
            store.setValue(row, 18, Variant(1));
            store.setValue(row, 19, Variant(u"N"_qs));
            ++count;
        });
    return encodePacket(packet);
}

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
    if (voucher.state == RejectedVoucherState)
        throw Exception(u"El comprobante ya se encuentra rechazado."_qs);
    return voucher;
}

Currency amountOf(Database& database, const QVariant& value)
{
    if (value.isNull())
        return Currency();
    return database.dialect().fromSqlValue(value, ftBCD, u"MONTO_IMPUT"_qs).toCurrency();
}

// The balances the voucher's own imputations lowered go back to the
// vouchers and lines they paid, and the imputations go.
void giveBackImputations(Database& database, qint64 cbteId)
{
    QList<QPair<qint64, Currency>> lines;
    database.select(u"SELECT d.CBTEDET_ID, d.MONTO_IMPUT FROM CBTE_IMPUT_DET d JOIN CBTE_IMPUT i "
                    "ON i.CBTEIMPUT_ID = d.CBTEIMPUT_ID WHERE i.CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& query) {
                        lines.append({query.value(0).toLongLong(), amountOf(database, query.value(1))});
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
                        imputation.amount = amountOf(database, query.value(3));
                        imputation.surcharge = amountOf(database, query.value(4));
                        imputation.discount = amountOf(database, query.value(5));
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
    database.select(u"SELECT ART_ID, DEP_ID, NRO_SERIE FROM STOCK_MOV WHERE CANT_MOV > 0 AND NRO_SERIE <> '' "
                    "AND CBTEDET_ID IN ("_qs + lines + u")"_qs,
                    {cbteId}, [&](const QSqlQuery& query) {
                        entered.append({query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toString()});
                    });
    database.exec(u"DELETE FROM STOCK_MOV WHERE CBTEDET_ID IN ("_qs + lines + u")"_qs, {cbteId});
    for (const Serial& unit : entered) {
        const double left = database
                                .scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ? AND DEP_ID = ? "
                                        "AND NRO_SERIE = ?"_qs,
                                        {unit.article, unit.deposit, unit.serial})
                                .toDouble();
        if (left < -0.00005)
            throw Exception(u"El número de serie %1 ya salió del depósito: no se puede anular el comprobante."_qs.arg(
                unit.serial));
    }
}

Variant reply(bool refused, const QString& message, const QByteArray& items)
{
    return Variant::arrayOf({Variant(refused), Variant(message), Variant(items)});
}

// Annuls or rejects inside one transaction; refused with the items when
// another live voucher imputes it.
Variant closeVoucher(Database& database, qint64 cbteId, int state, const std::function<void()>& afterwards)
{
    Variant result;
    database.writeTransaction([&] {
        storedVoucher(database, cbteId);
        int blocking = 0;
        const QByteArray items = blockingItems(database, cbteId, blocking);
        if (blocking > 0) {
            result = reply(true,
                           u"El comprobante no se puede anular: lo imputan %1 comprobante(s) vigente(s). "
                           "Anúlelos antes."_qs.arg(blocking),
                           items);
            return;
        }
        giveBackImputations(database, cbteId);
        takeBackStock(database, cbteId);
        // An annulled voucher owes nothing: with no balance left, no receipt
        // can impute it afterwards, nor one that waited for this transaction.
        database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ?, SALDO = 0 WHERE CBTE_ID = ?"_qs, {state, cbteId});
        database.exec(u"UPDATE CBTE_DET SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {cbteId});
        if (afterwards)
            afterwards();
        result = reply(false, QString(), items);
    });
    return result;
}

} // namespace VoucherAnnulmentDetail

using namespace VoucherAnnulmentDetail;

Variant AnnulVoucher(Database& database, qint64 cbteId)
{
    return closeVoucher(database, cbteId, AnnulledVoucherState, {});
}

Variant RejectVoucher(Database& database, int userId, qint64 cbteId, const QString& reason, int classification)
{
    const QString text = reason.trimmed();
    if (text.isEmpty())
        throw Exception(u"Antes debe completar el motivo."_qs);
    return closeVoucher(database, cbteId, RejectedVoucherState, [&] {
        const QString note = classification > 0 ? u"Rechazo (clasificación %1): %2"_qs.arg(classification).arg(text)
                                                : u"Rechazo: %1"_qs.arg(text);
        database.exec(u"INSERT INTO CBTE_NOTAS (CBTE_ID, FECHA, USR_ID, NOTA) VALUES (?, ?, ?, ?)"_qs,
                      {cbteId, SqlDialect::dateText(TDateTime::today()), userId, note});
    });
}

qint64 AnnulSettlementInvoice(Database& database, qint64 settlementId, qint64 invoiceId, qint64 clientId)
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
        const Variant answer = AnnulVoucher(database, invoiceId);
        if (answer[0].toBool())
            throw Exception(answer[1].toString());
    });
    return invoiceId;
}
