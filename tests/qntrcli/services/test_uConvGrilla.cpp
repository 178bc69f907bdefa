/*
 * Fills, edits and saves the instalment grid of an agreement through its wizard, its row dialog
 * and typing in the cells, and checks what each of them refuses. Each test opens a dialog with
 * driveModal, whose second function works while that dialog is open and has to leave it closed.
 * The rows live in mdg->tbConvGrillaDet, which the dialogs and the tests share, so a test can
 * write the row a dialog is editing. Recorded messages are cleared just before the action whose
 * texts are compared.
 */
#include "qntrcli/services/uConvGrilla.h"

#include "ClientNeighboursFixture.h"
#include "common/Currency.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/services/uConvGrillaDet.h"
#include "qntrcli/services/uConvGrillaWizard.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QTest>

#include <utility>

namespace ConvGrillaTest {

class ConvGrillaTest : public ClientNeighboursFixture
{
protected:
    // RunConvGrilla takes the agreement's id, so it is looked up from the agreement's number, 2.
    int optics() { return scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = 2"_qs).toInt(); }
    // Refers to the dataset's current row, so what it reads or writes depends on the last Locate
    // or on the row a dialog has open.
    TField* field(const char* name) const { return mdg->tbConvGrillaDet->FieldByName(QString::fromLatin1(name)); }

    // Capital limits are text because they are typed into text boxes, which lets a case enter
    // something that is not a number. The rest go into spin boxes as integers.
    struct Ranges
    {
        const char* capitalFrom;
        const char* capitalTo;
        int capitalStep, instalmentsFrom, instalmentsTo, instalmentsStep;
    };

    static void fill(TdlgConvGrillaWizard& wizard, const Ranges& wanted)
    {
        wizard.edCapitalDesde->setText(QString::fromLatin1(wanted.capitalFrom));
        wizard.edCapitalHasta->setText(QString::fromLatin1(wanted.capitalTo));
        wizard.edCapitalIncremento->setValue(wanted.capitalStep);
        wizard.edCuotaDesde->setValue(wanted.instalmentsFrom);
        wizard.edCuotaHasta->setValue(wanted.instalmentsTo);
        wizard.edCuotaIncremento->setValue(wanted.instalmentsStep);
    }

    // Runs the wizard from the grid with the ranges; the counts it reports.
    QString generate(TdlgConvGrilla& grid, const Ranges& wanted)
    {
        // Drops earlier messages so that the first one left is the wizard's report.
        boxes.boxes.clear();
        driveModal<TdlgConvGrillaWizard>([&] { grid.acWizard->Execute(); }, [&](TdlgConvGrillaWizard& wizard) {
            fill(wizard, wanted);
            // Accepting generates the rows, reports the counts and closes the wizard, which lets
            // driveModal return.
            wizard.acOk()->Execute();
        });
        // Keeps the first two lines of the report, the rows asked for and the rows added. With no
        // message at all value(0) is empty, and so is the result.
        return boxTexts().value(0).section(u"\r\n"_qs, 0, 1);
    }

    // A row through the row dialog; Message as the refusal, empty to accept.
    void addRow(TdlgConvGrilla& grid, int capital, int instalments, int provider, int member, const QString& Message)
    {
        // The insert action opens the dialog on a new row of the shared dataset, which field then
        // fills in directly.
        driveModal<TdlgConvGrillaDet>([&] { grid.acInsert->Execute(); }, [&](TdlgConvGrillaDet& row) {
            field("CAPITAL")->SetAsCurrency(Currency::fromInt(capital));
            field("CUOTAS")->SetAsInteger(instalments);
            field("IMP_CUOTA_PROV")->SetAsCurrency(Currency::fromInt(provider));
            field("IMP_CUOTA_CLI")->SetAsCurrency(Currency::fromInt(member));
            boxes.boxes.clear();
            row.acOk()->Execute();
            // Compares the whole list, so an accepted row must raise no message and a refused one
            // exactly the given text.
            EXPECT_EQ(boxTexts(), Message.isEmpty() ? QStringList{} : QStringList{Message});
            // A refused row leaves the dialog open and it must be cancelled to end the modal loop;
            // an accepted one has already closed.
            if (row.isVisible())
                row.acCancel()->Execute();
        });
    }
};

// Every missing pair of the ranges is added once; capital stops at the last
// step within its end; a second run adds nothing.
TEST_F(ConvGrillaTest, TheWizardAddsEachMissingPairOnce)
{
    const int agreement = optics();
    driveModal<TdlgConvGrilla>([&] { RunConvGrilla(-1, agreement, dmInsert); }, [&](TdlgConvGrilla& grid) {
        EXPECT_TRUE(grid.lbConvenio->text().startsWith(u"2 - "_qs));
        // Five capitals, 1000 to 5000, by four instalment counts, 6, 12, 18 and 24, make 20 pairs.
        EXPECT_EQ(generate(grid, {"1000", "5000", 1000, 6, 24, 6}),
                  u"Registros a generar: 20.\r\nRegistros generados: 20."_qs);
        // The same 20 pairs are counted again, but each is already in the grid, so none is added.
        EXPECT_EQ(generate(grid, {"1000", "5000", 1000, 6, 24, 6}),
                  u"Registros a generar: 20.\r\nRegistros generados: 0."_qs);
        // Steps of 1000 from 1000 give 1000, 2000, 3000 and 4000; the next, 5000, passes 4500.
        // With 36 as the only instalment count that makes 4 rows.
        EXPECT_EQ(generate(grid, {"1000", "4500", 1000, 36, 36, 1}),
                  u"Registros a generar: 4.\r\nRegistros generados: 4."_qs);
        // The end of the range is a limit, not a value to add when no step lands on it.
        EXPECT_FALSE(mdg->tbConvGrillaDet->Locate(u"CAPITAL"_qs, Variant(Currency::fromInt(4500))));
        EXPECT_EQ(mdg->tbConvGrillaDet->RecordCount(), 24);
        // Every financer instalment is 0: the save asks first.
        boxes.answers = {mrNo};
        boxes.boxes.clear();
        // Answering No abandons the save and keeps the grid open with its rows; the Yes below lets
        // it save and close.
        grid.acOk()->Execute();
        EXPECT_TRUE(grid.isVisible());
        EXPECT_TRUE(boxTexts().value(0).startsWith(u"Hay registros con importe de cuota financiador en $0."_qs));
        boxes.answers = {mrYes};
        grid.acOk()->Execute();
        EXPECT_FALSE(grid.isVisible());
    });
    // Counts the rows of the newest grid only, and only if it belongs to the agreement, is
    // inactive and has a timestamp. A wrong header would therefore give 0 instead of 24.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CONV_GRILLA_DET d JOIN CONV_GRILLA g ON g.CONV_GRILLA_ID = "
                     "d.CONV_GRILLA_ID WHERE g.CONV_ID = ? AND g.ACTIVO = 'N' AND g.FEC_HORA IS NOT NULL AND g.CONV_GRILLA_ID = "
                     "(SELECT MAX(CONV_GRILLA_ID) FROM CONV_GRILLA)"_qs,
                     {agreement})
                  .toInt(),
              24);
}

// The cases follow the order of the checks. In the second, "x" is refused as not above $0 although
// it would also fall below the starting capital of 1000, so the test for zero comes before the
// comparison of the two limits.
TEST_F(ConvGrillaTest, TheWizardRefusesBadRangesInOrder)
{
    struct Case
    {
        Ranges wanted;
        const char* refusal;
    } const cases[] = {
        {{"0", "5000", 1000, 1, 1, 1}, "El capital desde debe ser mayor a $0."},
        {{"1000", "x", 1000, 1, 1, 1}, "El capital hasta debe ser mayor a $0."},
        {{"5000", "1000", 1000, 1, 1, 1}, "El capital hasta debe ser mayor o igual al capital desde."},
        {{"1000", "5000", 1000, 12, 6, 1},
         "El número de cuota hasta debe ser mayor o igual al número de cuota desde."},
    };
    for (const Case& each : cases)
        driveModal<TdlgConvGrillaWizard>([] { ExecuteNoParams<TdlgConvGrillaWizard>(); },
                                         [&](TdlgConvGrillaWizard& wizard) {
                                             fill(wizard, each.wanted);
                                             boxes.boxes.clear();
                                             // Clicks the button itself, so its link to the action
                                             // is exercised too.
                                             QTest::mouseClick(wizard.btnOk(), Qt::LeftButton);
                                             EXPECT_TRUE(wizard.isVisible());
                                             // The texts hold accented letters in UTF-8, which
                                             // fromLatin1 would garble.
                                             EXPECT_EQ(boxTexts(), QStringList{QString::fromUtf8(each.refusal)});
                                             // A refusal leaves the wizard open, so it is
                                             // cancelled before the next case opens a new one.
                                             wizard.acCancel()->Execute();
                                         });
}

// F8 puts the grid in edit mode: Enter writes the typed instalment and edits
// the same column of the next row, from the last row back to the first.
// Outside edit mode the amounts cannot be typed and Enter goes on.
TEST_F(ConvGrillaTest, InEditModeEnterWalksDownTheInstalmentColumn)
{
    const int agreement = optics();
    driveModal<TdlgConvGrilla>([&] { RunConvGrilla(-1, agreement, dmInsert); }, [&](TdlgConvGrilla& grid) {
        // Capitals 1000, 2000 and 3000 with 6 instalments: three rows, enough to show a middle, a
        // last and a first.
        generate(grid, {"1000", "3000", 1000, 6, 6, 1});
        GridTableView& rows = *grid.grdDetalle;
        const int provider = rows.ColumnByFieldName(u"IMP_CUOTA_PROV"_qs);
        ASSERT_EQ(rows.model()->rowCount(), 3);
        EXPECT_FALSE(rows.model()->flags(rows.model()->index(0, provider)) & Qt::ItemIsEditable);
        grid.activateWindow();
        // Focus and key handling depend on an active window; without the wait the editor might not
        // receive the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        rows.setFocus();
        // Starts in the middle row so that the walk 1, 2, 0, 1 passes the end of the grid and
        // comes back round.
        rows.setCurrentIndex(rows.model()->index(1, provider));
        // The mode opens the editor of the instalment in focus.
        QTest::keyClick(&rows, Qt::Key_F8);
        ASSERT_TRUE(grid.EditMode());
        // Looked up afresh at each use, because moving to another cell opens another editor. It
        // gives null when the focus is not in a line edit.
        const auto editor = [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };
        const auto at = [&rows] { return std::pair(rows.currentIndex().row(), rows.currentIndex().column()); };
        // Each pair is the amount typed and the row Enter must lead to: 110 goes into row 1 and
        // leads to 2, 120 into row 2 and wraps to 0, 100 into row 0 and leads back to 1.
        for (const auto& [typed, next] : {std::pair("110", 2), std::pair("120", 0), std::pair("100", 1)}) {
            ASSERT_NE(editor(), nullptr);
            editor()->setText(QString::fromLatin1(typed));
            QTest::keyClick(editor(), Qt::Key_Return);
            // Waits for both the new position and an open editor, as the next round types into
            // that editor straight away.
            ASSERT_TRUE(QTest::qWaitFor([&] { return at() == std::pair(next, provider) && editor(); })) << typed;
        }
        QStringList amounts;
        for (int row = 0; row < 3; ++row)
            amounts.append(rows.model()->index(row, provider).data().toString());
        // In row order, not typing order: row 0 was the last to be typed.
        EXPECT_EQ(amounts, (QStringList{u"$ 100,00"_qs, u"$ 110,00"_qs, u"$ 120,00"_qs}));
        // Closes the editor the last Enter opened on row 1, so that the next F8 goes to the grid
        // and not to an open editor.
        QTest::keyClick(editor(), Qt::Key_Escape);
        // Out of edit mode Enter leaves the grid for the next field.
        QTest::keyClick(&rows, Qt::Key_F8);
        ASSERT_FALSE(grid.EditMode());
        QTest::keyClick(&rows, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), &rows);
        // The focus leaves but the current cell does not move, unlike Enter in edit mode.
        EXPECT_EQ(at(), std::pair(1, provider));
        grid.acCancel()->Execute();
    });
}

// The association's instalment is none or at least the financer's; a pair
// is in a grid once.
TEST_F(ConvGrillaTest, ARowIsConsistentAndItsPairUnique)
{
    const int agreement = optics();
    driveModal<TdlgConvGrilla>([&] { RunConvGrilla(-1, agreement, dmInsert); }, [&](TdlgConvGrilla& grid) {
        // 100 is above zero but below the financer's 120, so the row is refused; the next call
        // passes 0, which counts as no instalment and is accepted.
        addRow(grid, 10000, 6, 120, 100,
               u"El importe de cuota de la entidad debe ser mayor o igual al importe de cuota del financiador (o bien "
               "$0)"_qs);
        addRow(grid, 10000, 6, 120, 0, {});
        // 2000 against 1900 is a valid pair of amounts, so the repeated 10000 and 6 is the only
        // ground for refusal.
        addRow(grid, 10000, 6, 1900, 2000, u"Ya existe un registro con este importe de capital [$ 10.000,00] y "
                                            "cantidad de cuotas [6]."_qs);
        addRow(grid, 10000, 12, 1000, 1100, {});
        // Two of the four attempts were accepted, and the refused ones left no row behind.
        EXPECT_EQ(mdg->tbConvGrillaDet->RecordCount(), 2);
        // A row typed in the grid below the financer's is red and keeps the grid from saving.
        ASSERT_TRUE(mdg->tbConvGrillaDet->Locate(u"CUOTAS"_qs, Variant(12)));
        // Edits the dataset directly, past the row dialog and its check: 900 against the
        // financer's 1000 can be posted here and is caught only when the grid is saved.
        mdg->tbConvGrillaDet->Edit();
        field("IMP_CUOTA_CLI")->SetAsCurrency(Currency::fromInt(900));
        mdg->tbConvGrillaDet->Post();
        const int column = grid.grdDetalle->ColumnByFieldName(u"IMP_CUOTA_CLI"_qs);
        QAbstractItemModel* rows = grid.grdDetalle->model();
        QStringList colours;
        // Collects the text colour of every row, since the order of the rows is not assumed.
        for (int row = 0; row < rows->rowCount(); ++row)
            colours.append(rows->index(row, column).data(Qt::ForegroundRole).value<QColor>().name());
        EXPECT_TRUE(colours.contains(QColor(Qt::red).name())) << colours.join(u',').toStdString();
        // A Yes is ready, yet the grid stays open: the message is a refusal and not a question
        // that can be confirmed.
        boxes.answers = {mrYes};
        boxes.boxes.clear();
        grid.acOk()->Execute();
        EXPECT_TRUE(grid.isVisible());
        EXPECT_EQ(boxTexts().value(0), u"Hay registros cuyo importe de cuota entidad es mayor a $0 pero menor al importe "
                                       "de cuota financiador."_qs);
        grid.acCancel()->Execute();
    });
}

} // namespace ConvGrillaTest
