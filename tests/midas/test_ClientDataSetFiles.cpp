/*
 * Exercises how TClientDataSet takes in and gives out whole packets through files and variants.
 * The first test writes rows in both formats, reads them back and compares the packet snapshots.
 * The others load good rows, offer input that must raise EDatabaseError, and check that those rows
 * are still there.
 */
#include "midas/ClientDataSet.h"

#include "DataSetFixtures.h"
#include "common/Exceptions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ClientDataSetFiles, SavesAndLoadsBinaryAndXmlWithNestedRows)
{
    QTemporaryDir dir;
    TClientDataSet source;
    source.LoadFromPacket(SampleMasterDetailPacket());
    // This deletion is a change in the source, yet each loaded copy must match its snapshot and
    // report ChangeCount 0.
    source.Last();
    source.Delete();
    for (const TDataPacketFormat format : {TDataPacketFormat::dfBinary, TDataPacketFormat::dfXML}) {
        const QString path = dir.filePath(format == TDataPacketFormat::dfXML ? "datos.xml" : "datos.cds");
        source.SaveToFile(path, format);
        TClientDataSet loaded;
        loaded.LoadFromFile(path);
        EXPECT_EQ(DescribePacket(loaded.DataPacketSnapshot()), DescribePacket(source.DataPacketSnapshot()));
        EXPECT_EQ(loaded.ChangeCount(), 0);
    }
    TClientDataSet copy;
    copy.SetData(source.Data());
    EXPECT_EQ(copy.RecordCount(), 2);
}

TEST(ClientDataSetFiles, AFileThatIsNotAPacketLeavesTheDataSetAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("basura.cds");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("esto no es un paquete");
    // Closing flushes the buffered text, so LoadFromFile finds it on disk.
    file.close();
    TClientDataSet ds;
    ds.LoadFromPacket(SimplePacket({{1, "Ana"}}));
    EXPECT_THROW(ds.LoadFromFile(path), EDatabaseError);
    EXPECT_THROW(ds.LoadFromFile(dir.filePath("no-existe.cds")), EDatabaseError);
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(ClientDataSetFiles, DataThatDoesNotFitTheDeclaredFieldsKeepsTheRowsAlreadyLoaded)
{
    TClientDataSet ds;
    ds.AddField("ID", ftInteger);
    ds.AddField("NOMBRE", ftString, 30);
    ds.LoadFromPacket(SimplePacket({{1, "Ana"}, {2, "Beto"}}));
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("Ana María");
    // The posted edit must survive the failed load too, hence ChangeCount 1 below.
    ds.Post();
    DataPacket other;
    FieldDesc otherColumn;
    otherColumn.name = "OTRO";
    otherColumn.type = ftInteger;
    // The packet's only column is OTRO, so the declared field ID has nothing to bind to.
    other.levels.append(PacketLevel{RecordStore({otherColumn}), -1, -1, {}});
    try {
        ds.LoadFromPacket(other);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "No se encontró el campo 'ID'");
    }
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.ChangeCount(), 1);
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Ana María");
}
