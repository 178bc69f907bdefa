/*
 * Runs the listings dialog with a report and a date range, and checks which datasets it opens,
 * what reaches the report and what is closed afterwards. SetUp makes one paid fee fall in March
 * 2025 and hooks the AfterOpen events, so every opening of the two datasets leaves a number in one
 * list. Tests compare that list with counts taken by SQL, and read the inherited runs and shown
 * for the reports that were started.
 */
#include "qntrcli/persons/uCliReps.h"

#include "ListingsFixture.h"
#include "midas/FBSnap.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>

namespace CliRepsTest {

class CliRepsTest : public ListingsFixture
{
protected:
    // A member's fee (process 2) imputed in March 2025 and paid.
    void SetUp() override
    {
        ListingsFixture::SetUp();
        // MIN limits the update to one voucher. The process is the voucher's own PRC_ID or, when
        // that is NULL, the one of its definition.
        exec(u"UPDATE CBTES SET FEC_IMPUT = '2025-03-10', SALDO = 0 WHERE CBTE_ID = (SELECT MIN(v.CBTE_ID) "
             "FROM CBTES v JOIN CLIENTES c ON c.CLI_ID = v.ID JOIN CBTE_DEF d ON d.CBTEDEF_ID = v.CBTEDEF_ID "
             "WHERE c.CLI_TIPO_ID = 2 AND v.CBTE_EST_ID <> 0 AND COALESCE(v.PRC_ID, d.PRC_ID) = 2)"_qs);
        // Both hooks write to the same list and stay distinguishable by sign: 3 instalments are
        // logged as 3, 3 clients as -4. The extra -1 keeps an empty client set (-1) apart from an
        // empty instalment set (0).
        mdr->tbCuotas->AfterOpen = [this](TClientDataSet& data) { opened.append(data.RecordCount()); };
        mdr->tbClientes->AfterOpen = [this](TClientDataSet& data) { opened.append(-data.RecordCount() - 1); };
    }

    // Opens the dialog, checks its initial state, fills in the range and prints. Dates are typed
    // day first, and report is the combo's edit value, not a position: 6 and 7 are used although
    // the list has 5 items.
    void print(int report, const QString& from, const QString& to)
    {
        driveModal<TdlgCliReps>([] { ShowCliReps(); }, [&](TdlgCliReps& dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"Listados"_qs);
            EXPECT_TRUE(dialog.rbActivos->isChecked());
            EXPECT_EQ(dialog.cbReportes->ItemCount(), 5);
            dialog.deDesde->setText(from);
            dialog.deHasta->setText(to);
            dialog.cbReportes->SetEditValue(report);
            dialog.acOk()->Execute();
            EXPECT_EQ(dialog.ModalResult(), mrOk);
        });
    }

    // Row counts in order of opening, so the first entry belongs to the dialog's own selection
    // when it makes one.
    QList<int> opened;
};

TEST_F(CliRepsTest, InstalmentsImputedInTheRangeAndPaidArePreparedAndClosedAgain)
{
    const int paid = scalar(u"SELECT COUNT(*) FROM CBTES v JOIN CLIENTES c ON c.CLI_ID = v.ID JOIN CBTE_DEF d ON "
                            "d.CBTEDEF_ID = v.CBTEDEF_ID WHERE c.CLI_TIPO_ID = 2 AND COALESCE(v.PRC_ID, d.PRC_ID) = 2 "
                            "AND v.CBTE_EST_ID <> 0 AND v.SALDO = 0 AND v.FEC_IMPUT BETWEEN '2025-03-01' AND "
                            "'2025-03-31'"_qs)
                         .toInt();
    // Without a matching fee the comparison below would be 0 against 0 and prove nothing.
    ASSERT_GT(paid, 0);
    print(6, u"01/03/2025"_qs, u"31/03/2025"_qs);
    // The dialog's own selection first, then the report's routine.
    EXPECT_EQ(opened.value(0), paid);
    // Two openings of instalments and none of clients, which would have added a negative entry.
    EXPECT_EQ(opened.size(), 2);
    EXPECT_FALSE(mdr->tbCuotas->Active());
    EXPECT_EQ(shown, std::vector<int>{6});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].report, 6);
    // The typed 01/03/2025 arrives as 1 March, so the day and month were not swapped.
    EXPECT_EQ(runs[0].variables.value(u"FEC_DESDE"_qs).toDateTime(), TDateTime::encodeDate(2025, 3, 1));
}

TEST_F(CliRepsTest, MembersRegisteredInTheRangeArePreparedAndOwedFeesAreLeftToTheReport)
{
    exec(u"UPDATE CLIENTES SET FEC_ALTA = '2024-06-15' WHERE CLI_ID = (SELECT MIN(CLI_ID) FROM CLIENTES)"_qs);
    // The upper bound reaches the last second of 30 June, so registrations with a time of day on
    // that date count too.
    const int registered =
        scalar(u"SELECT COUNT(*) FROM CLIENTES WHERE FEC_ALTA BETWEEN '2024-06-01' AND '2024-06-30 23:59:59'"_qs)
            .toInt();
    print(5, u"01/06/2024"_qs, u"30/06/2024"_qs);
    EXPECT_EQ(opened.value(0), -registered - 1);
    EXPECT_FALSE(mdr->tbClientes->Active());
    // Only opened is reset; runs and shown keep growing, which is why they hold both reports at
    // the end.
    opened.clear();
    // The owed fees are selected by the report's routine alone.
    print(7, u"01/03/2025"_qs, u"31/03/2025"_qs);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(shown, (std::vector<int>{5, 7}));
}

// Imprimir (F10) without a report says so and keeps the dialog and its dates.
TEST_F(CliRepsTest, PrintingWithoutAReportSaysSoAndStaysOpen)
{
    driveModal<TdlgCliReps>([] { ShowCliReps(); }, [&](TdlgCliReps& dialog) {
        dialog.deDesde->setText(u"01/03/2025"_qs);
        // The focus is put on the end date first, so finding it on the report combo afterwards
        // proves that the refusal moved it there.
        dialog.deHasta->setFocus();
        QTest::keyClick(dialog.deHasta, Qt::Key_F10);
        EXPECT_EQ(boxTexts(), QStringList{u"Debe seleccionar un reporte."_qs});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        EXPECT_EQ(dialog.deDesde->text(), u"01/03/2025"_qs);
        EXPECT_EQ(QApplication::focusWidget(), dialog.cbReportes);
        dialog.cbReportes->SetEditValue(5);
        QTest::keyClick(dialog.cbReportes, Qt::Key_F10);
        EXPECT_EQ(dialog.ModalResult(), mrOk);
    });
    // The refused F10 left no trace; only the second one reached the report.
    EXPECT_EQ(shown, std::vector<int>{5});
}

} // namespace CliRepsTest
