#include "RentInvoicingFixture.h"

#include "midas/Field.h"
#include "qntrcli/services/uEmpCbteLiqAlqEdit.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace EmpCbteLiqAlqEditTests {

// A draft of November 2026 with a rent of 100.00 and expenses of 50.00,
// opened for correction as the browser opens it.
class EmpCbteLiqAlqEditTest : public RentInvoicingFixture
{
protected:
    void SetUp() override
    {
        RentInvoicingFixture::SetUp();
        if (HasFatalFailure())
            return;
        id = settlement({{rental(0), client(0), rent, "100.00"}, {rental(1), client(1), expenses, "50.00"}}, 11);
        dialog = CreateUnownedForm<Open<TdlgEmpCbteLiqAlqEdit>>();
        dialog->open(Variant::arrayOf({int(dmEdit), 1, id}));
    }
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        RentInvoicingFixture::TearDown();
    }

    TFBClientDataSet& lines() { return *MDC().tbCbteLiqAlq; }

    void setFirstAmount(const char* amount)
    {
        lines().First();
        lines().Edit();
        lines().FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(amount)));
        lines().Post();
    }
    void chooseState(int state)
    {
        dialog->cbEstado->SetEditValue(state);
        emit dialog->cbEstado->activated(dialog->cbEstado->currentIndex());
    }
    double stored(const char* column) const
    {
        return scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(QString::fromLatin1(column)), {id}).toDouble();
    }

    int id = 0;
    TFormPtr<Open<TdlgEmpCbteLiqAlqEdit>> dialog;
};

// The company, the month and the two states offered; a changed amount
// rewrites the footer and both header amounts; the question names the state
// chosen, No saves nothing and Yes makes the liquidation final with its lines.
TEST_F(EmpCbteLiqAlqEditTest, AnEditedDraftIsSavedInTheStateChosen)
{
    EXPECT_EQ(dialog->edEmpresa->text(), u"Mutual de demostración"_qs);
    EXPECT_EQ(dialog->edPeriodo->text(), u"noviembre de 2026"_qs);
    EXPECT_EQ(dialog->cbEstado->currentText(), u"Borrador"_qs);
    QStringList offered;
    for (int i = 0; i < dialog->cbEstado->count(); ++i)
        offered.append(dialog->cbEstado->itemText(i));
    offered.sort();
    EXPECT_EQ(offered, (QStringList{u"Borrador"_qs, u"Definitiva"_qs}));
    EXPECT_EQ(columnsOutOfSight(*dialog->tvCbtesLiqAlq), QStringList()) << "amounts whole at 1366x768";

    setFirstAmount("120.00");
    TFBClientDataSet& header = *MDC().tbCbte;
    const Currency total = Currency::parse(u"170.00"_qs);
    EXPECT_EQ(header.FieldByName(u"IMPORTE"_qs)->AsCurrency(), total);
    EXPECT_EQ(header.FieldByName(u"IMP_DOCUMENTADO"_qs)->AsCurrency(), total);
    MDC().tbCbtePie->First();
    EXPECT_EQ(MDC().tbCbtePie->FieldByName(u"IMPORTE"_qs)->AsCurrency(), total);

    chooseState(12);
    boxes.answers = {mrNo};
    EXPECT_EQ(dialog->ok(), QString()) << "No stops silently";
    EXPECT_EQ(boxes.boxes.last().text, u"El Comprobante de Liquidación se guardará como: Definitiva"_qs);
    EXPECT_EQ(stored("CBTE_EST_ID"), 11);
    EXPECT_TRUE(dialog->isVisible());

    boxes.answers = {mrYes};
    EXPECT_EQ(dialog->ok(), QString());
    EXPECT_EQ(stored("CBTE_EST_ID"), 12);
    EXPECT_DOUBLE_EQ(stored("IMPORTE"), 170.0);
    EXPECT_DOUBLE_EQ(stored("IMP_DOCUMENTADO"), 170.0);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SUM(IMPORTE) FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ?"_qs, {id}).toDouble(), 170.0);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, {id}).toDouble(), 170.0);
}

// Enter walks the lines' amounts as on entry: typed, the amount totals and
// Enter goes on to the next line's, from the last line back to the first; a
// click on any cell edits its line's amount.
TEST_F(EmpCbteLiqAlqEditTest, EnterTypesTheAmountsLineAfterLine)
{
    GridTableView& grid = *dialog->tvCbtesLiqAlq;
    const int amount = grid.ColumnByFieldName(u"IMPORTE"_qs);
    const auto current = [&] { return lines().FieldByName(u"IMPORTE"_qs)->AsCurrency(); };
    grid.setFocus();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
    ASSERT_EQ(grid.currentIndex().column(), amount);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid) << "the amount in edit";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, u"120"_qs);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return current() == Currency::parse(u"50.00"_qs); }));
    EXPECT_EQ(grid.currentIndex().column(), amount);
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"170.00"_qs));

    // From the last line Enter goes back to the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return current() == Currency::parse(u"120.00"_qs); }));
}

// A negative amount typed in the grid is refused as it is posted and on OK:
// the clerk keeps the line to mend, nothing is totalled or saved.
TEST_F(EmpCbteLiqAlqEditTest, ANegativeAmountIsRefused)
{
    const QString refusal = u"El importe neto debe ser mayor o igual que 0."_qs;
    const auto refused = [&] {
        return std::any_of(boxes.boxes.begin(), boxes.boxes.end(),
                           [&](const RecordingMessageBoxes::Box& box) { return box.text == refusal; });
    };
    GridTableView& grid = *dialog->tvCbtesLiqAlq;
    grid.setFocus();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid) << "the amount in edit";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, u"-5"_qs);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(refused));
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"150.00"_qs));

    chooseState(11);
    boxes.answers = {mrYes};
    EXPECT_EQ(dialog->ok(), refusal);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SUM(IMPORTE) FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ?"_qs, {id}).toDouble(), 150.0);
}

// What keeps the dialog open with its data: no state chosen, every line
// deleted, and a liquidation made final meanwhile, which the server refuses.
TEST_F(EmpCbteLiqAlqEditTest, ARefusedSaveKeepsTheDialogAndItsLines)
{
    MDC().tbCbte->FieldByName(u"CBTE_EST_ID"_qs)->Clear();
    EXPECT_EQ(dialog->ok(), u"Debe seleccionar el estado en el que se guardará la liquidación."_qs);
    chooseState(11);

    setFirstAmount("90.00");
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 12 WHERE CBTE_ID = ?"_qs, {id});
    boxes.answers = {mrYes};
    EXPECT_TRUE(dialog->ok().contains(u"Sólo puede modificarse una liquidación de alquileres en estado Borrador."_qs));
    lines().First();
    EXPECT_EQ(lines().FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"90.00"_qs)) << "the edit stays";
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SUM(IMPORTE) FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ?"_qs, {id}).toDouble(), 150.0);
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 11 WHERE CBTE_ID = ?"_qs, {id});

    for (int line = 0; line < 2; ++line) {
        boxes.answers = {mrYes};
        dialog->UpdateActions();
        dialog->acDelete->trigger();
    }
    EXPECT_EQ(lines().RecordCount(), 0);
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency());
    dialog->UpdateActions();
    EXPECT_FALSE(dialog->acDelete->isEnabled());
    EXPECT_EQ(dialog->ok(), u"No puede emitir una liquidación sin conceptos"_qs);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ?"_qs, {id}).toInt(), 2);
    EXPECT_TRUE(dialog->isVisible());
}

// Esc on a dialog the clerk did not touch closes it without a question;
// once a line changed, even with the total as it was, it asks, and No keeps
// the dialog with the change.
TEST_F(EmpCbteLiqAlqEditTest, EscAsksOnlyAfterAChange)
{
    dialog->finish();
    dialog.reset();
    const auto edit = [&](const std::function<void(TdlgEmpCbteLiqAlqEdit&)>& drive) {
        DriveModal([&] { TdlgEmpCbteLiqAlqEdit::EditCbte(id); },
                   [](QWidget* window) { return qobject_cast<TdlgEmpCbteLiqAlqEdit*>(window) != nullptr; },
                   [&](QWidget* window) { drive(*qobject_cast<TdlgEmpCbteLiqAlqEdit*>(window)); });
    };
    edit([](TdlgEmpCbteLiqAlqEdit& shown) {
        QTest::keyClick(&shown, Qt::Key_Escape);
        EXPECT_FALSE(shown.isVisible());
    });
    ASSERT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.value(0).text.toStdString();

    edit([&](TdlgEmpCbteLiqAlqEdit& shown) {
        lines().First();
        lines().Edit();
        lines().FieldByName(u"TEXTO"_qs)->SetAsString(u"Alquiler corregido"_qs);
        lines().Post();
        boxes.answers = {mrNo};
        QTest::keyClick(&shown, Qt::Key_Escape);
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_TRUE(boxes.boxes.first().text.contains(u"ha cambiado"_qs)) << boxes.boxes.first().text.toStdString();
        EXPECT_TRUE(shown.isVisible());
        lines().First();
        EXPECT_EQ(lines().FieldByName(u"TEXTO"_qs)->AsString(), u"Alquiler corregido"_qs);
        boxes.answers = {mrYes};
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
}

} // namespace EmpCbteLiqAlqEditTests
