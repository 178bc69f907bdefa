#include "server/vouchers/VoucherValues.h"

#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/SqlDialect.h"

#include <QSqlQuery>

namespace VoucherValuesDetail {

// A value that names no direction brings money in, and its movement is
// credited at once.
constexpr int MovementIn = 1;
constexpr int CreditedMovement = 1;

struct ValueRow
{
    int valueType = 0;
    int account = 0;
    int direction = MovementIn;
    int state = CreditedMovement;
    Currency amount;
    Variant date;
    Variant note;
};

Variant fieldValue(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    const int field = store.indexOf(name);
    return field < 0 || store.isNull(row, field) ? Variant() : store.value(row, field);
}

int intOr(const Variant& value, int fallback) { return value.isEmptyOrNull() ? fallback : int(value.toInt64()); }

QList<ValueRow> valueRows(const DataPacket& values)
{
    QList<ValueRow> rows;
    if (values.levels.isEmpty())
        return rows;
    const PacketLevel& level = values.levels.front();
    for (int r = 0; r < level.store.rowCount(); ++r) {
        if (!level.rowStates.empty() && (level.rowStates[size_t(r)] & rsDeleted) != 0)
            continue;
        const RecordStore::RowId row = RecordStore::RowId(r);
        ValueRow value;
        value.valueType = intOr(fieldValue(level.store, row, u"VAL_TIPO_ID"), 0);
        value.account = intOr(fieldValue(level.store, row, u"CTA_ID"), 0);
        value.direction = intOr(fieldValue(level.store, row, u"CTAMOV_OPER_ID"), MovementIn);
        value.state = intOr(fieldValue(level.store, row, u"CTAMOV_EST_ID"), CreditedMovement);
        const Variant amount = fieldValue(level.store, row, u"IMPORTE");
        value.amount = amount.isEmptyOrNull() ? Currency() : amount.toCurrency();
        value.date = fieldValue(level.store, row, u"FECHA");
        value.note = fieldValue(level.store, row, u"NOTA");
        rows.append(value);
    }
    return rows;
}

} // namespace VoucherValuesDetail

void CheckVoucherValues(const DataPacket& values)
{
    using namespace VoucherValuesDetail;
    for (const ValueRow& value : valueRows(values)) {
        if (value.valueType <= 0)
            throw Exception(u"Debe ingresar el tipo de valor."_qs);
        if (value.account <= 0)
            throw Exception(u"Debe ingresar la cuenta."_qs);
        if (value.amount <= Currency())
            throw Exception(u"El importe ingresado no es válido."_qs);
        if (value.direction != 1 && value.direction != 2)
            throw Exception(u"El movimiento del valor no es un ingreso ni un egreso."_qs);
    }
}

QList<int> VoucherValueAccounts(const DataPacket& values)
{
    QList<int> accounts;
    for (const VoucherValuesDetail::ValueRow& value : VoucherValuesDetail::valueRows(values))
        if (!accounts.contains(value.account))
            accounts.append(value.account);
    return accounts;
}

void StoreVoucherValues(Database& database, qint64 cbteId, const DataPacket& values)
{
    using namespace VoucherValuesDetail;
    CheckVoucherValues(values);
    const QVariant issued = database.scalar(u"SELECT FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId});
    // The values are rewritten whole: the voucher's earlier movements go first,
    // unless one of its values has moved on since (deposited, handed over).
    if (database.scalar(u"SELECT COUNT(*) FROM CTASMOV m JOIN CTASMOV o ON o.VAL_ID = m.VAL_ID "
                        "AND o.CTA_MOV_ID <> m.CTA_MOV_ID WHERE m.CBTE_ID = ?"_qs,
                        {cbteId})
            .toInt()
        > 0)
        throw Exception(u"Los valores del comprobante ya tienen otros movimientos: no se pueden cambiar."_qs);
    QVariantList earlier;
    database.select(u"SELECT VAL_ID FROM CTASMOV WHERE CBTE_ID = ?"_qs, {cbteId},
                    [&](const QSqlQuery& row) { earlier.append(row.value(0)); });
    database.exec(u"DELETE FROM CTASMOV WHERE CBTE_ID = ?"_qs, {cbteId});
    for (const QVariant& value : earlier)
        database.exec(u"DELETE FROM VALORES WHERE VAL_ID = ? AND NOT EXISTS "
                      "(SELECT 1 FROM CTASMOV WHERE CTASMOV.VAL_ID = VALORES.VAL_ID)"_qs,
                      {value});
    const SqlDialect& dialect = database.dialect();
    for (const ValueRow& value : valueRows(values)) {
        const QVariant amount = dialect.toSqlValue(Variant(value.amount), ftBCD, u"IMPORTE"_qs);
        const QVariant valId = database.insertReturning(
            u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, ?)"_qs, {value.valueType, amount}, u"VAL_ID"_qs);
        const QVariant day = value.date.isEmptyOrNull() ? issued
                                                        : QVariant(SqlDialect::dateText(value.date.toDateTime()));
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, "
                      "IMPORTE, NOTA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                      {value.account, cbteId, valId, value.direction, value.state, day, amount,
                       value.note.isEmptyOrNull() ? QVariant() : QVariant(value.note.toString())});
    }
}
