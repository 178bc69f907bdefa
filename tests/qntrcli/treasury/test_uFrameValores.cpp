/*
 * Exercises the frame that collects the values paying a voucher. OpenData loads the value types a
 * process allows, ImporteCbte gives the amount to cover, and the pending amount is that figure
 * less the values already entered. The values live in mdc->tbFPValores and the accounts that join
 * them in mdc->tbFPCtas, so the tests read those datasets beside the frame's own totals. The
 * fixture logs the frame's callbacks as texts in events, where their order and number can be
 * compared. The cashier account has to be set before OpenData.
 */
#include "qntrcli/treasury/uFrameValores.h"

#include "ValuesFixture.h"
#include "common/CliError.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/treasury/uFPEfectivo.h"
#include "qntrcli/treasury/uFPGenerico.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uSelectCta.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QToolBar>
#include <QToolButton>

namespace FrameValoresTest {

using FrameValoresTest = ValuesFixture;

// Every type of the process's rules is offered, each with its dialog.
TEST_F(FrameValoresTest, TheListOffersTheTypesWithADialogAndKeepsItsSelection)
{
    frame->OpenData(3);
    // Type 5 and the seven types of the loop below make up these eight. HasValTipo has to look
    // through the list without moving the selection made in between.
    EXPECT_EQ(mdc->tbValTipos->RecordCount(), 8);
    selectType(5);
    for (const int type : {1, 2, 4, 6, 8, 9, 16})
        EXPECT_TRUE(frame->HasValTipo(type)) << type;
    EXPECT_FALSE(frame->HasValTipo(3));
    EXPECT_EQ(frame->GetValTipoID(), 5) << "the selected type stays selected";
    // In these getters -1 stands for none.
    EXPECT_EQ(frame->GetValEstIniID(), -1);
    EXPECT_EQ(frame->GetValEstFinID(), -1) << "a type without initial state has no final state here";
    EXPECT_EQ(frame->GetValTipoCtaTipoVirtualID(), -1);
    EXPECT_EQ(frame->GetDefaultCtaID(), userBox);
    EXPECT_FALSE(frame->frmCuenta->isVisibleTo(frame.get())) << "no cashier account";

    // A rule that takes cheques from a state is offered too, with its states.
    exec(u"UPDATE VAL_EST_EVOL SET VALEST_INI_ID = 1 WHERE VAL_TIPO_ID = 2"_qs);
    // The frame is closed and opened again so that it reads the rule changed in the database.
    frame->CloseData();
    frame->OpenData(3);
    selectType(2);
    EXPECT_EQ(frame->GetValEstIniID(), 1);
    EXPECT_EQ(frame->GetValEstFinID(), 1);
}

TEST_F(FrameValoresTest, EnterOnCashInsertsThePendingAmountOnTheUsersBox)
{
    ASSERT_GT(userBox, 0);
    frame->OpenData(3);
    // With no values entered the whole 1000 is pending, and that is what the dialog proposes.
    frame->ImporteCbte = Currency::fromInt(1000);
    selectType(1);
    driveModal<TdlgFPEfectivo>([this] { pressEnterOnTypes(); },
                               [this](TdlgFPEfectivo& dialog) {
                                   EXPECT_EQ(dialog.Caption(), u"Efectivo"_qs);
                                   EXPECT_EQ(dialog.frmCta->CtaID(), userBox);
                                   dialog.acOk()->Execute();
                               });
    // A row reads type, amount and account. Accepting the dialog covers the voucher, so the
    // pending amount falls from 1000 to 0.
    EXPECT_EQ(valueRows(), QStringList{u"1 %1 %2"_qs.arg(Currency::fromInt(1000).toString()).arg(userBox)});
    EXPECT_EQ(events, (QStringList{u"before insert"_qs, u"after insert 1"_qs}));
    EXPECT_EQ(frame->GetImportePendiente(), Currency());
    EXPECT_EQ(frame->GetTotalValTipo(1), Currency::fromInt(1000));
}

// The whole pending amount goes into one cash value; nothing pending adds nothing.
TEST_F(FrameValoresTest, PendingCashGoesIntoOneCashValue)
{
    ASSERT_GT(userBox, 0);
    frame->OpenData(3);
    frame->AddEfectivoPendiente();
    EXPECT_TRUE(frame->IsEmpty()) << "nothing pending";
    // The before insert callback runs ahead of the check of the amount, so it is logged although
    // no value follows.
    EXPECT_EQ(events, QStringList{u"before insert"_qs});

    frame->ImporteCbte = Currency::fromInt(100);
    frame->AddEfectivoPendiente();
    // 250 less the 100 already entered leaves 150 pending, which is added to the existing cash
    // value: one row of 250, not two. The after insert callback still runs for each of the two
    // additions.
    frame->ImporteCbte = Currency::fromInt(250);
    frame->AddEfectivoPendiente();
    EXPECT_EQ(valueRows(), QStringList{u"1 %1 %2"_qs.arg(Currency::fromInt(250).toString()).arg(userBox)});
    EXPECT_EQ(events.count(u"after insert 1"_qs), 2);
    EXPECT_EQ(mdc->tbFPValores->FieldByName(u"CUENTA"_qs)->AsString(), CtasService().GetCtaNroNombre(userBox));

    // 200 less 250 gives -50 pending, so the cash value must stay at 250 rather than shrink.
    frame->ImporteCbte = Currency::fromInt(200);
    frame->AddEfectivoPendiente();
    EXPECT_EQ(frame->GetTotalValores(), Currency::fromInt(250)) << "a negative pending amount adds nothing";
}

// In a voucher's narrow footer page a value's amount is in sight.
TEST_F(FrameValoresTest, AValuesAmountIsInSightInANarrowFrame)
{
    ASSERT_GT(userBox, 0);
    frame->resize(500, 150);
    frame->show();
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(100);
    frame->AddEfectivoPendiente();
    GridTableView& values = *frame->tvValores;
    // A fixed column index; the assertion on its caption makes a change in the column order fail
    // there and not in the measurement.
    const int amount = 1;
    ASSERT_EQ(values.model()->headerData(amount, Qt::Horizontal).toString(), u"Importe"_qs);
    // The right edge of the column, counted from the left of the viewport, must not pass the
    // viewport's width.
    EXPECT_LE(values.columnViewportPosition(amount) + values.columnWidth(amount), values.viewport()->width());
}

// With a cashier account every value also names it, once, coming in.
TEST_F(FrameValoresTest, TheCashierAccountJoinsEachValueOnce)
{
    const int cashier = cashBox(u"2"_qs);
    ASSERT_GT(cashier, 0);
    frame->CtaDstID = cashier;
    frame->OpenData(3);
    EXPECT_TRUE(frame->frmCuenta->isVisibleTo(frame.get()));
    EXPECT_EQ(frame->frmCuenta->CtaID(), cashier);
    frame->ImporteCbte = Currency::fromInt(100);
    frame->AddEfectivoPendiente();
    // The cash value grows a second time, yet the cashier account must still be listed once.
    frame->ImporteCbte = Currency::fromInt(150);
    frame->AddEfectivoPendiente();
    EXPECT_EQ(mdc->tbFPValores->FieldByName(u"CTA_DST_ID"_qs)->AsInteger(), cashier);
    EXPECT_EQ(mdc->tbFPCtas->RecordCount(), 1);

    // Starting from one row, the cashier with direction 1 is already there and adds none, box 1
    // with direction 2 adds one, and its repetition adds none: 2 in all.
    frame->AddCtaToValores(cashier, 1);
    frame->AddCtaToValores(cashBox(u"1"_qs), 2);
    frame->AddCtaToValores(cashBox(u"1"_qs), 2);
    EXPECT_EQ(mdc->tbFPCtas->RecordCount(), 2) << "each account and direction once";
}

// Without a box of his own the clerk is asked for one; cancelling adds nothing.
TEST_F(FrameValoresTest, WithoutAnAssignedBoxTheClerkIsAskedForOne)
{
    exec(u"DELETE FROM PC_USR_CTA WHERE USR_ID = ?"_qs, {UserSession().UsrID});
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(100);
    // The question comes after the before insert callback, so cancelling leaves that event alone,
    // with no after insert to match it.
    driveModal<TdlgSelectCta>([this] { frame->AddEfectivoPendiente(); },
                              [](TdlgSelectCta& picker) { picker.close(); });
    EXPECT_TRUE(frame->IsEmpty());
    EXPECT_EQ(events, QStringList{u"before insert"_qs});
}

TEST_F(FrameValoresTest, DeletingAValueAsksFirst)
{
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(100);
    frame->AddEfectivoPendiente();
    events.clear();
    // Only one answer is queued, a No for the first deletion. The second one is answered by the
    // fixture's default, which lets the deletion go ahead.
    boxes.answers = {mrNo};
    frame->DeleteValor();
    EXPECT_FALSE(frame->IsEmpty());
    EXPECT_TRUE(events.isEmpty());
    frame->DeleteValor();
    EXPECT_TRUE(frame->IsEmpty());
    EXPECT_EQ(events, QStringList{u"delete 1"_qs});
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[0].text, u"Se eliminará el registro seleccionado.\r\nEsta operación no se puede deshacer."
                                   "\r\r\n¿Desea proceder con la eliminación?"_qs);
    // The list is empty by now, so the count of boxes must stay at 2.
    frame->DeleteValor();
    EXPECT_EQ(boxes.boxes.size(), 2) << "no question without values";
}

// An edited cash value keeps its amount: the frame proposes none.
TEST_F(FrameValoresTest, EditingCashKeepsItsAmount)
{
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(100);
    frame->AddEfectivoPendiente();
    // This makes 800 pending. The dialog must not propose it while editing, or accepting would
    // overwrite the 100 already entered.
    frame->ImporteCbte = Currency::fromInt(900);
    events.clear();
    driveModal<TdlgFPEfectivo>([this] { EXPECT_TRUE(frame->EditValor()); },
                               [](TdlgFPEfectivo& dialog) {
                                   EXPECT_EQ(dialog.Importe(), Currency());
                                   dialog.acOk()->Execute();
                               });
    EXPECT_EQ(frame->GetTotalValores(), Currency::fromInt(100));
    EXPECT_EQ(events, (QStringList{u"before edit"_qs, u"after edit 1"_qs}));
}

// CheckAhorroMutual reports a refusal by throwing ECliError. It is checked here on rows written
// straight into the dataset, without going through the dialogs.
TEST_F(FrameValoresTest, MutualSavingsValuesMustBeTheMembersAndWithinTheBalance)
{
    frame->OpenData(3);
    // A fixed date keeps the available balance, and with it the limits of the cases, independent
    // of the day of the run.
    const TDateTime today = TDateTime::encodeDate(2026, 6, 1);
    const int box = cashBox(u"1"_qs);
    const Currency available = CtasService().GetSaldoDisponible(box, today);
    TFBClientDataSet& values = *mdc->tbFPValores;
    // Leaves exactly one value of type 16 in the dataset, so each case is judged without the rows
    // of the one before.
    const auto savings = [&](int operation, const Currency& amount, int owner) {
        values.DeleteAll();
        values.Append();
        values.FieldByName(u"VAL_TIPO_ID"_qs)->SetAsInteger(16);
        values.FieldByName(u"VAL_TIPO"_qs)->SetAsString(u"Ahorro Mutual"_qs);
        values.FieldByName(u"CTAMOV_OPER_ID"_qs)->SetAsInteger(operation);
        values.FieldByName(u"CTA_ID"_qs)->SetAsInteger(box);
        values.FieldByName(u"CUENTA"_qs)->SetAsString(u"Caja principal"_qs);
        values.FieldByName(u"ENTIDAD_ID"_qs)->SetAsInteger(owner);
        values.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(amount);
        values.Post();
    };
    const struct
    {
        int operation;
        Currency amount;
        int owner;
        bool refused;
    } cases[] = {
        {1, available + Currency::fromInt(1000), 7, false},
        {2, available, 7, false},
        {2, available + Currency::parse(u"0.01"_qs), 7, true},
        {1, Currency::fromInt(1), 8, true},
    };
    // Operation 1 may exceed the balance, here by 1000. Operation 2 may use it up exactly but is
    // refused from 0.01 above it. An owner of 8 is refused for member 7 even with an amount of 1
    // and operation 1.
    for (const auto& c : cases) {
        savings(c.operation, c.amount, c.owner);
        bool refused = false;
        try {
            frame->CheckAhorroMutual(7, today);
        } catch (const ECliError&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused) << c.operation << " " << c.amount.toString().toStdString() << " " << c.owner;
    }
}

TEST_F(FrameValoresTest, ReadOnlyDisablesTheTypesAndTheToolbarActions)
{
    QToolBar bar;
    TAction insert(nullptr);
    bar.addAction(&insert);
    // A widget's entry in the toolbar is an action but no TAction, so the frame has to cope with
    // both kinds when it goes through the bar.
    bar.addWidget(new QToolButton(&bar));
    frame->ToolBar = &bar;
    frame->OpenData(3);
    frame->SetReadOnly(true);
    // Set twice on purpose: the repeated call must not record the disabled state as the one to
    // return to, and a single SetReadOnly(false) must enable the action again.
    frame->SetReadOnly(true);
    EXPECT_FALSE(frame->nbValTipos->isEnabled());
    EXPECT_FALSE(insert.Enabled());
    EXPECT_TRUE(frame->frmCuenta->ReadOnly());
    frame->SetReadOnly(false);
    EXPECT_TRUE(insert.Enabled());
}

} // namespace FrameValoresTest
