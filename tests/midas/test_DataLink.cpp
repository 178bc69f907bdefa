/*
 * Drives a client dataset through moves, edits, disabling and destruction, and checks which
 * notifications come out at the other end. Events travel from the dataset to its TDataSource, and
 * from there to an attached link's overrides or to the source's own callbacks. The first test
 * counts the calls; the second records them as text, so their order matters too.
 */
#include "midas/DataLink.h"

#include "midas/ClientDataSet.h"
#include "DataSetFixtures.h"

#include <gtest/gtest.h>

namespace DataLinkTest {
struct CountingLink : TDataLink
{
    int dataSetChanged = 0;
    int scrolled = 0;
    int recordChanged = 0;
    int editingChanged = 0;
    void DataSetChanged() override { ++dataSetChanged; }
    void DataSetScrolled(int) override { ++scrolled; }
    void RecordChanged(TField*) override { ++recordChanged; }
    void EditingChanged() override { ++editingChanged; }
};
} // namespace DataLinkTest

TEST(DataLink, DisabledControlsHearOneDataSetChangeOnEnable)
{
    TClientDataSet ds;
    ds.LoadFromPacket(SimplePacket({{1, "Ana"}, {2, "Beto"}, {3, "Carla"}}));
    TDataSource source;
    source.SetDataSet(&ds);
    DataLinkTest::CountingLink link;
    link.SetDataSource(&source);
    ds.Next();
    EXPECT_EQ(link.scrolled, 1);
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("B");
    ds.Post();
    EXPECT_EQ(link.recordChanged, 1);
    // Editing changes twice: once when Edit starts it and once when Post ends it.
    EXPECT_EQ(link.editingChanged, 2);
    const int before = link.dataSetChanged;
    // Disabling nests, so two calls need two EnableControls. The moves and the deletion in between
    // add no scroll, and the second enable delivers a single DataSetChanged for all of them.
    ds.DisableControls();
    ds.DisableControls();
    ds.First();
    ds.Last();
    ds.Delete();
    ds.EnableControls();
    EXPECT_EQ(link.dataSetChanged, before);
    ds.EnableControls();
    EXPECT_EQ(link.dataSetChanged, before + 1);
    EXPECT_EQ(link.scrolled, 1);
}

TEST(DataLink, SourcesFollowTheStateAndForgetADestroyedDataSet)
{
    TDataSource source;
    QStringList heard;
    source.OnStateChange = [&](TDataSource& s) { heard << QStringLiteral("estado %1").arg(int(s.State())); };
    source.OnDataChange = [&](TDataSource&, TField* field) { heard << (field ? field->FieldName() : "datos"); };
    {
        TClientDataSet ds;
        source.SetDataSet(&ds);
        ds.LoadFromPacket(SimplePacket({{1, "Ana"}}));
        ds.Edit();
        ds.FieldByName("NOMBRE")->SetAsString("Ana María");
        ds.Cancel();
        source.SetEnabled(false);
        ds.Next();
        source.SetEnabled(true);
    }
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(source.State(), dsInactive);
    // Cancel accounts for "estado 1,datos". Switching the source off and on reads as 0 then 1
    // although the dataset stays open, and the last 0 comes from its destruction.
    EXPECT_EQ(heard.join(u',').toStdString(),
              "estado 0,estado 1,estado 2,NOMBRE,estado 1,datos,estado 0,estado 1,estado 0");
}
