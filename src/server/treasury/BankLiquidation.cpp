/*
 * Stores, lists and undoes the rows of a bank liquidation, in which the bank reports what it
 * debited for clients' vouchers. Storing sorts the rows by voucher, reads each voucher's balance
 * from the database and pays those with a balance through an internal receipt and its imputation.
 * The liquidation row keeps the imputation's key, and annulling follows that key back to undo the
 * payment and annul the receipt. The liquidation voucher must already be stored, since its amount,
 * account, date and number are read from there. Failures are thrown, possibly after some rows are
 * written, so the caller has to hold the work in a transaction it can roll back.
 */
#include "server/treasury/BankLiquidation.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/core/StoredVoucherProcess.h"
#include "server/treasury/BankDebitNote.h"
#include "server/treasury/PacketRowValues.h"
#include "server/vouchers/ImputationBalances.h"
#include "server/vouchers/LiquidationSchema.h"
#include "server/vouchers/QueryProviders.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/vouchers/VoucherReversal.h"
#include "server/vouchers/VoucherSave.h"
#include "server/vouchers/VoucherStateLog.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>

#include <algorithm>

namespace BankLiquidationDetail {

constexpr int ClientObject = 1;
constexpr int ReceiptType = 4;
constexpr int AnnulledState = 0;
constexpr int LiveState = 1;

// A row as the client sent it. The voucher's balance is not among its fields: it is read from the
// stored voucher instead.
struct Row
{
    qint64 voucher = 0;
    Currency debited; // what the file says the bank took
    // Must be zero or more and less than the debited amount, so that the receipt is never for zero
    // or less.
    Currency discount;
    // When empty, the receipt takes the liquidation's issue date.
    Variant paymentDate;
    // True only for "S"; an empty or other value counts as no.
    bool creditNote = false;
};

// Turns the packet's live rows into values sorted by voucher. Besides the lock order, the sort
// puts repeated vouchers next to each other, and StoreBankLiquidationRows relies on that to find
// duplicates by comparing neighbours.
QList<Row> rowsOf(const DataPacket& rows)
{
    QList<Row> found;
    for (const RecordStore::RowId row : PacketLiveRows(rows)) {
        const RecordStore& store = rows.levels.front().store;
        found.append({PacketRowKey(store, row, u"CBTE_CANCEL_ID"), PacketRowAmount(store, row, u"MONTO_IMPUT"),
                      PacketRowAmount(store, row, u"IMP_DTO"), PacketRowValue(store, row, u"FEC_PAGOS"),
                      PacketRowValue(store, row, u"GEN_NCR").toString() == u"S"});
    }
    // Locks are taken in ascending key order.
    std::sort(found.begin(), found.end(), [](const Row& a, const Row& b) { return a.voucher < b.voucher; });
    return found;
}

// A voucher as stored. The default state 0 equals AnnulledState, so found has to be checked before
// state means anything.
struct Voucher
{
    bool found = false;
    int state = 0;
    int businessObject = 0;
    qint64 client = 0;
    Currency balance;
};

// Reads the voucher and, on PostgreSQL, locks its row until the transaction ends, so that no other
// payment changes the balance between this read and the receipt. OF c limits the lock to the
// voucher and leaves its shared definition row free. An unknown key gives a Voucher with found
// false.
Voucher storedVoucher(Database& database, qint64 cbteId)
{
    Voucher voucher;
    const QString lock = database.dialect().isPostgres() ? u" FOR UPDATE OF c"_qs : QString();
    database.select(u"SELECT c.CBTE_EST_ID, d.BZO_ID, c.ID, c.SALDO FROM CBTES c "
                    "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ?"_qs
                        + lock,
                    {cbteId}, [&](const QSqlQuery& query) {
                        voucher.found = true;
                        voucher.state = query.value(0).toInt();
                        voucher.businessObject = query.value(1).toInt();
                        voucher.client = query.value(2).toLongLong();
                        voucher.balance = StoredAmount(database, query.value(3), u"SALDO"_qs);
                    });
    return voucher;
}

// The parts of the liquidation voucher that its receipts copy, plus the amount its rows must add
// up to. Account, point of sale, number and letter stay raw database values, as they are only
// bound again into the receipt's insert.
struct Liquidation
{
    Currency amount;
    QVariant account;
    TDateTime issued;
    QVariant pointOfSale;
    QVariant number;
    QVariant letter;
};

Liquidation storedLiquidation(Database& database, qint64 cbteId)
{
    Liquidation liquidation;
    database.select(u"SELECT IMPORTE, CTA_ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA FROM CBTES "
                    "WHERE CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& query) {
                        // The values are matched to the struct's fields by position, so the
                        // query's columns, this list and the field order must change together.
                        liquidation = {StoredAmount(database, query.value(0), u"IMPORTE"_qs), query.value(1),
                                       database.dialect().fromSqlValue(query.value(2), ftDate, u"FEC_EMISION"_qs)
                                           .toDateTime(),
                                       query.value(3), query.value(4), query.value(5)};
                    });
    return liquidation;
}

// The internal receipt by which the bank's debit pays the voucher; the
// imputation's key.
qint64 payByReceipt(Database& database, const Liquidation& liquidation, qint64 voucher, qint64 client,
                    TDateTime day, Currency importe, Currency surcharge, Currency discount, int userId)
{
    // The receipt has balance 0 from the start because its whole amount goes to the one voucher.
    // It takes the liquidation's own point of sale, number and letter, so the receipts of one
    // liquidation share a number and are told apart by their key.
    const qint64 receipt =
        database
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, CTA_ID, FEC_EMISION, "
                             "FEC_IMPUT, FEC_VENC, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, FEC_ALTA) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"_qs,
                             {InternalReceiptDefinition, LiveState, ReceiptType, client, liquidation.account,
                              SqlDialect::dateText(day), SqlDialect::dateText(day), SqlDialect::dateText(day),
                              liquidation.pointOfSale, liquidation.number, liquidation.letter,
                              database.dialect().toSqlValue(Variant(importe), ftBCD, u"IMPORTE"_qs), userId,
                              SqlDialect::dateTimeText(TDateTime::now())},
                             u"CBTE_ID"_qs)
            .toLongLong();
    // The same values feed both ApplyImputation and the stored row, so the effect on the balances
    // and its record can't differ. GiveBackBankLiquidation later rebuilds the imputation from that
    // row. Recorder and applier are both the new receipt, which is why it has to be inserted
    // first.
    const QHash<QString, Variant> values{{u"CBTE_ID"_qs, Variant(receipt)},
                                         {u"CBTE_CANCEL_ID"_qs, Variant(voucher)},
                                         {u"CBTE_APLIC_ID"_qs, Variant(receipt)},
                                         {u"MONTO_IMPUT"_qs, Variant(importe)},
                                         {u"IMP_RGO"_qs, Variant(surcharge)},
                                         {u"IMP_DTO"_qs, Variant(discount)},
                                         {u"BZO_ID"_qs, Variant(ClientObject)},
                                         {u"ID"_qs, Variant(client)},
                                         {u"USR_ID"_qs, Variant(userId)},
                                         {u"FEC_EMISION"_qs, Variant(day)}};
    ApplyImputation(database, Imputation::fromValues(values));
    RecordVoucherState(database, receipt, LiveState, userId);
    return InsertTableRow(database, Tables::CbteImput(), values);
}

} // namespace BankLiquidationDetail

// Lists a liquidation's rows together with the voucher each one debits. The columns from R, such
// as state, dates and CTA_ID, are that voucher's and not the liquidation's. The left joins keep a
// row whose class, state or client is missing. SALDO_CBTE is the balance recorded when the row was
// stored, before its payment. The provider is read-only; the rows are written by
// StoreBankLiquidationRows.
std::shared_ptr<const ProviderDecl> BankLiquidationRowsProvider()
{
    return ProviderBuilder(u"prCbteLiqBco", Tables::CbteLiq(), u"L")
        .take({u"CBTE_LIQ_ID", u"CBTE_ID", u"CBTE_CANCEL_ID", u"SALDO_CBTE", u"IMP_DTO", u"IMP_RGO", u"IMPORTE",
               u"MONTO_IMPUT", u"CBTE_IMPUT_ID", u"COD_EXT_CBTE", u"NRO_SOLIC", u"NRO_CUOTA", u"FEC_PAGOS", u"GEN_NCR",
               u"USR_ID", u"APLICAR"})
        .join(u"JOIN CBTES R ON R.CBTE_ID = L.CBTE_CANCEL_ID JOIN CBTE_DEF D ON D.CBTEDEF_ID = R.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "LEFT JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = R.CBTE_EST_ID "
              "LEFT JOIN BIZ_OBJ B ON B.BZO_ID = D.BZO_ID "
              "LEFT JOIN CLIENTES CL ON CL.CLI_ID = R.ID LEFT JOIN PERSONAS P ON P.PER_ID = CL.PER_ID")
        .computed(u"COD_BZO", u"CL.COD_CLI", ftString, 20)
        .computed(u"COD_EXT", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .computed(u"NRO_DOC", u"P.NRO_DOC", ftLargeint)
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"ID", u"R.ID", ftInteger)
        .computed(u"CBTEDEF_ID", u"R.CBTEDEF_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", u"D.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint)
        .computed(u"OBJ_NAME", u"B.BZO_DSCR", ftString, 50)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"FEC_EMISION", u"R.FEC_EMISION", ftDate)
        .computed(u"FEC_IMPUT", u"R.FEC_IMPUT", ftDate)
        .computed(u"FEC_VENC", u"R.FEC_VENC", ftDate)
        .computed(u"CBTE_PTOVTA", u"R.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"R.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"R.CBTE_LETRA", ftString, 1)
        .computed(u"CBTE_EST_ID", u"R.CBTE_EST_ID", ftSmallint)
        .computed(u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 30)
        .computed(u"FEC_PAGO", VoucherPaymentDate(u"R"_qs), ftDate)
        .computed(u"CUOTAS", u"R.CUOTAS", ftSmallint)
        .computed(u"CONV_CLI_ID", u"R.CONV_CLI_ID", ftInteger)
        .computed(u"CTA_ID", u"R.CTA_ID", ftInteger)
        .computed(u"COND_VTA_ID", u"R.COND_VTA_ID", ftSmallint)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"MONTO_IMPUT", u"#,##0.00")
        .format(u"SALDO_CBTE", u"#,##0.00")
        .where(u"L.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// Handles each row by its voucher's state. One that is live with a balance gets a receipt and
// counts towards the total; an annulled one, or one without balance, is only recorded with APLICAR
// "N". A row without balance that asks for a credit note stops the whole liquidation. The sum can
// be checked only after the loop, when receipts have already been written.
void StoreBankLiquidationRows(Database& database, qint64 cbteId, const DataPacket& rows, const ApplyRequest& request)
{
    namespace D = BankLiquidationDetail;
    const QList<D::Row> found = D::rowsOf(rows);
    if (found.isEmpty())
        throw Exception(u"La liquidación no tiene comprobantes."_qs);
    const D::Liquidation liquidation = D::storedLiquidation(database, cbteId);
    Currency total;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const D::Row& row = found[i];
        if (row.voucher <= 0)
            throw Exception(u"Una fila de la liquidación no indica su comprobante."_qs);
        // Comparing with the previous row is enough because rowsOf sorted them. A repeated voucher
        // would otherwise be paid twice from one report.
        if (i > 0 && found[i - 1].voucher == row.voucher)
            throw Exception(u"El comprobante %1 figura dos veces en la liquidación."_qs.arg(
                DescribeVoucher(database, row.voucher)));
        const D::Voucher voucher = D::storedVoucher(database, row.voucher);
        if (!voucher.found || voucher.businessObject != D::ClientObject)
            throw Exception(u"El comprobante %1 no es un comprobante de cliente."_qs.arg(row.voucher));
        // These values are common to paid and unpaid rows. The balance is the one read before any
        // payment, and GEN_NCR is stored as "N" whatever the row asked, since no credit note is
        // generated here. Unpaid rows keep no receipt amount, date or imputation key.
        QHash<QString, Variant> stored{{u"CBTE_ID"_qs, Variant(cbteId)},
                                       {u"CBTE_CANCEL_ID"_qs, Variant(row.voucher)},
                                       {u"SALDO_CBTE"_qs, Variant(voucher.balance)},
                                       {u"MONTO_IMPUT"_qs, Variant(row.debited)},
                                       {u"USR_ID"_qs, Variant(request.userId)},
                                       {u"GEN_NCR"_qs, Variant(u"N"_qs)},
                                       {u"APLICAR"_qs, Variant(u"N"_qs)}};
        // A zero or negative balance leaves nothing to pay, so such a row skips the receipt and
        // the amount checks.
        if (voucher.state != D::AnnulledState && voucher.balance > Currency()) {
            if (row.debited <= Currency())
                throw Exception(u"El débito del comprobante %1 no tiene importe."_qs.arg(
                    DescribeVoucher(database, row.voucher)));
            // What exceeds the balance is taken as surcharge. With a balance of 1000, a debit of
            // 1050 and a discount of 20: paid is 1000, surcharge 50 and importe 1030. With a debit
            // of 600 and no discount, paid and importe are 600, there is no surcharge, and 400 of
            // the voucher stays unpaid.
            const Currency paid = std::min(row.debited, voucher.balance);
            const Currency surcharge = row.debited > voucher.balance ? row.debited - voucher.balance : Currency();
            // paid + surcharge always equals the debited amount, so this asks for a discount from
            // 0 up to just below it, and importe stays above zero.
            if (row.discount < Currency() || row.discount >= paid + surcharge)
                throw Exception(u"El descuento del comprobante %1 no es válido."_qs.arg(
                    DescribeVoucher(database, row.voucher)));
            const Currency importe = paid + surcharge - row.discount;
            const TDateTime day =
                row.paymentDate.isEmptyOrNull() ? liquidation.issued : row.paymentDate.toDateTime();
            // Runs before the liquidation row is inserted, because that row stores the imputation
            // key returned here. Without the key, annulling could not find the payment.
            const qint64 imputation = D::payByReceipt(database, liquidation, row.voucher, voucher.client, day, importe,
                                                      surcharge, row.discount, request.userId);
            stored.insert(u"IMP_RGO"_qs, Variant(surcharge));
            stored.insert(u"IMP_DTO"_qs, Variant(row.discount));
            stored.insert(u"IMPORTE"_qs, Variant(importe));
            stored.insert(u"CBTE_IMPUT_ID"_qs, Variant(imputation));
            stored.insert(u"APLICAR"_qs, Variant(u"S"_qs));
            stored.insert(u"FEC_PAGOS"_qs, Variant(day));
            // Adds what the bank took, before the discount: 1050 in the example above, not 1030.
            total += row.debited;
        } else if (voucher.state != D::AnnulledState && row.creditNote) {
            // No rule here says what a note in the member's favour holds (its
            // definition, concept, amount, imputation), so none is made up:
            // the clerk issues it apart.
            throw Exception(u"El comprobante %1 no tiene saldo: la liquidación bancaria no genera la nota de crédito "
                            "a favor. Destilde \"Generar NCR\" en su fila y emita la nota aparte. La liquidación no "
                            "se guardó."_qs.arg(DescribeVoucher(database, row.voucher)));
        }
        InsertTableRow(database, Tables::CbteLiq(), stored);
    }
    // Rows without a receipt are left out of the total. With a debit of 1050 on a voucher with
    // balance and one of 300 on a voucher without, the liquidation's amount must be 1050. If no
    // row has a balance, it must be zero.
    if (total != liquidation.amount)
        throw Exception(u"El importe de la liquidación (%1) no es el de los débitos de sus comprobantes con saldo (%2)."_qs
                            .arg(liquidation.amount.toString(), total.toString()));
}

// Undoes the payments of an annulled liquidation. It returns at once for vouchers of other
// processes, so it can be called for them too. Its rows stay as a record, with only the imputation
// key cleared; the liquidation's own state is not changed here.
void GiveBackBankLiquidation(Database& database, qint64 cbteId, int userId)
{
    namespace D = BankLiquidationDetail;
    if (StoredVoucherProcess(database, cbteId) != BankLiquidationProcess)
        return;
    // The payments are collected first and undone afterwards, so the query is finished before its
    // tables are changed, and a reverted receipt stops the work before anything is undone.
    QList<std::pair<qint64, Imputation>> receipts;
    // The inner join on the imputation key leaves out rows that were stored without a payment.
    database.select(u"SELECT i.CBTE_ID, i.CBTE_CANCEL_ID, i.CBTE_APLIC_ID, i.MONTO_IMPUT, i.IMP_RGO, i.IMP_DTO, "
                    "r.CBTE_EST_ID, i.CBTEIMPUT_ID FROM CBTE_LIQ l JOIN CBTE_IMPUT i ON i.CBTEIMPUT_ID = l.CBTE_IMPUT_ID "
                    "JOIN CBTES r ON r.CBTE_ID = i.CBTE_ID "
                    "WHERE l.CBTE_ID = ? ORDER BY i.CBTE_ID"_qs,
                    {cbteId}, [&](const QSqlQuery& query) {
                        // The debit note has already undone this receipt's payment; giving it back
                        // again would restore the voucher's balance twice. Annulling the note
                        // first puts the receipt back in state 1, and then this passes.
                        if (query.value(6).toInt() == RevertedVoucherState)
                            throw Exception(u"Una nota de débito bancaria revirtió el recibo interno %1 de la "
                                            "liquidación: anule antes la nota."_qs.arg(query.value(0).toLongLong()));
                        Imputation imputation;
                        imputation.recordedBy = query.value(0).toLongLong();
                        imputation.cancelled = query.value(1).toLongLong();
                        imputation.applied = query.value(2).toLongLong();
                        imputation.amount = StoredAmount(database, query.value(3), u"MONTO_IMPUT"_qs);
                        imputation.surcharge = StoredAmount(database, query.value(4), u"IMP_RGO"_qs);
                        imputation.discount = StoredAmount(database, query.value(5), u"IMP_DTO"_qs);
                        receipts.append({query.value(7).toLongLong(), imputation});
                    });
    // For each payment the balance is given back, the imputation deleted, the row's key cleared
    // and the receipt annulled. With the key cleared, a second call finds no payment and gives
    // nothing back twice.
    for (const auto& [key, imputation] : receipts) {
        GiveBackImputation(database, imputation);
        database.exec(u"DELETE FROM CBTE_IMPUT WHERE CBTEIMPUT_ID = ?"_qs, {key});
        database.exec(u"UPDATE CBTE_LIQ SET CBTE_IMPUT_ID = NULL WHERE CBTE_IMPUT_ID = ?"_qs, {key});
        // recordedBy is the internal receipt, which existed only for this payment and so is
        // annulled with it. The state log gets the same change, as it did when the receipt was
        // created.
        database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {D::AnnulledState, imputation.recordedBy});
        RecordVoucherState(database, imputation.recordedBy, D::AnnulledState, userId);
    }
}
