/*
 * Drives the rental contract dialogs, and the browser that lists the contracts, as a clerk would:
 * it fills fields, triggers actions and checks the messages, the datasets and the stored rows. The
 * dialogs edit the shared datasets of mdg, so the helpers write there while a dialog is open and
 * the dialog reads the same rows. Modal dialogs run through driveModal, which takes one callback
 * to open the dialog and one to work in it, and such calls nest: contract, then concept or
 * guarantee, then person picker. Answers to message boxes are set in boxes.answers before the
 * action that asks, and the texts shown are read from boxes afterwards.
 */
#include "qntrcli/services/uAlquiler.h"

#include "ClientNeighboursFixture.h"
#include "common/Currency.h"
#include "midas/Params.h"
#include "qntrcli/core/TestMainForm.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "qntrcli/services/uAlquilerCpto.h"
#include "qntrcli/services/uAlquilerGtia.h"
#include "qntrcli/persons/ClientDocuments.h"
#include "qntrcli/services/uAlquileres.h"
#include "qntrcli/services/uFrameInmuebleUnidad.h"
#include "vcl/Actions.h"
#include "vcl/Application.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QFont>
#include <QRadioButton>

#include <optional>

namespace AlquilerTest {

TDateTime day(int Year, int Month, int Day) { return TDateTime::encodeDate(Year, Month, Day); }

class AlquilerTest : public ClientNeighboursFixture
{
protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        // Stops when the base set-up failed fatally, since an assertion there does not end this
        // function.
        if (HasFatalFailure())
            return;
        mainForm = CreateTestMainForm();
        grids.emplace();
        RegisterServicesMenuActions();
    }

    void TearDown() override
    {
        // The form is destroyed first and the application's pointer to it is cleared right after,
        // before the base tears down what is left.
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
        grids.reset();
        ClientNeighboursFixture::TearDown();
    }

    TField* field(TClientDataSet* rows, const char* name) const { return rows->FieldByName(QString::fromLatin1(name)); }
    // The condition is pasted into the SQL as it stands, so it must be fixed text with its own
    // quotes, such as DPTO = 'A'.
    int unit(const QString& condition)
    {
        return scalar(u"SELECT INMUEBLE_UNIDAD_ID FROM INMUEBLES_UNIDAD WHERE %1"_qs.arg(condition)).toInt();
    }
    int article(const char* code)
    {
        return scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {QString::fromLatin1(code)}).toInt();
    }
    int client() { return scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt(); }
    int function() { return scalar(u"SELECT MIN(EXT_FUNC_ID) FROM EXT_FUNCTIONS WHERE EXT_FUNC_CATEG_ID = 6"_qs).toInt(); }

    // OK on a dialog: refused with Message (the dialog stays open) or, with
    // an empty Message, accepted.
    template <class Dialog>
    void ok(Dialog& dialog, const QString& Message)
    {
        // Boxes from earlier steps are dropped, so the comparison below sees just what this OK
        // brought up.
        boxes.boxes.clear();
        // Brings the actions in line with the fields edited since the last refresh, before OK is
        // triggered.
        dialog.UpdateActions();
        dialog.acOk()->trigger();
        // With an empty Message the one thing checked is that the dialog closed; a box shown on
        // the way does not fail the test, and its text is printed if the dialog stayed. With a
        // Message exactly one box with that text must have appeared.
        if (Message.isEmpty()) {
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        } else {
            EXPECT_TRUE(dialog.isVisible()) << Message.toStdString();
            EXPECT_EQ(boxTexts(), QStringList{Message});
        }
    }

    // The contract's header: tenant, unit, use and period.
    void header(TdlgAlquiler& dialog, int Unit, TDateTime Start, TDateTime End)
    {
        // Client and unit go in through their frames, the rest straight into the contract's row.
        // The period is not checked here, so a test may pass an end before its start.
        dialog.frmCliente->SetCliID(client());
        dialog.frmUnidad->SetInmuebleUnidadID(Unit);
        field(mdg->tbAlquiler, "INMUEBLE_USO_ID")->SetAsInteger(1);
        field(mdg->tbAlquiler, "FEC_INI")->SetAsDateTime(Start);
        field(mdg->tbAlquiler, "FEC_FIN")->SetAsDateTime(End);
    }

    // A concept through its dialog; Message as in ok(). Cancelled when refused.
    void concept_(TdlgAlquiler& owner, const char* Code, TDateTime Start, TDateTime End, int Amount, int Function,
                  const QString& Message = {})
    {
        // The contract dialog has one insert action for concepts and guarantees, and the active
        // page decides which dialog it opens. The page is therefore set, and the actions
        // refreshed, before the trigger.
        owner.pcAlquiler->SetActivePage(owner.tsConceptos);
        owner.UpdateActions();
        driveModal<TdlgAlquilerCpto>([&] { owner.acInsert->trigger(); }, [&](TdlgAlquilerCpto& dialog) {
            dialog.frmArt->SetArtID(article(Code));
            field(mdg->tbAlquilerCpto, "FEC_INI")->SetAsDateTime(Start);
            field(mdg->tbAlquilerCpto, "FEC_FIN")->SetAsDateTime(End);
            field(mdg->tbAlquilerCpto, "IMPORTE")->SetAsCurrency(Currency::fromInt(Amount));
            // Zero or less means no function, and the field is then left untouched.
            if (Function > 0)
                field(mdg->tbAlquilerCpto, "EXT_FUNC_ID")->SetAsInteger(Function);
            ok(dialog, Message);
            // A refused dialog is still open, and its modal call would not return until something
            // closes it.
            if (dialog.isVisible())
                dialog.acCancel()->trigger();
        });
    }

    TFormPtr<TForm> mainForm;
    std::optional<TemporaryGridsFolder> grids;
};

// The save's checks in their order: the period, the unit free in it (asked
// to the server), at least one concept; a one-day contract is saved.
TEST_F(AlquilerTest, AContractIsCheckedInOrderAndSavedWithItsConcepts)
{
    // Flat A is let in the demo from 1 March 2025 to 28 February 2027; flat B is free in the
    // periods used here.
    const int flatA = unit(u"DPTO = 'A'"_qs);
    const int flatB = unit(u"DPTO = 'B'"_qs);
    driveModal<TdlgAlquiler>([] { RunAlquiler(-1, dmInsert); }, [&](TdlgAlquiler& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Alquiler"_qs);
        // The first header is wrong in three ways at once: its dates are reversed, it asks for the
        // let flat and it has no concept. Each step mends one fault, so the message that comes
        // next shows the order of the checks.
        header(dialog, flatA, day(2024, 1, 1), day(2023, 12, 31));
        ok(dialog, u"La fecha de inicio del alquiler no puede ser mayor que la fecha fin."_qs);
        // From 1 January 2024 to 1 March 2025 the new contract shares a single day with the one on
        // flat A, its last with the other's first, and that is enough to refuse it.
        field(mdg->tbAlquiler, "FEC_FIN")->SetAsDateTime(day(2025, 3, 1));
        ok(dialog, u"El inmueble no está disponible en este período."_qs);
        dialog.frmUnidad->SetInmuebleUnidadID(flatB);
        ok(dialog, u"Debe ingresar al menos un concepto en el alquiler."_qs);
        // Start and end are now both 1 March 2025, and the concept below covers that same day.
        field(mdg->tbAlquiler, "FEC_INI")->SetAsDateTime(day(2025, 3, 1));
        concept_(dialog, "ALQMENS", day(2025, 3, 1), day(2025, 3, 1), 1000, 0);
        EXPECT_EQ(dialog.edTotal->text(), u"$ 1.000,00"_qs);
        // The period moved off its concept, as the date editors would.
        mdg->tbAlquiler->Edit();
        field(mdg->tbAlquiler, "FEC_INI")->SetAsDateTime(day(2025, 2, 28));
        field(mdg->tbAlquiler, "FEC_FIN")->SetAsDateTime(day(2025, 2, 28));
        // The concept still lies on 1 March while the contract covers just 28 February, so it
        // falls outside by one day.
        ok(dialog, u"Los períodos de los conceptos deben estar dentro del período de vigencia del alquiler."_qs);
        field(mdg->tbAlquiler, "FEC_INI")->SetAsDateTime(day(2025, 3, 1));
        field(mdg->tbAlquiler, "FEC_FIN")->SetAsDateTime(day(2025, 3, 1));
        ok(dialog, {});
        // If OK was refused against expectation, the dialog is cancelled so that the test fails
        // instead of waiting in the modal call.
        if (dialog.isVisible())
            dialog.acCancel()->trigger();
    });
    // Asks the database and not the dataset, with both ends equal, to show that the one-day
    // contract was stored once.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ALQUILERES WHERE INMUEBLE_UNIDAD_ID = ? AND FEC_INI = '2025-03-01' "
                     "AND FEC_FIN = '2025-03-01'"_qs,
                     {flatB})
                  .toInt(),
              1);
}

// A function and no amount, or an amount and no function; never both. Two
// concepts of one article overlap when they share a day, and the clerk is
// asked; No keeps the concept out.
TEST_F(AlquilerTest, AConceptHasAFunctionOrAnAmountAndItsOverlapsAreAskedAbout)
{
    driveModal<TdlgAlquiler>([] { RunAlquiler(-1, dmInsert); }, [&](TdlgAlquiler& dialog) {
        header(dialog, unit(u"DPTO = 'B'"_qs), day(2030, 1, 1), day(2030, 12, 31));
        const QString both = u"No puede seleccionar una función e ingresar un importe neto mayor a 0 a la vez."_qs;
        const struct
        {
            int amount;
            bool function;
            // A concept with neither function nor amount is accepted too. Of the three tries the
            // one with both is refused, which leaves two rows.
            QString refusal;
        } amounts[] = {{0, true, {}}, {10, true, both}, {0, false, {}}};
        for (const auto& test : amounts)
            concept_(dialog, "EXPENSAS", day(2030, 1, 1), day(2030, 1, 31), test.amount,
                     test.function ? function() : 0, test.refusal);
        EXPECT_EQ(mdg->tbAlquilerCpto->RecordCount(), 2);
        // The function's concept is priced by it: 85.000 in the demo.
        EXPECT_EQ(dialog.edTotal->text(), u"$ 85.000,00"_qs);

        // The first of three tries on one article; it runs from 1 January to 30 June.
        concept_(dialog, "ALQMENS", day(2030, 1, 1), day(2030, 6, 30), 100, 0);
        const QString warning =
            u"El concepto [Alquiler mensual] ya ha sido asignado al alquiler en el período.\r\r\n¿Desea continuar igualmente?"_qs;
        // Set before the call, since the question comes up inside the dialog's OK. After No the
        // dialog stays open, so to ok() the question looks like a refusal, and concept_ cancels
        // the dialog.
        boxes.answers = {mrNo};
        concept_(dialog, "ALQMENS", day(2030, 6, 1), day(2030, 12, 31), 100, 0, warning);
        boxes.answers = {};
        // Starts on 1 July, the day after the first one ends. No day is shared and the row goes
        // in: two of EXPENSAS and two of ALQMENS make four.
        concept_(dialog, "ALQMENS", day(2030, 7, 1), day(2030, 12, 31), 100, 0);
        EXPECT_EQ(mdg->tbAlquilerCpto->RecordCount(), 4);
        // Begins one day before the contract and would also overlap the concept of January to
        // June. Just the message about the period appears, so that check comes before the question
        // about overlaps.
        concept_(dialog, "ALQMENS", day(2029, 12, 31), day(2030, 1, 31), 100, 0,
                 u"El período del concepto debe estar dentro del período del alquiler."_qs);
        dialog.acCancel()->trigger();
    });
}

// Enter walks a new concept's fields past the default-text button: from the
// text to the amount, and the text stays as the article gave it.
TEST_F(AlquilerTest, EnterGoesFromTheConceptsTextToItsAmount)
{
    driveModal<TdlgAlquiler>([] { RunAlquiler(-1, dmInsert); }, [&](TdlgAlquiler& dialog) {
        header(dialog, unit(u"DPTO = 'B'"_qs), day(2030, 1, 1), day(2030, 12, 31));
        dialog.pcAlquiler->SetActivePage(dialog.tsConceptos);
        // The concepts' text, period and net amount are in sight together.
        GridTableView& grid = *dialog.grdConceptos;
        const int net = grid.ColumnByFieldName(u"SubTotal"_qs);
        // The column's left edge plus its width is its right edge, which must not pass the visible
        // width, or the clerk would have to scroll to see the amount.
        EXPECT_LE(grid.columnViewportPosition(net) + grid.columnWidth(net), grid.viewport()->width());
        dialog.UpdateActions();
        driveModal<TdlgAlquilerCpto>([&] { dialog.acInsert->trigger(); }, [&](TdlgAlquilerCpto& line) {
            line.frmArt->SetArtID(article("EXPENSAS"));
            const QString text = field(mdg->tbAlquilerCpto, "TEXTO")->AsString();
            // With an empty text the comparison at the end would prove nothing.
            ASSERT_FALSE(text.isEmpty());
            line.edTexto->setFocus();
            line.UpdateActions();
            QTest::keyClick(line.edTexto, Qt::Key_Return);
            // Focus may sit on the amount editor itself or on a child inside it, and either
            // counts. The wait lets pending events run until the focus has moved.
            ASSERT_TRUE(QTest::qWaitFor([&] { return line.edImporte->isAncestorOf(QApplication::focusWidget())
                                                   || QApplication::focusWidget() == line.edImporte; }));
            // Sent to whichever widget holds the focus, as a real key would be. The text is
            // compared after this second Enter, so it covers the way into the amount and out of
            // it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(field(mdg->tbAlquilerCpto, "TEXTO")->AsString(), text);
            line.acCancel()->trigger();
        });
        dialog.acCancel()->trigger();
    });
}

// On the demo's contract in force: a concept goes only after the question,
// a guarantee at once; a concept's default text ends in the unit's address.
TEST_F(AlquilerTest, AConceptIsRemovedAfterTheQuestionAGuaranteeAtOnce)
{
    // The lowest id is the contract on flat A, whose address is expected further down.
    const int rental = scalar(u"SELECT MIN(ALQUILER_ID) FROM ALQUILERES"_qs).toInt();
    driveModal<TdlgAlquiler>([&] { RunAlquiler(rental, dmEdit); }, [&](TdlgAlquiler& dialog) {
        dialog.pcAlquiler->SetActivePage(dialog.tsConceptos);
        const int concepts = mdg->tbAlquilerCpto->RecordCount();
        ASSERT_GT(concepts, 0);
        // The answer has to be ready before the trigger, because the question is put and answered
        // inside it.
        boxes.answers = {mrNo};
        dialog.UpdateActions();
        dialog.acDelete->trigger();
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_TRUE(boxes.boxes.first().text.startsWith(u"Se eliminará el registro seleccionado.\r\n"_qs))
            << boxes.boxes.first().text.toStdString();
        EXPECT_TRUE(boxes.boxes.first().text.contains(u"¿Desea proceder con la eliminación?"_qs));
        // After No the count is unchanged; after Yes, below, it drops by one.
        EXPECT_EQ(mdg->tbAlquilerCpto->RecordCount(), concepts);
        boxes.answers = {mrYes};
        dialog.acDelete->trigger();
        EXPECT_EQ(mdg->tbAlquilerCpto->RecordCount(), concepts - 1);

        dialog.UpdateActions();
        driveModal<TdlgAlquilerCpto>([&] { dialog.acInsert->trigger(); }, [&](TdlgAlquilerCpto& shown) {
            shown.frmArt->SetArtID(article("EXPENSAS"));
            // The text is set to the bare word first, so the address found after Ctrl+T can come
            // from nothing but that key.
            field(mdg->tbAlquilerCpto, "TEXTO")->SetAsString(u"Expensas"_qs);
            shown.UpdateActions();
            QTest::keyClick(&shown, Qt::Key_T, Qt::ControlModifier);
            EXPECT_EQ(field(mdg->tbAlquilerCpto, "TEXTO")->AsString(), u"Expensas - Córdoba 1250 Piso 1 Dpto. A"_qs);
            shown.acCancel()->trigger();
        });

        dialog.pcAlquiler->SetActivePage(dialog.tsGarantias);
        const int guarantees = mdg->tbAlquilerGtia->RecordCount();
        ASSERT_GT(guarantees, 0);
        // The questions about the concept are still recorded; without clearing them the check for
        // no box below would fail.
        boxes.boxes.clear();
        boxes.answers = {};
        dialog.UpdateActions();
        dialog.acDelete->trigger();
        EXPECT_TRUE(boxes.boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
        EXPECT_EQ(mdg->tbAlquilerGtia->RecordCount(), guarantees - 1);
        dialog.acCancel()->trigger();
    });
}

// Each kind asks for its own fields; a bond takes its number from the server;
// a guarantor is told the rentals he guarantees and may not guarantee one
// contract twice; a mortgage is never taken.
TEST_F(AlquilerTest, EachGuaranteeKindAsksForItsOwnFields)
{
    // The highest person id among the stored guarantors serves as someone who already guarantees a
    // contract, which the notice about his rentals needs.
    const int guarantor = scalar(u"SELECT MAX(PER_ID) FROM ALQ_GARANTIAS"_qs).toInt();
    // The highest bond number in use before the test; the new bond must get the next one.
    const int bonds = scalar(u"SELECT MAX(NRO_GTIA) FROM ALQ_GARANTIAS"_qs).toInt();
    // Opens the person picker from the guarantee dialog, searches, moves to the guarantor's row
    // and accepts it. An exception thrown by SelectGarante is not caught here, and the end of the
    // test depends on that.
    const auto pickGuarantor = [&](TdlgAlquilerGtia& dialog) {
        driveModal<TdlgSelectPersonas>([&] { dialog.SelectGarante(); }, [&](TdlgSelectPersonas& picker) {
            picker.DoSearch(true);
            ASSERT_TRUE(picker.tbPerSelect->Locate(u"PER_ID"_qs, guarantor));
            picker.UpdateActions();
            picker.acSelect()->trigger();
        });
    };
    driveModal<TdlgAlquiler>([] { RunAlquiler(-1, dmInsert); }, [&](TdlgAlquiler& dialog) {
        header(dialog, unit(u"DPTO = 'B'"_qs), day(2030, 1, 1), day(2030, 12, 31));
        dialog.pcAlquiler->SetActivePage(dialog.tsGarantias);
        dialog.UpdateActions();
        driveModal<TdlgAlquilerGtia>([&] { dialog.acInsert->trigger(); }, [&](TdlgAlquilerGtia& bond) {
            EXPECT_EQ(bond.windowTitle(), u"Garantías"_qs);
            ok(bond, u"Debe especificar un valor para Garante."_qs);
            field(mdg->tbAlquilerGtia, "FZA_GRP_ID")->SetAsInteger(2);
            // The kind is written to the row and then given to SetGtiaTipo with the same value, so
            // both agree. For kind 2 the bond number is there at once, before the dialog is
            // accepted.
            bond.SetGtiaTipo(2, true);
            EXPECT_EQ(field(mdg->tbAlquilerGtia, "NRO_GTIA")->AsInteger(), bonds + 1);
            // Clears the refusal shown by the OK above, so the single box counted next is the
            // notice about the guarantor.
            boxes.boxes.clear();
            pickGuarantor(bond);
            ASSERT_EQ(boxes.boxes.size(), 1);
            EXPECT_TRUE(boxTexts().first().startsWith(u"La persona seleccionada ya es (o ha sido) garante de:\r\n- "_qs))
                << boxTexts().first().toStdString();
            // The flat and the dates are those of the demo's contract on flat A. The notice only
            // informs: the person is still taken, and the next refusal is about the amount.
            EXPECT_TRUE(boxTexts().first().contains(u"  |  Córdoba 1250 Piso 1 Dpto. A  | Desde: 01/03/2025  | "
                                                    "Hasta: 28/02/2027\r\n"_qs))
                << boxTexts().first().toStdString();
            ok(bond, u"El importe debe ser mayor a 0."_qs);
            field(mdg->tbAlquilerGtia, "IMPORTE")->SetAsCurrency(Currency::fromInt(500000));
            ok(bond, {});
        });
        EXPECT_TRUE(field(mdg->tbAlquilerGtia, "GtiaDscrFull")->AsString().startsWith(
            u"Nº Fianza: %1 | Garante: "_qs.arg(bonds + 1)));
        // Saved with the contract below, the guarantor may not come again.
        dialog.UpdateActions();
        driveModal<TdlgAlquilerGtia>([&] { dialog.acInsert->trigger(); }, [&](TdlgAlquilerGtia& pledge) {
            // A guarantee of kind 4 rests on goods: it starts with no person and with number 0, so
            // it uses up no bond number.
            field(mdg->tbAlquilerGtia, "FZA_GRP_ID")->SetAsInteger(4);
            pledge.SetGtiaTipo(4, true);
            EXPECT_TRUE(field(mdg->tbAlquilerGtia, "PER_ID")->IsNull());
            EXPECT_EQ(field(mdg->tbAlquilerGtia, "NRO_GTIA")->AsInteger(), 0);
            field(mdg->tbAlquilerGtia, "TIPO")->SetAsString(u"Automóvil"_qs);
            field(mdg->tbAlquilerGtia, "MARCA")->SetAsString(u"Fiat"_qs);
            // Type and make are filled in, so the next field found empty is the model.
            ok(pledge, u"Debe especificar un valor para Modelo."_qs);
            // The same open dialog is switched to kind 3, and its OK is refused whatever else has
            // been filled in so far. Cancelling it afterwards leaves the bond as the contract's
            // one guarantee.
            field(mdg->tbAlquilerGtia, "FZA_GRP_ID")->SetAsInteger(3);
            pledge.SetGtiaTipo(3, true);
            ok(pledge, u"Por el momento, no se permite emitir garantías hipotecarias."_qs);
            pledge.acCancel()->trigger();
        });
        // A contract without a concept would be refused, so one is added before saving.
        concept_(dialog, "ALQMENS", day(2030, 1, 1), day(2030, 12, 31), 100, 0);
        ok(dialog, {});
    });
    // The contract just saved has the highest id; its bond must have kept the number shown in the
    // dialog.
    const int saved = scalar(u"SELECT MAX(ALQUILER_ID) FROM ALQUILERES"_qs).toInt();
    EXPECT_EQ(scalar(u"SELECT NRO_GTIA FROM ALQ_GARANTIAS WHERE ALQUILER_ID = ?"_qs, {saved}).toInt(), bonds + 1);

    driveModal<TdlgAlquiler>([&] { RunAlquiler(saved, dmEdit); }, [&](TdlgAlquiler& dialog) {
        dialog.pcAlquiler->SetActivePage(dialog.tsGarantias);
        dialog.UpdateActions();
        driveModal<TdlgAlquilerGtia>([&] { dialog.acEdit->trigger(); }, [&](TdlgAlquilerGtia& bond) {
            // When a stored guarantee is edited its kind can no longer be changed.
            EXPECT_FALSE(bond.cbTipo->isEnabled());
            // This refusal arrives as an exception and not as a box, so it is caught here and its
            // text compared. If the pick goes through, ADD_FAILURE marks the test as failed.
            try {
                pickGuarantor(bond);
                ADD_FAILURE() << "the same guarantor was taken twice";
            } catch (const std::exception& error) {
                EXPECT_TRUE(QString::fromUtf8(error.what())
                                .startsWith(u"La persona seleccionada ya está asignada como garante de:\r\n"_qs))
                    << error.what();
            }
            bond.acCancel()->trigger();
        });
        dialog.acCancel()->trigger();
    });
}

// The demo's contracts stand as they did on 2026-06-01: one in force, one
// ended and one to start. They are moved by the days since, and every date
// typed with them, so the browser is read as on that day.
class AlquileresBrowserTest : public AlquilerTest
{
protected:
    void SetUp() override
    {
        AlquilerTest::SetUp();
        if (HasFatalFailure())
            return;
        // Taken once per test, so the contracts and the dates typed later move by the same number
        // of days. On 11 June 2026 it is 10, and a start of 1 March 2025 becomes 11 March 2025;
        // before June 2026 it is negative.
        shift = QDate(2026, 6, 1).daysTo(QDate::currentDate());
        const QList<int> rentals = [this] {
            QList<int> ids;
            for (int id = 0;;) {
                // Asks for the next higher id each time. Past the last contract MIN gives null,
                // which reads as 0 and ends the loop.
                id = scalar(u"SELECT MIN(ALQUILER_ID) FROM ALQUILERES WHERE ALQUILER_ID > ?"_qs, {id}).toInt();
                if (id <= 0)
                    return ids;
                ids.append(id);
            }
        }();
        for (const int rental : rentals) {
            // Keeps the first ten characters, the yyyy-MM-dd part, in case the column comes back
            // with a time, and returns the moved date in the same form. Both reads happen before
            // the update below runs.
            const auto moved = [&](const char* column) {
                return QDate::fromString(
                           scalar(u"SELECT %1 FROM ALQUILERES WHERE ALQUILER_ID = ?"_qs.arg(QLatin1String(column)),
                                  {rental}).toString().left(10), Qt::ISODate)
                    .addDays(shift)
                    .toString(Qt::ISODate);
            };
            exec(u"UPDATE ALQUILERES SET FEC_INI = ?, FEC_FIN = ? WHERE ALQUILER_ID = ?"_qs,
                 {moved("FEC_INI"), moved("FEC_FIN"), rental});
        }
    }

    // A date as typed in the browser, moved like the contracts.
    QString typed(int Year, int Month, int Day) const
    {
        return QDate(Year, Month, Day).addDays(shift).toString(u"dd/MM/yyyy"_qs);
    }

    qint64 shift = 0;
};

// In force today unless the box is cleared, and by a range of start or end
// dates; a contract that starts later is bold, an ended one struck out.
TEST_F(AlquileresBrowserTest, TheBrowserListsContractsInForceOrByDates)
{
    TwndAlquileres* window = ShowMDIChild<TwndAlquileres>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Alquileres"_qs);
    EXPECT_EQ(window->pcData()->tabText(0), u"&1. Datos"_qs);
    EXPECT_EQ(window->pcData()->tabText(1), u"&2. Documentos"_qs);
    // Walks the whole dataset and sorts the addresses, so the order of the list does not matter to
    // the tests. It leaves the cursor at the end.
    const auto listed = [&] {
        QStringList rows;
        for (window->tbAlquileres->First(); !window->tbAlquileres->Eof(); window->tbAlquileres->Next())
            rows.append(field(window->tbAlquileres, "Dom")->AsString());
        rows.sort();
        return rows;
    };
    // The box for contracts in force is left as the window opens it, and the list holds just the
    // one that is running.
    window->DoSearch(true);
    EXPECT_EQ(listed(), QStringList{u"Córdoba 1250 Piso 1 Dpto. A"_qs});
    window->chkVigentes->setChecked(false);
    window->DoSearch(true);
    EXPECT_EQ(listed(), (QStringList{u"Av. Pellegrini 845 Piso PB"_qs, u"Córdoba 1250 Cochera Nº 3"_qs,
                                     u"Córdoba 1250 Piso 1 Dpto. A"_qs, u"Córdoba 1250 Piso 1 Dpto. B"_qs}));

    // The grid's rows follow the dataset's: a row's font says its period.
    QStringList painted;
    QAbstractItemModel* model = window->grdBrowser()->model();
    // listed() left the cursor past the last row, so it goes back to the first before the walk.
    window->tbAlquileres->First();
    // Grid row and record advance together; if one moved without the other, a font would be
    // credited to the wrong contract.
    for (int row = 0; row < model->rowCount(); ++row, window->tbAlquileres->Next()) {
        const QFont font = model->data(model->index(row, 0), Qt::FontRole).value<QFont>();
        painted.append(field(window->tbAlquileres, "Dom")->AsString() + (font.bold() ? u" bold"_qs : QString())
                       + (font.strikeOut() ? u" struck"_qs : QString()));
    }
    painted.sort();
    EXPECT_EQ(painted, (QStringList{u"Av. Pellegrini 845 Piso PB struck"_qs, u"Córdoba 1250 Cochera Nº 3 bold"_qs,
                                    u"Córdoba 1250 Piso 1 Dpto. A"_qs, u"Córdoba 1250 Piso 1 Dpto. B bold"_qs}));

    // No lower bound, and an end date up to 31 December 2025: one contract had ended by then. The
    // box for contracts in force is still cleared, or an ended one would not show.
    window->edDesde->clear();
    window->edHasta->setText(typed(2025, 12, 31));
    window->rbFecFin->setChecked(true);
    window->acConsultar->trigger();
    EXPECT_EQ(listed(), QStringList{u"Av. Pellegrini 845 Piso PB"_qs});
    window->rbFecIni->setChecked(true);
    // Typed without its slashes, 01012027 when the shift is zero, and it must still be read as
    // that date. With no upper bound the list holds the contracts that start on or after it, here
    // one.
    window->edDesde->setText(typed(2027, 1, 1).remove(u'/'));
    window->edHasta->clear();
    window->acConsultar->trigger();
    EXPECT_EQ(listed(), QStringList{u"Córdoba 1250 Cochera Nº 3"_qs});
    boxes.boxes.clear();
    // The start typed above stays in place, so the range now runs from 1 January 2027 back to 1
    // January 2026 and is refused with a message.
    window->edHasta->setText(typed(2026, 1, 1));
    window->acConsultar->trigger();
    EXPECT_EQ(boxTexts(), QStringList{u"La fecha de inicio debe ser menor a la fecha de fin del período"_qs});
}

// The contract's documents page lists its signed contract; Eliminar asks
// first: No keeps it, Yes removes it on the server.
TEST_F(AlquileresBrowserTest, AContractsDocumentGoesOnlyAfterTheQuestion)
{
    TwndAlquileres* window = ShowMDIChild<TwndAlquileres>();
    ASSERT_NE(window, nullptr);
    window->DoSearch(true);
    // The documents page shows those of the current contract, so the cursor must stand on this one
    // before the page is opened.
    ASSERT_TRUE(window->tbAlquileres->Locate(u"Dom"_qs, u"Córdoba 1250 Piso 1 Dpto. A"_qs));
    const int rental = field(window->tbAlquileres, "ALQUILER_ID")->AsInteger();
    window->pcData()->SetActivePage(window->tsDocumentos);
    TFBClientDataSet& documents = *window->Documentos->tbBzoDocumentos;
    ASSERT_TRUE(documents.Active());
    ASSERT_EQ(documents.RecordCount(), 1);
    EXPECT_EQ(field(&documents, "DESCRIPCION")->AsString(), u"Contrato firmado"_qs);
    // Counts in the database, while RecordCount tells what the window shows; the two are compared
    // after each answer.
    const auto stored = [&] {
        return scalar(u"SELECT COUNT(*) FROM BZO_DOC_FILES WHERE ID = ? AND DESCRIPCION = 'Contrato firmado'"_qs,
                      {rental})
            .toInt();
    };
    // The clerk reaches the documents' actions from the bar's "Documentos".
    QToolButton* remove = nullptr;
    // The caption is tested in the inner loop's condition, so groups with another caption are
    // passed over. The button is known by its action and not by its text.
    for (TNavBarGroup* group : window->nbNavBar()->Groups())
        for (int i = 0; group->Caption() == u"Documentos"_qs && i < group->LinkCount(); ++i)
            if (group->Link(i)->defaultAction() == window->Documentos->acDelDoc)
                remove = group->Link(i);
    ASSERT_NE(remove, nullptr);
    boxes.answers = {mrNo};
    window->UpdateActions();
    ASSERT_TRUE(remove->isEnabled());
    // The first try clicks the bar's button, which shows that it is wired to the action; the
    // second, below, triggers the action directly.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(documents.RecordCount(), 1);
    EXPECT_EQ(stored(), 1);
    boxes.answers = {mrYes};
    window->Documentos->acDelDoc->trigger();
    // After Yes the row must be gone from the window and from the server, with no separate save in
    // between.
    EXPECT_EQ(documents.RecordCount(), 0);
    EXPECT_EQ(stored(), 0);
}

} // namespace AlquilerTest
