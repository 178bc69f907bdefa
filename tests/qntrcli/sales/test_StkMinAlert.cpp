/*
 * Opens the minimum stock warning with a two-article packet and checks its texts, row count, grid
 * menu and result. The same packet goes in once through the Packet property and once as the first
 * show parameter, and both ways have to behave alike. DriveModal runs the checks while the window
 * is open, because the dataset is closed again when it returns.
 */
#include "qntrcli/sales/uStkMinAlert.h"

#include "qntrcli/vouchers/RecordingServer.h"
#include "vcl/WidgetTestSupport.h"

#include "midas/ClientDataSet.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridPopupMenuManager.h"
#include "vcl/grid/GridRowPopupMenu.h"
#include "vcl/grid/GridTableView.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace StkMinAlertTests {

TEST(StkMinAlert, ShowsThePacketItIsGivenAndClosesWithAceptar)
{
    const Variant packet = PacketOf(
        {{u"ART_ID"_qs, ftInteger}, {u"DEP_ID"_qs, ftInteger}, {u"DEP_DSCR"_qs, ftString}, {u"COD_ART"_qs, ftString},
         {u"DESCRIPCION"_qs, ftString}, {u"CANT_STK"_qs, ftFloat}, {u"CANT_MIN"_qs, ftFloat}, {u"CANT_MAX"_qs, ftFloat},
         {u"CANT_PTO_PED"_qs, ftFloat}},
        {{1, 1, u"Depósito Central"_qs, u"0001"_qs, u"Mate"_qs, 4.0, 5.0, 50.0, 10.0},
         {4, 1, u"Depósito Central"_qs, u"0004"_qs, u"Yerba"_qs, 0.0, 2.0, 20.0, 4.0}});
    // Handed by the caller and as the first parameter alike.
    for (bool asParameter : {false, true}) {
        TFormPtr<TdlgStkMinAlert> alert = CreateUnownedForm<TdlgStkMinAlert>();
        EXPECT_EQ(alert->windowTitle(), u"Aviso de stock mínimo"_qs);
        EXPECT_EQ(alert->lbAviso->text(), u"Los siguientes artículos recientemente facturados presentan stock por "
                                          "debajo del mínimo establecido:"_qs);
        // Start values that no successful run leaves behind, so a callback that never ran fails
        // the checks after the loop.
        int rows = -1;
        int modal = -1;
        if (!asParameter)
            alert->Packet = packet;
        DriveModal([&] { modal = asParameter ? alert->ShowWithParamsNoResult({packet}) : alert->ShowNoParams(); },
                   [](QWidget* window) { return qobject_cast<TdlgStkMinAlert*>(window) != nullptr; },
                   [&](QWidget*) {
                       // Stored now and compared later, since tbStkData is no longer active once
                       // the window closes.
                       rows = alert->tbStkData->RecordCount();
                       // A right click on an article brings the grid menus.
                       GridTableView& grid = *alert->tvStk;
                       // The second article's cell; the cursor is moved there too, so that the
                       // real pointer and the simulated click agree.
                       const QPoint cell = grid.visualRect(grid.model()->index(1, 0)).center();
                       QCursor::setPos(grid.viewport()->mapToGlobal(cell));
                       QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell);
                       TcxGridPopupMenuManager* menus = TcxGridPopupMenuManager::AccessInstance(0);
                       EXPECT_TRUE(menus && menus->RowMenu().Grid == &grid && menus->RowMenu().Menu()->isVisible());
                       // The popup is hidden before the action runs, so it does not outlive the
                       // grid it points to.
                       if (menus)
                           menus->RowMenu().Menu()->hide();
                       // Ends the modal loop with mrOk; without it DriveModal's call would keep
                       // waiting.
                       alert->acAceptar->Execute();
                   });
        EXPECT_EQ(rows, 2) << asParameter;
        EXPECT_EQ(modal, mrOk);
        EXPECT_FALSE(alert->tbStkData->Active()) << "closed with the window";
    }
}

} // namespace StkMinAlertTests
