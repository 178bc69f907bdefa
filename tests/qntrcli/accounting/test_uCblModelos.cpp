/*
 * Drives the list of accounting models and its dialogs as a clerk would, with typed text, F10 and
 * actions run directly, then checks the outcome in the database. DriveModal carries the nested
 * dialogs: its first argument opens one, is<Dialog> recognises it, and the last callback works on
 * it while it is open. The tests read dialog datasets through the shared mdb, and message boxes
 * through the fixture's boxes, where an answer has to be queued before the action that asks.
 * Selecting a record always comes before the action on it, because the actions work on the current
 * row.
 */
#include "qntrcli/accounting/uCblModelos.h"

#include "AccountingFixture.h"
#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/uCblModelo.h"
#include "qntrcli/accounting/uCblModeloDet.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace CblModelosTests {

using CblModelosTest = AccountingFixture;

// Recognises a dialog by its class. qobject_cast gives null for a widget of another type, so
// is<TdlgCblModeloDet> turns down the model dialog that is still open beneath it.
template <class Dialog>
bool is(QWidget* widget)
{
    return qobject_cast<Dialog*>(widget) != nullptr;
}

// A new model takes the next number; its lines show their group under the
// side they are on (1 "Debe", 2 "Haber", neither otherwise) and are saved
// with it.
TEST_F(CblModelosTest, ANewModelIsNumberedAndItsLinesShowTheirGroupOnTheirSide)
{
    TwndCblModelos* models = ShowMDIChild<TwndCblModelos>();
    ASSERT_NE(models, nullptr);
    // Read before the dialog opens, so the number shown there and the one saved later are both
    // compared with a value the dialog had no part in.
    const int next = stored(u"SELECT MAX(NRO_MODELO) + 1 FROM CBL_MODELOS"_qs).toInt();
    // Adds one line through the nested dialog; it can be called only while the model dialog is
    // open, since acInsertDet belongs to that dialog.
    const auto addLine = [](TdlgCblModelo& model, const QString& group, int side) {
        DriveModal([&] { model.acInsertDet->Execute(); }, is<TdlgCblModeloDet>, [&](QWidget* widget) {
            auto* line = qobject_cast<TdlgCblModeloDet*>(widget);
            EXPECT_EQ(line->windowTitle(), u"Asignación de Grupos");
            line->cbGrupo->setCurrentIndex(line->cbGrupo->findText(group));
            // In Qt, setCurrentIndex does not emit activated, which is kept for a choice made by
            // the user, so the signal is sent by hand for the handlers that listen to it.
            emit line->cbGrupo->activated(line->cbGrupo->currentIndex());
            line->DataSet()->FieldByName(u"CBL_MOVOPER_ID"_qs)->SetAsInteger(side);
            QTest::keyClick(line, Qt::Key_F10);
            EXPECT_FALSE(line->isVisible());
        });
    };
    DriveModal([&] { models->acInsert()->Execute(); }, is<TdlgCblModelo>, [&](QWidget* widget) {
        auto* model = qobject_cast<TdlgCblModelo*>(widget);
        EXPECT_EQ(model->edNroModelo->text(), QString::number(next));
        QTest::keyClicks(model->edModelo, u"Cobranza en efectivo"_qs);
        model->UpdateActions();
        addLine(*model, u"Disponibilidades"_qs, 1);
        addLine(*model, u"Créditos por ventas"_qs, 2);
        // The cursor is on the line added last, "Créditos por ventas", which is why the table
        // below expects that group.
        TFBClientDataSet& lines = *mdb->tbCblModelDet;
        const struct
        {
            int side;
            const char* debit;
            const char* credit;
        } sides[] = {{1, "Créditos por ventas", ""}, {2, "", "Créditos por ventas"}, {3, "", ""}};
        // Each case edits the same line and cancels, so the saved side stays 2. Side 3 matches
        // neither column and must leave both texts empty.
        for (const auto& item : sides) {
            SCOPED_TRACE(item.side);
            lines.Edit();
            lines.FieldByName(u"CBL_MOVOPER_ID"_qs)->SetAsInteger(item.side);
            EXPECT_EQ(lines.FieldByName(u"cDebe"_qs)->AsString(), QString::fromUtf8(item.debit));
            EXPECT_EQ(lines.FieldByName(u"cHaber"_qs)->AsString(), QString::fromUtf8(item.credit));
            lines.Cancel();
        }
        EXPECT_GT(model->tbGrpCtas->RecordCount(), 0) << "the accounts of the line's group show beside";
        // Pending layout events have to run first, or the column widths measured below could be
        // stale.
        QApplication::processEvents();
        for (const auto& [grid, last] : {std::pair{model->grdLines, "CBL_MOVOPERACION"}, std::pair{model->grdGrpCtas, "CBL_ID"}}) {
            const int column = grid->ColumnByFieldName(QString::fromLatin1(last));
            // The right edge of the last column, its left position plus its width, must fall
            // within the viewport, so nothing is cut off on the right.
            EXPECT_LE(grid->columnViewportPosition(column) + grid->columnWidth(column), grid->viewport()->width()) << last;
        }
        QTest::keyClick(model, Qt::Key_F10);
        EXPECT_FALSE(model->isVisible());
    });
    // The join yields one row for each line of the new model, so 2 proves that the header, its
    // number and both lines were stored.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_MODELOS m JOIN CBL_MODELOS_DET d ON d.CBL_MODEL_ID = m.CBL_MODEL_ID "
                     "WHERE m.NRO_MODELO = ? AND m.CBL_MODEL_DSCR = 'Cobranza en efectivo'"_qs,
                     {next})
                  .toInt(),
              2);
    // The dialog's dataset must be closed once the dialog is done, whether or not the list stays
    // open.
    EXPECT_FALSE(mdb->tbCblModel->Active());
}

// The accounts page lists the accounts of the model's groups on their side;
// the data actions wait on the models' page.
TEST_F(CblModelosTest, TheAccountsPageShowsEachAccountOnItsSide)
{
    TwndCblModelos* models = ShowMDIChild<TwndCblModelos>();
    ASSERT_NE(models, nullptr);
    models->DoSearch(true);
    ASSERT_TRUE(models->tbList->Locate(u"NRO_MODELO"_qs, 1));
    EXPECT_EQ(models->tsCuentas->Caption(), u"&2. Cuentas");
    models->pcData()->SetActivePage(models->tsCuentas);
    ASSERT_TRUE(models->tbModelCtas->Locate(u"CBL_CODCTA"_qs, u"1.1.01.001"_qs));
    // The text joins code, name and group, and the opposite column is null rather than an empty
    // string.
    EXPECT_EQ(models->tbModelCtas->FieldByName(u"cDebe"_qs)->AsString(), u"1.1.01.001 - Caja (Disponibilidades)");
    EXPECT_TRUE(models->tbModelCtas->FieldByName(u"cHaber"_qs)->IsNull());
    ASSERT_TRUE(models->tbModelCtas->Locate(u"CBL_CODCTA"_qs, u"4.1.01.001"_qs));
    EXPECT_EQ(models->tbModelCtas->FieldByName(u"cHaber"_qs)->AsString(),
              u"4.1.01.001 - Ventas de mercaderías (Ventas)");
    // Enabled states are refreshed here by hand, so the checks do not depend on when the
    // application next goes idle.
    models->UpdateActions();
    EXPECT_FALSE(models->acInsert()->isEnabled());
    EXPECT_FALSE(models->acEdit()->isEnabled());
    models->pcData()->SetActivePage(models->tsData());
    models->UpdateActions();
    EXPECT_TRUE(models->acEdit()->isEnabled());
}

// A model with lines stays; an empty one goes after the question.
TEST_F(CblModelosTest, AModelWithLinesIsNotDeleted)
{
    // Inserted before the search so the list includes it, and without detail lines so that
    // deletion is possible.
    exec(u"INSERT INTO CBL_MODELOS (NRO_MODELO, CBL_MODEL_DSCR) VALUES (7, 'Vacío')"_qs);
    TwndCblModelos* models = ShowMDIChild<TwndCblModelos>();
    ASSERT_NE(models, nullptr);
    models->DoSearch(true);
    ASSERT_TRUE(models->tbList->Locate(u"NRO_MODELO"_qs, 1));
    try {
        // Execute must throw; the line after it is reached only when the refusal is missing.
        models->acDelete()->Execute();
        ADD_FAILURE() << "a model with lines was deleted";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(), u"El detalle del modelo posee registros. Acción cancelada");
    }
    EXPECT_FALSE(mdb->tbCblModel->Active());
    ASSERT_TRUE(models->tbList->Locate(u"NRO_MODELO"_qs, 7));
    // Queued first, because the question is asked and answered inside Execute.
    boxes.answers.append(mrYes);
    models->acDelete()->Execute();
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_TRUE(boxes.boxes.last().text.startsWith(u"Se eliminará el registro seleccionado."));
    // Both numbers are counted together: 2 rows before the deletions, 1 after them.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_MODELOS WHERE NRO_MODELO IN (1, 7)"_qs).toInt(), 1);
}

} // namespace CblModelosTests
