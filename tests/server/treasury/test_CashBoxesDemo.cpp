#include "server/treasury/CashBoxesDemo.h"
#include "server/treasury/ValueBrowserProviders.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/vouchers/VoucherNumbering.h"

#include <QSqlQuery>

namespace CashBoxesDemoTests {

constexpr int CashVoucherType = 11;

using namespace AppServerTestSupport;

class CashBoxesDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // A cheque drawn on the branch, as a voucher's values save it.
    void storeCheque(const QString& branch)
    {
        db().exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (2, 1500, 1)"_qs);
        db().exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_ID, BCO_NRO_SUC, BCO_NRO_CTA, CP) "
                  "SELECT MAX(VAL_ID), '00770001', (SELECT MIN(BCO_ID) FROM BANCOS WHERE NRO_SUC = ?), ?, '555', "
                  "'5000' FROM VALORES"_qs,
                  {branch, branch});
    }

    QString storedBranch()
    {
        return db().scalar(u"SELECT BCO_NRO_SUC FROM VW_CHEQUES WHERE NRO_CHQ = '00770001'"_qs).toString();
    }
};

// A cheque keeps its bank's four-digit branch number whole, on a new
// database and on one made when the column held three characters.
TEST_P(CashBoxesDemoTest, AChequeKeepsItsBanksWholeBranchNumber)
{
    storeCheque(u"0213"_qs);
    EXPECT_EQ(storedBranch(), u"0213"_qs);
    if (!isPostgres())
        return;
    db().exec(u"DELETE FROM VAL_CHEQUES WHERE NRO_CHQ = '00770001'"_qs);
    db().exec(u"DROP VIEW VW_CHEQUES"_qs);
    db().exec(u"ALTER TABLE VAL_CHEQUES ALTER COLUMN BCO_NRO_SUC TYPE VARCHAR(3)"_qs);
    CreateChequesView(db());
    db().exec(u"UPDATE schema_version SET VERSION = 2 WHERE MODULE = 'cash_boxes'"_qs);
    MigrateCore(db());
    storeCheque(u"0213"_qs);
    EXPECT_EQ(storedBranch(), u"0213"_qs);
}

// Every movement of a demo cash box names the voucher it came from; a cash
// income or expense voucher is on its box, of its amount and state, with one
// concept line and its total, numbered on the cash book, whose counter goes
// on after them; the main box's received cheque carries its data and sits in
// the portfolio.
TEST_P(CashBoxesDemoTest, EveryCashBoxMovementNamesItsVoucher)
{
    QStringList movements;
    int talId = 0;
    db().select(u"SELECT m.CTAMOV_OPER_ID, m.CTAMOV_EST_ID, v.CBTEDEF_ID, v.CBTE_EST_ID, v.IMPORTE - m.IMPORTE, "
                "(SELECT COUNT(*) FROM CBTE_DET d WHERE d.CBTE_ID = v.CBTE_ID), "
                "(SELECT SUM(p.IMPORTE) FROM CBTE_PIE p WHERE p.CBTE_ID = v.CBTE_ID) - m.IMPORTE, "
                "CASE WHEN v.CTA_ID = m.CTA_ID THEN 'box' ELSE 'other' END, v.TAL_ID FROM CTASMOV m "
                "JOIN CUENTAS c ON c.CTA_ID = m.CTA_ID LEFT JOIN CBTES v ON v.CBTE_ID = m.CBTE_ID "
                "WHERE c.CTA_TIPO_ID = 101 AND (v.CBTE_ID IS NULL OR v.CBTETIPO_ID = ?) ORDER BY m.CTA_MOV_ID"_qs,
                {CashVoucherType}, [&](const QSqlQuery& row) {
                    QStringList fields;
                    for (int i = 0; i < 8; ++i)
                        fields.append(i == 4 || i == 6 ? QString::number(row.value(i).toDouble())
                                                       : row.value(i).toString());
                    movements.append(fields.join(u' '));
                    if (!row.value(8).isNull())
                        talId = row.value(8).toInt();
                });
    const QString all = movements.join(u", "_qs);
    ASSERT_GE(movements.size(), 9);
    // Income into the box, expense out of it, an annulled income annulled.
    EXPECT_TRUE(movements.contains(u"1 1 55 1 0 1 0 box"_qs)) << all.toStdString();
    EXPECT_TRUE(movements.contains(u"2 1 56 1 0 1 0 box"_qs)) << all.toStdString();
    EXPECT_TRUE(movements.contains(u"1 0 55 0 0 1 0 box"_qs)) << all.toStdString();
    for (const QString& movement : movements)
        EXPECT_TRUE(movement.endsWith(u" 0 1 0 box"_qs)) << movement.toStdString();
    ASSERT_GT(talId, 0);
    const int last = db().scalar(u"SELECT MAX(CBTE_NRO) FROM CBTES WHERE TAL_ID = ?"_qs, {talId}).toInt();
    EXPECT_EQ(PreviewNextNumber(db(), talId, TDateTime::encodeDate(2026, 12, 1)), last + 1);
    EXPECT_EQ(db().scalar(u"SELECT v.VAL_EST_ID || ' ' || c.NRO_CHQ FROM CTASMOV m JOIN VALORES v ON v.VAL_ID = m.VAL_ID "
                          "JOIN VAL_CHEQUES c ON c.VAL_ID = v.VAL_ID WHERE m.NOTA = 'Cheque recibido'"_qs)
                  .toString(),
              u"1 00512001"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, CashBoxesDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace CashBoxesDemoTests
