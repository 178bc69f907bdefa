/*
 * Checks a stored coupon liquidation against its own movements, footer and lines, and provides the
 * coupons in cash boxes and the ones a liquidation took. In CheckCardLiquidation the coupons'
 * total feeds the footer check, and the footer's total must then equal both the voucher's amount
 * and what its lines credit. Liquidated coupon rows are filled from stored data before their
 * insert, and their completeness is checked once the whole apply is done. The code reads back what
 * is already written, so the voucher and its movements must be stored before its coupon rows. A
 * mismatch throws an exception with a message for the user.
 */
#include "server/treasury/CardLiquidationRules.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/core/CardsSchema.h"
#include "server/core/StoredVoucherProcess.h"
#include "server/treasury/CardLiquidationSchema.h"
#include "server/treasury/TreasurySchema.h"
#include "server/treasury/ValueDataSchema.h"
#include "server/vouchers/ValuesSchema.h"

#include <QSqlQuery>

namespace CardLiquidationRulesDetail {

// The list provider's condition writes this process number as a literal, so the two have to change
// together.
constexpr int LiquidationProcess = 85;
constexpr int CardCoupon = 4;
constexpr int CashRoot = 1;
constexpr int BankRoot = 2;
constexpr int MovementIn = 1;
// CouponsInCashProvider has this value as a literal 2 in its SQL.
constexpr int MovementOut = 2;
// Footer rows of a settlement.
constexpr int SubtotalOrder = -100;
// Deductions take the orders from -20 to -1; the list provider sums the same range with its own
// literals.
constexpr int FirstDeductionOrder = -20;
constexpr int FirstTaxOrder = 100;
constexpr int LastTaxOrder = 199;
constexpr int TotalOrder = 200;
constexpr int ArticleObject = 3;
constexpr int TaxObject = 17;
// The rounding tolerance of one deduction row, used for its amount and again for the sum of the
// taxes.
const Currency Cent = Currency::parse(u"0.01");

// The voucher's coupons: the movements of its values, neither a value's
// further account nor a line's.
const QString CouponMovements = u"m.CBTE_ID = ? AND m.FP_ITEM_ID IS NULL AND m.CBTEDET_ID IS NULL "
                                "AND m.CTAMOV_EST_ID <> 0"_qs;

// A null result converts to 0, which is neither CashRoot nor BankRoot, so callers refuse such an
// account.
int accountRoot(Database& database, const QVariant& account)
{
    return database.scalar(u"SELECT CTA_TIPO_RAIZ FROM VW_CTAS WHERE CTA_ID = ?"_qs, {account}).toInt();
}

// The coupons the voucher takes out of their cash boxes, each one that had
// come into its box before; their total.
Currency checkCoupons(Database& database, qint64 cbteId)
{
    // CouponMovements leaves these movements out, so they have to be refused here or the checks
    // below would pass over them.
    if (database.scalar(u"SELECT COUNT(*) FROM CTASMOV m WHERE m.CBTE_ID = ? AND m.FP_ITEM_ID IS NOT NULL"_qs, {cbteId})
            .toInt()
        > 0)
        throw Exception(u"Los cupones de la liquidación no mueven otras cuentas: el banco recibe el total liquidado."_qs);
    struct Coupon
    {
        QVariant valId, account;
        int direction = 0;
        int type = 0;
        Currency amount;
    };
    QList<Coupon> coupons;
    // The rows are collected first and checked afterwards, so the queries made for each coupon run
    // outside this select. The amount is the movement's, not the one kept in VALORES.
    database.select(u"SELECT m.VAL_ID, m.CTA_ID, m.CTAMOV_OPER_ID, v.VAL_TIPO_ID, m.IMPORTE FROM CTASMOV m "
                    "JOIN VALORES v ON v.VAL_ID = m.VAL_ID WHERE %1 ORDER BY m.CTA_MOV_ID"_qs.arg(CouponMovements),
                    {cbteId}, [&](const QSqlQuery& row) {
                        coupons.append({row.value(0), row.value(1), row.value(2).toInt(), row.value(3).toInt(),
                                        StoredAmount(database, row.value(4), u"IMPORTE"_qs)});
                    });
    // A liquidation needs at least one coupon, even when its amounts would all agree at zero.
    if (coupons.isEmpty())
        throw Exception(u"No se ha seleccionado ningún valor para procesar"_qs);
    Currency total;
    for (const Coupon& coupon : coupons) {
        if (coupon.type != CardCoupon)
            throw Exception(u"La liquidación sólo procesa cupones de tarjeta."_qs);
        if (coupon.direction != MovementOut || accountRoot(database, coupon.account) != CashRoot)
            throw Exception(u"%1 debe salir de la caja donde espera su liquidación."_qs.arg(
                CardCouponName(database, coupon.valId)));
        // The entry must belong to another voucher or to none, so this voucher cannot supply it
        // itself. The IS NULL test is needed because in SQL a null compared with <> is not true,
        // and an entry without a voucher would be missed.
        if (database.scalar(u"SELECT COUNT(*) FROM CTASMOV i WHERE i.VAL_ID = ? AND i.CTA_ID = ? "
                            "AND i.CTAMOV_OPER_ID = ? AND i.CTAMOV_EST_ID <> 0 "
                            "AND (i.CBTE_ID IS NULL OR i.CBTE_ID <> ?)"_qs,
                            {coupon.valId, coupon.account, MovementIn, cbteId})
                .toInt()
            == 0)
            throw Exception(u"%1 no estaba en la caja."_qs.arg(CardCouponName(database, coupon.valId)));
        total += coupon.amount;
    }
    return total;
}

// One row of CBTE_PIE with its amounts as stored, so a deduction has a negative base and amount. A
// null bzoId converts to 0 and matches neither ArticleObject nor TaxObject.
struct FooterRow
{
    int order = 0;
    QVariant bzoId;
    QString text;
    Currency base, tax, amount;
};

[[noreturn]] void refuseRow(const FooterRow& row, const QString& what)
{
    throw Exception(u"El pie de la liquidación no coincide con sus cupones y deducciones: \"%1\" %2."_qs.arg(
        row.text.trimmed(), what));
}

// The comparison is exact; a caller that tolerates a cent tests the difference before calling. The
// figure is a Spanish phrase placed inside the message, article and preposition included.
void expect(const FooterRow& row, const QString& figure, Currency found, Currency expected)
{
    if (found != expected)
        refuseRow(row, u"tiene %1 %2 y debería tener %3"_qs.arg(figure, AmountText(found), AmountText(expected)));
}

// The footer from the coupons' subtotal; its total.
Currency checkFooter(Database& database, qint64 cbteId, Currency subtotal)
{
    // For example, coupons of 1000.00 and one deduction with base -100.00, tax -21.00 and amount
    // -121.00 need a tax row with tax -21.00 and amount 0, and a total row of 879.00, which is
    // also the result.
    QList<FooterRow> rows;
    // The order by NRO_ORDEN matters: the total row is compared with the deductions added up so
    // far, so they must all come before it.
    database.select(u"SELECT NRO_ORDEN, BZO_ID, TEXTO, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE FROM CBTE_PIE "
                    "WHERE CBTE_ID = ? ORDER BY NRO_ORDEN, CBTEPIE_ID"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        rows.append({row.value(0).toInt(), row.value(1), row.value(2).toString(),
                                     StoredAmount(database, row.value(3), u"BASE_IMPONIBLE"_qs),
                                     StoredAmount(database, row.value(4), u"MONTO_IMPTO"_qs),
                                     StoredAmount(database, row.value(5), u"IMPORTE"_qs)});
                    });
    // With these flags a second subtotal or total row fails its branch and ends in the final else,
    // which refuses it.
    bool hasSubtotal = false;
    bool hasTotal = false;
    Currency deductions, deductionTaxes, taxRows;
    int deductionRows = 0;
    for (const FooterRow& row : rows) {
        if (row.order == SubtotalOrder && !hasSubtotal) {
            hasSubtotal = true;
            expect(row, u"un importe de"_qs, row.amount, subtotal);
            expect(row, u"una base imponible de"_qs, row.base, subtotal);
        } else if (row.order >= FirstDeductionOrder && row.order < 0 && row.bzoId.toInt() == ArticleObject) {
            // Stored negative: the net, its taxes and their sum at two decimals.
            if (row.base >= Currency())
                refuseRow(row, u"no tiene un precio neto mayor que cero"_qs);
            // Signs are reversed with respect to the message: a positive stored tax is a negative
            // tax for the user. Zero is accepted.
            if (row.tax > Currency())
                refuseRow(row, u"tiene un monto de impuestos negativo"_qs);
            // The footer keeps two decimals of a tax computed with four.
            const Currency difference = row.amount - (row.base + row.tax);
            // With base -33.33 and tax -7.00, amounts from -40.34 to -40.32 pass. An amount of
            // -40.35 is two cents away, and expect then throws, naming -40.33 as the right figure.
            if (difference > Cent || difference < -Cent)
                expect(row, u"un importe de"_qs, row.amount, (row.base + row.tax).roundedHalfAwayFromZero(2));
            // Subtracting the stored negatives makes the three sums positive, so they can be
            // compared with each other and taken from the subtotal.
            deductions -= row.amount;
            ++deductionRows;
            deductionTaxes -= row.tax;
        } else if (row.order >= FirstTaxOrder && row.order <= LastTaxOrder && row.bzoId.toInt() == TaxObject) {
            // The taxes are already inside the deductions' amounts, so a tax row carries its
            // figure in the tax column and an amount of zero.
            expect(row, u"un importe de"_qs, row.amount, Currency());
            taxRows -= row.tax;
        } else if (row.order == TotalOrder && !hasTotal) {
            hasTotal = true;
            expect(row, u"un importe de"_qs, row.amount, subtotal - deductions);
            expect(row, u"una base imponible de"_qs, row.base, subtotal - deductions);
        } else {
            // Reached by an order outside the known ranges, a deduction or tax row of another
            // object, or a repeated subtotal or total.
            throw Exception(u"El pie de la liquidación tiene la fila \"%1\", que no le corresponde."_qs.arg(
                row.text.trimmed()));
        }
    }
    // The total follows the deductions.
    if (!hasSubtotal || hasTotal != (deductionRows > 0))
        throw Exception(u"Al pie de la liquidación le faltan el subtotal de los cupones o el total."_qs);
    // Each deduction row may add a cent of rounding. With three deductions whose taxes sum to
    // 21.00, tax rows of 21.03 pass and 21.04 do not; without deductions the tax rows must sum to
    // exactly zero.
    const Currency taxDifference = taxRows - deductionTaxes;
    if (taxDifference > Cent * deductionRows || taxDifference < -(Cent * deductionRows))
        throw Exception(u"Los impuestos del pie de la liquidación (%1) no coinciden con los de sus deducciones (%2)."_qs
                            .arg(AmountText(taxRows), AmountText(deductionTaxes)));
    // Without deductions this is the subtotal itself. It can be negative, which the caller
    // refuses.
    return subtotal - deductions;
}

// The voucher's lines credit its bank account with the liquidated total.
void checkCredit(Database& database, qint64 cbteId, Currency total)
{
    // Several lines may share the credit, since their sum is what counts. A voucher without lines
    // credits zero and passes only if its total is zero.
    Currency credited;
    bool otherLine = false;
    database.select(u"SELECT CTAMOV_OPER_ID, IMPORTE FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {cbteId},
                    [&](const QSqlQuery& row) {
                        if (row.value(0).isNull() || row.value(0).toInt() != MovementIn)
                            otherLine = true;
                        credited += StoredAmount(database, row.value(1), u"IMPORTE"_qs);
                    });
    if (otherLine)
        throw Exception(u"Las líneas de la liquidación sólo acreditan su importe en la cuenta banco."_qs);
    if (credited != total)
        throw Exception(u"La liquidación acredita %1 en la cuenta banco y su total es %2."_qs.arg(AmountText(credited),
                                                                                                 AmountText(total)));
}

// The coupon row of the voucher as the stored coupon and the movement that
// took it out of its box say.
void liquidatedCouponRule(ApplyRow& row)
{
    if (row.kind != ApplyKind::Insert)
        throw Exception(u"Los cupones de una liquidación no se modifican: se anula la liquidación."_qs);
    // A voucher id of zero or less is provisional and is exchanged for the real key, when one can
    // be resolved. This comes before the reads below, which need the real id to find the stored
    // voucher; an id that stays unresolved is refused there.
    const Variant sent = row.values.value(u"CBTE_ID"_qs);
    if (!sent.isEmptyOrNull() && sent.toInt64() <= 0 && row.resolveKey) {
        const Variant key = row.resolveKey(u"CBTE_ID"_qs, sent);
        if (!key.isUnassigned())
            row.values.insert(u"CBTE_ID"_qs, key);
    }
    const Variant voucher = row.current(u"CBTE_ID"_qs);
    const Variant value = row.current(u"VAL_ID"_qs);
    const qint64 cbteId = voucher.isEmptyOrNull() ? 0 : voucher.toInt64();
    if (cbteId <= 0 || StoredVoucherProcess(row.database, cbteId) != LiquidationProcess)
        throw Exception(u"Los cupones liquidados pertenecen a una liquidación de cupones."_qs);
    // A null value id matches no movement in SQL, so the account stays null and the row is refused
    // below.
    const QVariant valId = value.isEmptyOrNull() ? QVariant() : QVariant(value.toInt64());
    QVariant account;
    // The box comes from the voucher's own outgoing movement, not from the row sent, which is why
    // the movements must be stored first.
    row.database.select(u"SELECT m.CTA_ID FROM CTASMOV m WHERE %1 AND m.VAL_ID = ? AND m.CTAMOV_OPER_ID = ?"_qs.arg(
                            CouponMovements),
                        {cbteId, valId, MovementOut}, [&](const QSqlQuery& found) { account = found.value(0); });
    if (account.isNull())
        throw Exception(u"%1 no es un cupón de la liquidación."_qs.arg(CardCouponName(row.database, valId)));
    const TableDecl& table = Tables::CbteLiqTrj();
    const SqlDialect& dialect = row.database.dialect();
    // Overwrites whatever was sent for the column, converting the stored value to the type the
    // table declares for it.
    const auto keep = [&](const QString& column, const QVariant& stored) {
        row.values.insert(column, dialect.fromSqlValue(stored, table.column(column).type, column));
    };
    // The parameters follow the text: the three of the date subquery come before the value id. The
    // date is that of the latest entry into the box outside this voucher, under the same
    // conditions checkCoupons uses.
    row.database.select(
        u"SELECT TJ.TRJ_ID, TJ.CANT_CUOTAS, TJ.NRO_TRJ, TJ.LOTE, TJ.CUPON, TJ.PORC_INT, V.IMPORTE, TJ.TITULAR, "
        "(SELECT MAX(i.FEC_MOV) FROM CTASMOV i WHERE i.VAL_ID = V.VAL_ID AND i.CTA_ID = ? AND i.CTAMOV_OPER_ID = ? "
        "AND i.CTAMOV_EST_ID <> 0 AND (i.CBTE_ID IS NULL OR i.CBTE_ID <> ?)) "
        "FROM VALORES V JOIN VAL_TARJETAS TJ ON TJ.VAL_ID = V.VAL_ID WHERE V.VAL_ID = ?"_qs,
        {account, MovementIn, cbteId, valId}, [&](const QSqlQuery& stored) {
            int column = 0;
            // The names follow the order of the selected columns, with the subquery last as FECHA.
            // A column added to one list must take the same place in the other, or values would
            // land under the wrong names.
            for (const QString& name : {u"TRJ_ID"_qs, u"CANT_CUOTAS"_qs, u"NRO_TRJ"_qs, u"LOTE"_qs, u"CUPON"_qs,
                                        u"PORC_INT"_qs, u"IMPORTE"_qs, u"TITULAR"_qs, u"FECHA"_qs})
                keep(name, stored.value(column++));
        });
    keep(u"CTA_ID"_qs, account);
}

// Every coupon the liquidation took, listed once among its rows.
void checkLiquidatedCoupons(Database& database, qint64 cbteId)
{
    // Counts the coupons with no row as well as those with two or more. The opposite case, a row
    // for a value that is not a coupon of the voucher, is stopped earlier by liquidatedCouponRule.
    if (database.scalar(u"SELECT COUNT(*) FROM CTASMOV m WHERE %1 AND (SELECT COUNT(*) FROM CBTE_LIQ_TRJ l "
                        "WHERE l.CBTE_ID = m.CBTE_ID AND l.VAL_ID = m.VAL_ID) <> 1"_qs.arg(CouponMovements),
                        {cbteId})
            .toInt()
        > 0)
        throw Exception(u"Cada cupón de la liquidación debe figurar una vez entre sus cupones liquidados."_qs);
}

} // namespace CardLiquidationRulesDetail

using namespace CardLiquidationRulesDetail;

QString CardCouponName(Database& database, const QVariant& valId)
{
    QString name;
    database.select(u"SELECT TJ.CUPON, TJ.LOTE, T.TRJ_DESCRIPCION FROM VAL_TARJETAS TJ "
                    "JOIN TARJETAS T ON T.TRJ_ID = TJ.TRJ_ID WHERE TJ.VAL_ID = ?"_qs,
                    {valId}, [&](const QSqlQuery& row) {
                        name = u"El cupón %1 del lote %2 de %3"_qs.arg(row.value(0).toString().trimmed(),
                                                                      row.value(1).toString().trimmed(),
                                                                      row.value(2).toString().trimmed());
                    });
    // A value without card data, or whose card is not found by the join, is named by its id, so
    // error messages still identify it.
    return name.isEmpty() ? u"El valor [%1]"_qs.arg(valId.toString()) : name;
}

// Returns false without checking anything when the voucher belongs to another process, and true
// once a liquidation has passed every check. A failed check throws instead of returning.
bool CheckCardLiquidation(Database& database, qint64 cbteId)
{
    if (StoredVoucherProcess(database, cbteId) != LiquidationProcess)
        return false;
    QVariant account;
    Currency amount;
    database.select(u"SELECT CTA_ID, IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}, [&](const QSqlQuery& row) {
        account = row.value(0);
        amount = StoredAmount(database, row.value(1), u"IMPORTE"_qs);
    });
    if (account.isNull() || accountRoot(database, account) != BankRoot)
        throw Exception(u"La liquidación de cupones se acredita en una cuenta banco."_qs);
    // The coupons are checked first because their total is the subtotal the footer must start
    // from.
    const Currency total = checkFooter(database, cbteId, checkCoupons(database, cbteId));
    // Zero is accepted: deductions may use up the coupons entirely.
    if (total < Currency())
        throw Exception(u"El total de deducciones no puede ser mayor al total de valores seleccionados."_qs);
    if (amount != total)
        throw Exception(u"El importe de la liquidación (%1) no coincide con el total de su pie (%2)."_qs.arg(
            AmountText(amount), AmountText(total)));
    checkCredit(database, cbteId, total);
    return true;
}

// The inner joins keep only movements of values with card data and a known card, while a coupon
// lacking a card type or status still appears. Later exits are recognised by movement id, not by
// date: with an entry 10, an exit 15 and a new entry 20 of one coupon in one box, the exit hides
// entry 10 but not entry 20.
std::shared_ptr<const ProviderDecl> CouponsInCashProvider()
{
    ProviderBuilder provider(u"prCtasMovTrj", Tables::CtasMov(), u"CTASMOV");
    return provider.take({u"CTA_MOV_ID", u"FEC_MOV", u"FEC_CD", u"CTAMOV_OPER_ID", u"VAL_ID"})
        .join(u"JOIN VALORES VALORES ON VALORES.VAL_ID = CTASMOV.VAL_ID "
              "JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = VALORES.VAL_TIPO_ID "
              "JOIN VAL_TARJETAS VALTRJ ON VALTRJ.VAL_ID = VALORES.VAL_ID "
              "JOIN TARJETAS T ON T.TRJ_ID = VALTRJ.TRJ_ID "
              "LEFT JOIN TARJETAS_TIPOS TT ON TT.TRJ_TIPO_ID = T.TRJ_TIPO_ID "
              "LEFT JOIN VAL_ESTADOS VE ON VE.VAL_EST_ID = VALORES.VAL_EST_ID")
        .computed(u"FECHA", u"CTASMOV.FEC_MOV", ftDate)
        .take({u"IMPORTE"})
        .show(Tables::Valores(), u"VALORES", {u"VAL_EST_ID", u"VAL_TIPO_ID"})
        .show(Tables::ValTipos(), u"VT", {u"VAL_TIPO"})
        .computed(u"VAL_ESTADO", u"VE.VAL_ESTADO", ftString, 25)
        .show(Tables::ValTarjetas(), u"VALTRJ", {u"TRJ_ID", u"NRO_TRJ", u"CANT_CUOTAS", u"LOTE", u"CUPON"})
        .show(Tables::Tarjetas(), u"T", {u"TRJ_DESCRIPCION", u"TRJ_TIPO_ID"})
        .computed(u"SELEC", u"'N'", ftString, 1)
        .computed(u"TARJETA_TIPO", u"TT.TARJETA_TIPO", ftString, 25)
        .show(Tables::ValTarjetas(), u"VALTRJ", {u"PORC_INT", u"IMP_TRJ", u"TITULAR"})
        .take({u"CTA_ID", u"CTAMOV_EST_ID"})
        // Still in the box: nothing took it out since.
        .where(u"NOT EXISTS (SELECT 1 FROM CTASMOV GONE WHERE GONE.CTA_ID = CTASMOV.CTA_ID "
               "AND GONE.VAL_ID = CTASMOV.VAL_ID AND GONE.CTAMOV_OPER_ID = 2 AND GONE.CTAMOV_EST_ID <> 0 "
               "AND GONE.CTA_MOV_ID > CTASMOV.CTA_MOV_ID)")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"IMP_TRJ", u"#,##0.00")
        .readOnly()
        .build();
}

// Each row passes through liquidatedCouponRule before it is written, and the vouchers touched are
// checked together afterwards. That check cannot run row by row: after the first of three coupons
// is inserted, the other two would count as missing.
std::shared_ptr<const ProviderDecl> LiquidatedCouponsProvider()
{
    return ProviderBuilder(u"prCbteLiqTrj", Tables::CbteLiqTrj(), u"CBTE_LIQ_TRJ")
        .takeAll()
        .where(u"CBTE_LIQ_TRJ.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .format(u"IMPORTE", u"#,##0.00")
        .beforeUpdateRecord(liquidatedCouponRule)
        .afterApply([](ApplyCompanions& companions) {
            QList<qint64> vouchers;
            for (const AppliedRowValues& applied : companions.outcome.changedValues)
                for (const auto& [name, value] : applied.values)
                    if (name == u"CBTE_LIQ_TRJ_ID") {
                        // The changed values give the new row's key, and the voucher is read back
                        // from the stored row.
                        const qint64 voucher =
                            companions.database
                                .scalar(u"SELECT CBTE_ID FROM CBTE_LIQ_TRJ WHERE CBTE_LIQ_TRJ_ID = ?"_qs,
                                        {value.toInt64()})
                                .toLongLong();
                        // A voucher with many new rows is checked once.
                        if (voucher > 0 && !vouchers.contains(voucher))
                            vouchers.append(voucher);
                    }
            for (const qint64 voucher : vouchers)
                checkLiquidatedCoupons(companions.database, voucher);
        })
        .build();
}
