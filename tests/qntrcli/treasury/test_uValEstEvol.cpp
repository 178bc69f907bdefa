/*
 * Tests the window that lists the value-evolution rules, the dialog that adds, edits or shows one,
 * and the viewer that marks one. The window's actions open the dialog modally; what it saves is
 * checked first in the table and then in the window's own dataset, which must have been refreshed.
 * Permission is held in two places, the groups of the global client session and the session known
 * to the server, and the clerk test sets them apart on purpose.
 */
#include "qntrcli/treasury/uValEstEvol.h"
#include "qntrcli/treasury/uValEstEvolABM.h"
#include "qntrcli/treasury/uValEstEvols.h"

#include "TreasuryFixture.h"
#include "common/qnBitsMngr.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QTest>

namespace ValEstEvolTest {

class ValEstEvolTest : public TreasuryFixture
{
protected:
    void SetUp() override
    {
        TreasuryFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A movement state that no rule may give.
        exec(u"INSERT INTO CTAMOV_ESTADOS (CTAMOV_EST_ID, CTAMOV_ESTADO) VALUES (7, 'Reservado')"_qs);
        // Gives the client session group 1, without which the window refuses to add or edit. The
        // base SetUp comes first, so that it cannot overwrite the bit.
        ActivateBit(1, ::UserSession().Grupos);
    }

    // The session object is global and outlives the fixture, so a group bit left set could reach
    // the next test.
    void TearDown() override
    {
        ::UserSession().Grupos = TGroupSet{};
        TreasuryFixture::TearDown();
    }

    // Chooses by typing the start of the shown text (no space: it drops the
    // list down), then Enter to the next field.
    static void choose(TLookupComboBox* box, const QString& start)
    {
        box->setFocus();
        QTest::keyClicks(box, start);
        QTest::keyClick(box, Qt::Key_Return);
    }

    static QStringList shownTexts(const TLookupComboBox* box)
    {
        // Collects the texts as the list shows them, so the tests can check both what is offered
        // and what is left out.
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }

    // A clerk's own session, without group 1.
    void signInAsClerk()
    {
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        const Variant session = md->CallLogin(u"cajero"_qs, AdminPassword, info);
        ::UserSession().SID = session[0].toString();
        ::UserSession().UsrID = session[1].toInt();
        ::UserSession().Grupos = TGroupSet{};
        // Called once the session fields hold the clerk's values, so that the modules work under
        // the new session and not the administrator's.
        md->SetSessionOnModules();
    }

    int ruleCount() const { return scalar(u"SELECT COUNT(*) FROM VAL_EST_EVOL"_qs).toInt(); }
};

// An administrator types a new rule for received cheques and saves it with
// F10: the server numbers it, and it shows in the list under its type.
TEST_F(ValEstEvolTest, AnAdministratorAddsARuleFromTheKeyboard)
{
    auto window = CreateUnownedForm<TwndValEstEvol>();
    EXPECT_EQ(window->Caption(), u"Evolución de Valores"_qs);
    EXPECT_FALSE(window->pnlSearch()->isVisibleTo(window.get()));
    EXPECT_EQ(window->grdBrowser()->GroupFields(), QStringList{u"VAL_TIPO"_qs});
    // The first rule's processes are below it.
    const int first = window->tbVwValEstEvol->FieldByName(u"VALESTEVOL_ID"_qs)->AsInteger();
    EXPECT_EQ(window->lblProcesos->text(), u" Procesos [VALESTEVOL_ID = %1]"_qs.arg(first));
    EXPECT_EQ(window->tbValEstEvolPrc->RecordCount(),
              scalar(u"SELECT COUNT(*) FROM PRCSECDEF WHERE PRCSEC_ID = 3 AND ID = ?"_qs, {first}).toInt());
    // Keeps the comparison above from passing with zero on both sides.
    EXPECT_GT(window->tbValEstEvolPrc->RecordCount(), 0);

    // Worked out before the dialog opens, as the insertion changes the maximum: if the highest
    // rule is 12, the new one must be 13.
    const int next = scalar(u"SELECT MAX(VALESTEVOL_ID) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    driveModal<TdlgValEstEvolABM>([&] { window->acInsert()->trigger(); }, [&](TdlgValEstEvolABM& dialog) {
        EXPECT_EQ(dialog.Caption(), u"Evolución de valor - Nueva"_qs);
        EXPECT_TRUE(dialog.cbValTipo->isEnabled());
        // Account types are named with their parent's.
        EXPECT_TRUE(shownTexts(dialog.cbCtaTipo).contains(u"Caja (Cajas)"_qs));
        EXPECT_TRUE(shownTexts(dialog.cbCtaTipo).contains(u"Cajas"_qs));
        // The state exists in the table since SetUp, so its absence here shows that the combo
        // filters the states.
        EXPECT_FALSE(shownTexts(dialog.cbCtaMovEst).contains(u"Reservado"_qs));
        EXPECT_TRUE(shownTexts(dialog.cbCtaMovEst).contains(u"Normal"_qs));
        choose(dialog.cbValTipo, u"Cheque"_qs);
        // Both "Caja (Cajas)" and "Cajas" begin with this text; the query below tells which was
        // taken by asking for type 101.
        choose(dialog.cbCtaTipo, u"Caja"_qs);
        choose(dialog.cbCtaMovEst, u"Normal"_qs);
        choose(dialog.cbCtaMovOper, u"Ingreso"_qs);
        choose(dialog.cbValEstFin, u"En"_qs);
        QTest::keyClick(&dialog, Qt::Key_F10);
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    // Also checks the columns nobody filled in: the initial state and the virtual account type
    // must be stored as NULL, not as zero.
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM VAL_EST_EVOL WHERE VALESTEVOL_ID = ? AND VAL_TIPO_ID = 2 "
                     "AND VALEST_INI_ID IS NULL AND VALEST_FIN_ID = 1 AND CTA_TIPO_ID = 101 AND CTAMOV_OPER_ID = 1 "
                     "AND CTAMOV_EST_ID = 1 AND CTA_TIPO_VIRTUAL_ID IS NULL"_qs,
                     {next})
                  .toInt(),
              1);
    // The window is not reopened, so finding the rule shows that the save refreshed the list.
    // Moving to it also brings its own processes into the detail dataset checked below.
    ASSERT_TRUE(window->tbVwValEstEvol->Locate(u"VALESTEVOL_ID"_qs, next));
    EXPECT_EQ(window->tbVwValEstEvol->FieldByName(u"VAL_TIPO"_qs)->AsString(), u"Cheque de terceros"_qs);
    EXPECT_EQ(window->tbVwValEstEvol->FieldByName(u"VALEST_FIN"_qs)->AsString(), u"En cartera"_qs);
    EXPECT_EQ(window->tbValEstEvolPrc->RecordCount(), 0) << "no process takes the new rule yet";
}

// Editing keeps the value type and refreshes the row the clerk is on.
TEST_F(ValEstEvolTest, EditingChangesTheRuleButNotItsValueType)
{
    auto window = CreateUnownedForm<TwndValEstEvol>();
    ASSERT_TRUE(window->tbVwValEstEvol->Locate(u"VALESTEVOL_ID"_qs, 1));
    driveModal<TdlgValEstEvolABM>([&] { window->acEdit()->trigger(); }, [&](TdlgValEstEvolABM& dialog) {
        EXPECT_EQ(dialog.Caption(), u"Evolución de valor [VALESTEVOL_ID = 1]"_qs);
        EXPECT_FALSE(dialog.cbValTipo->isEnabled());
        // Three letters are needed: "En" alone picks "En cartera", as the test above relies on,
        // while "Ent" reaches "Entregado".
        choose(dialog.cbValEstFin, u"Ent"_qs);
        QTest::keyClick(&dialog, Qt::Key_F10);
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_EQ(scalar(u"SELECT VALEST_FIN_ID FROM VAL_EST_EVOL WHERE VALESTEVOL_ID = 1"_qs).toInt(), 3);
    EXPECT_EQ(scalar(u"SELECT VAL_TIPO_ID FROM VAL_EST_EVOL WHERE VALESTEVOL_ID = 1"_qs).toInt(), 1);
    // There is no Locate before this line: the refresh must leave the cursor on the edited rule.
    EXPECT_EQ(window->tbVwValEstEvol->FieldByName(u"VALESTEVOL_ID"_qs)->AsInteger(), 1);
    EXPECT_EQ(window->tbVwValEstEvol->FieldByName(u"VALEST_FIN"_qs)->AsString(), u"Entregado"_qs);
}

// A clerk may look at a rule but not add or change one: the window says so,
// and should it still reach the dialog (a session whose groups changed), the
// server refuses the save and the dialog keeps what was typed.
TEST_F(ValEstEvolTest, AClerkIsRefusedAndTheDialogKeepsItsData)
{
    signInAsClerk();
    auto window = CreateUnownedForm<TwndValEstEvol>();
    // Taken before any attempt and compared at the end, to show that no refused insertion left a
    // row behind.
    const int rules = ruleCount();
    for (TAction* action : {window->acInsert(), window->acEdit()}) {
        // Cleared on each pass so that the size check counts the boxes of this action alone.
        boxes.boxes.clear();
        // Triggered without driveModal, since the refusal has to come before any dialog opens.
        action->trigger();
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, u"No tiene permiso para efectuar esta operación."_qs);
    }
    driveModal<TdlgValEstEvolABM>([&] { window->acView()->trigger(); }, [&](TdlgValEstEvolABM& dialog) {
        EXPECT_FALSE(dialog.btnOk()->isVisible());
        // A filled value shows that the rule was loaded, although the dialog can only be closed
        // and not saved.
        EXPECT_FALSE(dialog.cbValEstFin->EditValue().isEmptyOrNull());
        dialog.acCancel()->trigger();
    });

    // Only the client's groups change; the server still knows the session as the clerk's. The
    // window therefore lets the insertion start and the refusal comes from the server on saving.
    ActivateBit(1, ::UserSession().Grupos);
    boxes.boxes.clear();
    driveModal<TdlgValEstEvolABM>([&] { window->acInsert()->trigger(); }, [&](TdlgValEstEvolABM& dialog) {
        choose(dialog.cbValTipo, u"Cheque"_qs);
        choose(dialog.cbCtaMovOper, u"Egreso"_qs);
        QTest::keyClick(&dialog, Qt::Key_F10);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_TRUE(boxes.boxes.last().text.contains(u"El usuario cajero no tiene permiso para modificar estos datos."_qs))
            << boxes.boxes.last().text.toStdString();
        // The typed data is checked in both places that hold it, the combo and the dataset behind
        // the dialog.
        EXPECT_EQ(dialog.cbValTipo->EditValue().toInt(), 2);
        EXPECT_EQ(dialog.DataSet()->FieldByName(u"CTAMOV_OPER_ID"_qs)->AsInteger(), 2);
        // The refused save leaves the dialog open, so it must be closed here for the modal run to
        // end.
        dialog.acCancel()->trigger();
    });
    EXPECT_EQ(ruleCount(), rules);
}

// The viewer shows every rule; the one asked for is focused and drawn white
// on red, and without one nothing is marked.
TEST_F(ValEstEvolTest, TheViewerMarksTheRuleItWasOpenedFor)
{
    struct Case
    {
        // The rule id passed to the viewer; 0 and -5 stand for no rule and for one that does not
        // exist.
        int asked;
        int focused; // 0: the first rule of the first group
        // The value type the viewer reports for the rule found, or -1 when there is none.
        int valTipo;
        bool marked;
    };
    // Asking for rule 2 focuses it, reports value type 6 and marks its row. Asking for 0 or -5
    // falls back to the first row, with type -1 and no mark.
    for (const Case& c : {Case{2, 2, 6, true}, Case{0, 0, -1, false}, Case{-5, 0, -1, false}}) {
        SCOPED_TRACE(c.asked);
        DriveModal([&] { Execute<TdlgValEstEvol>({c.asked}); },
                   [](QWidget* w) { return qobject_cast<TdlgValEstEvol*>(w) != nullptr; },
                   [&](QWidget* w) {
                       auto& viewer = *qobject_cast<TdlgValEstEvol*>(w);
                       EXPECT_EQ(viewer.Caption(), u"Evolución de Estados de Valores"_qs);
                       EXPECT_FALSE(viewer.btnOk()->isVisible());
                       // The rule asked for only moves the focus; it must not filter the list.
                       EXPECT_EQ(viewer.tbVwValEstEvol->RecordCount(), ruleCount());
                       if (c.focused > 0)
                           EXPECT_EQ(viewer.tbVwValEstEvol->FieldByName(u"VALESTEVOL_ID"_qs)->AsInteger(), c.focused);
                       else
                           EXPECT_EQ(viewer.tbVwValEstEvol->RecNo(), 1);
                       EXPECT_EQ(viewer.ValTipoID(), c.valTipo);
                       const QModelIndex current = viewer.grdValEstEvol->currentIndex();
                       const QVariant background =
                           viewer.grdValEstEvol->model()->index(current.row(), 1).data(Qt::BackgroundRole);
                       // A row without a colour of its own may give an invalid variant, so
                       // validity is tested before the brush is read. The comparison with c.marked
                       // then works both ways: red must be there in the first case and missing in
                       // the others.
                       EXPECT_EQ(background.isValid() && background.value<QBrush>().color() == QColor(Qt::red),
                                 c.marked);
                       viewer.acCancel()->trigger();
                   });
    }
}

} // namespace ValEstEvolTest
