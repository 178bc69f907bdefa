/*
 * Guards and applies the amounts a liquidation imputes to its vouchers. There are two ways in: the
 * row rule, run on each saved row and able to close a row partially, and the call that turns a
 * whole liquidation final. Both compare the new imputation with what was applied before and pass
 * on only the difference, so a voucher's balance is not lowered twice for the same money. The
 * header check closes the ordinary save as a way to the final state, and a provider's liquidation
 * is handed on to its own confirmation.
 */
#include "server/vouchers/LiquidationEditCalls.h"

#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/AmountSums.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/fiscal/ComplianceCallSupport.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/ProviderLiquidation.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/WriteRight.h"

#include <QSqlQuery>

namespace LiquidationEditCallsDetail {

constexpr int LiquidationType = 5;
// BZO_ID of the voucher's definition, which tells a customer liquidation from a provider one.
constexpr int Members = 1;
constexpr int Providers = 2;
// The numbers do not follow the life of a customer liquidation, which goes from 11 to 13 and ends
// in 12, so states are compared for equality, never by order.
constexpr int Draft = 11;
constexpr int Final = 12;
constexpr int Confirmed = 13;

// Used when the row to delete already has an applied amount.
const QString RemovalRefused = u"No se puede excluir este comprobante de la liquidación. Tiene el menos un cierre "
                               "parcial asociado."_qs;

const WriteRight& customerLiquidations()
{
    static const WriteRight right = WriteRight::menu({u"acCliCbteLiquidacion"_qs});
    return right;
}

const WriteRight& providerLiquidations()
{
    static const WriteRight right = WriteRight::menu({u"acProvCbteLiquidacion"_qs});
    return right;
}

// The call serves both kinds; each liquidation asks for its own window's right.
const WriteRight& liquidations()
{
    static const WriteRight right = WriteRight::menu({u"acCliCbteLiquidacion"_qs, u"acProvCbteLiquidacion"_qs});
    return right;
}

// The column name passed stays MONTO_IMPUT even where the result is bound to IMPUT_GUARDADA or
// MONTO_APLIC, so all three are written in the same form.
QVariant bound(Database& database, Currency amount)
{
    return database.dialect().toSqlValue(Variant(amount), ftBCD, u"MONTO_IMPUT"_qs);
}

// A CBTE_LIQ row as the database has it, to set against what the client sends. The voucher is
// CBTE_CANCEL_ID, the one being paid, and aplic is the part of the imputation already taken to its
// balance.
struct StoredRow
{
    bool found = false;
    qint64 liquidation = 0;
    qint64 voucher = 0;
    Currency aplic;
};

StoredRow storedRow(Database& database, const Variant& key)
{
    StoredRow stored;
    // A key that is no number gives the same answer as a row that does not exist: found stays
    // false and the caller refuses.
    if (!key.isNumeric())
        return stored;
    database.select(u"SELECT CBTE_ID, CBTE_CANCEL_ID, %1 FROM CBTE_LIQ WHERE CBTE_LIQ_ID = ?"_qs.arg(
                        database.dialect().selectExpression(u"MONTO_APLIC"_qs, ftBCD)),
                    {key.toInt64()}, [&](const QSqlQuery& row) {
                        stored.found = true;
                        stored.liquidation = row.value(0).toLongLong();
                        stored.voucher = row.value(1).toLongLong();
                        stored.aplic = StoredAmount(database, row.value(2), u"MONTO_APLIC"_qs);
                    });
    return stored;
}

// An applied amount has already been taken to the voucher's balance, so the imputation may grow
// but not shrink under it: with 100 applied, 80 is refused, while 100 passes and leaves a
// difference of zero.
void refuseBelowApplied(Database& database, qint64 voucher, Currency imput, Currency aplic)
{
    if (imput < aplic)
        throw Exception(u"La imputación del comprobante %1 no puede ser menor a lo ya aplicado por cierres parciales "
                        "(%2)."_qs.arg(DescribeVoucher(database, voucher), aplic.toString()));
}

struct Liquidation
{
    bool found = false;
    bool customer = false;
    int state = 0;
};

// Throws for a voucher of another type or an unknown id, so callers need not look at found. A
// BZO_ID other than 1 counts as a provider's.
Liquidation readLiquidation(Database& database, qint64 id)
{
    Liquidation liquidation;
    database.select(u"SELECT D.BZO_ID, C.CBTE_EST_ID FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                    "WHERE C.CBTE_ID = ? AND D.CBTETIPO_ID = ?"_qs,
                    {id, LiquidationType}, [&](const QSqlQuery& row) {
                        liquidation.found = true;
                        liquidation.customer = row.value(0).toInt() == Members;
                        liquidation.state = row.value(1).toInt();
                    });
    if (!liquidation.found)
        throw Exception(u"El comprobante %1 no es una liquidación."_qs.arg(id));
    return liquidation;
}

// Answers whether some row has an amount applied, that is, whether a partial close took place; an
// imputation that was only saved does not count. Argument 0 is the session.
Variant isLiqAcumulada(CallContext& context)
{
    const QVariant applied = context.database.scalar(
        u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ? AND MONTO_APLIC > 0"_qs, {context.arguments[1].toInt64()});
    return applied.toInt() > 0;
}

// The rows the dialog sends, by their key: only the imputation is taken
// from them, everything else from the stored rows.
QHash<qint64, Currency> sentImputations(const Variant& rows)
{
    using namespace ComplianceCallSupport;
    const DataPacket packet = DecodedRows(rows, u"los comprobantes de la liquidación"_qs);
    QHash<qint64, Currency> imputations;
    // A packet without levels gives an empty table, which saveFinal reads as no row sent: each
    // keeps its applied amount.
    if (packet.levels.isEmpty())
        return imputations;
    const RecordStore& store = packet.levels.front().store;
    const int key = store.indexOf(u"CBTE_LIQ_ID");
    const int imput = store.indexOf(u"MONTO_IMPUT");
    if (key < 0 || imput < 0)
        throw Exception(u"Los comprobantes de la liquidación deben traer CBTE_LIQ_ID y MONTO_IMPUT."_qs);
    for (const RecordStore::RowId row : CurrentRows(packet)) {
        // Without a key the row cannot be matched to a stored one, so it is passed over.
        if (store.isNull(row, key))
            continue;
        // A null amount is entered as zero, which is not the same as leaving the row out: with 50
        // applied, a null is refused as lower than 50, while a missing row keeps its 50. If a key
        // comes twice, the later row replaces the earlier.
        imputations.insert(store.value(row, key).toInt64(),
                           store.isNull(row, imput) ? Currency() : AmountOrZero(store.value(row, imput)));
    }
    return imputations;
}

// The state, the date and the packet are checked before the transaction opens, so a bad request
// fails without holding the header. The fifth argument, the amount, is used for providers only; a
// customer's total is added up from the rows.
Variant saveFinal(CallContext& context)
{
    const VariantArray& a = context.arguments;
    const qint64 id = a[1].toInt64();
    const int state = a[2].toInt();
    if (state != Final)
        throw Exception(u"La liquidación sólo se guarda por esta vía como Definitiva."_qs);
    // A TDateTime of zero is an unset date, so it is refused like an empty one.
    if (a[3].isEmptyOrNull() || a[3].type() != VarType::DateTime || a[3].toDateTime().value() <= 0)
        throw Exception(u"Debe ingresar la Fecha en la que impactarán los pagos."_qs);
    const TDateTime payments = a[3].toDateTime().datePart();
    const QHash<qint64, Currency> sent = sentImputations(a[5]);
    Database& database = context.database;
    database.writeTransaction([&] {
        // The header first, so that two clerks making it final wait for each other.
        database.exec(u"UPDATE CBTES SET CBTE_EST_ID = CBTE_EST_ID WHERE CBTE_ID = ?"_qs, {id});
        // The state is read once the header is held. Read earlier, it could be out of date by the
        // time the rows are paid.
        const Liquidation liquidation = readLiquidation(database, id);
        // Whose right to ask for is known only after the liquidation has been read, so the call's
        // own right cannot settle it.
        RequireWriteRight(&database, *context.user,
                          liquidation.customer ? customerLiquidations() : providerLiquidations(),
                          u"la liquidación"_qs);
        // The return leaves the lambda, not saveFinal. The state rules below are for customers
        // only; the provider's confirmation receives the id, the date, the amount and the sent
        // rows.
        if (!liquidation.customer) {
            ConfirmProviderLiquidation(database, id, payments, AmountOrZero(a[4]), sent, context.user->userId);
            return;
        }
        if (liquidation.state == Draft)
            throw Exception(u"La liquidación no puede pasar de Borrador a Definitiva."_qs);
        // This also turns away a liquidation that is already final, so sending the call again does
        // not pay the vouchers again.
        if (liquidation.state != Confirmed)
            throw Exception(u"Sólo una liquidación confirmada puede pasar a Definitiva."_qs);
        // The rows are gathered first and changed afterwards, so no update of CBTE_LIQ runs while
        // the query over it is still being read.
        struct Row
        {
            qint64 key;
            qint64 voucher;
            Currency aplic;
        };
        QList<Row> rows;
        database.select(u"SELECT CBTE_LIQ_ID, CBTE_CANCEL_ID, %1 FROM CBTE_LIQ WHERE CBTE_ID = ? ORDER BY CBTE_LIQ_ID"_qs
                            .arg(database.dialect().selectExpression(u"MONTO_APLIC"_qs, ftBCD)),
                        {id}, [&](const QSqlQuery& row) {
                            rows.append({row.value(0).toLongLong(), row.value(1).toLongLong(),
                                         StoredAmount(database, row.value(2), u"MONTO_APLIC"_qs)});
                        });
        Currency total;
        for (const Row& row : rows) {
            // A row the dialog did not send keeps what partial closes applied.
            const Currency imput = sent.contains(row.key) ? sent.value(row.key) : row.aplic;
            // With an applied amount of zero this also stops a negative imputation, so the
            // difference paid below is not negative.
            refuseBelowApplied(database, row.voucher, imput, row.aplic);
            total = total + imput;
            // With 300 applied and 1000 imputed, 700 is paid now, and the update then stores 1000
            // as applied, leaving no difference to pay.
            ApplyLiquidatedPayment(database, row.voucher, imput - row.aplic);
            database.exec(u"UPDATE CBTE_LIQ SET MONTO_IMPUT = ?, IMPUT_GUARDADA = ?, MONTO_APLIC = ?, FEC_PAGOS = ?, "
                          "CONFIRMADO = ?, USR_ID = ? WHERE CBTE_LIQ_ID = ?"_qs,
                          {bound(database, imput), bound(database, imput), bound(database, imput), SqlDialect::dateText(payments),
                           imput > Currency() ? u"S"_qs : u"N"_qs, context.user->userId, row.key});
        }
        // This total is known only after the rows have been written, so the refusal counts on the
        // exception undoing the transaction.
        if (total <= Currency())
            throw Exception(u"Debe realizar la imputación de al menos un comprobante para poder Aceptar la "
                            "liquidación"_qs);
        database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {Final, id});
    });
    return Variant();
}

} // namespace LiquidationEditCallsDetail

// What the voucher still owes bounds the payment, so that its balance never
// falls below zero: a party that paid more keeps the excess in the row.
void ApplyLiquidatedPayment(Database& database, qint64 voucher, Currency amount)
{
    using namespace LiquidationEditCallsDetail;
    // Callers pass the plain difference between imputed and applied, so zero is an ordinary case
    // and means there is nothing to pay.
    if (amount <= Currency())
        return;
    const QVariant saldo = database.scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(
                                               database.dialect().selectExpression(u"SALDO"_qs, ftBCD)),
                                           {voucher});
    // A voucher owing 400 that is paid 700 goes down by 400; the other 300 stays visible only in
    // the row's MONTO_APLIC. With nothing owed the result is not positive and the balance is left
    // alone.
    const Currency lowered = qMin(amount, StoredAmount(database, saldo, u"SALDO"_qs));
    if (lowered > Currency())
        LowerVoucherBalance(database, voucher, lowered);
}

// A draft takes new, changed and deleted rows, a confirmed liquidation only changed ones, and
// other states none. The caller supplies the state; the rest is checked against the stored row,
// not the one sent.
void SavedLiquidationRowRule(ApplyRow& row, int LiquidationState)
{
    using namespace LiquidationEditCallsDetail;
    if (LiquidationState != Draft && LiquidationState != Confirmed)
        throw Exception(u"Sólo se cambian los comprobantes de una liquidación en borrador o confirmada."_qs);
    if (row.kind == ApplyKind::Insert) {
        if (LiquidationState != Draft)
            throw Exception(u"Sólo se agregan comprobantes a una liquidación en borrador."_qs);
        // A new row has no stored counterpart, so it leaves before the lookup that would refuse it
        // as missing.
        row.serverColumns.insert(u"USR_ID"_qs, row.userId());
        return;
    }
    const StoredRow stored = storedRow(row.database, row.current(u"CBTE_LIQ_ID"_qs));
    if (!stored.found)
        throw Exception(u"El comprobante ya no está en la liquidación."_qs);
    if (row.kind == ApplyKind::Delete) {
        if (LiquidationState != Draft)
            throw Exception(u"Sólo se excluyen comprobantes de una liquidación en borrador."_qs);
        // Deleting such a row would lose the record of a payment already taken from the voucher's
        // balance.
        if (stored.aplic > Currency())
            throw Exception(RemovalRefused);
        return;
    }
    const Currency imput = AmountOrZero(row.current(u"MONTO_IMPUT"_qs));
    refuseBelowApplied(row.database, stored.voucher, imput, stored.aplic);
    if (imput < Currency())
        throw Exception(u"La imputación del comprobante %1 no puede ser negativa."_qs.arg(
            DescribeVoucher(row.database, stored.voucher)));
    // The liquidation, the voucher and what was applied are the server's.
    row.values.insert(u"CBTE_ID"_qs, stored.liquidation);
    row.values.insert(u"CBTE_CANCEL_ID"_qs, stored.voucher);
    Currency aplic = stored.aplic;
    // APLICAR asks for a partial close of this row. Without it the imputation is only saved, and
    // neither the balance nor the applied amount moves.
    const bool apply = row.current(u"APLICAR"_qs).toString() == u"S";
    if (apply) {
        const Variant date = row.current(u"FEC_PAGOS"_qs);
        if (date.isEmptyOrNull() || date.toDateTime().value() <= 0)
            throw Exception(u"Para realizar cierres parciales debe ingresar la Fecha en la que impactarán los pagos."_qs);
        // With 200 applied and 500 imputed, up to 300 comes off the balance and the row ends with
        // 500 applied. This must precede the line that raises aplic, or be worked out from the
        // stored value as here.
        ApplyLiquidatedPayment(row.database, stored.voucher, imput - stored.aplic);
        aplic = imput;
    }
    // Written even when nothing was applied, so that an amount sent by the client is replaced by
    // the server's.
    row.values.insert(u"MONTO_APLIC"_qs, aplic);
    // LiquidationMembersProvider sums this column to show the imputed amount, so it must follow
    // each saved change.
    row.serverColumns.insert(u"IMPUT_GUARDADA"_qs, bound(row.database, imput));
    row.serverColumns.insert(u"USR_ID"_qs, row.userId());
}

// Lets a header that is already final be saved again, but refuses the step into that state,
// because only saveFinal pays the rows on the way.
void CheckLiquidationHeaderState(ApplyRow& row)
{
    using namespace LiquidationEditCallsDetail;
    if (row.kind != ApplyKind::Modify)
        return;
    const Variant id = row.current(u"CBTE_ID"_qs);
    if (!id.isNumeric())
        return;
    int type = 0;
    int stored = 0;
    row.database.select(u"SELECT D.CBTETIPO_ID, D.BZO_ID, C.CBTE_EST_ID FROM CBTES C JOIN CBTE_DEF D "
                        "ON D.CBTEDEF_ID = C.CBTEDEF_ID WHERE C.CBTE_ID = ?"_qs,
                        {id.toInt64()}, [&](const QSqlQuery& found) {
                            const int kind = found.value(1).toInt();
                            // Definitions of neither members nor providers leave the type at 0, as
                            // does a voucher not found, and the check ends below without
                            // objecting.
                            type = kind == Members || kind == Providers ? found.value(0).toInt() : 0;
                            stored = found.value(2).toInt();
                        });
    if (type != LiquidationType)
        return;
    // A state that is not numeric, such as a null one, asks for no change of state and passes.
    const Variant state = row.current(u"CBTE_EST_ID"_qs);
    if (state.isNumeric() && state.toInt() == Final && stored != Final)
        throw Exception(stored == Draft ? u"La liquidación no puede pasar de Borrador a Definitiva."_qs
                                        : u"La liquidación pasa a Definitiva sólo desde su carga de pagos."_qs);
}

// The rows are grouped by member before the other tables are joined, so a join cannot multiply the
// sums; MIN picks one agreement and one code for the same reason. PARCIAL uses that 'S' sorts
// after 'N': with rows imputed 100 of 100 and 40 of 100, MAX gives 'S'. Rows at zero or in full do
// not count as partial.
std::shared_ptr<const ProviderDecl> LiquidationMembersProvider()
{
    // Each member's rows summed once; parameters are bound in the joins only.
    return ProviderBuilder(u"prCbteLiqEdit", Tables::Clientes(), u"CL")
        .join(u"JOIN (SELECT C.ID AS CLI_ID, L.CBTE_ID AS CBTE_ID, %1 AS IMPORTE, %2 AS MONTO_IMPUT, %3 AS MONTO_APLIC, "
              "MAX(L.FEC_DEBITO) AS FEC_DEBITO, MAX(L.EST_DEBITO) AS EST_DEBITO, "
              "MAX(CASE WHEN L.MONTO_IMPUT > 0 AND L.MONTO_IMPUT < L.IMPORTE THEN 'S' ELSE 'N' END) AS PARCIAL "
              "FROM CBTE_LIQ L JOIN CBTES C ON C.CBTE_ID = L.CBTE_CANCEL_ID WHERE L.CBTE_ID = :CBTE_ID "
              "GROUP BY C.ID, L.CBTE_ID) M ON M.CLI_ID = CL.CLI_ID "
              "JOIN PERSONAS P ON P.PER_ID = CL.PER_ID "
              "JOIN CBTES LQ ON LQ.CBTE_ID = M.CBTE_ID "
              "LEFT JOIN CLI_CONVENIOS CC ON CC.CLI_CONV_ID = (SELECT MIN(X.CLI_CONV_ID) FROM CLI_CONVENIOS X "
              "WHERE X.CLI_ID = CL.CLI_ID AND X.CONV_ID = LQ.CONV_CLI_ID)"_qs.arg(
                  AmountSum(u"L.IMPORTE"_qs), AmountSum(u"L.IMPUT_GUARDADA"_qs), AmountSum(u"L.MONTO_APLIC"_qs)))
        .computed(u"BZO_ID", u"CAST(1 AS SMALLINT)", ftSmallint)
        .computed(u"ID", u"CL.CLI_ID", ftInteger)
        .computed(u"CBTE_ID", u"M.CBTE_ID", ftInteger)
        .computed(u"COD_BZO", u"CL.COD_CLI", ftString, 15)
        .computed(u"COD_EXT",
                  u"(SELECT MIN(CD.COD_CONV) FROM CLI_CONV_COD CD WHERE CD.CLI_CONV_ID = CC.CLI_CONV_ID "
                  "AND CD.DEFECTO = 'S')",
                  ftString, 30)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .computed(u"NRO_DOC", u"P.NRO_DOC", ftInteger)
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .computed(u"FEC_DEBITO", u"M.FEC_DEBITO", ftDate)
        .computed(u"EST_DEBITO", u"M.EST_DEBITO", ftString, 50)
        .computed(u"EST_DEBITO_OBS", u"CAST(NULL AS VARCHAR(255))", ftString, 255)
        .computed(u"IMPORTE", u"M.IMPORTE", ftCurrency)
        .computed(u"MONTO_IMPUT", u"M.MONTO_IMPUT", ftCurrency)
        .computed(u"IMPUT_CUOTA", u"0", ftCurrency)
        .computed(u"IMPUT_SERVICIOS", u"0", ftCurrency)
        .computed(u"MONTO_APLIC", u"M.MONTO_APLIC", ftCurrency)
        .computed(u"IMPUT_MONTO_EXACTO", u"0", ftCurrency)
        .computed(u"TIENE_IMPUT_PARCIAL", u"M.PARCIAL", ftString, 1)
        .param(u"CBTE_ID")
        .keys({u"ID"})
        .readOnly()
        .build();
}

void AddLiquidationEditCalls(ServerModule& module)
{
    using namespace LiquidationEditCallsDetail;
    const QString sid = u"SessionID"_qs;
    // The names are in the order saveFinal reads them by index, with the session at 0, so moving
    // one here means changing the indexes there.
    module.addCall({32, u"SaveCbteLiqEdit"_qs,
                    {sid, u"CbteID"_qs, u"CbteEstID"_qs, u"Fecha"_qs, u"Importe"_qs, u"Datos"_qs},
                    CallSession::FirstArgument, -1, saveFinal, liquidations()});
    // No write right is given here, as isLiqAcumulada only counts rows.
    module.addCall({54, u"CheckCbteLiqImput"_qs, {sid, u"CbteID"_qs}, CallSession::FirstArgument, -1, isLiqAcumulada});
}
