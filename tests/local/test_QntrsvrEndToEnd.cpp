/*
 * Reads the menu through the server in small packets and compares the ids with those that plain
 * SQL finds in the same file. The reading runs twice on one server, with the connection's Intrcpt
 * setting off and on. The second round also edits a row, saves it and finds it again with a new
 * search.
 */
#include "server/Database.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "QntrsvrProcess.h"
#include "midas/RemoteAppServer.h"
#include "midas/SocketConnection.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

// A client dataset over the real qntrsvr: conditions, orders and packets on
// the way in, a saved change on the way back.

namespace QntrsvrEndToEndTests {

// Walks the dataset from the first row and leaves the cursor at the end, so a caller that wants to
// edit a row must locate it afterwards.
QList<int> menuIds(TFBClientDataSet& menu)
{
    QList<int> ids;
    for (menu.First(); !menu.Eof(); menu.Next())
        ids << menu.FieldByName(u"MENU_ID"_qs)->AsInteger();
    return ids;
}

} // namespace QntrsvrEndToEndTests

using namespace QntrsvrEndToEndTests;

TEST(QntrsvrEndToEnd, PacketsWithConditionsAndOrdersThenASavedChangeReadBack)
{
    TransportTestSupport::EnsureCoreApplication();
    QTemporaryDir folder;
    const QString databaseFile = folder.filePath(u"qntr.sqlite"_qs);
    QntrsvrProcess server(databaseFile);
    ASSERT_NE(server.port(), 0) << server.errors().toStdString();

    // The SQL states the same two conditions that the dataset sends below, so the set is an
    // independent answer to compare with.
    QSet<int> expected;
    Database(DatabaseSettings::sqlite(databaseFile))
        .select(u"SELECT MENU_ID FROM MENU WHERE PARENT_ID > 0 AND ACTION_NAME IS NOT NULL"_qs, {},
                [&](const QSqlQuery& row) { expected.insert(row.value(0).toInt()); });
    constexpr int PacketSize = 7;
    // More than 14 rows means at least three packets: 15 rows would come as 7, 7 and 1. Fewer
    // could pass without testing how one packet continues from another.
    ASSERT_GT(expected.size(), 2 * PacketSize);

    for (const bool intrcpt : {false, true}) {
        SCOPED_TRACE(intrcpt ? "Intrcpt" : "sin Intrcpt");
        SocketConnection connection;
        connection.SetPort(server.port());
        connection.SetIntrcpt(intrcpt);
        RemoteAppServer module(connection, u"rdmMDU"_qs);
        TFBClientDataSet menu;
        menu.SetRemoteServer(&module);
        menu.SetProviderName(u"prMenu"_qs);
        menu.SetSID(LoginAsAdmin(connection)[0].toString());
        menu.AddCondition(u"PARENT_ID"_qs, 0, coGreater, false);
        menu.AddCondition(u"ACTION_NAME"_qs, Variant(), coIsNotNull, false);
        // Every row shares the order value: only the key keeps the packets apart.
        menu.AddOrderBy(u"ENABLED"_qs, false);
        menu.SetPacketRecords(PacketSize);
        // With automatic fetching off, rows arrive only on Open and GetNextPacket, which keeps the
        // packet count in the loop exact.
        menu.SetFetchOnDemand(false);
        menu.Open();
        int packets = 1;
        while (menu.HasMore()) {
            // While more rows remain, the packets read so far must have been full: 7 rows after
            // the first, 14 after the second.
            EXPECT_EQ(menu.RecordCount(), packets * PacketSize);
            menu.GetNextPacket();
            ++packets;
        }
        const QList<int> read = menuIds(menu);
        // A row delivered twice would vanish in the set compared below, so the length of the list
        // is checked too.
        EXPECT_EQ(read.size(), expected.size()); // none twice
        EXPECT_EQ(QSet<int>(read.begin(), read.end()), expected);

        // The save waits for the second round, so both rounds read the same unchanged rows.
        if (!intrcpt)
            continue;
        const int changed = read.first();
        ASSERT_TRUE(menu.Locate(u"MENU_ID"_qs, changed));
        menu.Edit();
        menu.FieldByName(u"CAPTION"_qs)->SetAsString(u"Cobranzas del día"_qs);
        menu.Post();
        EXPECT_EQ(menu.ApplyUpdates(0), 0);
        EXPECT_EQ(menu.ChangeCount(), 0);

        // Read back through a search that ignores case and accents.
        menu.Close();
        // Without this the two earlier conditions would still apply beside the new one, and the
        // search would not rest on the caption alone.
        menu.ClearConditions();
        menu.AddCondition(u"CAPTION"_qs, u"DEL DIA"_qs, coContains, false);
        menu.Open();
        // "DEL DIA" has to match "del día" inside the caption, and the changed row must be the
        // sole match.
        EXPECT_EQ(menuIds(menu), QList<int>{changed});
        EXPECT_EQ(menu.FieldByName(u"CAPTION"_qs)->AsString(), u"Cobranzas del día"_qs);
    }
}
