/*
 * Opens the dialog that rates a client on a risk matrix and a profile, the browser and viewers of
 * what was stored, and the frames inside them, and checks them against the demo database. The
 * fixture logs on, creates the data module and finds one member. Most tests then pass driveModal
 * two functions, the first opening a modal dialog and the second working it until it closes.
 * Message boxes take their answers from a list that has to be filled before the action that raises
 * them. What was stored is read back with SQL, apart from the dialog's own display.
 */
#include "qntrcli/fiscal/uCliUifMatriz.h"

#include "qntrcli/persons/RoleDialogsFixture.h"
#include "common/Exceptions.h"
#include "midas/Field.h"
#include "qntrcli/fiscal/FiscalServices.h"
#include "qntrcli/fiscal/uCliUifMatrices.h"
#include "qntrcli/fiscal/uCliUifMatrizView.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/fiscal/uFrameCliMatriz.h"
#include "qntrcli/fiscal/uFramePerPerfil.h"
#include "qntrcli/fiscal/uPersonaPerfilDet.h"
#include "qntrcli/fiscal/uPersonaPerfilView.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace CliUifMatrizTest {

// The demo's matrix: four classifications of three options; 4-6 "Bajo",
// 6.01-10 "Medio", 10.01-17 "Alto".
class CliUifMatrizTest : public RoleDialogsFixture
{
protected:
    void SetUp() override
    {
        RoleDialogsFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // test the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        RegisterFiscalServices();
        mds.reset(CreateDataModule<TMDS>(nullptr));
        md->SetSessionOnModules();
        // A query that finds no such client gives 0 through toInt(), which the next line turns
        // into a fatal failure before a test body runs.
        member = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001' AND CLI_TIPO_ID = 2"_qs).toInt();
        ASSERT_GT(member, 0);
    }

    // The clerk moves to the option's row, on its tick, and presses Space;
    // the tick counts once the grid lets the row go.
    static void tick(TdlgCliUifMatriz& dialog, int option)
    {
        GridTableView& grid = *dialog.frmCliMatriz->tvMatriz;
        TClientDataSet& rows = *grid.DataSet();
        // Locate moves the dataset's cursor, and the grid's current row read below follows it. The
        // option is therefore found by its id and not by its place on the screen.
        ASSERT_TRUE(rows.Locate(u"UIF_FAC_RIESGO_ID"_qs, option));
        grid.setFocus();
        const int row = grid.currentIndex().row();
        grid.setCurrentIndex(grid.model()->index(row, grid.ColumnByFieldName(u"SELEC"_qs)));
        QTest::keyClick(&grid, Qt::Key_Space);
        // Keeps the event loop turning until the row has left its edit state, so that a caller can
        // read the total straight after the tick.
        QTRY_VERIFY(rows.State() == dsBrowse);
    }

    // With no box shown yet the index is -1, for which value() returns an empty string instead of
    // reading out of range.
    QString lastBox() const { return boxTexts().value(boxTexts().size() - 1); }

    // The total is compared as the clerk sees it, with a decimal comma and two decimals, so a
    // change of number format fails these tests too.
    static QString total(TdlgCliUifMatriz& dialog) { return dialog.frmCliMatriz->edTotal->text(); }
    static QString level(TdlgCliUifMatriz& dialog) { return dialog.frmCliMatriz->edNivelRgo->text(); }

    int stored() const { return scalar(u"SELECT COUNT(*) FROM CLI_UIF_MATRIZ WHERE CLI_ID = ?"_qs, {member}).toInt(); }

    void TearDown() override
    {
        // The module was created after the base fixture was set up, so it goes first. Left to the
        // member's destructor it would outlive the base TearDown.
        mds.reset();
        RoleDialogsFixture::TearDown();
    }

    // The clerk types an amount in the attribute's "Monto" cell.
    static void typeAmount(TdlgCliUifMatriz& dialog, int attribute, const QString& amount)
    {
        GridTableView& grid = *dialog.frmPerPerfil->tvPerfil;
        TClientDataSet& rows = *grid.DataSet();
        ASSERT_TRUE(rows.Locate(u"PER_PERFIL_ATRIB_ID"_qs, attribute));
        grid.setFocus();
        const QModelIndex cell = grid.model()->index(grid.currentIndex().row(), grid.ColumnByFieldName(u"MONTO"_qs));
        grid.setCurrentIndex(cell);
        // What the cell's editor hands the grid when the clerk presses Enter.
        ASSERT_TRUE(grid.model()->setData(cell, amount, Qt::EditRole));
        // As with a tick, the totals are read once the row is posted and no longer in edit.
        QTRY_VERIFY(rows.State() == dsBrowse);
    }

    // CLI_ID of client A000001, found in SetUp; every test in this file works on this client.
    int member = 0;
    std::unique_ptr<TMDS> mds;
};

// The risk levels' three columns, bounds included, in sight.
bool levelsInSight(const GridTableView& grid)
{
    // Columns count from 0, so 2 is the third, and its right edge has to fall inside the viewport.
    // At position 120 with a width of 60 it ends at 180, which fits a viewport of 200 but not one
    // of 170.
    return grid.columnViewportPosition(2) + grid.columnWidth(2) <= grid.viewport()->width();
}

// The clerk rates the member from the keyboard: a second option of one
// classification replaces the first in the total, the level follows the
// total, and "Generar" stores the matrix in force, after the question.
TEST_F(CliUifMatrizTest, AMemberIsRatedTickByTickAndStored)
{
    // The first function stays inside the modal dialog until the second one closes it, so checks
    // on the open dialog belong in the second and checks on the final state come after the call.
    driveModal<TdlgCliUifMatriz>([&] { Execute<TdlgCliUifMatriz>({member}); }, [&](TdlgCliUifMatriz& dialog) {
        EXPECT_FALSE(dialog.cbMatriz->isEnabled()) << "the only matrix is chosen";
        EXPECT_EQ(dialog.frmCliente->CliID(), member);
        EXPECT_TRUE(dialog.edDatos->text().startsWith(u"CUIT: "_qs)) << dialog.edDatos->text().toStdString();
        EXPECT_TRUE(dialog.edDatos->toolTip().contains(u"\r\nCateg.: "_qs));
        EXPECT_TRUE(levelsInSight(*dialog.frmCliMatriz->tvNivelesRgo));

        tick(dialog, 1);
        EXPECT_EQ(total(dialog), u"1,00"_qs);
        EXPECT_EQ(level(dialog), QString()) << "1 falls in no level";
        tick(dialog, 3); // the same classification: replaces option 1
        // Option 3 is worth 5 by itself; had option 1 kept its tick, the total would read 6,00.
        EXPECT_EQ(total(dialog), u"5,00"_qs);
        EXPECT_EQ(dialog.frmCliMatriz->GetSelCount(), 1);

        // Three of four options: refused, the ticks kept.
        tick(dialog, 4);
        tick(dialog, 7);
        dialog.acSaveMatriz->trigger();
        EXPECT_EQ(lastBox(),
                  u"El total de opciones seleccionadas [3] no coincide con la cantidad de opciones requeridas [4]."_qs);
        EXPECT_EQ(dialog.frmCliMatriz->GetSelCount(), 3);

        tick(dialog, 12);
        // The total sits exactly on the upper bound of "Medio" (6.01-10), so this also shows that
        // the bound belongs to the level.
        EXPECT_EQ(total(dialog), u"10,00"_qs);
        EXPECT_EQ(level(dialog), u"Medio"_qs);
        boxes.answers = {mrNo};
        dialog.acSaveMatriz->trigger();
        EXPECT_EQ(stored(), 0) << "No stops";
        // Two boxes follow each other here: Yes answers the question, and OK closes the message
        // that the matrix was stored.
        boxes.answers = {mrYes, mrOk};
        dialog.acSaveMatriz->trigger();
        EXPECT_EQ(lastBox(), u"La matriz se guardó correctamente."_qs);
        // A fresh matrix, with the stored one in force above it.
        EXPECT_EQ(dialog.frmCliMatriz->GetSelCount(), 0);
        EXPECT_GT(dialog.frmCliMatriz->CurrentCliMatrizID(), 0);
        dialog.acCancel()->Execute();
    });
    EXPECT_EQ(stored(), 1);
    // Level 2 is the one shown as "Medio" for the total of 10,00, so the row holds the level as
    // well as the ticks.
    EXPECT_EQ(scalar(u"SELECT UIF_NIVEL_RIESGO_ID FROM CLI_UIF_MATRIZ WHERE CLI_ID = ?"_qs, {member}).toInt(), 2);
}

// What the header needs comes first, with the dialog's words; closing with
// ticks not stored asks before losing them.
TEST_F(CliUifMatrizTest, TheHeaderIsCheckedAndUnsavedTicksAreNotLostUnasked)
{
    // Opened with -1 the dialog has no member, and the test supplies one later through the client
    // frame.
    driveModal<TdlgCliUifMatriz>([&] { Execute<TdlgCliUifMatriz>({-1}); }, [&](TdlgCliUifMatriz& dialog) {
        dialog.acSaveMatriz->Update();
        EXPECT_FALSE(dialog.acSaveMatriz->Enabled()) << "no member yet";
        // The check is called directly because the action is disabled at this point and could not
        // reach it.
        EXPECT_THROW(dialog.CheckHeader(), std::exception);
        dialog.frmCliente->SetCliID(member);
        // Refreshes the actions now that there is a member. A Qt action that is still disabled
        // ignores trigger(), and no box would appear.
        dialog.UpdateActions();
        dialog.edFecha->setText(u"01/01/2099"_qs);
        dialog.acSaveMatriz->trigger();
        EXPECT_EQ(lastBox(), u"La fecha de la matriz/perfil no puede ser mayor a la fecha actual."_qs);
        dialog.edFecha->clear();
        dialog.acSaveMatriz->trigger();
        EXPECT_EQ(lastBox(), u"Debe ingresar una fecha válida para guardar la matriz / perfil."_qs);
        // A date typed as its digits alone, still in its box, is a date.
        dialog.edFecha->setFocus();
        QTest::keyClicks(dialog.edFecha, u"010126"_qs);
        dialog.acSaveMatriz->trigger();
        // Complaining of the options, with 0 ticked, means that the date passed: the header is
        // checked before the ticks are counted.
        EXPECT_TRUE(lastBox().startsWith(u"El total de opciones seleccionadas [0]"_qs)) << lastBox().toStdString();

        tick(dialog, 2);
        // No to the question keeps the dialog open with its tick; the Yes further down lets it
        // close and nothing is stored.
        boxes.answers = {mrNo};
        dialog.acCancel()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(lastBox(),
                  u"Si cancela se perderán todos los cambios realizados.\r\r\n¿CANCELA LAS MODIFICACIONES?"_qs);
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
    EXPECT_EQ(stored(), 0);
}

// A stored matrix is viewed with its ticks, and the browser lists only the
// matrices in force, the member's history holding both.
TEST_F(CliUifMatrizTest, StoredMatricesAreViewedAndListedInForceWithTheirHistory)
{
    // Stores a matrix through the frame alone, without the dialog and its questions, which lets
    // the test choose the date. The options given have to hold one of each classification.
    const auto store = [&](const QList<int>& options, TDateTime date) {
        TfrmCliMatriz frame;
        frame.OpenNivelesRgo(1);
        frame.OpenData(member, 1);
        TClientDataSet& rows = *frame.tvMatriz->DataSet();
        for (const int option : options) {
            ASSERT_TRUE(rows.Locate(u"UIF_FAC_RIESGO_ID"_qs, option));
            rows.Edit();
            // "S" in SELEC is what a ticked option holds; the viewer's rows are counted by the
            // same value below.
            rows.FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
            rows.Post();
        }
        ASSERT_GT(frame.Save(date), 0);
        frame.CloseData();
    };
    store({1, 4, 7, 10}, TDateTime::encodeDate(2025, 6, 1));
    // The later matrix replaces the first as the one in force. Its options are the last of each
    // classification and add up to 15, inside "Alto" (10.01-17).
    store({3, 6, 9, 12}, MD().GetServerDate());

    auto browser = CreateUnownedForm<TwndCliUifMatrices>();
    // Both date boxes are emptied before the search, so that no range left in them can narrow the
    // list.
    browser->edDesde->clear();
    browser->edHasta->clear();
    browser->acConsulta->Execute();
    // One row for two stored matrices: the one of June 2025 is no longer in force and shows up in
    // the history alone.
    ASSERT_EQ(browser->tbCliUifMatrices->RecordCount(), 1);
    EXPECT_EQ(browser->tbCliUifMatrices->FieldByName(u"NIVEL_RIESGO"_qs)->AsString(), u"Alto"_qs);
    browser->pcData()->setCurrentWidget(browser->tsHistorial);
    EXPECT_EQ(browser->tbCliUifMatricesHist->RecordCount(), 2);
    browser->acRePrint->Update();
    EXPECT_TRUE(browser->acRePrint->Enabled()) << "the demo's matrix has its report";

    // Back to the first page, so that the view opens from the list of matrices in force and not
    // from the history.
    browser->pcData()->setCurrentIndex(0);
    driveModal<TdlgCliUifMatrizView>([&] { browser->acView()->Execute(); }, [&](TdlgCliUifMatrizView& view) {
        EXPECT_EQ(view.edNivelRgo->text(), u"Alto"_qs);
        EXPECT_EQ(view.edPuntajeTot->text(), u"15,00"_qs);
        EXPECT_TRUE(view.edCliente->text().startsWith(u"A000001 - "_qs));
        int ticked = 0;
        // The detail holds the options left unticked too, so the rows are counted by their mark
        // and not by RecordCount. Four ticks are one for each classification.
        for (view.tbCliUifMatrizDet->First(); !view.tbCliUifMatrizDet->Eof(); view.tbCliUifMatrizDet->Next())
            ticked += view.tbCliUifMatrizDet->FieldByName(u"SELEC"_qs)->AsString() == u"S" ? 1 : 0;
        EXPECT_EQ(ticked, 4);
        EXPECT_TRUE(levelsInSight(*view.tvNivelesRgo));
        view.acPrint->Update();
        EXPECT_TRUE(view.acPrint->Enabled()) << "the matrix names its report";
        view.acCancel()->Execute();
    });
}

// The profile of the member's kind: an attribute with a script shows its
// yearly amount, and "Generar" stores the total.
TEST_F(CliUifMatrizTest, AProfileIsTypedWithItsScriptedAmountAndStored)
{
    driveModal<TdlgCliUifMatriz>([&] { Execute<TdlgCliUifMatriz>({member}); }, [&](TdlgCliUifMatriz& dialog) {
        dialog.pcMatriz->setCurrentWidget(dialog.tsPerfil);
        EXPECT_FALSE(dialog.cbPerfil->isEnabled()) << "one kind for the member's person";
        EXPECT_EQ(dialog.frmPerPerfil->PerPerfilID(), 2);
        boxes.answers = {mrYes, mrOk};
        // Nothing has an amount yet, so the total is 0 and the profile is refused.
        dialog.acSavePerfil->trigger();
        EXPECT_EQ(lastBox(), u"El monto total debe ser mayor a 0."_qs);

        typeAmount(dialog, 11, u"1000"_qs);
        TClientDataSet& rows = *dialog.frmPerPerfil->tvPerfil->DataSet();
        ASSERT_TRUE(rows.Locate(u"PER_PERFIL_ATRIB_ID"_qs, 11));
        // The script turns the monthly 1000 into 12 x 1000 = 12000. MONTO keeps what was typed and
        // MONTO_OPER takes the result, which is the one that the total adds up.
        EXPECT_EQ(rows.FieldByName(u"MONTO_OPER"_qs)->AsCurrency(), Currency::fromInt(12000));
        EXPECT_EQ(dialog.frmPerPerfil->edTotal->text(), u"12.000,00"_qs);
        dialog.UpdateActions();
        EXPECT_FALSE(dialog.acDelNota->Enabled()) << "an attribute is no note";
        EXPECT_EQ(dialog.frmPerPerfil->NotaAtribID(), 14);
        EXPECT_TRUE(dialog.acInsNota->Enabled());

        boxes.answers = {mrYes, mrOk};
        dialog.acSavePerfil->trigger();
        EXPECT_EQ(lastBox(), u"El perfil se guardó correctamente."_qs);
        dialog.UpdateActions();
        EXPECT_TRUE(dialog.acPrintPerfil->Enabled()) << "the stored profile is in force and has its report";
        dialog.acCancel()->Execute();
    });
    // The highest id is the profile just stored. This local hides the fixture's stored(), which
    // counts matrices and not profiles.
    const int stored = scalar(u"SELECT MAX(PERSONA_PERFIL_ID) FROM PERSONAS_PERFILES"_qs).toInt();
    ASSERT_GT(stored, 0);
    EXPECT_EQ(scalar(u"SELECT CAST(MONTO_TOTAL AS INTEGER) FROM PERSONAS_PERFILES WHERE PERSONA_PERFIL_ID = ?"_qs,
                     {stored})
                  .toInt(),
              12000);
    driveModal<TdlgPersonaPerfilView>([&] { TdlgPersonaPerfilView::ViewPerfil(stored); },
                                      [&](TdlgPersonaPerfilView& view) {
                                          EXPECT_EQ(view.edMontoTotal->text(), u"12.000,00"_qs);
                                          // One attribute was given an amount, yet the stored
                                          // profile shows three detail rows.
                                          EXPECT_EQ(view.tbPersonaPerfilDet->RecordCount(), 3);
                                          view.acPrint->Update();
                                          EXPECT_TRUE(view.acPrint->Enabled()) << "the profile names its report";
                                          view.acCancel()->Execute();
                                      });
}

} // namespace CliUifMatrizTest

namespace CliUifMatrizTest {

// A note needs its text and an amount above 0; it joins the profile's rows
// with the note classification, and only a note row can be deleted.
TEST_F(CliUifMatrizTest, ANoteIsAddedWithItsTextAndAmountAndIsTheOnlyRowDeleted)
{
    TfrmPerPerfil frame;
    // A profile belongs to the person behind the client, so the frame is opened with PER_ID and
    // not with CLI_ID.
    const int person = scalar(u"SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {member}).toInt();
    frame.OpenData(person, 2);
    ASSERT_EQ(frame.NotaAtribID(), 14);
    EXPECT_FALSE(frame.IsNotaRow());
    bool added = false;
    // AddNota opens the note's dialog and returns once it closes, with true when the note was
    // accepted. The text is checked before the amount, so each refusal below comes from one
    // missing value.
    driveModal<TdlgPersonaPerfilDet>([&] { added = frame.AddNota(); }, [&](TdlgPersonaPerfilDet& note) {
        note.acOk()->trigger();
        EXPECT_EQ(lastBox(), u"Debe ingresar un texto."_qs);
        typeInto(note.edTexto, u"Venta de un inmueble"_qs);
        note.acOk()->trigger();
        EXPECT_EQ(lastBox(), u"Debe ingresar un importe mayor a 0"_qs);
        typeInto(note.edImporte, u"250"_qs);
        note.acOk()->trigger();
    });
    EXPECT_TRUE(added);
    // A note's amount reaches the total as typed: 250 stays 250, with no yearly multiple as for
    // attribute 11.
    EXPECT_EQ(frame.GetTotal(), Currency::fromInt(250));
    // The new note is left as the current row, and that is the row DelNota removes.
    EXPECT_TRUE(frame.IsNotaRow());
    frame.DelNota();
    EXPECT_EQ(frame.GetTotal(), Currency());
    frame.CloseData();
}

// A script that fails says why, and the amount typed and the operative one
// stay as they were.
TEST_F(CliUifMatrizTest, AFailingScriptLeavesTheAmountsAsTheyWere)
{
    // Leaves the assignment in attribute 11's script without a value, so that it cannot run. This
    // is done before the frame opens its data.
    exec(u"UPDATE EXT_FUNCTIONS SET FUNCION = 'begin Importe := ; end.' WHERE EXT_FUNC_ID = "
         "(SELECT EXT_FUNC_ID FROM PER_PERFILES_ATRIB WHERE PER_PERFIL_ATRIB_ID = 11)"_qs);
    TfrmPerPerfil frame;
    frame.OpenData(scalar(u"SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {member}).toInt(), 2);
    TClientDataSet& rows = *frame.tvPerfil->DataSet();
    ASSERT_TRUE(rows.Locate(u"PER_PERFIL_ATRIB_ID"_qs, 11));
    rows.Edit();
    // Setting the amount runs the script at once, before any Post. The reason has already been
    // shown in a box, and EAbort, the silent exception by Delphi convention, just stops the
    // change.
    EXPECT_THROW(rows.FieldByName(u"MONTO"_qs)->SetAsCurrency(Currency::fromInt(100)), EAbort);
    EXPECT_TRUE(lastBox().startsWith(u"Error: "_qs)) << lastBox().toStdString();
    EXPECT_EQ(rows.FieldByName(u"MONTO"_qs)->AsCurrency(), Currency());
    EXPECT_EQ(rows.FieldByName(u"MONTO_OPER"_qs)->AsCurrency(), Currency());
    // The failed assignment leaves the row in the edit state begun by Edit, so it is cancelled
    // before the data is closed.
    rows.Cancel();
    frame.CloseData();
}

} // namespace CliUifMatrizTest
