#include "CashVoucherFixture.h"

#include "qntrcli/treasury/uBcoChqTerceroCobro.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/grid/GridTableView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace BcoChqTerceroCobroTests {

constexpr int Collection = 45;
const QString EarlyWarning =
    u"CUIDADO!!!\r\nEstá intentando cobrar un cheque antes de la fecha de vencimiento."_qs;

class BcoChqTerceroCobroTest : public CashVoucherFixture
{
protected:
    void SetUp() override
    {
        CashVoucherFixture::SetUp();
        if (HasFatalFailure())
            return;
        due = heldCheque(box, "00830001", 1200, "2026-12-01");
        later = heldCheque(box, "00830002", 800, "2026-12-15");
        // A coupon of the box is no cheque.
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (4, 50, 1)"_qs);
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
             "SELECT ?, MAX(VAL_ID), 1, 1, '2026-11-20', 50 FROM VALORES"_qs,
             {box});
        dialog = CreateUnownedForm<OpenDialog<TdlgBcoChqTerceroCobro>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 0}));
        dialog->frmCtaCaja->SetCtaID(box);
    }

public:
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        CashVoucherFixture::TearDown();
    }

    int warnings() const
    {
        int count = 0;
        for (const auto& shown : boxes.boxes)
            count += shown.text == EarlyWarning;
        return count;
    }

    OpenDialogPtr<TdlgBcoChqTerceroCobro> dialog;
    int due = 0;
    int later = 0;
};

// Only the box's received cheques are listed; one due after the voucher's
// date warns when ticked, one due that day does not; a new date clears the ticks.
TEST_F(BcoChqTerceroCobroTest, TheBoxChequesAreTickedIntoTheVoucher)
{
    TFBClientDataSet& cheques = *dialog->Lists.tbValCtasMov;
    QList<int> listed;
    for (cheques.First(); !cheques.Eof(); cheques.Next()) {
        EXPECT_EQ(cheques.FieldByName(u"VAL_TIPO_ID"_qs)->AsInteger(), 2);
        listed.append(cheques.FieldByName(u"VAL_ID"_qs)->AsInteger());
    }
    EXPECT_TRUE(listed.contains(due) && listed.contains(later));
    ASSERT_TRUE(cheques.Locate(u"VAL_ID"_qs, due));
    EXPECT_FALSE(dialog->IsAnticipado(cheques));
    tick(cheques, "VAL_ID", due, u"S"_qs, "SELEC");
    EXPECT_EQ(warnings(), 0);
    tick(cheques, "VAL_ID", later, u"S"_qs, "SELEC");
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(dialog->IsAnticipado(cheques));
    EXPECT_EQ(footer(*MDC().tbCbteCajaPie), QList<Currency>{money("2000")});
    EXPECT_EQ(MDC().tbCbteCaja->FieldByName(u"IMPORTE"_qs)->AsCurrency(), money("2000"));

    MDC().tbCbteCaja->FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(TDateTime::encodeDate(2026, 12, 2));
    EXPECT_EQ(dialog->Lists.GetTotalValores(), Currency());
    EXPECT_EQ(footer(*MDC().tbCbteCajaPie), QList<Currency>{Currency()});
}

// Saved, the ticked cheque leaves the portfolio collected and its cash stays
// in the box; the unticked one stays held.
TEST_F(BcoChqTerceroCobroTest, ACollectedChequeIsNoLongerHeld)
{
    const double cash = balance(box, 1);
    tick(*dialog->Lists.tbValCtasMov, "VAL_ID", due, u"S"_qs, "SELEC");
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Collection), 1);
    EXPECT_FALSE(holds(box, due));
    EXPECT_TRUE(holds(box, later));
    EXPECT_EQ(scalar(u"SELECT VAL_EST_ID FROM VALORES WHERE VAL_ID = ?"_qs, {due}).toInt(), 5);
    EXPECT_DOUBLE_EQ(balance(box, 1), cash + 1200);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {lastCbte()}).toDouble(), 1200);
}

// A cheque ticked with Space and saved at once, its row still in edit, is
// in the footer and in the voucher the server keeps.
TEST_F(BcoChqTerceroCobroTest, ACheckTickedBySpaceIsSavedWithoutLeavingItsRow)
{
    GridTableView& grid = *dialog->tvValCtasMov;
    ASSERT_TRUE(dialog->Lists.tbValCtasMov->Locate(u"VAL_ID"_qs, later));
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(grid.currentIndex().row(), grid.ColumnByFieldName(u"SELEC"_qs)));
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(footer(*MDC().tbCbteCajaPie), QList<Currency>{money("800")});
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Collection), 1);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {lastCbte()}).toDouble(), 800);
    EXPECT_FALSE(holds(box, later));
    EXPECT_TRUE(holds(box, due));
}

} // namespace BcoChqTerceroCobroTests
