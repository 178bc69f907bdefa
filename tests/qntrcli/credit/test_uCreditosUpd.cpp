/*
 * Checks how loans of a variable-rate line are moved to the rate in force, either for a whole line
 * from the browser or for marked loans from a dialog. The fixture finds the line and its two loans
 * by query and creates a main window, because the browser is shown as its MDI child. The tests run
 * the windows' actions while message boxes are recorded in boxes and answered from boxes.answers.
 * Results are then checked in the box texts, in the datasets behind the grids and in the stored
 * instalments. The tests take today from the server's date.
 */
#include "qntrcli/services/ClientNeighboursFixture.h"
#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/TestMainForm.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/credit/uCreditosUpd.h"
#include "qntrcli/credit/uCreditosUpdView.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QProgressBar>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <gmock/gmock.h>

#include <optional>

namespace CreditosUpdTests {

// The demo's variable-rate line: loan A of 48 instalments with 36 paid and
// loan B of 48 with 35 paid, both at 60 %; the table is at 52 % since
// November 2026.
class CreditosUpdTest : public ClientNeighboursFixture
{
protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The line is found by its code, and the assertion below stops the test if it is missing.
        line = scalar(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO WHERE LN_COD = 'PV'"_qs).toInt();
        ASSERT_GT(line, 0);
        // The placeholder takes MIN or MAX, so the same query gives the line's lowest and highest
        // loan id. EXISTS leaves out vouchers of the line that have no instalments linked to them.
        const QString loan = u"SELECT %1(c.CBTE_ID) FROM CBTES c WHERE c.LN_CRED_ID = ? AND EXISTS (SELECT 1 FROM "
                             "CBTE_CBTE r WHERE r.CBTE_REL_ID = c.CBTE_ID AND r.CBTEREL_CLASIF_ID = 2)"_qs;
        loans = {scalar(loan.arg(u"MIN"_qs), {line}).toInt(), scalar(loan.arg(u"MAX"_qs), {line}).toInt()};
        // The ids must differ: a line with a single loan would give the same one twice.
        ASSERT_LT(loans[0], loans[1]);
        // Set before a window exists, as the first test expects the browser to start at instalment
        // 1.
        ParamSys().CredUpdCuotaNroIni = 1;
        mainForm = CreateTestMainForm();
        grids.emplace();
    }

    void TearDown() override
    {
        mainForm.reset();
        // The application would otherwise keep a pointer to the form destroyed above.
        TApplication::Instance()->SetMainForm(nullptr);
        // The folder is released after the main form, so it is there for as long as the windows
        // are.
        grids.reset();
        ClientNeighboursFixture::TearDown();
    }

    // The browser in the main window, on the variable-rate line.
    TwndCreditosUpd* browser()
    {
        auto* window = ShowMDIChild<TwndCreditosUpd>();
        // The actions work on the current line, so the browser is placed on it here. This is an
        // EXPECT because a failed ASSERT returns without a value, which a function with a result
        // does not allow.
        EXPECT_TRUE(window->tbLineasUpd->Locate(u"LN_CRED_ID"_qs, Variant(line)));
        return window;
    }

    // The loan is the related side of the link and the instalment the owning one. The expression
    // becomes part of the SQL text, so its columns take the alias c.
    QVariant instalment(int loan, int number, const QString& expression) const
    {
        return scalar(u"SELECT %1 FROM CBTES c JOIN CBTE_CBTE r ON r.CBTE_ID = c.CBTE_ID WHERE r.CBTE_REL_ID = ? "
                      "AND r.CBTEREL_CLASIF_ID = 2 AND c.CBTE_NRO = ?"_qs.arg(expression),
                      {loan, number});
    }
    QList<double> amounts(int loan) const
    {
        QList<double> result;
        for (int number = 1; number <= 48; ++number) {
            const QVariant amount = instalment(loan, number, u"c.IMPORTE"_qs);
            // A missing instalment is skipped, which would shift those after it. Index number - 1
            // holds while the list has 48 entries, so a test that uses it asserts the size first.
            if (amount.isValid() && !amount.isNull())
                result.append(amount.toDouble());
        }
        return result;
    }

    static bool updatedToday(int loan) { return GetCbteService().IsTasasActualizadas(loan, MD().GetServerDate()); }

    int line = 0;
    QList<int> loans;
    TFormPtr<TForm> mainForm;
    std::optional<TemporaryGridsFolder> grids;
};

// The line's variable tables show under it (Ctrl+E) and go (Ctrl+Shift+E);
// fixed tables and lines of fixed rates are not listed.
TEST_F(CreditosUpdTest, VariableLinesShowTheirVariableTablesUnderThem)
{
    TwndCreditosUpd* window = browser();
    // The guard closes the window on every way out, also when a failed ASSERT returns early, and
    // so before TearDown destroys the main form.
    const auto closeAtEnd = qScopeGuard([window] { window->close(); });
    EXPECT_FALSE(window->tbLineasUpd->Locate(u"LN_COD"_qs, u"PP"_qs)) << "a line of fixed rates";
    EXPECT_EQ(window->seCuotaNroIni->value(), 1);
    EXPECT_EQ(window->edFecha->text(), DateToStr(MD().GetServerDate()));
    TFBClientDataSet& rates = *window->tbLineasUpdTasas;
    ASSERT_GT(rates.RecordCount(), 0);
    // A set, because a line with several tables gets one caption row: 3 lines, 2 of them with 4
    // tables between them, would open to 3 + 2 + 4 = 9 rows.
    QSet<int> linesWithRates;
    for (rates.First(); !rates.Eof(); rates.Next()) {
        linesWithRates.insert(rates.FieldByName(u"LN_CRED_ID"_qs)->AsInteger());
        EXPECT_EQ(rates.FieldByName(u"IS_FIXED"_qs)->AsString(), u"N"_qs)
            << rates.FieldByName(u"DESCRIPCION"_qs)->AsString().toStdString();
    }
    EXPECT_TRUE(rates.Locate(u"DESCRIPCION"_qs, u"Préstamos a tasa de mercado"_qs));
    EXPECT_DOUBLE_EQ(rates.FieldByName(u"CURRENT_PORC"_qs)->AsFloat(), 52);

    QAbstractItemModel* grid = window->grdBrowser()->model();
    // Counted while the tables are closed, as the base for both comparisons below.
    const int lines = grid->rowCount();
    QTest::keyClick(window->grdBrowser(), Qt::Key_E, Qt::ControlModifier);
    // Each line's tables come under a row of their captions.
    EXPECT_EQ(grid->rowCount(), lines + linesWithRates.size() + rates.RecordCount());
    // The struck-out painting of ended lines meets the rate rows too.
    EXPECT_FALSE(window->grdBrowser()->viewport()->grab().isNull());
    QTest::keyClick(window->grdBrowser(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid->rowCount(), lines);
}

// A date after today is refused and one before it asks again; a line
// without loans to update says so; nothing is sent in any of them.
TEST_F(CreditosUpdTest, WrongDatesAndEmptyLinesSendNothing)
{
    TwndCreditosUpd* window = browser();
    const auto closeAtEnd = qScopeGuard([window] { window->close(); });
    const TDateTime today = MD().GetServerDate();
    window->edFecha->setText(DateToStr(today.addDays(1)));
    try {
        window->acActualizar->Execute();
        // Reached when Execute returns normally; the refusal is expected as an exception and not
        // as a message box.
        ADD_FAILURE() << "a future date was taken";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"La fecha seleccionada debe ser menor o igual a la fecha actual."_qs);
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());

    window->edFecha->setText(DateToStr(today.addDays(-1)));
    // The answers are used in order: yes to the update itself, no to going on with a date that is
    // not today's.
    boxes.answers = {mrYes, mrNo};
    window->acActualizar->Execute();
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(boxTexts()[1], u"La fecha seleccionada [%1] no se corresponde con la fecha actual [%2].\r\n¿Continúa "
                             "igualmente?"_qs.arg(DateToStr(today.addDays(-1)), DateToStr(today)));
    for (const int loan : loans)
        EXPECT_FALSE(GetCbteService().IsTasasActualizadas(loan, today.addDays(-1)));

    // The loans have 48 instalments, so starting at 49 leaves none to update.
    window->seCuotaNroIni->setValue(49);
    window->edFecha->setText(DateToStr(today));
    boxes.boxes.clear();
    window->acActualizar->Execute();
    EXPECT_EQ(boxTexts().last(), u"La línea seleccionada no presenta préstamos por actualizar."_qs);
    // The date typed as its digits alone, the clerk still in the box.
    window->edFecha->clear();
    // With the focus kept in the box, the action has to read a date whose editing has not ended.
    // For 5 March 2026 the keys are 050326.
    window->edFecha->setFocus();
    QTest::keyClicks(window->edFecha, FormatDateTime(u"ddmmyy"_qs, today));
    boxes.boxes.clear();
    window->acActualizar->Execute();
    EXPECT_EQ(boxTexts().last(), u"La línea seleccionada no presenta préstamos por actualizar."_qs);
    // The box holds its value between 1 and 120, so 121 becomes 120 and 0 becomes 1.
    window->seCuotaNroIni->setValue(121);
    EXPECT_EQ(window->seCuotaNroIni->value(), 120);
    window->seCuotaNroIni->setValue(0);
    EXPECT_EQ(window->seCuotaNroIni->value(), 1);
}

// From instalment 40 on: loan A's owed instalments follow the new rate while
// the earlier ones stay; loan B, with instalment 41 partly paid, is refused
// and shown with the server's reason; the information counts both.
TEST_F(CreditosUpdTest, ALineUpdateMovesEachLoanOrListsWhyNot)
{
    const int loanA = loans[0];
    const int loanB = loans[1];
    ASSERT_EQ(amounts(loanA).size(), 48);
    ASSERT_EQ(amounts(loanB).size(), 48);
    // Half the balance of instalment 41 is taken off, which makes it partly paid. Loan B has 35
    // paid, so 41 still had a balance to halve. IMPORTE stays as it was, so the amounts compared
    // later are not affected.
    exec(u"UPDATE CBTES SET SALDO = SALDO / 2 WHERE CBTE_ID = (SELECT c.CBTE_ID FROM CBTES c JOIN CBTE_CBTE r ON "
         "r.CBTE_ID = c.CBTE_ID WHERE r.CBTE_REL_ID = ? AND c.CBTE_NRO = 41)"_qs,
         {loanB});
    const QList<double> beforeA = amounts(loanA);
    const QList<double> beforeB = amounts(loanB);
    EXPECT_FALSE(updatedToday(loanA));

    TwndCreditosUpd* window = browser();
    const auto closeAtEnd = qScopeGuard([window] { window->close(); });
    // Loan A owes from instalment 37 on, so 37 to 39 are owed as well and must still keep their
    // amounts.
    window->seCuotaNroIni->setValue(40);
    // Filled inside the callback because the result dialog is closed there, before the text is
    // checked.
    QString shown;
    driveModal<TTextDialog>([&] { window->acActualizar->Execute(); },
                            [&](TTextDialog& result) {
                                shown = result.Memo()->toPlainText();
                                result.acCancel()->Execute();
                            });
    // This local hides the fixture's line id from here on; it is the name quoted in the boxes.
    const QString line = u"PRÉSTAMO A TASA VARIABLE"_qs;
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(boxTexts()[0], u"Se ejecutará el proceso para actualizar los comprobantes de la línea [%1].\r\r\n"
                             "¿Confirma?"_qs.arg(line));
    EXPECT_EQ(boxTexts()[1], u"Se procesaron 2 comprobantes de la línea [%1].\r\nSe actualizaron 1 comprobante/s.\r\n"
                             "Consulte el log para más información."_qs.arg(line));
    EXPECT_THAT(shown.toStdString(), testing::HasSubstr(QString::number(loanB).toStdString()));
    EXPECT_THAT(shown.toStdString(), testing::HasSubstr("La cuota 41 del préstamo"));
    EXPECT_THAT(shown.toStdString(), testing::HasSubstr("está pagada en parte"));
    // Without a line break the text is a single entry, so loan A is not listed beside loan B.
    EXPECT_EQ(shown.count(u'\n'), 0) << "one loan listed";

    const QList<double> afterA = amounts(loanA);
    for (int number = 1; number <= 48; ++number) {
        if (number < 40)
            EXPECT_DOUBLE_EQ(afterA[number - 1], beforeA[number - 1]) << number;
        else
            EXPECT_LT(afterA[number - 1], beforeA[number - 1]) << number << ": less interest at 52 %";
    }
    // The two sides of the boundary: 40 is the first instalment at the new rate and 39 the last at
    // the old one.
    EXPECT_DOUBLE_EQ(instalment(loanA, 40, u"c.PORC_INTERES"_qs).toDouble(), 52);
    EXPECT_DOUBLE_EQ(instalment(loanA, 39, u"c.PORC_INTERES"_qs).toDouble(), 60);
    // The refusal covers the whole loan: its other instalments from 40 on stay unchanged too, not
    // just the partly paid one.
    EXPECT_EQ(amounts(loanB), beforeB);
    EXPECT_TRUE(updatedToday(loanA));
    EXPECT_FALSE(updatedToday(loanB));
    // QProgressBar's reset puts the value one below the minimum, which is how an idle bar is told
    // from one at its start.
    EXPECT_EQ(window->pbProgreso->value(), window->pbProgreso->minimum() - 1) << "the progress is reset";
    EXPECT_TRUE(window->pnlActualizar->isEnabled());
}

// The dialog updates only the marked loans and lists them again afterwards;
// with none marked it says so and sends nothing.
TEST_F(CreditosUpdTest, TheLoansDialogUpdatesTheMarkedLoansOnly)
{
    TwndCreditosUpd* window = browser();
    const auto closeAtEnd = qScopeGuard([window] { window->close(); });
    driveModal<TdlgCreditosUpdView>([&] { window->acVerCreditos->Execute(); }, [&](TdlgCreditosUpdView& dialog) {
        EXPECT_EQ(dialog.lbLinea->text(), u" LINEA: Préstamo a tasa variable"_qs);
        TFBClientDataSet& rows = *mdc->tbCreditosForUpd;
        ASSERT_EQ(rows.RecordCount(), 2);
        ASSERT_TRUE(rows.Locate(u"CBTE_ID"_qs, Variant(loans[0])));
        EXPECT_EQ(rows.FieldByName(u"CUOTAS"_qs)->AsInteger(), 48);
        EXPECT_EQ(rows.FieldByName(u"CUOTAS_UPD"_qs)->AsInteger(), 12) << "instalments 37 to 48 are owed";
        // Nothing has been marked yet, so this first run must end at the message.
        dialog.acActualizar->Execute();
        EXPECT_EQ(boxTexts().last(), u"No hay créditos seleccionados para actualizar."_qs);
        EXPECT_FALSE(updatedToday(loans[0]));

        dialog.acSeleccionarTodos->Execute();
        // Marking both and then clearing loan B leaves loan A alone, which also shows that a
        // single mark can be taken back.
        ASSERT_TRUE(rows.Locate(u"CBTE_ID"_qs, Variant(loans[1])));
        rows.Edit();
        rows.FieldByName(u"SELEC"_qs)->SetAsString(u"N"_qs);
        rows.Post();
        boxes.boxes.clear();
        dialog.acActualizar->Execute();
        ASSERT_EQ(boxTexts().size(), 2);
        EXPECT_EQ(boxTexts()[0], u"Se actualizarán los comprobantes seleccionados de la línea con fecha [%1].\r\r\n"
                                 "¿Confirma?"_qs.arg(DateToStr(MD().GetServerDate())));
        // One processed, not two: the unmarked loan is not counted as refused, it is left out.
        EXPECT_EQ(boxTexts()[1], u"Se procesaron 1 comprobantes seleccionados.\r\nSe actualizaron 1 comprobante/s.\r\n"
                                 "Consulte el log para más información."_qs);
        EXPECT_FALSE(dialog.pbProgreso->isVisible());
        // Listed again from the server, unmarked, with today's update.
        ASSERT_TRUE(rows.Locate(u"CBTE_ID"_qs, Variant(loans[0])));
        EXPECT_EQ(rows.FieldByName(u"SELEC"_qs)->AsString(), u"N"_qs);
        // The server's date can carry a time of day, so its date part is what the stored date is
        // compared with.
        EXPECT_EQ(rows.FieldByName(u"FEC_ULT_AJUSTE"_qs)->AsDateTime(), MD().GetServerDate().datePart());
        dialog.acCancel()->Execute();
    });
    // Asked of the service after the dialog has closed, so the result does not rest on the
    // dialog's own list.
    EXPECT_TRUE(updatedToday(loans[0]));
    EXPECT_FALSE(updatedToday(loans[1]));
}

} // namespace CreditosUpdTests
