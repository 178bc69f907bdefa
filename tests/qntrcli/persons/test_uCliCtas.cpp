/*
 * Tests adding accounts chosen in a browser to a stored set. The tests select rows in the grid and
 * run acConjAdd, and addTo works the dialog that picks the set and checks the closing message. The
 * rows in CONJUNTOSDET are then counted, so the message and the stored result are compared
 * separately. The calls in the first test build on each other: the set grows, and a repeated
 * selection must add nothing.
 */
#include "qntrcli/persons/uCliCtas.h"

#include "PersonDialogsFixture.h"
#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/uConjAdd.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/grid/GridTableView.h"

namespace CliCtasTest {

class CliCtasTest : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        // Runs after mdq is created, so that the new module is there when the session is handed to
        // the modules.
        md->SetSessionOnModules();
        // The demo's set of accounts.
        setID = scalar(u"SELECT CONJ_ID FROM CONJUNTOS WHERE CONJ_DESCRIPCION = 'Cuentas a revisar'"_qs).toInt();
        ASSERT_GT(setID, 0);
    }
    void TearDown() override
    {
        mdq.reset();
        PersonDialogsFixture::TearDown();
    }

    int storedMembers() const
    {
        return scalar(u"SELECT COUNT(*) FROM CONJUNTOSDET WHERE CONJ_ID = ?"_qs, {setID}).toInt();
    }
    // Chooses the set in the dialog and accepts it.
    void addTo(TwndCliCtas& window, const QString& expectedMessage)
    {
        // Earlier messages are dropped, so the last box read below belongs to this call.
        boxes.boxes.clear();
        driveModal<TdlgConjAdd>([&] { window.acConjAdd->Execute(); }, [&](TdlgConjAdd& dialog) {
            // Only the sets of accounts are offered.
            EXPECT_EQ(dialog.cbConjunto->ItemCount(), 1);
            // Emptying the choice first tests the refusal. The dialog must stay open after the
            // exception, because the same dialog is then used for the real choice.
            dialog.cbConjunto->SetEditValue(Variant());
            try {
                dialog.acOk()->Execute();
                ADD_FAILURE() << "accepted without a set";
            } catch (const ECliError& error) {
                EXPECT_EQ(error.message(), u"Primero debe selecccionar un conjunto."_qs);
            }
            EXPECT_TRUE(dialog.isVisible());
            // The demo's set is the only one offered, so index 0 must give setID.
            dialog.cbConjunto->setCurrentIndex(0);
            EXPECT_EQ(dialog.cbConjunto->EditValue().toInt(), setID);
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        // With no box at all the index is -1, for which value returns an empty string, so the
        // check fails without reading outside the list.
        EXPECT_EQ(boxTexts().value(boxTexts().size() - 1), expectedMessage);
    }

    std::unique_ptr<TMDQ> mdq;
    int setID = 0;
};

// The chosen accounts join the set; choosing them again adds none, and the
// clerk is told how many were really added.
TEST_F(CliCtasTest, AccountsChosenInTheBrowserAreAddedToASet)
{
    auto window = CreateUnownedForm<TwndCliCtas>();
    // The action's state is brought up to date by hand before it is read. Nothing has been
    // searched yet, so there is no account to choose.
    window->UpdateActions();
    EXPECT_FALSE(window->acConjAdd->isEnabled());
    window->DoSearch(true);
    const int accounts = scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 1"_qs).toInt();
    // The test selects rows 0 and 1, so it needs at least two accounts.
    ASSERT_GE(accounts, 2);
    EXPECT_EQ(window->tbCliCtas->RecordCount(), accounts);
    EXPECT_FALSE(window->tbCliCtas->FieldByName(u"RZ_SOC"_qs)->AsString().isEmpty());
    window->UpdateActions();
    EXPECT_TRUE(window->acConjAdd->isEnabled());

    GridTableView* grid = window->grdBrowser();
    grid->ClearRowSelection();
    // Select without Clear adds to the selection, so both rows stay chosen after the loop. Rows
    // extends each index to its whole row.
    for (int row : {0, 1})
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    addTo(*window, u"Se agregaron 2 elementos al conjunto [Cuentas a revisar]."_qs);
    EXPECT_EQ(storedMembers(), 2);
    // The set's own query reads them back.
    TClientDataSet members;
    members.SetData(mdg->GetConjuntoElementos(setID));
    EXPECT_EQ(members.RecordCount(), 2);
    // The same two rows are still selected and are already members, so the message reports none
    // and the count stays at 2.
    addTo(*window, u"No se agregaron elementos al conjunto [Cuentas a revisar]."_qs);
    EXPECT_EQ(storedMembers(), 2);

    grid->ClearRowSelection();
    // With more than two accounts this picks the third row, which is not yet in the set, and the
    // singular message is checked. With exactly two it falls back to row 0 and the step below is
    // skipped.
    grid->selectionModel()->select(grid->model()->index(2 < accounts ? 2 : 0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (accounts > 2) {
        addTo(*window, u"Se agregó 1 elemento al conjunto [Cuentas a revisar]."_qs);
        EXPECT_EQ(storedMembers(), 3);
    }
}

// Without a chosen account nothing is asked.
TEST_F(CliCtasTest, AddingNeedsAChosenAccount)
{
    auto window = CreateUnownedForm<TwndCliCtas>();
    window->DoSearch(true);
    window->grdBrowser()->ClearRowSelection();
    boxes.boxes.clear();
    // The action ends in EAbort before a set dialog is driven, and the reason is shown in a box,
    // checked below.
    EXPECT_THROW(window->acConjAdd->Execute(), EAbort);
    // The demo's set starts without members, so 0 means that nothing was added.
    EXPECT_EQ(storedMembers(), 0);
    EXPECT_TRUE(boxTexts().contains(u"No ha seleccionado ningún registro."_qs)) << boxTexts().join(u'\n').toStdString();
}

} // namespace CliCtasTest
