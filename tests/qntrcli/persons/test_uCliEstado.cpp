/*
 * Tests the rules for a client's state periods, both when a new one is entered and when the list
 * of them is changed. The fixture holds one client in edit with its history emptied, and fixes the
 * session's working date so the date rules give the same result on any day. The dialogs work on
 * the shared mdp datasets, so the tests prepare periods there, drive a dialog, and read the
 * outcome from the same place. Updates are not applied, so the checks concern the data in memory.
 */
#include "qntrcli/persons/uCliEstado.h"
#include "qntrcli/persons/uCliEstados.h"

#include "PersonDialogsFixture.h"
#include "common/CliError.h"
#include "common/DateTime.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "vcl/Actions.h"

#include <optional>

namespace CliEstadoTest {

TDateTime day(int y, int m, int d) { return TDateTime::encodeDate(y, m, d); }

// A client's state history open in edit, as the client dialog holds it,
// with a working date of 2024-03-20.
class CliEstadoTest : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The session is shared beyond this test, so both values are kept for TearDown. The
        // handler is emptied so that it cannot supply a date other than the fixed one.
        m_savedWorkDate = ::UserSession().WorkDate;
        m_savedOnGetDate = ::UserSession().OnGetDate;
        ::UserSession().OnGetDate = nullptr;
        ::UserSession().WorkDate = day(2024, 3, 20);
        cliID = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
        ASSERT_GT(cliID, 0);
        TFBClientDataSet* client = mdp->tbCliente;
        client->Params().ParamByName(u"CLI_ID"_qs).SetAsInteger(cliID);
        client->Open();
        client->Edit();
        // Removes the client's own periods from the open dataset, so a test meets only those it
        // adds with addPeriod.
        mdp->tbCliEstados->DeleteAll();
    }

    void TearDown() override
    {
        // Closing without applying drops the changes made to the client and its periods.
        mdp->tbCliente->Close();
        ::UserSession().WorkDate = m_savedWorkDate;
        ::UserSession().OnGetDate = m_savedOnGetDate;
        PersonDialogsFixture::TearDown();
    }

    void addPeriod(int state, TDateTime start, std::optional<TDateTime> end)
    {
        TFBClientDataSet* periods = mdp->tbCliEstados;
        periods->Append();
        periods->FieldByName(u"CLI_ID"_qs)->SetAsInteger(cliID);
        periods->FieldByName(u"CLI_EST_ID"_qs)->SetAsInteger(state);
        periods->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(start);
        // Without an end the field is left unset, and that Null is what marks a period as open.
        if (end)
            periods->FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(*end);
        periods->Post();
    }

    // The end of the period that starts on start; Null when open.
    Variant endOf(TDateTime start) const
    {
        TClientDataSet clone;
        // The clone has its own cursor over the same rows, so the search does not move the row the
        // dialogs work on.
        clone.CloneCursor(mdp->tbCliEstados, true);
        for (clone.First(); !clone.Eof(); clone.Next())
            if (clone.FieldByName(u"FEC_INI"_qs)->AsDateTime() == start)
                return clone.FieldByName(u"FEC_FIN"_qs)->Value();
        return Variant();
    }

    int cliID = 0;

private:
    TDateTime m_savedWorkDate;
    TUserSession::GetDateEvent m_savedOnGetDate;
};

// One row of the table below: the end of the existing period, the start typed for the new one, the
// answer waiting for a question, and the expected outcome. A refused period must leave the dialog
// open and the existing end unchanged.
struct NewPeriodCase
{
    const char* name;
    std::optional<TDateTime> currentEnd; // the current period starts 2024-03-01
    TDateTime newStart;
    int answer;                          // to the question, when one is asked
    bool saved;
    QString message;                     // the box shown, empty for none
    Variant currentEndAfter;             // Null: still open
};

// A new period follows the current one without overlap: it closes an open
// one the day before it starts, and moving a closed one's end is asked.
TEST_F(CliEstadoTest, ANewPeriodFollowsTheCurrentOneAsTheRulesSay)
{
    // With an open period, a start on 2 March closes it on 1 March, a period of one day. With one
    // closed on 10 March, a start on the 11th follows directly and asks nothing, while the 15th
    // leaves a gap, so the old end is to move to the 14th if the clerk agrees. A start on the 9th
    // falls inside the period and is refused, as is 25 March, which is after the working date.
    const NewPeriodCase cases[] = {
        {"same start as the open period", {}, day(2024, 3, 1), mrYes, false,
         u"La fecha de inicio del nuevo estado debe ser mayor a la fecha inicio del estado actual."_qs, Variant::null()},
        {"the day after the open period's start", {}, day(2024, 3, 2), mrYes, true, {}, Variant(day(2024, 3, 1))},
        {"the day after a closed period", day(2024, 3, 10), day(2024, 3, 11), mrYes, true, {},
         Variant(day(2024, 3, 10))},
        {"a gap after a closed period, accepted", day(2024, 3, 10), day(2024, 3, 15), mrYes, true,
         u"Para guardar el estado se cerrará el anterior con los siguientes cambios.\r\nFecha de fin estado anterior: "
         "10/03/2024\r\nFecha de fin estado anterior (Cambio): 14/03/2024\r\n¿Continúa?"_qs,
         Variant(day(2024, 3, 14))},
        {"a gap after a closed period, declined", day(2024, 3, 10), day(2024, 3, 15), mrNo, false,
         u"Para guardar el estado se cerrará el anterior con los siguientes cambios.\r\nFecha de fin estado anterior: "
         "10/03/2024\r\nFecha de fin estado anterior (Cambio): 14/03/2024\r\n¿Continúa?"_qs,
         Variant(day(2024, 3, 10))},
        {"inside a closed period", day(2024, 3, 10), day(2024, 3, 9), mrYes, false,
         u"La fecha de inicio del nuevo estado debe ser mayor a la fecha fin del estado actual."_qs,
         Variant(day(2024, 3, 10))},
        {"after the working date, with no end", {}, day(2024, 3, 25), mrYes, false,
         u"La fecha de inicio del estado no puede ser mayor que la fecha actual."_qs, Variant::null()},
    };
    for (const NewPeriodCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Cases leave their rows in the shared dataset, so each one starts again with a single
        // period in state 1.
        mdp->tbCliEstados->DeleteAll();
        addPeriod(1, day(2024, 3, 1), test.currentEnd);
        boxes.boxes.clear();
        // The answer is prepared before the dialog runs, because the question comes up while OK is
        // being executed. Cases that ask nothing leave it unused.
        boxes.answers = {test.answer};
        bool closed = false;
        QString shown;
        driveModal<TdlgCliEstado>([] { InsertCliEstado(false); }, [&](TdlgCliEstado& dialog) {
            TFBClientDataSet* periods = mdp->tbCliEstados;
            // The dialog has already put the dataset on the new record, so the values set here
            // belong to the new period.
            periods->FieldByName(u"CLI_EST_ID"_qs)->SetAsInteger(2);
            periods->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(test.newStart);
            dialog.acOk()->Execute();
            // The texts are taken before a possible cancel, so only boxes shown by OK are
            // compared.
            shown = boxTexts().join(u'\n');
            closed = !dialog.isVisible();
            // A refused dialog is still modal and has to be cancelled for the drive to end. This
            // also drops the unsaved period, which leaves the count at 1.
            if (!closed)
                dialog.acCancel()->Execute();
        });
        EXPECT_EQ(closed, test.saved);
        EXPECT_EQ(shown, test.message);
        EXPECT_EQ(endOf(day(2024, 3, 1)), test.currentEndAfter);
        EXPECT_EQ(mdp->tbCliEstados->RecordCount(), test.saved ? 2 : 1);
        if (test.saved) {
            // Saving the period also puts its state on the client record, which would otherwise
            // not agree with its history.
            EXPECT_EQ(mdp->tbCliente->FieldByName(u"CLI_EST_ID"_qs)->AsInteger(), 2);
        }
    }
}

// Only the current period is edited or deleted from the list, the last one
// is never deleted, and cancelling the list undoes what was done in it.
TEST_F(CliEstadoTest, TheListTouchesOnlyTheCurrentPeriodAndCancelUndoesIt)
{
    // January is closed and February is open, so February is the current period and January may
    // not be touched.
    addPeriod(1, day(2024, 1, 1), day(2024, 1, 31));
    addPeriod(2, day(2024, 2, 1), {});
    driveModal<TdlgCliEstados>([] { ExecuteNoMode<TdlgCliEstados>(); }, [&](TdlgCliEstados& dialog) {
        TFBClientDataSet* periods = mdp->tbCliEstados;
        periods->First();
        boxes.boxes.clear();
        // The actions themselves refuse the January row when run, so the rule does not depend on a
        // disabled button.
        EXPECT_THROW(dialog.acEditEstado->Execute(), ECliError);
        try {
            dialog.acDelEstado->Execute();
            ADD_FAILURE() << "a period that is not the last was deleted";
        } catch (const ECliError& error) {
            EXPECT_EQ(error.message(), u"Solo se puede eliminar el estado con el último período.\r\n"_qs);
        }
        periods->Last();
        // Enabled is worked out by Update, so it has to be called again after the row or the
        // number of rows changes.
        dialog.acDelEstado->Update();
        ASSERT_TRUE(dialog.acDelEstado->Enabled());
        dialog.acDelEstado->Execute();
        EXPECT_EQ(periods->RecordCount(), 1);
        dialog.acDelEstado->Update();
        // Only one period is left, and a client must keep it, so the action is now disabled.
        EXPECT_FALSE(dialog.acDelEstado->Enabled());
        dialog.acCancel()->Execute();
    });
    // Cancelling the list brings the deleted February period back, still open, although the delete
    // had already taken effect in the dataset.
    EXPECT_EQ(mdp->tbCliEstados->RecordCount(), 2);
    EXPECT_EQ(endOf(day(2024, 2, 1)), Variant::null());
}

} // namespace CliEstadoTest
