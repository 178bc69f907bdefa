#include "RentSettlementFixture.h"

#include "qntrcli/services/RentProration.h"
#include "qntrcli/services/uEmpCbteLiqAlqDet.h"
#include "qntrcli/services/uEmpCbteLiqAlqInsert.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <algorithm>
#include <QItemSelectionModel>
#include <QTest>

#include <utility>

#include <gtest/gtest.h>

namespace EmpCbteLiqAlqInsertTests {

// A concept prorated by its days in force in months of every length; a
// concept in force the whole month, or not prorated, keeps its amount.
TEST(RentProration, TheAmountFollowsTheDaysInForce)
{
    const struct
    {
        const char* amount;
        bool prorate;
        Variant days;
        int monthDays;
        const char* expected;
    } cases[] = {
        {"1000.00", true, 15, 30, "500.00"},   {"1000.00", true, 15, 31, "483.87"},
        {"1000.00", true, 10, 29, "344.83"},   {"1000.00", false, 15, 30, "1000.00"},
        {"1000.00", true, Variant::null(), 30, "0.00"}, {"1000.0049", true, 31, 31, "1000.0049"},
        {"-1000.00", true, 15, 31, "-483.87"}, {"0.01", true, 1, 31, "0.00"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ProrateRent(Currency::parse(QString::fromLatin1(test.amount)), test.prorate, test.days, test.monthDays),
                  Currency::parse(QString::fromLatin1(test.expected)))
            << test.amount << " " << test.monthDays;
}

class EmpCbteLiqAlqInsertTest : public RentSettlementFixture
{
protected:
    void SetUp() override
    {
        RentSettlementFixture::SetUp();
        if (HasFatalFailure())
            return;
        dialog = CreateUnownedForm<Open<TdlgEmpCbteLiqAlq>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 0, 97}));
    }
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        RentSettlementFixture::TearDown();
    }

    TFBClientDataSet& lines() { return *MDC().tbCbteLiqAlq; }

    // Each line's text and amount, in the grid's order.
    QStringList amounts()
    {
        QStringList rows;
        TClientDataSet clone;
        clone.CloneCursor(&lines(), true);
        for (clone.First(); !clone.Eof(); clone.Next())
            rows.append(clone.FieldByName(u"TEXTO"_qs)->AsString() + u" = "_qs
                        + clone.FieldByName(u"IMPORTE"_qs)->AsCurrency().toString());
        return rows;
    }

    void query()
    {
        dialog->UpdateActions();
        dialog->acQuery->trigger();
    }

    void selectRows(std::initializer_list<int> rows)
    {
        dialog->tvCbtesLiqAlq->ClearRowSelection();
        for (int row : rows)
            dialog->tvCbtesLiqAlq->selectionModel()->select(dialog->tvCbtesLiqAlq->model()->index(row, 0),
                                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    TFormPtr<Open<TdlgEmpCbteLiqAlq>> dialog;
};

// November's concepts: the whole month keeps its amounts (a rental function
// prices the expenses), flat B's rent from the 16th is prorated, its
// expenses are not; the footer holds one "Total".
TEST_F(EmpCbteLiqAlqInsertTest, TheMonthsConceptsComeWithTheirAmounts)
{
    EXPECT_EQ(dialog->edPeriodoTxt->text(), u"11/2026"_qs);
    ASSERT_EQ(MDC().tbCbtePie->RecordCount(), 1) << "a Total of 0 before any line";
    query();
    EXPECT_EQ(amounts(), (QStringList{u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. A = 450000"_qs,
                                      u"Expensas - Córdoba 1250 Piso 1 Dpto. A = 85000"_qs,
                                      u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. B = 210000"_qs,
                                      u"Expensas - Córdoba 1250 Piso 1 Dpto. B = 70000"_qs}));
    TFBClientDataSet& pie = *MDC().tbCbtePie;
    ASSERT_EQ(pie.RecordCount(), 1);
    pie.First();
    EXPECT_EQ(pie.FieldByName(u"TEXTO"_qs)->AsString(), u"Total"_qs);
    EXPECT_EQ(pie.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(815000));
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(815000));
    // Every line in sight, with its address and amount, on a 1366x768 screen.
    dialog->show();
    GridTableView& grid = *dialog->tvCbtesLiqAlq;
    EXPECT_LE(dialog->frameGeometry().width(), 1366);
    EXPECT_GE(grid.viewport()->height(), 4 * grid.rowHeight(0));
    EXPECT_GE(grid.viewport()->width(), grid.columnViewportPosition(grid.ColumnByFieldName(u"Dom"_qs)) + 150);
    EXPECT_EQ(columnsOutOfSight(grid), QStringList());

    // Asked again over the lines: No keeps them as they are.
    lines().First();
    lines().Edit();
    lines().FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(1));
    lines().Post();
    boxes.answers = {mrNo};
    query();
    EXPECT_EQ(boxes.boxes.last().text, u"Al obtener nuevamente los conceptos se perderán los cambios que hubiese "
                                       "realizado.\r\n¿Desea continuar igualmente?"_qs);
    EXPECT_EQ(amounts().first(), u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. A = 1"_qs);
    pie.First();
    EXPECT_EQ(pie.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(365001)) << "a posted amount totals";

    // Another month empties the lines and takes its own period text.
    dialog->edPeriodoTxt->setText(u"noviembre"_qs);
    dialog->cbMeses->setCurrentIndex(11);
    EXPECT_EQ(lines().RecordCount(), 0);
    EXPECT_EQ(dialog->edPeriodoTxt->text(), u"12/2026"_qs);
}

// A month with no rent to liquidate says so, and brings no line; a month
// with rents says nothing.
TEST_F(EmpCbteLiqAlqInsertTest, AMonthWithNothingToLiquidateSaysSo)
{
    dialog->show();
    dialog->seAnos->setValue(2020);
    dialog->UpdateActions();
    QTest::mouseClick(dialog->btnQuery, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"No hay conceptos para liquidar en el período: NOVIEMBRE DE 2020."_qs);
    EXPECT_EQ(lines().RecordCount(), 0);

    dialog->seAnos->setValue(2026);
    QTest::mouseClick(dialog->btnQuery, Qt::LeftButton);
    EXPECT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(lines().RecordCount(), 4);
}

// The fetch leaves the clerk on the first line's amount: typed, Enter posts
// it, totals and goes to the next line's; from the last line to the first.
TEST_F(EmpCbteLiqAlqInsertTest, EnterTypesTheAmountsLineAfterLine)
{
    query();
    GridTableView& grid = *dialog->tvCbtesLiqAlq;
    const int amount = grid.ColumnByFieldName(u"IMPORTE"_qs);
    const auto text = [&] { return lines().FieldByName(u"TEXTO"_qs)->AsString(); };
    ASSERT_TRUE(grid.hasFocus());
    ASSERT_EQ(text(), u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. A"_qs);
    ASSERT_EQ(grid.currentIndex().column(), amount);

    QTest::keyClick(&grid, Qt::Key_4);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, u"00000"_qs);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text() == u"Expensas - Córdoba 1250 Piso 1 Dpto. A"_qs; }));
    EXPECT_EQ(grid.currentIndex().column(), amount);
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(765000))
        << "400000 in place of 450000";

    grid.setCurrentIndex(grid.model()->index(grid.model()->rowCount() - 1, 0));
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text() == u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. A"_qs; }));
    EXPECT_EQ(grid.currentIndex().column(), amount);
}

// The period appended to the chosen lines, twice if asked twice, cut at 200;
// restoring brings the server's text back; the current line stays. The
// buttons keep their captions as their actions turn on.
TEST_F(EmpCbteLiqAlqInsertTest, TextsTakeThePeriodAndComeBack)
{
    query();
    lines().First();
    lines().Next();
    selectRows({});
    dialog->UpdateActions();
    dialog->acUndoTxt->trigger();
    EXPECT_EQ(boxes.boxes.last().text, u"No ha seleccionado ningún registro."_qs);

    selectRows({0, 2});
    dialog->edPeriodoTxt->setText(u"  11/2026 "_qs);
    lines().Next();
    const int current = lines().FieldByName(u"ALQ_CPTO_ID"_qs)->AsInteger();
    dialog->UpdateActions();
    // Enabled by the period's text, the buttons still show what they do.
    for (const auto& [name, caption] : {std::pair{"btnConcatPeriodo", u"+"}, std::pair{"btnQuery", u"..."}}) {
        const auto* button = dialog->findChild<TButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), QString::fromUtf16(caption)) << name;
    }
    dialog->acConcatPeriodo->trigger();
    dialog->acConcatPeriodo->trigger();
    const QStringList texts = amounts();
    EXPECT_EQ(texts[0], u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. A 11/2026 11/2026 = 450000"_qs);
    EXPECT_EQ(texts[1], u"Expensas - Córdoba 1250 Piso 1 Dpto. A = 85000"_qs);
    EXPECT_EQ(lines().FieldByName(u"ALQ_CPTO_ID"_qs)->AsInteger(), current);

    dialog->edPeriodoTxt->setText(QString(25, u'x'));
    for (int i = 0; i < 8; ++i)
        dialog->acConcatPeriodo->trigger();
    TClientDataSet clone;
    clone.CloneCursor(&lines(), true);
    clone.First();
    EXPECT_EQ(clone.FieldByName(u"TEXTO"_qs)->AsString().size(), 200);

    dialog->acUndoTxt->trigger();
    EXPECT_EQ(amounts()[0], u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. A = 450000"_qs);
}

// No line, no liquidation; a month with one already asks once, and Yes
// saves a second one with its lines, a draft of the month.
TEST_F(EmpCbteLiqAlqInsertTest, TheLiquidationSavesWithItsLinesAndAsksForASecondOfTheMonth)
{
    boxes.answers = {mrYes};
    EXPECT_EQ(dialog->ok(), u"No puede emitir una liquidación sin conceptos"_qs);
    EXPECT_EQ(settlements(), 0);

    query();
    boxes.answers = {mrYes, mrYes};
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(settlements(), 1);
    const int saved = count(u"SELECT MAX(c.CBTE_ID) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE d.PRC_ID = 97"_qs);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ?"_qs, {saved}), 4);
    EXPECT_EQ(count(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}), 11);
    EXPECT_EQ(scalar(u"SELECT FEC_IMPUT FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toString(), u"2026-11-01"_qs);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 815000.0);
    dialog->finish();
    dialog.reset();

    dialog = CreateUnownedForm<Open<TdlgEmpCbteLiqAlq>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 0, 97}));
    query();
    boxes.answers = {mrYes, mrNo};
    EXPECT_EQ(dialog->ok(), QString()) << "No stops silently";
    EXPECT_EQ(boxes.boxes.last().text,
              u"Ya existe al menos una liquidación en el período: NOVIEMBRE DE 2026\r\n¿Desea guardar igualmente?"_qs);
    EXPECT_EQ(settlements(), 1);
    EXPECT_EQ(lines().RecordCount(), 4) << "the dialog keeps its lines";
    boxes.answers = {mrYes, mrYes};
    EXPECT_EQ(dialog->ok(), QString());
    EXPECT_EQ(settlements(), 2);
}

// The concept dialog edits the current line in place, under its banner.
TEST_F(EmpCbteLiqAlqInsertTest, AConceptIsEditedInPlace)
{
    query();
    lines().First();
    dialog->UpdateActions();
    driveModal<TdlgEmpCbteLiqAlqDet>([&] { dialog->acEdit->trigger(); },
                                     [](TdlgEmpCbteLiqAlqDet& edit) {
                                         EXPECT_EQ(edit.windowTitle(), u"Editar concepto"_qs);
                                         EXPECT_TRUE(edit.lbBanner->text().startsWith(u" "_qs));
                                         MDC().tbCbteLiqAlq->FieldByName(u"IMPORTE"_qs)->SetAsCurrency(
                                             Currency::parse(u"100.1234"_qs));
                                         edit.acOk()->Execute();
                                     });
    EXPECT_EQ(lines().FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"100.1234"_qs));
    TFBClientDataSet& pie = *MDC().tbCbtePie;
    pie.First();
    EXPECT_EQ(pie.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"365100.1234"_qs));

    boxes.answers = {mrNo};
    dialog->UpdateActions();
    dialog->acDelete->trigger();
    EXPECT_EQ(lines().RecordCount(), 4);
    boxes.answers = {mrYes};
    dialog->acDelete->trigger();
    EXPECT_EQ(lines().RecordCount(), 3);
}

// The defaults a new liquidation is prepared with are no change of the
// clerk's: Esc on an untouched one closes it, also after Cancel emptied it;
// a note typed or the month's lines fetched are, and Esc asks before they go.
TEST_F(RentSettlementFixture, EscAsksOnlyWhenTheClerkChangedTheLiquidation)
{
    const auto isLiquidation = [](QWidget* window) { return qobject_cast<TdlgEmpCbteLiqAlq*>(window) != nullptr; };
    const auto questions = [&] {
        return std::count_if(boxes.boxes.begin(), boxes.boxes.end(), [](const RecordingMessageBoxes::Box& box) {
            return box.text.contains(u"¿CANCELA LAS MODIFICACIONES?"_qs);
        });
    };
    const auto escape = [](TdlgEmpCbteLiqAlq& shown) {
        QWidget* typing = QApplication::focusWidget();
        QTest::keyClick(typing && typing->window() == &shown ? typing : &shown, Qt::Key_Escape);
    };

    int modal = -1;
    DriveModal([&] { modal = TdlgEmpCbteLiqAlq::NewCbte(97); }, isLiquidation,
               [&](QWidget* window) { escape(*qobject_cast<TdlgEmpCbteLiqAlq*>(window)); });
    EXPECT_EQ(modal, mrCancel);
    EXPECT_EQ(questions(), 0) << "a fresh liquidation";

    DriveModal([&] { modal = TdlgEmpCbteLiqAlq::NewCbte(97); }, isLiquidation, [&](QWidget* window) {
        auto& shown = *qobject_cast<TdlgEmpCbteLiqAlq*>(window);
        shown.pcCbteFooter()->setCurrentIndex(1);
        shown.memNota()->setFocus();
        QTest::keyClicks(shown.memNota(), u"Revisar expensas"_qs);
        boxes.answers = {mrNo};
        escape(shown);
        EXPECT_EQ(questions(), 1) << "a note typed";
        EXPECT_TRUE(shown.isVisible()) << "No keeps the liquidation";
        EXPECT_EQ(shown.memNota()->toPlainText(), u"Revisar expensas"_qs);
        shown.memNota()->clear();

        shown.UpdateActions();
        shown.acQuery->trigger();
        ASSERT_EQ(MDC().tbCbteLiqAlq->RecordCount(), 4);
        boxes.answers = {mrNo};
        escape(shown);
        EXPECT_EQ(questions(), 2) << "the month's lines fetched";
        EXPECT_EQ(MDC().tbCbteLiqAlq->RecordCount(), 4);

        // Cancel asks, empties the liquidation and starts it again untouched.
        boxes.answers = {mrYes};
        QTest::mouseClick(shown.btnCancel(), Qt::LeftButton);
        EXPECT_EQ(questions(), 3);
        EXPECT_EQ(MDC().tbCbteLiqAlq->RecordCount(), 0);
        escape(shown);
    });
    EXPECT_EQ(modal, mrCancel);
    EXPECT_EQ(questions(), 3) << "the liquidation Cancel emptied";
}

} // namespace EmpCbteLiqAlqInsertTests
