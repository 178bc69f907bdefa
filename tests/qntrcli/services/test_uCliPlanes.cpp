/*
 * Runs the category history of a client through nested modal dialogs: the client dialog opens the
 * history, which can open the dialog for a single period. The tests reach into the same mdp
 * datasets the dialogs work on, so a change made in an inner dialog can be checked in tbCliPlanes
 * and tbCliente before anything is saved. The database is queried for the outcome only after the
 * client dialog has been accepted. PlanesButtonClick(0) leads straight to a new period and
 * PlanesButtonClick(1) to the history.
 */
#include "qntrcli/services/uCliPlanes.h"

#include "ClientNeighboursFixture.h"
#include "qntrcli/services/uCliPlan.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

namespace CliPlanesTest {

class CliPlanesTest : public ClientNeighboursFixture
{
protected:
    // A member in "Activo" since 01/03 and in "Adherente" since 15/06 (saved).
    int memberWithTwoPeriods(const QString& document, const QString& surname)
    {
        // The working date is moved in two steps: on 1 March the member gets the first period, and
        // on 30 June a start of 15 June is both later than that period's start and not in the
        // future, as the period dialog demands.
        setWorkDate(2026, 3, 1);
        const int cliID = newMember(document, surname);
        setWorkDate(2026, 6, 30);
        driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
            driveModal<TdlgCliPlan>([&] { client.PlanesButtonClick(0); }, [&](TdlgCliPlan& dialog) {
                mdp->tbCliPlanes->FieldByName(u"PLAN_ID"_qs)->SetAsInteger(2);
                mdp->tbCliPlanes->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(TDateTime::encodeDate(2026, 6, 15));
                dialog.acOk()->Execute();
            });
            accept(client);
        });
        return cliID;
    }

    // The message an action refuses with; empty when it runs.
    static QString refusal(TAction& action)
    {
        // Catching here keeps the exception from leaving the code that drives the open dialog, so
        // a test can compare the message and go on with the same history.
        try {
            action.Execute();
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

    // Moves the dataset to the period that the edit and delete actions will then act on.
    // ASSERT_TRUE needs a void function and returns only from this helper, so after a failure the
    // calling test still continues.
    void locatePlan(int PlanID)
    {
        ASSERT_TRUE(mdp->tbCliPlanes->Locate(u"PLAN_ID"_qs, PlanID));
    }
};

// Cancelling the history undoes a period added through it, with the code,
// the category and the services it brought.
TEST_F(CliPlanesTest, CancellingTheHistoryRestoresCategoryCodeAndPeriods)
{
    setWorkDate(2026, 3, 1);
    const int cliID = newMember(u"30222111"_qs, u"Suárez"_qs);
    setWorkDate(2026, 6, 30);
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        const QString code = text(mdp->tbCliente, "COD_CLI");
        const int services = mdp->tbCliServicios->RecordCount();
        driveModal<TdlgCliPlanes>([&] { client.PlanesButtonClick(1); }, [&](TdlgCliPlanes& history) {
            EXPECT_EQ(history.lbNomFantasia->text(), text(mdp->tbCliente, "NOM_FANTASIA"));
            // Update refreshes the enabled state before it is read; with a single period there is
            // nothing that may be deleted.
            history.acDeletePlan->Update();
            EXPECT_FALSE(history.acDeletePlan->Enabled());
            driveModal<TdlgCliPlan>([&] { history.acInsertPlan->Execute(); }, [&](TdlgCliPlan& dialog) {
                EXPECT_TRUE(dialog.FromList());
                mdp->tbCliPlanes->FieldByName(u"PLAN_ID"_qs)->SetAsInteger(2);
                mdp->tbCliPlanes->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(TDateTime::encodeDate(2026, 6, 15));
                dialog.acOk()->Execute();
                EXPECT_FALSE(dialog.isVisible());
            });
            EXPECT_EQ(mdp->tbCliPlanes->RecordCount(), 2);
            // The inner dialog was already accepted, so this cancel has to take back a finished
            // insertion and not just a pending edit.
            history.acCancel()->Execute();
        });
        EXPECT_EQ(mdp->tbCliPlanes->RecordCount(), 1);
        // Adding the second period had closed the first one; an empty end shows that the closing
        // was undone too, not only the new row removed.
        EXPECT_TRUE(mdp->tbCliPlanes->FieldByName(u"FEC_FIN"_qs)->IsNull());
        EXPECT_EQ(mdp->tbCliente->FieldByName(u"PLAN_ID"_qs)->AsInteger(), 1);
        EXPECT_EQ(text(mdp->tbCliente, "NOM_PLAN"), u"Activo"_qs);
        EXPECT_EQ(text(mdp->tbCliente, "COD_CLI"), code);
        EXPECT_EQ(mdp->tbCliServicios->RecordCount(), services);
        client.acCancel()->Execute();
    });
}

// Only the current period is edited or deleted; deleting it leaves the
// previous period's end as it was, and saving the history copies the new
// current period onto the client.
TEST_F(CliPlanesTest, OnlyTheLastPeriodChangesAndDeletingItKeepsThePreviousEnd)
{
    const int cliID = memberWithTwoPeriods(u"30222333"_qs, u"Ibáñez"_qs);
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_PLANES WHERE CLI_ID = ?"_qs, {cliID}).toInt(), 2);
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        driveModal<TdlgCliPlanes>([&] { client.PlanesButtonClick(1); }, [&](TdlgCliPlanes& history) {
            locatePlan(1);
            EXPECT_EQ(refusal(*history.acEditPlan), u"Solo se puede editar la categoría con el último periodo.\r\n"_qs);
            EXPECT_EQ(refusal(*history.acDeletePlan),
                      u"Solo se puede eliminar la categoría con el último periodo.\r\n"_qs);
            EXPECT_EQ(mdp->tbCliPlanes->RecordCount(), 2);
            locatePlan(2);
            history.acDeletePlan->Update();
            ASSERT_TRUE(history.acDeletePlan->Enabled());
            history.acDeletePlan->Execute();
            EXPECT_EQ(mdp->tbCliPlanes->RecordCount(), 1);
            // Unlike cancelling, deleting does not reopen the remaining period: it keeps the end
            // of 14 June, the day before the deleted one began.
            EXPECT_FALSE(mdp->tbCliPlanes->FieldByName(u"FEC_FIN"_qs)->IsNull());
            history.acOk()->Execute();
            EXPECT_FALSE(history.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        // These values are read before the client is accepted, so they come from the history's OK
        // and not from a reload.
        EXPECT_EQ(mdp->tbCliente->FieldByName(u"PLAN_ID"_qs)->AsInteger(), 1);
        EXPECT_EQ(client.edPlanes->text(), u"Activo"_qs);
        accept(client);
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_PLANES WHERE CLI_ID = ?"_qs, {cliID}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT FEC_FIN FROM CLI_PLANES WHERE CLI_ID = ?"_qs, {cliID}).toString().left(10),
              u"2026-06-14"_qs);
    EXPECT_EQ(scalar(u"SELECT PLAN_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {cliID}).toInt(), 1);
}

} // namespace CliPlanesTest
