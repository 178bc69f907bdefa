/*
 * Checks the server's rules for a card-coupon liquidation on a migrated test database, once per
 * backend. Rows made by taken() are packed by valuesPacket() and stored with StoreVoucherValues
 * under a header from voucher(). On top of that, take() reports whether a save went through,
 * check() adds footer and credit lines before calling CheckCardLiquidation, and applyRows() sends
 * settled-coupon rows through ProviderEngine. These three turn a caught Exception into its message
 * and success into an empty string, so tests compare refusals as text. check() rolls its work back
 * while storedLiquidation() keeps it, which decides whether the two coupons can be taken again
 * within a test.
 */
#include "server/treasury/CardLiquidationRules.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "server/ProviderEngine.h"
#include "server/treasury/VoucherValueProviders.h"
#include "server/vouchers/VoucherValues.h"

#include <QMutex>
#include <QThread>

namespace CardLiquidationRulesTests {

using namespace AppServerTestSupport;

// The demo's card-coupon liquidation and its coupons in their cash box.
constexpr int LiquidationDefinition = 70;
// Sent as the coupon's initial state; once a liquidation has taken the coupon, its VAL_EST_ID is
// expected to be 5.
constexpr int InPortfolio = 1;

class CardLiquidationRulesTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        // Accounts are found by bank or box number, so the demo rows must already be in the
        // database at this point.
        m_box = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = '6750'"_qs)
                    .toInt();
        m_bank = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 4 AND NRO_CTA = '1234/5'"_qs).toInt();
        // A lookup that gives no number converts to 0; stopping here keeps a missing account from
        // showing up later as a puzzling refusal.
        ASSERT_GT(m_box, 0);
        ASSERT_GT(m_bank, 0);
    }

    int coupon(const char* number)
    {
        return db().scalar(u"SELECT VAL_ID FROM VAL_TARJETAS WHERE CUPON = ?"_qs, {QString::fromLatin1(number)}).toInt();
    }

    // The coupon as the liquidation takes it from the box.
    Values taken(const char* number, double amount)
    {
        // Operation 2 moves the coupon out of the box, the opposite of the 1 that check() stores
        // for the bank's credit.
        return {{u"VAL_ID"_qs, coupon(number)},       {u"VAL_TIPO_ID"_qs, 4},
                {u"VAL_EST_INI_ID"_qs, InPortfolio},  {u"CTA_ID"_qs, m_box},
                {u"CTAMOV_OPER_ID"_qs, 2},            {u"IMPORTE"_qs, Currency::parse(QString::number(amount))}};
    }

    static DataPacket valuesPacket(const QList<Values>& rows)
    {
        // ProviderDelta serves for its field layout only: the packet is then turned into plain
        // data by switching isDelta off and dropping the row states.
        ProviderDelta values(*VoucherValuesProvider());
        values.packet.isDelta = false;
        int key = 0;
        for (Values row : rows) {
            // Keys restart at 1 for each packet and follow the row order. The loop copies each
            // row, so appending the key leaves the caller's list as it was.
            row.append({u"FP_VALOR_ID"_qs, ++key});
            values.add(0, rsUnmodified, row);
        }
        values.packet.levels[0].rowStates.clear();
        return values.packet;
    }

    // Inserts just the header and returns its generated CBTE_ID. The SELECT supplies the lowest
    // USR_ID, so no user id has to be known here, but an empty USUARIOS would leave the header
    // without a user.
    qint64 voucher(Database& database, int account, const char* amount)
    {
        return database
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
                             "SELECT ?, 1, 1, ?, '2026-12-01', ?, 0, MIN(USR_ID) FROM USUARIOS"_qs,
                             {LiquidationDefinition, account, QString::fromLatin1(amount)}, u"CBTE_ID"_qs)
            .toLongLong();
    }

    // The error of saving a liquidation taking the coupons; empty when it saved.
    QString take(Database& database, const QList<Values>& coupons)
    {
        try {
            // Header and values go in one transaction on the connection passed in, so that
            // concurrent callers can each bring their own.
            database.writeTransaction(
                [&] { StoreVoucherValues(database, voucher(database, m_bank, "0"), valuesPacket(coupons)); });
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    // One CBTE_PIE line. A bzoId of 0 is stored as NULL, which is how the Subtotal and Total lines
    // are written; deductions and taxes carry a positive one.
    struct Row
    {
        int order;
        int bzoId;
        const char* text;
        double base, tax, amount;
    };

    // A stored liquidation of coupons 6751 and 6752 with the footer, amount,
    // credited line and account given; the check's refusal, empty when it passes.
    QString check(const QList<Row>& footer, const char* amount, const char* credited, int account)
    {
        QString refusal;
        try {
            db().writeTransaction([&] {
                const qint64 cbte = voucher(db(), account, amount);
                StoreVoucherValues(db(), cbte, valuesPacket({taken("6751", 1000), taken("6752", 500)}));
                for (const Row& row : footer)
                    db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, PORC, BASE_IMPONIBLE, "
                              "MONTO_IMPTO, IMPORTE) VALUES (?, ?, ?, ?, 1, 0, ?, ?, ?)"_qs,
                              {cbte, row.order, QString::fromUtf8(row.text),
                               row.bzoId > 0 ? QVariant(row.bzoId) : QVariant(), row.base, row.tax, row.amount});
                // A null credited leaves the credit line out. Otherwise the same figure fills both
                // prices and the amount, with quantity 1. The row is selected from ARTICULOS, so
                // without article BCO85 nothing would be inserted and the bank would count as not
                // credited.
                if (credited)
                    db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, "
                              "IMPORTE, ART_CLASIF_ID, CTAMOV_OPER_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ?, "
                              "3, 1 FROM ARTICULOS WHERE COD_ART = 'BCO85'"_qs,
                              {cbte, QString::fromLatin1(credited), QString::fromLatin1(credited),
                               QString::fromLatin1(credited)});
                // A refusal arrives as an exception; when there is none, the call must also return
                // true.
                EXPECT_TRUE(CheckCardLiquidation(db(), cbte));
                // Rolled back even after a pass, so that coupons 6751 and 6752 can be taken again
                // by the next call in the same test.
                db().requestRollback();
            });
        } catch (const Exception& error) {
            refusal = error.message();
        }
        return refusal;
    }

    // A stored liquidation that took coupons 6751 and 6752.
    qint64 storedLiquidation()
    {
        // Stays in the database, unlike the work of check(), because applyRows() needs the voucher
        // afterwards. The amount is 1000 + 500 = 1500; no footer or credit line is stored.
        qint64 cbte = 0;
        db().writeTransaction([&] {
            cbte = voucher(db(), m_bank, "1500");
            StoreVoucherValues(db(), cbte, valuesPacket({taken("6751", 1000), taken("6752", 500)}));
        });
        return cbte;
    }

    // The liquidated coupons' rows as the client sends them; the refusal,
    // empty once applied.
    QString applyRows(RowState state, const QList<Values>& rows)
    {
        // All rows travel in one delta with the same state, so the provider can judge the set as a
        // whole, as the rule on missing coupons requires.
        const auto provider = LiquidatedCouponsProvider();
        ProviderDelta delta(*provider);
        for (const Values& row : rows)
            delta.add(0, state, row);
        try {
            ProviderEngine engine(db());
            const ApplyResult result = engine.applyUpdates(*provider, delta.packet, 0, {});
            // A refusal may come back in the result or be thrown; both end as the message, and of
            // several errors only the first is reported.
            return result.errors.isEmpty() ? QString() : result.errors.front().message;
        } catch (const Exception& error) {
            return error.message();
        }
    }

    int m_box = 0;
    int m_bank = 0;
};

// Two liquidations taking one coupon at once: one saves, the other names the coupon.
TEST_P(CardLiquidationRulesTest, TwoLiquidationsTakingOneCouponAtOnceGiveOneSave)
{
    // Built before the threads start, because taken() queries through db() and the threads must
    // keep to their own connections.
    const Values picked = taken("6751", 1000);
    QMutex lock;
    QStringList outcomes;
    QList<QThread*> threads;
    for (int clerk = 0; clerk < 2; ++clerk)
        threads.append(QThread::create([&] {
            // A Qt SQL connection belongs to the thread that opened it, so each clerk opens one
            // here instead of sharing db().
            Database own(dbSettings());
            const QString outcome = take(own, {picked});
            QMutexLocker locked(&lock);
            outcomes.append(outcome);
        }));
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        // A QThread must have finished before it is deleted; waiting for both also means outcomes
        // is complete when it is read without the lock.
        thread->wait();
        delete thread;
    }
    // Either clerk may win. Sorting puts the empty outcome first, so the comparison does not
    // depend on which one it was.
    outcomes.sort();
    EXPECT_EQ(outcomes, (QStringList{QString(), u"El cupón 6751 del lote 6750 de Visa ya no está disponible: otro "
                                                "comprobante lo tomó."_qs}));
    EXPECT_EQ(db().scalar(u"SELECT VAL_EST_ID FROM VALORES WHERE VAL_ID = ?"_qs, {coupon("6751")}).toInt(), 5);
}

// The server's own figures of a liquidation: the stored coupons' subtotal,
// the deductions with their taxes, the total as the voucher's amount and the
// bank's credit; each departure refused by name.
TEST_P(CardLiquidationRulesTest, TheFiguresComeFromTheStoredCoupons)
{
    // The coupons give 1000 + 500 = 1500. The commission of 30 with its 6.30 of tax deducts 36.30,
    // leaving 1463.70. The tax line has an amount of 0 because its 6.30 is already inside the
    // commission's amount.
    const QList<Row> good{{-100, 0, "Subtotal", 1500, 0, 1500},
                          {-20, 3, "  Comisión tarjeta", -30, -6.3, -36.3},
                          {100, 17, "  IVA 21%", -30, -6.3, 0},
                          {200, 0, "Total", 1463.7, 0, 1463.7}};
    EXPECT_EQ(check(good, "1463.70", "1463.70", m_bank), QString());
    EXPECT_EQ(check({{-100, 0, "Subtotal", 1500, 0, 1500}}, "1500", "1500", m_bank), QString()) << "no deductions";
    // Each variant copies the good footer and alters one thing, so that a single rule is broken
    // and its refusal can be told from the others.
    QList<Row> lowSubtotal = good;
    lowSubtotal[0] = {-100, 0, "Subtotal", 1000, 0, 1000};
    QList<Row> cheapDeduction = good;
    cheapDeduction[1].amount = -30;
    QList<Row> noTax = good;
    noTax.removeAt(2);
    // 1500 - 1600 = -100. The case stores an amount of 0 and no credit, which do not match that
    // total either, so it also shows that the deductions are refused ahead of those two
    // mismatches.
    const QList<Row> deductedTooMuch{{-100, 0, "Subtotal", 1500, 0, 1500},
                                     {-20, 3, "  Comisión tarjeta", -1600, 0, -1600},
                                     {200, 0, "Total", -100, 0, -100}};
    // Refusals are compared whole, so the number format and the line names count too: the footer
    // text "  Comisión tarjeta" is quoted without its leading spaces.
    const struct
    {
        const char* what;
        QList<Row> footer;
        const char* amount;
        const char* credited;
        int account;
        QString refusal;
    } cases[] = {
        {"a subtotal that is not the coupons'", lowSubtotal, "1463.70", "1463.70", m_bank,
         u"El pie de la liquidación no coincide con sus cupones y deducciones: \"Subtotal\" tiene un importe de "
         "1.000,00 y debería tener 1.500,00."_qs},
        {"a deduction without its taxes", cheapDeduction, "1463.70", "1463.70", m_bank,
         u"El pie de la liquidación no coincide con sus cupones y deducciones: \"Comisión tarjeta\" tiene un importe de "
         "-30,00 y debería tener -36,30."_qs},
        {"taxes missing from the footer", noTax, "1463.70", "1463.70", m_bank,
         u"Los impuestos del pie de la liquidación (0,00) no coinciden con los de sus deducciones (6,30)."_qs},
        {"deductions above the coupons", deductedTooMuch, "0", nullptr, m_bank,
         u"El total de deducciones no puede ser mayor al total de valores seleccionados."_qs},
        {"an amount that is not the total", good, "1500", "1500", m_bank,
         u"El importe de la liquidación (1.500,00) no coincide con el total de su pie (1.463,70)."_qs},
        {"the bank not credited", good, "1463.70", nullptr, m_bank,
         u"La liquidación acredita 0,00 en la cuenta banco y su total es 1.463,70."_qs},
        {"a cash box for the bank", good, "1463.70", "1463.70", m_box,
         u"La liquidación de cupones se acredita en una cuenta banco."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check(c.footer, c.amount, c.credited, c.account), c.refusal);
    }
}

// The settled coupons' rows are the stored coupons', whatever the client
// says of them; each coupon the voucher took is listed once, none it did not
// take, and none is removed or changed afterwards.
TEST_P(CardLiquidationRulesTest, SettledCouponRowsAreTheStoredCoupons)
{
    const qint64 cbte = storedLiquidation();
    // Only CBTE_ID and VAL_ID are true to the stored data. The amount, coupon number and account
    // differ from the coupon's, so the final query shows which side was kept.
    const auto row = [&](const char* number, const char* amount) {
        return Values{{u"CBTE_ID"_qs, cbte},          {u"VAL_ID"_qs, coupon(number)},
                      {u"IMPORTE"_qs, Currency::parse(QString::fromLatin1(amount))},
                      {u"CUPON"_qs, u"X"_qs},         {u"CTA_ID"_qs, m_bank}};
    };
    EXPECT_EQ(applyRows(rsInserted, {row("6751", "1")}),
              u"Cada cupón de la liquidación debe figurar una vez entre sus cupones liquidados."_qs);
    EXPECT_EQ(applyRows(rsInserted, {row("6751", "1"), row("6752", "1"), row("6753", "1")}),
              u"El cupón 6753 del lote 6750 de Visa no es un cupón de la liquidación."_qs);
    // Neither refused update may leave a row behind, not even for the coupons that did belong to
    // the voucher.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_LIQ_TRJ"_qs).toInt(), 0);
    ASSERT_EQ(applyRows(rsInserted, {row("6751", "1"), row("6752", "1")}), QString());
    // One text sums up both rows, with lowest and highest values showing that they agree. The
    // removals level out how a backend prints the sum: "1500.0000" loses ".0" to become "1500000",
    // then "000" to become "1500".
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) || ' ' || SUM(IMPORTE) || ' ' || MIN(CUPON) || ' ' || MAX(CUPON) || ' ' || "
                          "MIN(FECHA) || ' ' || MIN(CTA_ID) || ' ' || MAX(CTA_ID) FROM CBTE_LIQ_TRJ WHERE CBTE_ID = ?"_qs,
                          {cbte})
                  .toString()
                  .remove(u".0"_qs)
                  .remove(u"000"_qs),
              u"2 1500 6751 6752 2026-11-27 %1 %1"_qs.arg(m_box));
    const qint64 settled = db().scalar(u"SELECT MIN(CBTE_LIQ_TRJ_ID) FROM CBTE_LIQ_TRJ"_qs).toLongLong();
    // The row is read back as stored, so the refusal concerns the deletion itself and not a
    // mismatch in the values sent.
    const Values removed = StoredValues(db(), *LiquidatedCouponsProvider(), u"CBTE_LIQ_TRJ_ID"_qs, settled);
    EXPECT_EQ(applyRows(rsDeleted, {removed}), u"Los cupones de una liquidación no se modifican: se anula la liquidación."_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, CardLiquidationRulesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace CardLiquidationRulesTests
