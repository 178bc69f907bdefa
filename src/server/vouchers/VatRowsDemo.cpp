/*
 * Completes demo vouchers so that they hold the line prices, tax rows and footer a saved voucher
 * has. A query picks the incomplete ones; each of their lines is then priced back from its stored
 * amount, saved and turned into a footer line, and the footer is computed from all of them.
 * Vouchers outside that pricing get a single total row through one INSERT. The selections look for
 * what is still absent, so a completed voucher is not picked again.
 */
#include "server/vouchers/VatRowsDemo.h"

#include "common/Currency.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/articles/ArticlesDemo.h"
#include "server/vouchers/PricingArticleSource.h"
#include "server/vouchers/PricingFooter.h"
#include "server/vouchers/PricingRules.h"
#include "server/vouchers/VoucherTotalsCheck.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace VatRowsDemoDetail {

constexpr int DefaultDecimals = 2;
constexpr int FinalPriceMethod = 2;

struct DemoLine
{
    qint64 cbteDetId = 0;
    int artId = 0;
    Currency cant;
    Currency importe;
};

// The decimals stay at 2 unless the voucher's TALONARIOS row gives others.
struct DemoVoucher
{
    qint64 cbteId = 0;
    int bzoId = 1;
    int cantDec = DefaultDecimals;
};

// Amounts are selected through the dialect's own expression for a decimal column, and linesOf
// reads them back with StoredAmount; the two belong together.
QString amountColumn(Database& database, const QString& column)
{
    return database.dialect().selectExpression(column, ftBCD);
}

// Client vouchers of the invoice, debit and credit note types whose lines
// were written by the demo: without the price after the line's own discount
// and without tax rows, which every saved line has. Of letter A, or of the
// other letters and still without a footer.
QList<DemoVoucher> demoVouchers(Database& database, bool letterA)
{
    // The voucher's own type wins over its definition's. One line with PR_FINAL_DET_DR or a tax
    // row is enough to leave the whole voucher out, and so is a CBTE_DTO_RGO row. Letter A
    // vouchers may already have a footer, since itemise replaces it; the others must have none and
    // no LN_CRED_ID.
    QList<DemoVoucher> vouchers;
    database.select(u"SELECT c.CBTE_ID, d.BZO_ID, t.CANT_DEC FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "LEFT JOIN TALONARIOS t ON t.TAL_ID = c.TAL_ID WHERE %1 AND d.BZO_ID = 1 "
                    "AND COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID) IN (1, 2, 3) "
                    "AND EXISTS (SELECT 1 FROM CBTE_DET l WHERE l.CBTE_ID = c.CBTE_ID) "
                    "AND NOT EXISTS (SELECT 1 FROM CBTE_DET l WHERE l.CBTE_ID = c.CBTE_ID AND "
                    "(l.PR_FINAL_DET_DR IS NOT NULL OR EXISTS (SELECT 1 FROM CBTE_DET_IMPTO i "
                    "WHERE i.CBTEDET_ID = l.CBTEDET_ID))) "
                    "AND NOT EXISTS (SELECT 1 FROM CBTE_DTO_RGO g WHERE g.CBTE_ID = c.CBTE_ID) ORDER BY c.CBTE_ID"_qs.arg(
                        letterA ? u"c.CBTE_LETRA = 'A'"_qs
                                : u"c.CBTE_LETRA <> 'A' AND c.LN_CRED_ID IS NULL AND NOT EXISTS (SELECT 1 FROM "
                                  "CBTE_PIE p WHERE p.CBTE_ID = c.CBTE_ID)"_qs),
                    {}, [&](const QSqlQuery& row) {
                        DemoVoucher voucher;
                        voucher.cbteId = row.value(0).toLongLong();
                        voucher.bzoId = row.value(1).toInt();
                        // The left join gives null when there is no TALONARIOS row; converting
                        // that would give 0 decimals instead of the default.
                        if (!row.value(2).isNull())
                            voucher.cantDec = row.value(2).toInt();
                        vouchers.append(voucher);
                    });
    return vouchers;
}

QList<DemoLine> linesOf(Database& database, qint64 cbteId)
{
    QList<DemoLine> lines;
    database.select(u"SELECT CBTEDET_ID, ART_ID, %1, %2 FROM CBTE_DET WHERE CBTE_ID = ? ORDER BY CBTEDET_ID"_qs.arg(
                        amountColumn(database, u"CANT"_qs), amountColumn(database, u"IMPORTE"_qs)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        DemoLine line;
                        line.cbteDetId = row.value(0).toLongLong();
                        line.artId = row.value(1).toInt();
                        line.cant = StoredAmount(database, row.value(2), u"CANT"_qs);
                        line.importe = StoredAmount(database, row.value(3), u"IMPORTE"_qs);
                        lines.append(line);
                    });
    return lines;
}

// The line priced as a clerk would from its final price: the unit price is
// the amount over the quantity, so the line keeps its amount.
PricedLine priceFromFinal(Database& database, const DemoVoucher& voucher, const DemoLine& line)
{
    PricingArticle article;
    article.artId = line.artId;
    article.taxes = ArticleTaxes(database, line.artId, PricingProfile(voucher.bzoId));
    PricingRequest request;
    request.bzoId = voucher.bzoId;
    request.artId = line.artId;
    // A line without quantity is priced as one unit, which avoids dividing by zero below. The
    // stored CANT is not changed.
    request.cant = line.cant.isZero() ? Currency::fromInt(1) : line.cant;
    request.cantDec = voucher.cantDec;
    request.metCalcId = FinalPriceMethod;
    // Needs request.cant set first. An amount of 242 for 2 units gives a final unit price of 121;
    // with quantity 0 the price is the whole 242.
    request.precio = line.importe / request.cant;
    return PriceLine(request, article);
}

void storeLine(Database& database, const DemoLine& line, const PricedLine& priced)
{
    // IMPORTE is left out on purpose of this update, so the line's amount stays as stored. Filling
    // PR_FINAL_DET_DR is also what keeps demoVouchers from choosing the voucher again.
    database.exec(u"UPDATE CBTE_DET SET PR_NETO = ?, PR_FINAL = ?, PR_NETO_DET_DR = ?, PR_FINAL_DET_DR = ?, "
                  "PR_NETO_DR = ?, PR_FINAL_DR = ? WHERE CBTEDET_ID = ?"_qs,
                  {priced.prNeto.toString(), priced.prFinal.toString(), priced.prNetoDetDr.toString(),
                   priced.prFinalDetDr.toString(), priced.prNetoDr.toString(), priced.prFinalDr.toString(),
                   line.cbteDetId});
    // An article without taxes adds no rows here; its line is still marked as done by the prices
    // above.
    for (const PricedTax& tax : priced.taxes)
        database.exec(u"INSERT INTO CBTE_DET_IMPTO (CBTEDET_ID, IMPTO_ID, IMPTO_MONTO_FIJO, ALICUOTA, BASE_IMPONIBLE, "
                      "MONTO_IMPTO) VALUES (?, ?, ?, ?, ?, ?)"_qs,
                      {line.cbteDetId, tax.tax.imptoId, tax.tax.montoFijo.toString(), tax.tax.alicuota.toString(),
                       tax.baseImponible.toString(), tax.montoImpto.toString()});
}

// An absent value is bound as NULL, so a footer row without a key does not store 0 as if it were
// one.
QVariant optional(const std::optional<int>& value) { return value ? QVariant(*value) : QVariant(); }

void itemise(Database& database, const DemoVoucher& voucher, bool itemisesVat)
{
    // The order matters: lines are priced and stored first, the old footer goes before the new one
    // is inserted, and the totals check comes last because it works from the voucher's key, on
    // what has been written.
    QList<FooterLine> footerLines;
    for (const DemoLine& line : linesOf(database, voucher.cbteId)) {
        const PricedLine priced = priceFromFinal(database, voucher, line);
        storeLine(database, line, priced);
        footerLines.append(FooterLineOf(priced, voucher.cantDec));
    }
    // A demo footer written by hand without the line taxes gives way to the
    // computed one; a row the clerk typed (DEL "S") stays.
    database.exec(u"DELETE FROM CBTE_PIE WHERE CBTE_ID = ? AND COALESCE(DEL, 'N') <> 'S'"_qs, {voucher.cbteId});
    for (const FooterRow& row : CalcFooter(footerLines, {}, voucher.cantDec))
        database.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, PORC, BASE_IMPONIBLE, "
                      "MONTO_IMPTO, IMPORTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                      {voucher.cbteId, row.nroOrden, row.texto, optional(row.bzoId), optional(row.id),
                       row.porc.toString(), row.baseImponible.toString(), row.montoImpto.toString(),
                       row.importe.toString()});
    // For letter A only. A voucher that has its own CBTETIPO_ID keeps it; a null one takes the
    // definition's.
    if (itemisesVat)
        database.exec(u"UPDATE CBTES SET DISCRIMINA_IVA = 'S', CBTETIPO_ID = COALESCE(CBTETIPO_ID, "
                      "(SELECT d.CBTETIPO_ID FROM CBTE_DEF d WHERE d.CBTEDEF_ID = CBTES.CBTEDEF_ID)) WHERE CBTE_ID = ?"_qs,
                      {voucher.cbteId});
    // The server's own check of a saved voucher: a demo one passes it too.
    CheckVoucherTotals(database, voucher.cbteId);
}

} // namespace VatRowsDemoDetail

void ItemiseDemoLetterAVat(Database& database)
{
    using namespace VatRowsDemoDetail;
    // The list is complete before the first voucher is written, so the changes cannot disturb the
    // selection they came from.
    for (const DemoVoucher& voucher : demoVouchers(database, true))
        itemise(database, voucher, true);
}

void FooterDemoVouchers(Database& database)
{
    using namespace VatRowsDemoDetail;
    for (const DemoVoucher& voucher : demoVouchers(database, false))
        itemise(database, voucher, false);
    // A concept voucher's footer is its amount, a loan's or instalment's
    // too; a certificate's is its capital and interest, which its own demo
    // writes.
    constexpr int FixedTermDepositProcess = 23;
    // Takes the types the loop above leaves out, plus vouchers with LN_CRED_ID, so the two
    // selections do not overlap. A definition with null PRC_ID counts as 0 and is kept; compared
    // directly with 23, null would drop the voucher.
    FooterWithTotal(database,
                    u"SELECT c.CBTE_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "WHERE (COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID) NOT IN (1, 2, 3) OR c.LN_CRED_ID IS NOT NULL) "
                    "AND COALESCE(d.PRC_ID, 0) <> ?"_qs,
                    {FixedTermDepositProcess});
}

void FooterWithTotal(Database& database, const QString& vouchers, const QVariantList& binds)
{
    // The subquery is spliced in as text and must return one column of voucher keys. Its
    // placeholders are the only ones in the statement, so binds must follow their order. An amount
    // of 1500 gives base 1500, tax 0 and total 1500. Vouchers without lines or with any footer row
    // are skipped, so a repeated call adds nothing.
    database.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                  "SELECT c.CBTE_ID, 0, 'Total', 0, c.IMPORTE, 0, c.IMPORTE FROM CBTES c WHERE c.CBTE_ID IN (%1) "
                  "AND EXISTS (SELECT 1 FROM CBTE_DET l WHERE l.CBTE_ID = c.CBTE_ID) "
                  "AND NOT EXISTS (SELECT 1 FROM CBTE_PIE p WHERE p.CBTE_ID = c.CBTE_ID) ORDER BY c.CBTE_ID"_qs.arg(
                      vouchers),
                  binds);
}

void AddVatRowsDemoMigrations(Migrations& migrations)
{
    // The perceptions' class hangs where the tax picker looks once every
    // module that adds one has run.
    migrations.add(u"demo_letter_a_vat"_qs,
                   {MigrationStep(1, {}, ItemiseDemoLetterAVat), MigrationStep(2, {}, PlaceDemoPerceptionClasses),
                    MigrationStep(3, {}, FooterDemoVouchers)});
}
