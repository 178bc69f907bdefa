/*
 * Drives the voucher approval window from listing to payment. An action in Bandejas fills tbCbtes
 * with the vouchers of one state, UpdateActions refreshes what is enabled, and the actions then
 * work on the current row or on the marked rows. Answers to questions are queued in boxes.answers
 * before the action that asks, and modal dialogs are operated from callbacks because the call that
 * opens them blocks. Results are checked in the window and in CBTES, where an aid goes from state
 * 7 (pending) to 8 (approved), 10 (in a payment order) and 5 (in force).
 */
#include "AyudaEconFixture.h"

#include "common/Conversions.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/credit/uCbtesAprobMng.h"
#include "qntrcli/credit/uCliOrdenDePago.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/treasury/uCajero.h"
#include "qntrcli/treasury/uEmpCbteCajero.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QApplication>
#include <QLabel>
#include <QPoint>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

namespace CbtesAprobMngTests {

// Adds to the aid fixture a way to read which vouchers a tray shows.
class CbtesAprobMngTest : public AyudaEconFixture
{
protected:
    // Keeps just the numbers from 9001 to 9099, so vouchers numbered outside that range don't
    // disturb the comparison, and sorts them so the tray's own order doesn't matter. It walks the
    // window's data set to its end, so a test must place the cursor again before acting on a row.
    QList<int> listed(TwndCbtesAprobMng& trays)
    {
        QList<int> numbers;
        TFBClientDataSet& rows = *trays.tbCbtes;
        for (rows.First(); !rows.Eof(); rows.Next())
            if (const int number = rows.FieldByName(u"CBTE_NRO"_qs)->AsInteger(); number > 9000 && number < 9100)
                numbers.append(number);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
};

// Each tray lists the demo aids of its state; without approval vouchers one
// aid is approved at a time, after the question, and leaves the tray.
TEST_F(CbtesAprobMngTest, TraysListByStateAndApproveOneByOne)
{
    ParamSys().UsaCbteAprobacion = false;
    auto trays = CreateUnownedForm<TwndCbtesAprobMng>();
    EXPECT_EQ(trays->windowTitle(), u"Bandejas de Gestión de Comprobantes"_qs);
    EXPECT_EQ(trays->lbBandeja->text(), u" Comprobantes"_qs);
    const struct
    {
        int tray;
        QList<int> numbers;
        const char* heading;
    } cases[] = {
        {TwndCbtesAprobMng::AecConfeccionadas, {9001, 9002}, "[Clientes] - Comprobantes Pendientes de Aprobar"},
        {TwndCbtesAprobMng::AecAprobadas, {9003}, "[Clientes] - Comprobantes Aprobados"},
        {TwndCbtesAprobMng::AecPendientesPago, {9005}, "[Clientes] - Comprobantes Pendientes de Pagar"},
        {TwndCbtesAprobMng::AecRechazadas, {9004}, "[Clientes] - Comprobantes Rechazados"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        trays->Bandejas[c.tray]->Execute();
        EXPECT_EQ(listed(*trays), c.numbers);
        EXPECT_EQ(trays->lbBandeja->text(), QString::fromUtf8(c.heading));
    }
    // The loop ends in the tray of rejected vouchers, so the pending one is opened again before
    // looking for 9001.
    trays->Bandejas[TwndCbtesAprobMng::AecConfeccionadas]->Execute();
    ASSERT_TRUE(trays->tbCbtes->Locate(u"CBTE_NRO"_qs, 9001));
    // Brings the enabled state of the actions up to date with the row just located.
    trays->UpdateActions();
    ASSERT_TRUE(trays->acAprobar->Enabled());
    // The answer has to be waiting before Execute, which asks its question and goes on within the
    // same call.
    boxes.answers = {mrYes};
    trays->acAprobar->Execute();
    // The tray is not opened again here: the approval itself must refresh the list.
    EXPECT_EQ(listed(*trays), QList<int>{9002});
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTEDEF_ID = 33 AND CBTE_NRO = 9001"_qs).toInt(), 8);
}

// Marks add up what they select; an order for no marked aid is refused.
TEST_F(CbtesAprobMngTest, MarksAddUpAndAnOrderNeedsOne)
{
    auto trays = CreateUnownedForm<TwndCbtesAprobMng>();
    trays->Bandejas[TwndCbtesAprobMng::AecConfeccionadas]->Execute();
    // ToggleSelec acts on the current row, so each voucher is located first. The two together come
    // to 130000.
    for (const int number : {9001, 9002}) {
        ASSERT_TRUE(trays->tbCbtes->Locate(u"CBTE_NRO"_qs, number));
        trays->ToggleSelec();
    }
    EXPECT_EQ(trays->GetTotalSelec(), Currency::fromInt(130000));
    // The marks made in the pending tray don't count in this one, so the order finds nothing
    // selected.
    trays->Bandejas[TwndCbtesAprobMng::AecAprobadas]->Execute();
    trays->UpdateActions();
    // Stays empty if nothing is thrown, and the comparison below then fails.
    QString refusal;
    try {
        trays->NuevaOrdenPago();
    } catch (const Exception& error) {
        refusal = error.message();
    }
    EXPECT_EQ(refusal, u"Debe seleccionar al menos un comprobante !!"_qs);
}

// A click on a row's mark ticks it and counts it, as Space does.
TEST_F(CbtesAprobMngTest, AClickOnTheMarkTicksTheRowAndCountsIt)
{
    auto trays = CreateUnownedForm<TwndCbtesAprobMng>();
    trays->resize(1366, 700);
    trays->show();
    // The click needs real coordinates, and the grid has them once the window is laid out and on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trays.get(), WidgetTestSupport::SafetyLimitMs));
    trays->Bandejas[TwndCbtesAprobMng::AecConfeccionadas]->Execute();
    GridTableView& grid = *trays->grdBrowser();
    const int selec = grid.ColumnByFieldName(u"SELEC"_qs);
    ASSERT_FALSE(grid.isColumnHidden(selec));
    ASSERT_TRUE(trays->tbCbtes->Locate(u"CBTE_NRO"_qs, 9002));
    // The grid's current index follows the data set, so after Locate it gives the row of voucher
    // 9002.
    const int row = grid.currentIndex().row();
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.rect = grid.visualRect(grid.DataController()->index(row, selec));
    // Without this feature flag the style reserves no room for a check box and its rectangle comes
    // back empty. Asking the style for the place keeps the click on the mark under whatever style
    // is running.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect mark = grid.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &grid);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, mark.center());
    // The total is polled while events are processed, since the mark may be handled after
    // mouseClick returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trays->GetTotalSelec() > Currency(); }, WidgetTestSupport::SafetyLimitMs));
    // The mark must be posted, not left as a pending edit, and the cursor must remain on the
    // clicked row.
    EXPECT_EQ(trays->tbCbtes->State(), dsBrowse);
    EXPECT_EQ(trays->tbCbtes->FieldByName(u"CBTE_NRO"_qs)->AsInteger(), 9002);
    EXPECT_EQ(trays->tbCbtes->FieldByName(u"SELEC"_qs)->AsString(), u"S"_qs);
    EXPECT_TRUE(trays->lbTotalSelec->text().startsWith(u"Total Seleccionado : "_qs));
    EXPECT_NE(trays->lbTotalSelec->text(), u"Total Seleccionado : 0,00"_qs);
}

// The approved and received trays group their rows by client with each
// client's total at its foot, the others list them flat; "Vista Previa"
// prints the chosen loan report over the rows selected in the inbox.
TEST_F(CbtesAprobMngTest, ApprovedTraysGroupByClientAndTheListingsPrintTheSelectedRows)
{
    // Moves a second voucher into the approved tray, so that a client's group has more than one
    // row to add up.
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 8 WHERE CBTEDEF_ID = 33 AND CBTE_NRO = 9002"_qs);
    // Both inserts run only if the row is absent, so a database that already has report 18 is left
    // as it is.
    exec(u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS, REP_DSCR) SELECT 18, 'Préstamos en mora', 'Mora' "
         "WHERE NOT EXISTS (SELECT 1 FROM REP_SYS WHERE REP_SYS_ID = 18)"_qs);
    exec(u"INSERT INTO REP_SYS_PRC (REP_SYS_ID, PRC_ID) SELECT 18, 12 "
         "WHERE NOT EXISTS (SELECT 1 FROM REP_SYS_PRC WHERE REP_SYS_ID = 18 AND PRC_ID = 12)"_qs);
    std::unique_ptr<TMDR> mdr(CreateDataModule<TMDR>(nullptr));
    md->SetSessionOnModules();
    int printed = 0;
    QHash<QString, Variant> sent;
    // Keeps the report number and four of its variables, so the test can check what the window
    // asked for.
    mdr->OnRunSysReport = [&](int report, const TVariables& variables) {
        printed = report;
        for (const char16_t* name : {u"CBTES", u"SALDOS", u"CBTE_EST_ID", u"FEC_DESDE"})
            sent.insert(QString::fromUtf16(name), variables.GetValue(QString::fromUtf16(name)));
    };
    mdr->ReportOutput = [](TDBReport&) {};
    auto trays = CreateUnownedForm<TwndCbtesAprobMng>();
    GridTableView& grid = *trays->grdBrowser();
    const int name = grid.ColumnByFieldName(u"RZ_SOC"_qs);
    // Grouped and flat trays alternate, so each change of tray has to set up the grouping or undo
    // the one before it.
    const struct
    {
        int tray;
        bool grouped;
    } cases[] = {
        {TwndCbtesAprobMng::AecAprobadas, true},
        {TwndCbtesAprobMng::AecConfeccionadas, false},
        {TwndCbtesAprobMng::ProvEntrada, true},
        {TwndCbtesAprobMng::AecRechazadas, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tray);
        trays->Bandejas[c.tray]->Execute();
        EXPECT_EQ(grid.GroupFields(), c.grouped ? QStringList{u"RZ_SOC"_qs} : QStringList());
        // The client's column is hidden while it is the grouping field, as the group heading
        // already shows the name.
        EXPECT_EQ(grid.Columns()[name].visible, !c.grouped);
        EXPECT_EQ(grid.GroupFootersVisible(), c.grouped);
    }

    trays->Bandejas[TwndCbtesAprobMng::AecAprobadas]->Execute();
    ASSERT_EQ(listed(*trays), (QList<int>{9002, 9003}));
    // listed() left the cursor at the end, so it goes back to the first row before the client is
    // read.
    trays->tbCbtes->First();
    // Four rows in the grid: the heading at 0, the two vouchers at 1 and 2, and the footer at 3.
    const QString client = trays->tbCbtes->FieldByName(u"RZ_SOC"_qs)->AsString();
    // The client heads its vouchers, and their footer sums what was financed.
    ASSERT_EQ(grid.model()->rowCount(), 4);
    const QString heading = grid.model()->index(0, 0).data().toString();
    EXPECT_TRUE(heading.startsWith(u"Razón Social : "_qs + client)) << heading.toStdString();
    ASSERT_NE(grid.DataController()->RowMap().FooterAt(3), nullptr);
    EXPECT_EQ(grid.model()->index(3, grid.ColumnByFieldName(u"IMPORTE"_qs)).data().toString(), u"223.200,00"_qs);

    // The report covers the selected rows, so selecting both vouchers makes CBTES arrive as a list
    // of two ids.
    grid.SelectAllRows();
    trays->Listados().cbReportes->SetEditValue(18);
    trays->UpdateActions();
    trays->Listados().acPrint->trigger();
    EXPECT_EQ(printed, 18);
    EXPECT_EQ(sent.value(u"CBTES"_qs).count(), 2);
    EXPECT_EQ(sent.value(u"SALDOS"_qs).toInt(), 1);
    EXPECT_EQ(sent.value(u"CBTE_EST_ID"_qs).toInt(), -1);
    // Both dates are compared as text, which leaves out any time of day.
    EXPECT_EQ(DateToStr(sent.value(u"FEC_DESDE"_qs).toDateTime()), DateToStr(::UserSession().GetWorkDate()));

    // Without a report chosen nothing prints.
    printed = 0;
    trays->Listados().cbReportes->SetEditValue(Variant());
    trays->Listados().acPrint->trigger();
    EXPECT_EQ(printed, 0);
}

// On a laptop's screen every tray and action of the side bar reads whole.
TEST_F(CbtesAprobMngTest, TheSideBarShowsEveryLinkWhole)
{
    auto trays = CreateUnownedForm<TwndCbtesAprobMng>();
    trays->resize(1366, 700);
    trays->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trays.get(), WidgetTestSupport::SafetyLimitMs));
    const QWidget* bar = trays->sbNavBar()->viewport();
    for (const TNavBarGroup* group : trays->nbNavBar()->Groups()) {
        for (int i = 0; i < group->LinkCount(); ++i) {
            const QToolButton* link = group->Link(i);
            // Hidden links take no part in the layout, so their geometry proves nothing.
            if (!link->isVisible())
                continue;
            // A link narrower than its size hint would cut its text. The next check turns its
            // right edge into the bar's coordinates: a link starting at 10 and 150 wide ends at
            // 160 and fails in a bar of 155.
            EXPECT_GE(link->width(), link->sizeHint().width()) << link->text().toStdString();
            EXPECT_LE(link->mapTo(bar, QPoint(link->width(), 0)).x(), bar->width()) << link->text().toStdString();
        }
    }
}

// An aid the clerk saves waits in the pending tray; approved, it is marked in
// the approved tray and the order opened from there pays it. It opens in the
// aid's viewer, a delivery note in the client's.
TEST_F(CbtesAprobMngTest, AnAidTheClerkSavesWaitsForApprovalAndIsPaidFromTheTrays)
{
    ParamSys().UsaCbteAprobacion = false;
    dialog->open();
    fill(u"100000"_qs, u"12"_qs);
    pressOk();
    const int aid = savedAid();
    // No id means the dialog refused to save; the message boxes it raised are printed to show why.
    ASSERT_GT(aid, 0) << boxTexts().join(u'\n').toStdString();
    dialog->finish();
    // Queries the database on every call, so it sees the stored state and not what a window still
    // holds.
    const auto stateOf = [&](int id) {
        return scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {id}).toInt();
    };
    EXPECT_EQ(stateOf(aid), 7);
    // The viewer depends on the voucher type, which is read from the stored aid and, below, from
    // the definition of the delivery note.
    const int aidType = scalar(u"SELECT CBTETIPO_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {aid}).toInt();
    EXPECT_EQ(CbteViewClass(1, aidType, 33), u"TdlgCliAECView"_qs);
    const int deliveryNoteType = scalar(u"SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = 5"_qs).toInt();
    EXPECT_EQ(CbteViewClass(1, deliveryNoteType, 5), u"TdlgCliCbteView"_qs);

    auto trays = CreateUnownedForm<TwndCbtesAprobMng>();
    trays->Bandejas[TwndCbtesAprobMng::AecConfeccionadas]->Execute();
    // Located by id, since the number given to the new aid is not known here.
    ASSERT_TRUE(trays->tbCbtes->Locate(u"CBTE_ID"_qs, aid));
    trays->UpdateActions();
    boxes.answers = {mrYes};
    trays->acAprobar->Execute();
    EXPECT_EQ(stateOf(aid), 8);
    trays->Bandejas[TwndCbtesAprobMng::AecAprobadas]->Execute();
    ASSERT_TRUE(trays->tbCbtes->Locate(u"CBTE_ID"_qs, aid));
    trays->ToggleSelec();
    QList<int> held;
    // The first callback blocks while the order dialog is open and the second works inside it. The
    // marked aids are read there, before OK saves the order.
    driveModal<TdlgCliOrdenDePago>([&] { trays->NuevaOrdenPago(); }, [&](TdlgCliOrdenDePago& order) {
        TFBClientDataSet& marked = *MDC().tbCbtesAEC;
        for (marked.First(); !marked.Eof(); marked.Next())
            held.append(marked.FieldByName(u"CBTE_ID"_qs)->AsInteger());
        order.acOk()->Execute();
    });
    // Only the marked aid may reach the order, even if the approved tray lists others.
    EXPECT_EQ(held, QList<int>{aid});
    EXPECT_EQ(stateOf(aid), 10) << boxTexts().join(u'\n').toStdString();
    EXPECT_FALSE(trays->tbCbtes->Locate(u"CBTE_ID"_qs, aid)) << "the approved tray no longer lists it";
}

// The approved aid goes to a payment order on current account, F10; the
// cashier finds the order with its line to pay, pays it whole in cash and
// the order is paid, its aid in force. An order that owes nothing is not
// paid: the dialog says so and stays open.
TEST_F(CbtesAprobMngTest, AnOrderMadeAtTheDeskIsPaidWholeByTheCashier)
{
    // Sends the key where a user's keystroke would go: to the focused widget if it lies inside the
    // window, otherwise to the window itself. Focus left in another window therefore can't swallow
    // it.
    const auto keyTo = [](QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && window->isAncestorOf(focused) ? focused : window, key, modifiers);
    };
    auto trays = CreateUnownedForm<TwndCbtesAprobMng>();
    trays->show();
    trays->Bandejas[TwndCbtesAprobMng::AecAprobadas]->Execute();
    ASSERT_TRUE(trays->tbCbtes->Locate(u"CBTE_NRO"_qs, 9003));
    const int aid = trays->tbCbtes->FieldByName(u"CBTE_ID"_qs)->AsInteger();
    // Space marks the current row, so the aid must be located first.
    QTest::keyClick(trays->grdBrowser(), Qt::Key_Space);
    DriveModal([&] { trays->acNewOPA->Execute(); },
               [](QWidget* window) { return qobject_cast<TdlgCliOrdenDePago*>(window) != nullptr; },
               [&](QWidget* window) { keyTo(window, Qt::Key_F10); });
    // 9001 is a voucher definition here, not one of the voucher numbers that listed() filters.
    const int order = lastOf(9001);
    // In CBTE_CBTE the newer voucher is CBTE_ID and the one it settles is CBTE_REL_ID: the order
    // points to the aid here, and the payment to the order further down.
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTE_REL_ID = ?"_qs, {order, aid}).toInt(),
              1)
        << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ? AND SALDO = IMPORTE AND SALDO > 0"_qs, {order})
                  .toInt(),
              1)
        << "the order owes its line until the cashier pays it";

    auto desk = CreateUnownedForm<TwndCajero>();
    desk->show();
    ASSERT_TRUE(desk->tbComprobantes->Locate(u"CBTE_ID"_qs, order));
    Currency toPay;
    DriveModal([&] { desk->acCbteCajero->Execute(); },
               [](QWidget* window) { return qobject_cast<TdlgEmpCbteCajero*>(window) != nullptr; },
               [&](QWidget* window) {
                   // Read while the dialog is open and before the payment is entered, so it is
                   // what the cashier is asked to pay.
                   toPay = static_cast<TdlgEmpCbteCajero*>(window)->GetImporteAPagar();
                   keyTo(window, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
                   keyTo(window, Qt::Key_F10);
               });
    EXPECT_EQ(toPay, Currency::fromInt(100000));
    const int payment = lastOf(9003);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTE_REL_ID = ?"_qs, {payment, order})
                  .toInt(),
              1)
        << boxTexts().join(u'\n').toStdString();
    // The amount travels as text and is parsed into Currency, so no floating-point value comes
    // between the database and the comparison.
    EXPECT_EQ(Currency::parse(scalar(u"SELECT CAST(IMPORTE AS VARCHAR(30)) FROM CBTE_DET WHERE CBTE_ID = ?"_qs,
                                     {payment})
                                  .toString()),
              Currency::fromInt(100000));
    // State 6 is the paid order; the payment also moves its aid from 10 to 5.
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {order}).toInt(), 6);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {aid}).toInt(), 5);

    // An order stored owing nothing: refused before any question, nothing saved.
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 10 WHERE CBTE_ID = ?"_qs, {order});
    exec(u"UPDATE CBTE_DET SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {order});
    // The rows were changed by SQL behind the window's back, so the list is queried again before
    // the order is located.
    desk->acConsultar->Execute();
    ASSERT_TRUE(desk->tbComprobantes->Locate(u"CBTE_ID"_qs, order));
    const int before = vouchers();
    // Empties the record of boxes, so the last one read below belongs to this attempt.
    boxes.boxes.clear();
    bool keptOpen = false;
    DriveModal([&] { desk->acCbteCajero->Execute(); },
               [](QWidget* window) { return qobject_cast<TdlgEmpCbteCajero*>(window) != nullptr; },
               [&](QWidget* window) {
                   keyTo(window, Qt::Key_F10);
                   // Visibility is noted before the close, which would hide the window either way.
                   // The close is needed because the refused dialog stays open and would keep the
                   // modal call from returning.
                   keptOpen = window->isVisible();
                   window->close();
               });
    EXPECT_TRUE(keptOpen);
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_EQ(boxTexts().last(), u"La orden de pago no tiene importe a pagar."_qs);
    EXPECT_EQ(vouchers(), before);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {order}).toInt(), 10);
    boxes.boxes.clear();
}

} // namespace CbtesAprobMngTests
