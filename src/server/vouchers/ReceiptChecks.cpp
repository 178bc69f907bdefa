/*
 * Compares a saved voucher's stored imputations, lines, values and withholdings with its amounts,
 * and throws an Exception with a Spanish text at the first mismatch. Both public functions take
 * just the voucher's key and read the rest back from the database, so the rows must be stored and
 * the paid vouchers' balances already lowered when they run. CheckImputations goes imputation by
 * imputation: holder, then agreement with the lines, then discounts. CheckReceiptAmounts works on
 * totals and picks one of three sets of rules: payment order, fixed-term payment or receipt. No
 * state is kept between calls.
 */
#include "server/vouchers/ReceiptChecks.h"

#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/vouchers/VoucherSaveChecks.h"

#include <QHash>

#include <algorithm>
#include <QSqlQuery>

namespace ReceiptChecksDetail {

// The process of the receipts that cancel owed vouchers by refinancing them.
constexpr int RefinancingProcess = 58;
// Tested after the provider branch of CheckReceiptAmounts, so a provider's voucher never reaches
// the rules of this process.
constexpr int FixedTermPaymentProcess = 24;
// The CTAMOV_OPER_ID that counts as money coming in; sum() subtracts a movement with any other
// value.
constexpr int MovementIn = 1;

// An amount column over rows, each row's amount turned negative unless its
// sign column says the money comes in.
Currency sum(Database& database, const QString& from, const QString& amount, const QVariantList& binds,
             const QString& signColumn = QString())
{
    // A Null in the sign column falls into the ELSE and is subtracted too. Example: 100 with sign
    // 1 and 30 with sign 2 give 100 and -30, a total of 70.
    const QString signedAmount =
        signColumn.isEmpty() ? amount
                             : u"CASE WHEN %1 = %2 THEN %3 ELSE -%3 END"_qs.arg(signColumn, QString::number(MovementIn),
                                                                               amount);
    // The statement returns one amount per row and has no SUM of its own; StoredAmountSum gets the
    // rows. It also gets the plain column name, not the CASE expression. The text in from carries
    // its own WHERE, so binds must follow the order of its placeholders.
    return StoredAmountSum(
        database, u"SELECT %1 FROM %2"_qs.arg(database.dialect().selectExpression(signedAmount, ftBCD), from), binds,
        amount);
}

// Who a voucher belongs to. Both parts count: the same ID under another BZO_ID is a different
// holder.
struct Holder
{
    int bzoId = 0;
    qint64 id = 0;
    // Stays false when the voucher or its definition was not read; bzoId and id are then no one's
    // and must not be compared.
    bool found = false;
};

// The inner join gives no row when the voucher or its definition is missing, and the caller gets
// the default Holder with found false.
Holder holderOf(Database& database, qint64 cbteId)
{
    Holder holder;
    database.select(u"SELECT d.BZO_ID, c.ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "WHERE c.CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        holder.bzoId = row.value(0).toInt();
                        holder.id = row.value(1).toLongLong();
                        holder.found = true;
                    });
    return holder;
}

// The business object whose vouchers CheckReceiptAmounts treats as payment orders, whatever their
// process.
constexpr int ProviderBzo = 2;

// A payment order pays out: it imputes IMPORTE of the provider's vouchers,
// withholds part of it, and hands over the rest (its one concept line) in
// values leaving the company and the provider's credits it applies.
void checkPaymentOrderAmounts(Database& database, qint64 cbteId, Currency importe, Currency saldo, Currency values,
                              Currency favour, Currency imputed, Currency concepts)
{
    // Example for the whole check: an order imputes 1000 and withholds 100, so its line must say
    // 900. With 600 handed over in values and 300 in credits, it pays out 600 + 300 = 900 and
    // passes.
    const Currency withheld =
        sum(database, u"CBTE_RETENCIONES WHERE CBTE_ID = ?"_qs, u"IMPORTE_RET"_qs, QVariantList{cbteId});
    // Unlike a receipt, an order may leave no balance in favour: SALDO must be exactly zero.
    if (importe != imputed || saldo != Currency())
        throw Exception(u"El importe de la orden de pago (%1) no coincide con lo que imputa (%2)."_qs.arg(
            AmountText(importe), AmountText(imputed)));
    // Comes before the subtraction, so toPay cannot be negative in the comparisons below.
    if (withheld > imputed)
        throw Exception(u"El total a retener no puede ser mayor al total imputado."_qs);
    const Currency toPay = imputed - withheld;
    if (concepts != toPay)
        throw Exception(u"La orden de pago paga %1 y su línea dice %2: deben coincidir."_qs.arg(AmountText(toPay),
                                                                                             AmountText(concepts)));
    // Values leaving the company add up to a negative total in sum(), so the sign is turned to
    // compare it with toPay.
    const Currency paidOut = -values + favour;
    // An order on account hands over nothing now.
    if (paidOut != Currency() && paidOut != toPay)
        throw Exception(u"La orden de pago paga %1 con valores y comprobantes a favor por %2: deben coincidir."_qs.arg(
            AmountText(toPay), AmountText(paidOut)));
}

// What a voucher owes outside its lines (the perceptions and taxes typed on
// its footer belong to no line), after an imputation lowered it.
Currency owedOutsideLines(Database& database, qint64 voucher)
{
    // Both balances are read as they stand now. The result is negative when the lines still owe
    // more than the voucher as a whole, which checkLinesAgree takes as a sign that too much was
    // settled.
    const QVariantList key{voucher};
    return sum(database, u"CBTES WHERE CBTE_ID = ?"_qs, u"SALDO"_qs, key)
           - sum(database, u"CBTE_DET WHERE CBTE_ID = ?"_qs, u"SALDO"_qs, key);
}

// An imputation with line detail lowers the voucher's balance (settled) by
// what it lowers its lines' balances; only the part of the voucher no line
// holds is paid without line detail, never beyond what it owed.
void checkLinesAgree(Database& database, qint64 imputation, qint64 voucher, Currency settled, Currency discount,
                     const QHash<qint64, Currency>& lines)
{
    // An imputation missing from the map has no line detail and nothing to compare. A detail that
    // lowers its lines by zero does have an entry, so it is still checked.
    const auto detail = lines.constFind(imputation);
    if (detail == lines.constEnd() || settled == *detail)
        return;
    // Example: a voucher owed 121, 100 in its lines and 21 in a perception. Settling 121 with 100
    // of line detail leaves 0 outside the lines and passes. Settling 130 with the same detail
    // leaves -9 and is refused.
    const Currency outsideLines = owedOutsideLines(database, voucher);
    if (settled > *detail && outsideLines >= Currency())
        return;
    const QString described = DescribeVoucher(database, voucher);
    // Lowering the lines by more than the voucher is refused whatever is owed outside them,
    // because the lines would then owe less than their share of the balance.
    if (settled < *detail)
        throw Exception(u"La imputación al comprobante %1 baja el saldo de sus líneas en %2, más que el suyo (%3)."_qs
                            .arg(described, AmountText(*detail), AmountText(settled)));
    // Settling too much beside the lines can come from a discount no line backs, so a discount
    // gets its own message before the general one.
    if (discount > Currency())
        throw Exception(u"La imputación al comprobante %1 baja su saldo en %2 y el de sus líneas en %3: "
                        "un descuento sólo se gana con la línea que se paga entera."_qs
                            .arg(described, AmountText(settled), AmountText(*detail)));
    // The last figure is what was owed outside the lines before this imputation, got by adding
    // back the part paid there. In the example above, -9 + 130 - 100 = 21.
    throw Exception(u"La imputación al comprobante %1 baja su saldo en %2 y el de sus líneas en %3, y fuera de "
                    "sus líneas debía sólo %4."_qs.arg(described, AmountText(settled), AmountText(*detail),
                                                 AmountText(outsideLines + settled - *detail)));
}

// A discount is earned by the lines an imputation pays whole (each line's
// own discount), or, where the voucher's definition lets the clerk discount
// it (IMPUT_DTO_RGO), by paying the whole voucher; never by the part of it
// that belongs to no line, such as a perception.
void checkDiscountEarned(Database& database, qint64 voucher, int definition, Currency discount, Currency earned)
{
    // Also lets through an imputation with no discount, since earned is never below zero: it adds
    // up positive discounts limited by what was lowered.
    if (discount <= earned)
        return;
    // The stored balance decides whether the voucher was paid whole, and it is read only where the
    // definition allows the discount. A balance of even one cent leaves just the discounts earned
    // by lines.
    if (DefinitionProperty(database, definition, u"IMPUT_DTO_RGO"_qs) == u"S"
        && sum(database, u"CBTES WHERE CBTE_ID = ?"_qs, u"SALDO"_qs, {voucher}).isZero())
        return;
    throw Exception(u"La imputación al comprobante %1 descuenta %2 y las líneas que paga enteras ganan sólo %3: "
                    "un descuento sólo se gana con la línea que se paga entera."_qs
                        .arg(DescribeVoucher(database, voucher), AmountText(discount), AmountText(earned)));
}

} // namespace ReceiptChecksDetail

using namespace ReceiptChecksDetail;

// Loads the imputations and then their line detail into memory before checking, so the loop can
// look both up by CBTEIMPUT_ID. The loop goes back to the database where a mismatch needs a closer
// look or a voucher must be described.
void CheckImputations(Database& database, qint64 cbteId)
{
    // One imputation as seen from the voucher being saved, whichever side of it that voucher is
    // on.
    struct Row
    {
        qint64 key = 0;
        qint64 other = 0;
        // True when the saved voucher is the one cancelled, so that the other voucher is a favour
        // voucher applied to it; false when the saved voucher pays the other.
        bool favour = false;
        Currency amount, surcharge, discount;
        Holder holder; // the other voucher's
        int definition = 0;
    };
    // Read in one statement each, however many vouchers the voucher pays.
    QList<Row> rows;
    const SqlDialect& dialect = database.dialect();
    // The CASE joins the voucher at the far end: the applied one if this voucher is cancelled,
    // otherwise the cancelled one. Left joins keep the imputation in the list when that voucher or
    // its definition is not found.
    database.select(u"SELECT i.CBTEIMPUT_ID, i.CBTE_CANCEL_ID, i.CBTE_APLIC_ID, %1, %2, %3, d.BZO_ID, c.ID, "
                    "d.CBTEDEF_ID FROM CBTE_IMPUT i "
                    "LEFT JOIN CBTES c ON c.CBTE_ID = CASE WHEN i.CBTE_CANCEL_ID = i.CBTE_ID THEN i.CBTE_APLIC_ID "
                    "ELSE i.CBTE_CANCEL_ID END "
                    "LEFT JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "WHERE i.CBTE_ID = ? ORDER BY i.CBTEIMPUT_ID"_qs.arg(
                        dialect.selectExpression(u"i.MONTO_IMPUT"_qs, ftBCD),
                        dialect.selectExpression(u"i.IMP_RGO"_qs, ftBCD),
                        dialect.selectExpression(u"i.IMP_DTO"_qs, ftBCD)),
                    {cbteId}, [&](const QSqlQuery& query) {
                        Row row;
                        row.key = query.value(0).toLongLong();
                        const qint64 cancelled = query.value(1).toLongLong();
                        row.favour = cancelled == cbteId;
                        row.other = row.favour ? query.value(2).toLongLong() : cancelled;
                        row.amount = StoredAmount(database, query.value(3), u"MONTO_IMPUT"_qs);
                        row.surcharge = StoredAmount(database, query.value(4), u"IMP_RGO"_qs);
                        row.discount = StoredAmount(database, query.value(5), u"IMP_DTO"_qs);
                        // The definition's key comes from the last join, so a value there proves
                        // that both the voucher and its definition were found.
                        row.holder.found = !query.value(8).isNull();
                        row.holder.bzoId = query.value(6).toInt();
                        row.holder.id = query.value(7).toLongLong();
                        row.definition = query.value(8).toInt();
                        rows.append(row);
                    });
    if (rows.isEmpty())
        return;
    // What the imputations with line detail lower their lines' balances by,
    // and the discounts of the lines they leave owing nothing: the stored
    // line, not the client, says it was paid whole.
    QHash<qint64, Currency> lines;
    // Keyed by CBTEIMPUT_ID like lines, but with an entry only where a discount was really earned.
    QHash<qint64, Currency> earned;
    // Detail rows without a positive CBTEDET_ID name no line and are left out, so they count as
    // paid outside the lines.
    database.select(u"SELECT l.CBTEIMPUT_ID, %1, %2, %3 FROM CBTE_IMPUT_DET l JOIN CBTE_IMPUT i ON i.CBTEIMPUT_ID = "
                    "l.CBTEIMPUT_ID JOIN CBTE_DET d ON d.CBTEDET_ID = l.CBTEDET_ID "
                    "WHERE i.CBTE_ID = ? AND l.CBTEDET_ID > 0"_qs.arg(
                        dialect.selectExpression(u"l.MONTO_IMPUT"_qs, ftBCD),
                        dialect.selectExpression(u"l.MONTO_DTO"_qs, ftBCD),
                        dialect.selectExpression(u"d.SALDO"_qs, ftBCD)),
                    {cbteId}, [&](const QSqlQuery& query) {
                        const qint64 key = query.value(0).toLongLong();
                        const Currency lowered = StoredAmount(database, query.value(1), u"MONTO_IMPUT"_qs);
                        const Currency discount = StoredAmount(database, query.value(2), u"MONTO_DTO"_qs);
                        // Several detail rows of one imputation add up under its key; the first
                        // one creates the entry.
                        lines[key] += lowered;
                        // A discount cannot earn more than the line was lowered by. Example: a
                        // line lowered by 8 with a discount of 10 earns 8, and earns nothing if it
                        // still owes something.
                        if (discount > Currency() && StoredAmount(database, query.value(3), u"SALDO"_qs).isZero())
                            earned[key] += std::min(discount, lowered);
                    });
    const Holder own = holderOf(database, cbteId);
    for (const Row& row : rows) {
        // An imputation of the voucher to itself has no other holder or balance to compare.
        if (row.other == cbteId)
            continue;
        if (row.holder.found && (row.holder.bzoId != own.bzoId || row.holder.id != own.id))
            throw Exception(u"El comprobante %1 no es de este cliente: no se puede imputar en este comprobante."_qs.arg(
                DescribeVoucher(database, row.other)));
        // A surcharge is money handed over that does not lower the debt, and a discount lowers it
        // without money. Example: 110 paid with 10 of surcharge and 5 of discount settles 110 - 10
        // + 5 = 105. For a favour voucher the amount alone is what it loses.
        checkLinesAgree(database, row.key, row.other, row.favour ? row.amount : row.amount - row.surcharge + row.discount,
                        row.discount, lines);
        // Discounts are checked just on vouchers this one pays. With no entry in earned, value()
        // gives a zero amount, so a discount then needs the whole voucher paid.
        if (!row.favour)
            checkDiscountEarned(database, row.other, row.definition, row.discount, earned.value(row.key));
    }
}

// Gathers the totals once and tests the provider first, then the fixed-term process; what is left
// follows the receipt rules at the end. The first two branches return, so those rules never see a
// voucher that pays out.
void CheckReceiptAmounts(Database& database, qint64 cbteId)
{
    Currency importe, saldo;
    int process = 0;
    database.select(u"SELECT %1, %2, d.PRC_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "WHERE c.CBTE_ID = ?"_qs.arg(database.dialect().selectExpression(u"c.IMPORTE"_qs, ftBCD),
                                                 database.dialect().selectExpression(u"c.SALDO"_qs, ftBCD)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        importe = StoredAmount(database, row.value(0), u"IMPORTE"_qs);
                        saldo = StoredAmount(database, row.value(1), u"SALDO"_qs);
                        process = row.value(2).toInt();
                    });
    const QVariantList receipt{cbteId};
    // A net figure: values coming in less values going out, so a receipt that gives change counts
    // just what it keeps.
    const Currency values = sum(database, u"CTASMOV WHERE CBTE_ID = ?"_qs, u"IMPORTE"_qs, receipt, u"CTAMOV_OPER_ID"_qs);
    // The last condition leaves out an imputation of the voucher to itself, which would otherwise
    // back the receipt with its own money.
    const Currency favour = sum(database, u"CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_CANCEL_ID = CBTE_ID "
                                          "AND CBTE_APLIC_ID <> CBTE_ID"_qs,
                                u"MONTO_IMPUT"_qs, receipt);
    const Currency imputed =
        sum(database, u"CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_CANCEL_ID <> CBTE_ID"_qs, u"MONTO_IMPUT"_qs, receipt);
    const Currency concepts = sum(database, u"CBTE_DET WHERE CBTE_ID = ?"_qs, u"IMPORTE"_qs, receipt);
    if (holderOf(database, cbteId).bzoId == ProviderBzo) {
        checkPaymentOrderAmounts(database, cbteId, importe, saldo, values, favour, imputed, concepts);
        return;
    }

    // A fixed-term payment pays out: its lines are the detail of what it
    // imputes and its values leave the company.
    if (process == FixedTermPaymentProcess) {
        // The values of a payment add up negative; turned round, they compare directly with what
        // it imputes.
        const Currency paidOut = -values;
        if (concepts != imputed)
            throw Exception(u"Las líneas del pago (%1) no coinciden con lo que imputa (%2)."_qs.arg(
                AmountText(concepts), AmountText(imputed)));
        // Zero is accepted, as in a payment order: the payment may hand over no values yet. A
        // partial delivery is not.
        if (paidOut != Currency() && paidOut != imputed)
            throw Exception(u"El pago entrega %1 en valores y paga %2: deben coincidir."_qs.arg(AmountText(paidOut),
                                                                                              AmountText(imputed)));
        if (importe != imputed || saldo != Currency())
            throw Exception(u"El importe del pago (%1) no coincide con lo que imputa (%2)."_qs.arg(AmountText(importe),
                                                                                                AmountText(imputed)));
        return;
    }
    const bool refinances = process == RefinancingProcess;
    // The concept changes sides with the process. Ordinary receipt: values 1000, favour 150,
    // imputed 900 and a charge of 50 give backing 1150 and used 950. Refinancing: no values, a new
    // debt of 500 and 500 imputed give 500 on both sides.
    const Currency backing = values + favour + (refinances ? concepts : Currency());
    const Currency used = imputed + (refinances ? Currency() : concepts);
    // Checked first so that the balance worked out below cannot be negative.
    if (used > backing)
        throw Exception(u"El recibo imputa y cobra %1, más que sus valores y comprobantes a favor aplicados (%2)."_qs.arg(
            AmountText(used), AmountText(backing)));
    if (importe != backing)
        throw Exception(u"El importe del recibo (%1) no coincide con sus valores y comprobantes a favor aplicados (%2)."_qs
                            .arg(AmountText(importe), AmountText(backing)));
    // In the ordinary example above, 1150 - 950 leaves 200, which must be the stored SALDO, while
    // IMPORTE must be the full 1150.
    const Currency favourLeft = backing - used;
    if (saldo != favourLeft)
        throw Exception(u"El saldo a favor del recibo (%1) no coincide con lo que queda sin imputar (%2)."_qs.arg(
            AmountText(saldo), AmountText(favourLeft)));
}
