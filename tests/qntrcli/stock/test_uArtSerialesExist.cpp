/*
 * Tests the window that lists existing serial numbers grouped by article. The test builds the rows
 * itself and hands them to the window as a packet, then double-clicks grid rows by number. A group
 * row must open nothing, while a serial row opens a second modal dialog with that serial's
 * movements. Grid rows and dataset records differ because of the group rows, so the test goes
 * through the grid's data controller to get from one to the other.
 */
#include "qntrcli/stock/uArtSerialesExist.h"

#include "ArticlesFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/stock/uStkMovSerial.h"
#include "qntrcli/vouchers/RecordingServer.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace ArtSerialesExistTests {

using ArtSerialesExistTest = ArticlesFixture;

// The existing serials, grouped by article: a group row opens nothing, a
// serial opens its history (the demo's TB-0005 went to the central deposit
// and back), and a serial without movements an empty one.
TEST_F(ArtSerialesExistTest, ADoubleClickOnASerialOpensItsMovements)
{
    const int tablet = articleId(u"TAB-10"_qs);
    // Two serials of one article make a single group, with its header in row 0. The demo data
    // holds movements for the first serial and none for the second.
    const Variant packet =
        PacketOf({{u"ART_ID"_qs, ftInteger}, {u"COD_ART"_qs, ftString}, {u"DESCRIPCION"_qs, ftString},
                  {u"NRO_SERIE"_qs, ftString}},
                 {{tablet, u"TAB-10"_qs, u"Tableta"_qs, u"TB-0005"_qs},
                  {tablet, u"TAB-10"_qs, u"Tableta"_qs, u"ZZ-0009"_qs}});
    const auto isHistory = [](QWidget* w) { return qobject_cast<TdlgStkMovSerial*>(w) != nullptr; };
    DriveModal([&] { ShowArtSerialesExist(packet); },
               [](QWidget* w) { return qobject_cast<TdlgArtSerialesExist*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto& found = *qobject_cast<TdlgArtSerialesExist*>(w);
                   DataSetTableModel& rows = *found.tvArtSerialExist->DataController();
                   // A negative position marks a group row, which has no record behind it.
                   ASSERT_LT(rows.PositionOfRow(0), 0) << "the first row is the article's group";
                   bool opened = false;
                   // A history opened by mistake would hold the double click in its own event
                   // loop. The timer fires inside that loop, notes the window and closes it, so
                   // the test fails instead of hanging.
                   QTimer poll;
                   poll.setInterval(10);
                   QObject::connect(&poll, &QTimer::timeout, [&] {
                       // The serials window is modal itself and must not be closed here.
                       if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &found) {
                           opened = true;
                           modal->close();
                       }
                   });
                   poll.start();
                   found.tvArtSerialExistDblClick(0);
                   poll.stop();
                   EXPECT_FALSE(opened);

                   // An empty label stands for a serial without movements. Otherwise the label has
                   // to begin with the serial and an opening bracket.
                   const struct
                   {
                       QString serial;
                       int movements;
                       QString label;
                   } cases[] = {{u"TB-0005"_qs, 5, u"TB-0005 ["_qs}, {u"ZZ-0009"_qs, 0, QString()}};
                   for (const auto& c : cases) {
                       // Row 0 is the group, so the search starts at 1. Group rows are skipped
                       // before their record is touched; for other rows SetCurrentRow moves the
                       // dataset, and the field then reads that row's serial. The loop has no end
                       // check and relies on both serials being in the packet.
                       int row = 1;
                       while (rows.PositionOfRow(row) < 0
                              || (rows.SetCurrentRow(row),
                                  found.tbArtSerialExist->FieldByName(u"NRO_SERIE"_qs)->AsString() != c.serial))
                           ++row;
                       DriveModal([&] { found.tvArtSerialExistDblClick(row); }, isHistory, [&](QWidget* h) {
                           auto& history = *qobject_cast<TdlgStkMovSerial*>(h);
                           EXPECT_EQ(history.windowTitle(), u"Movimientos"_qs);
                           EXPECT_EQ(history.tbStkMovSerial->RecordCount(), c.movements) << c.serial.toStdString();
                           if (c.label.isEmpty())
                               EXPECT_TRUE(history.lbArtSerial->text().isEmpty());
                           else
                               EXPECT_TRUE(history.lbArtSerial->text().startsWith(c.label));
                           // The history must close before the next serial is tried, since the
                           // double click returns after that.
                           history.acCancel()->Execute();
                       });
                   }
                   found.acCancel()->Execute();
               });
}

} // namespace ArtSerialesExistTests
