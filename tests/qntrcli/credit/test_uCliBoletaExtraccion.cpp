#include "FixedTermFixture.h"

#include "midas/Field.h"
#include "qntrcli/core/TestMainForm.h"
#include "qntrcli/credit/uCliBoletaExtraccion.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "vcl/Actions.h"
#include "vcl/NumberedTabsSupport.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace CliBoletaExtraccionTests {

constexpr int Payment = 24;

// A grouped line's amount is the unit price; the line is worth their
// product rounded half away from zero to cents.
TEST(BuildRecDetFromGroups, ALineIsWorthItsQuantityTimesItsPrice)
{
    TFBClientDataSet groups, lines;
    for (TFBClientDataSet* rows : {&groups, &lines}) {
        rows->SetNegativeKeys(false);
        rows->AddField(u"ART_ID"_qs, ftInteger, 0);
        rows->AddField(u"COD_ART"_qs, ftString, 15);
        rows->AddField(u"DESCRIPCION"_qs, ftString, 150);
        rows->AddField(u"ART_CLASIF_ID"_qs, ftSmallint, 0);
        rows->AddField(u"CANT"_qs, ftCurrency, 0);
        rows->AddField(u"IMPORTE"_qs, ftCurrency, 0);
    }
    for (const char* name : {"CBTE_ID"})
        lines.AddField(QString::fromLatin1(name), ftInteger, 0);
    for (const char* name : {"PR_NETO", "PR_NETO_DR", "PR_FINAL", "PR_FINAL_DR"})
        lines.AddField(QString::fromLatin1(name), ftCurrency, 0);
    groups.CreateDataSet();
    lines.CreateDataSet();
    groups.Append();
    groups.FieldByName(u"ART_ID"_qs)->SetAsInteger(7);
    groups.FieldByName(u"CANT"_qs)->SetAsCurrency(Currency::fromInt(3));
    groups.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(u"10.005"_qs));
    groups.Post();
    BuildRecDetFromGroups(groups, lines);
    ASSERT_EQ(lines.RecordCount(), 1);
    EXPECT_EQ(lines.FieldByName(u"PR_NETO"_qs)->AsCurrency(), Currency::parse(u"10.005"_qs));
    EXPECT_EQ(lines.FieldByName(u"PR_FINAL_DR"_qs)->AsCurrency(), Currency::parse(u"10.005"_qs));
    EXPECT_EQ(lines.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"30.02"_qs));
    EXPECT_EQ(lines.FieldByName(u"CBTE_ID"_qs)->AsInteger(), -1);
}

class CliBoletaExtraccionTest : public FixedTermFixture
{
protected:
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        FixedTermFixture::TearDown();
    }

public:
    void open()
    {
        dialog = CreateUnownedForm<Open<TdlgCliBoletaExtraccion>>();
        dialog->open({int(dmInsert), 0, Payment, fixedTerm});
    }

    // The balance row of the certificate's voucher due that day.
    bool locate(const char* due)
    {
        TFBClientDataSet& owed = *MDC().tbCbteSaldos;
        for (owed.First(); !owed.Eof(); owed.Next())
            if (owed.FieldByName(u"FEC_VENC"_qs)->AsDateTime().toQDate().toString(Qt::ISODate)
                    == QString::fromLatin1(due)
                && owed.FieldByName(u"CBTEDEF_ID"_qs)->AsInteger() == 25)
                return true;
        return false;
    }

    Currency imputed() const { return MDC().tbCbteSaldos->FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency(); }

    TFormPtr<Open<TdlgCliBoletaExtraccion>> dialog;
};

// The clerk imputes a matured certificate's interest with "+", pays it in
// cash and saves: the receipt takes the voucher's line and settles it.
TEST_F(CliBoletaExtraccionTest, AMaturedInterestIsPaidByAReceipt)
{
    open();
    ASSERT_TRUE(locate("2026-10-04"));
    dialog->ImputarItem(true);
    ASSERT_TRUE(locate("2026-10-04"));
    EXPECT_EQ(imputed(), Currency::fromInt(3000));
    EXPECT_EQ(dialog->edTotPago->text(), u"3.000,00"_qs);
    dialog->acInsEfvo->Execute();
    EXPECT_EQ(dialog->edSaldo->text(), u"0,00"_qs);
    EXPECT_EQ(outcome([&] { dialog->ok(); }), QString());
    const QVariant receipt = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 24"_qs);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {receipt}).toDouble(), 3000);
    EXPECT_EQ(scalar(u"SELECT SUM(IMPORTE) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {receipt}).toDouble(), 3000);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 25 AND FEC_VENC = '2026-10-04' AND SALDO = 0"_qs)
                  .toInt(),
              1);
}

// The payment adds its values to the footer's totals and note: all of them
// are numbered in order, so Alt+1..3 reach each one.
TEST_F(CliBoletaExtraccionTest, TheFooterTabsAreNumberedInOrder)
{
    open();
    ExpectTabsNumberedInOrder(*dialog->pcCbteFooter(), 3);
}

// Nothing imputed: refused with the data kept. A certificate that pays only
// at its due date gives nothing before it, even with the filter off.
TEST_F(CliBoletaExtraccionTest, WithoutImputationsOrBeforeTheDueDateNothingIsPaid)
{
    exec(u"UPDATE CBTES SET LN_CRED_ID = (SELECT LN_CRED_ID FROM LINEAS_CREDITO WHERE LN_COD = 'PFM') "
         "WHERE CBTE_ID IN (SELECT r.CBTE_ID FROM CBTE_CBTE r JOIN CBTES c ON c.CBTE_ID = r.CBTE_REL_ID "
         "WHERE c.FEC_VENC = '2027-01-15' AND c.CBTEDEF_ID = 59)"_qs);
    open();
    EXPECT_EQ(outcome([&] { dialog->ok(); }), u"Debe realizar imputaciones antes de emitir el comprobante."_qs);
    EXPECT_FALSE(locate("2026-12-16")) << "due after the receipt's date: filtered";
    dialog->acSetFilter->Execute();
    ASSERT_TRUE(locate("2026-12-16"));
    dialog->ImputarItem(true);
    ASSERT_TRUE(locate("2026-12-16"));
    EXPECT_EQ(imputed(), Currency());
}

// Opened for the browser's account, the balances load before the clerk does
// anything: «Cerrar» then closes without asking. Imputing one asks, and No
// keeps the imputation.
TEST_F(CliBoletaExtraccionTest, ClosingAsksOnlyOnceTheClerkImputed)
{
    const auto isPayment = [](QWidget* window) { return qobject_cast<TdlgCliBoletaExtraccion*>(window) != nullptr; };
    const auto questions = [&] {
        return std::count_if(boxes.boxes.begin(), boxes.boxes.end(), [](const RecordingMessageBoxes::Box& box) {
            return box.text.contains(u"¿CANCELA LAS MODIFICACIONES?"_qs);
        });
    };
    const auto close = [](TdlgCliBoletaExtraccion& shown) {
        QTest::mouseClick(shown.findChild<TButton*>(u"btnClose"_qs), Qt::LeftButton);
    };
    int modal = -1;
    DriveModal([&] { modal = TdlgCliBoletaExtraccion::NewCbte(Payment, fixedTerm); }, isPayment,
               [&](QWidget* window) { close(*qobject_cast<TdlgCliBoletaExtraccion*>(window)); });
    EXPECT_EQ(modal, mrCancel);
    EXPECT_EQ(questions(), 0) << "nothing imputed";

    DriveModal([&] { modal = TdlgCliBoletaExtraccion::NewCbte(Payment, fixedTerm); }, isPayment,
               [&](QWidget* window) {
                   auto& shown = *qobject_cast<TdlgCliBoletaExtraccion*>(window);
                   ASSERT_TRUE(locate("2026-10-04"));
                   shown.tvCbtes->setFocus();
                   QTest::keyClick(shown.tvCbtes, Qt::Key_Plus);
                   ASSERT_TRUE(locate("2026-10-04"));
                   ASSERT_EQ(imputed(), Currency::fromInt(3000));
                   boxes.answers = {mrNo};
                   close(shown);
                   EXPECT_EQ(questions(), 1);
                   EXPECT_TRUE(shown.isVisible()) << "No keeps the payment";
                   EXPECT_EQ(shown.edTotPago->text(), u"3.000,00"_qs);
                   boxes.answers = {mrYes};
                   close(shown);
               });
    EXPECT_EQ(modal, mrCancel);
    EXPECT_EQ(questions(), 2);
}

// The owed vouchers stand under their certificate's heading whether or not
// the clerk shows those due later (Ctrl+F), also once the grid's layout was
// saved by an earlier opening.
TEST_F(CliBoletaExtraccionTest, TheOwedVouchersStayUnderTheirCertificate)
{
    const TemporaryGridsFolder grids;
    const auto isPayment = [](QWidget* window) { return qobject_cast<TdlgCliBoletaExtraccion*>(window) != nullptr; };
    const auto headings = [](GridTableView& owed) {
        QStringList texts;
        for (int row = 0; row < owed.model()->rowCount(); ++row)
            if (owed.DataController()->RowMap().GroupAt(row))
                texts.append(owed.model()->index(row, 0).data().toString().trimmed());
        return texts;
    };
    const QString first = u"Comprobante Principal : Certificado de depósito 11-1-X (Certificado)"_qs;
    const QString second = u"Comprobante Principal : Certificado de depósito 11-2-X (Certificado)"_qs;
    for (int opening = 1; opening <= 2; ++opening) {
        DriveModal([&] { TdlgCliBoletaExtraccion::NewCbte(Payment, fixedTerm); }, isPayment, [&](QWidget* window) {
            auto& shown = *qobject_cast<TdlgCliBoletaExtraccion*>(window);
            GridTableView& owed = *shown.tvCbtes;
            EXPECT_EQ(headings(owed), QStringList{first}) << "opening " << opening;
            owed.setFocus();
            QTest::keyClick(&owed, Qt::Key_F, Qt::ControlModifier);
            EXPECT_EQ(headings(owed), (QStringList{first, second})) << "opening " << opening;
            QTest::keyClick(&owed, Qt::Key_F, Qt::ControlModifier);
            EXPECT_EQ(headings(owed), QStringList{first}) << "opening " << opening;
            QTest::mouseClick(shown.findChild<TButton*>(u"btnClose"_qs), Qt::LeftButton);
        });
    }
}

// On a 1366x768 screen less a title bar and a task bar every owed voucher
// is in sight under its certificate with its description whole, and the
// totals stand in one row below.
TEST_F(CliBoletaExtraccionTest, TheOwedVouchersShowWholeOnALaptopScreen)
{
    dialog = CreateUnownedForm<Open<TdlgCliBoletaExtraccion>>();
    dialog->resize(1366, 700);
    dialog->open({int(dmInsert), 0, Payment, fixedTerm});
    dialog->acSetFilter->Execute();
    QApplication::processEvents();
    GridTableView& owed = *dialog->tvCbtes;
    const int rows = owed.model()->rowCount();
    ASSERT_GT(rows, 4);
    EXPECT_LE(owed.rowViewportPosition(rows - 1) + owed.rowHeight(rows - 1), owed.viewport()->height());
    const int description = owed.ColumnByFieldName(u"CbteDscr"_qs);
    for (int row = 0; row < rows; ++row) {
        if (owed.DataController()->RowMap().GroupAt(row))
            continue;
        const QString text = owed.model()->index(row, description).data().toString();
        EXPECT_GT(owed.columnWidth(description), owed.fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
    EXPECT_EQ(dialog->edSaldo->y(), dialog->edTotPago->y());
    EXPECT_EQ(dialog->edImporte->y(), dialog->edTotPago->y());
    // Every column, «Monto Imput.» the last, ends within the grid.
    QStringList cut;
    for (int column = 0; column < owed.model()->columnCount(); ++column) {
        if (!owed.isColumnHidden(column)
            && owed.columnViewportPosition(column) + owed.columnWidth(column) > owed.viewport()->width())
            cut.append(owed.model()->headerData(column, Qt::Horizontal).toString());
    }
    EXPECT_EQ(cut, QStringList());
}

} // namespace CliBoletaExtraccionTests
