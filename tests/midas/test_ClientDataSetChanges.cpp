/*
 * Checks the change log of master and nested datasets, and what becomes of it when it travels.
 * Changes posted at any level go into one log, which tests then undo, roll back, merge or cancel,
 * or turn into a delta. A delta is decoded, applied by ApplyDelta to a separate store that began
 * with the same rows, and its answer is passed to Reconcile, after which client and store must
 * describe the same data. Later tests drive this path with seeded random changes and compare
 * long-lived views with newly cloned ones.
 */
#include "midas/ClientDataSet.h"

#include "DataSetFixtures.h"
#include "common/Exceptions.h"
#include "InMemoryProvider.h"
#include "packet/PacketCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace ClientDataSetChangesTest {

// The cast is not checked, so the name must be that of a dataset field. The result follows the
// current row of the master it came from.
TClientDataSet* nested(TClientDataSet& master, const char* field)
{
    return static_cast<TDataSetField*>(master.FieldByName(field))->NestedDataSet();
}

// A master with every field type, its details and their sub-details.

// A master (ID, NOMBRE) with two nested sets side by side: qrA (A_ID, TEXTO)
// and qrB (B_ID, TEXTO), one row each under master 1.
DataPacket twoDetailsPacket()
{
    // Child level -1 marks a plain column. A dataset column gives the index of the level that
    // holds its rows.
    const auto column = [](const char* name, TFieldType type, int childLevel = -1) {
        FieldDesc desc;
        desc.name = QString::fromLatin1(name);
        desc.type = type;
        desc.size = type == ftString ? 20 : 0;
        desc.childLevel = childLevel;
        return desc;
    };
    DataPacket packet;
    // After its store, a level names its parent level and the column of the parent it hangs from:
    // qrA is column 2 and qrB column 3 of level 0. The top level has -1 for both.
    packet.levels = {
        PacketLevel{RecordStore({column("ID", ftInteger), column("NOMBRE", ftString), column("qrA", ftDataSet, 1),
                                 column("qrB", ftDataSet, 2)}),
                    -1, -1, {}},
        PacketLevel{RecordStore({column("A_ID", ftInteger), column("TEXTO", ftString)}), 0, 2, {}},
        PacketLevel{RecordStore({column("B_ID", ftInteger), column("TEXTO", ftString)}), 0, 3, {}}};
    const auto master = packet.levels[0].store.appendRow();
    packet.levels[0].store.setValue(master, 0, 1);
    for (int level : {1, 2}) {
        // A detail row is tied to its master when appended, by the master's row id. The keys come
        // out as 10 for qrA and 20 for qrB.
        const auto row = packet.levels[level].store.appendRow(master);
        packet.levels[level].store.setValue(row, 0, level * 10);
        packet.levels[level].store.setValue(row, 1, "antes");
    }
    return packet;
}

} // namespace ClientDataSetChangesTest

// A nested set without changes does not travel, nor its field in its
// master's level; what the server answers about a later level still lands
// on its rows.
TEST(DeltaLevels, OnlyNestedSetsWithChangesTravel)
{
    TClientDataSet master;
    master.LoadFromPacket(ClientDataSetChangesTest::twoDetailsPacket());
    master.Edit();
    master.FieldByName("NOMBRE")->SetAsString("Ana");
    master.Post();
    // Going through the bytes tests the encoded form, the one that travels, and not just the
    // packet in memory.
    DataPacket delta = decodePacket(master.Delta().toBytes());
    ASSERT_EQ(delta.levels.size(), 1);
    // Of the four master columns ID and NOMBRE remain; both dataset columns are left out with
    // their levels.
    EXPECT_EQ(delta.levels[0].store.fieldCount(), 2);
    // Clears the master's edit, so the next delta holds nothing but the change in qrB.
    master.CancelUpdates();

    TClientDataSet* second = ClientDataSetChangesTest::nested(master, "qrB");
    second->Edit();
    second->FieldByName("TEXTO")->SetAsString("después");
    second->Post();
    delta = decodePacket(master.Delta().toBytes());
    ASSERT_EQ(delta.levels.size(), 2);
    const RecordStore& sentMaster = delta.levels[0].store;
    EXPECT_LT(sentMaster.indexOf(u"qrA"), 0);
    ASSERT_GE(sentMaster.indexOf(u"qrB"), 0);
    // Level and column numbers are those of the delta: qrB is level 2 in the client but level 1
    // here, and its parent column has moved because qrA is absent.
    EXPECT_EQ(delta.levels[1].parentField, sentMaster.indexOf(u"qrB"));
    EXPECT_EQ(delta.levels[1].store.value(1, 1), Variant("después"));

    ApplyResult answer;
    // The answer also uses the delta's numbering. Level 1 is qrB, and row 1 is the new half of the
    // edit, row 0 being the original. Read as a client level, 1 would hit qrA.
    answer.changedValues.append({1, 1, {{u"TEXTO"_qs, Variant("del servidor")}}});
    EXPECT_TRUE(master.Reconcile(answer.toVariant()));
    EXPECT_EQ(master.ChangeCount(), 0);
    EXPECT_EQ(ColumnValues(*second, "TEXTO"), "del servidor");
    EXPECT_EQ(ColumnValues(*ClientDataSetChangesTest::nested(master, "qrA"), "TEXTO"), "antes");
}

// Three levels from one packet. The nested datasets follow the cursor above them, so moving master
// changes the rows of detail, and moving detail changes those of sub.
struct NestedLevels : ::testing::Test
{
    TClientDataSet master;
    TClientDataSet* detail = nullptr;
    TClientDataSet* sub = nullptr;
    void SetUp() override
    {
        // Loading comes first, since the nested datasets are reached through the fields it binds.
        // One test calls SetUp again to start from untouched rows.
        master.LoadFromPacket(SampleMasterDetailPacket());
        detail = ClientDataSetChangesTest::nested(master, "qrDet");
        sub = ClientDataSetChangesTest::nested(*detail, "qrSub");
    }
};

TEST_F(NestedLevels, DetailsFollowTheirMasterRow)
{
    EXPECT_EQ(ColumnValues(*detail, "DET_ID"), "11");
    master.Next();
    EXPECT_EQ(ColumnValues(*detail, "DET_ID"), "21,22");
    EXPECT_EQ(ColumnValues(*sub, "TEXTO"), "Sub 2");
    // Row 21 has a sub-detail and row 22 has none, so moving the detail alone empties the level
    // below.
    detail->Next();
    EXPECT_TRUE(sub->IsEmpty());
}

TEST_F(NestedLevels, DeltaRoundTripRebuildsTheSameDataOnACopy)
{
    // Level 0: an insert with every type, an edit, a delete (with its details).
    master.Append();
    // One value per field, in field order. The data includes limits such as 65535, bytes with
    // zeros inside, a 70000 byte block and text outside Latin-1, to catch loss in the encoding.
    // The key -1 is temporary.
    const VariantArray values{-1, "Nuevo", "B", "Ωmega", 7, 65535, qint64(-5), 99, true, 1.5,
                              Currency::fromRaw(-1), Currency::fromRaw(123456789), TDateTime::encodeDate(2025, 12, 31),
                              TDateTime::encodeTime(0, 0, 1), TDateTime::encodeDateTime(2024, 2, 29, 12, 0, 0),
                              QByteArray("\0\0\0\1", 4), QByteArray("x"), QByteArray(70000, 'z'), "memo nuevo",
                              "{\\rtf nuevo}", QByteArray("GIF8")};
    for (int f = 0; f < values.size(); ++f)
        master.Fields(f)->SetValue(values[f]);
    master.Post();
    // The detail goes under the master just posted, whose key is still -1, so the server side must
    // link it to the real key.
    detail->Append();
    detail->FieldByName("DET_ID")->SetAsInteger(-2);
    detail->FieldByName("IMPORTE")->SetAsCurrency(Currency::fromInt(5));
    detail->Post();
    master.First();
    master.Edit();
    master.FieldByName("NOMBRE")->Clear();
    master.FieldByName("BLOB")->SetAsBytes(QByteArray("otro"));
    master.FieldByName("FECHA")->SetAsDateTime(TDateTime::encodeDate(2000, 1, 1));
    master.Post();
    master.Locate("CBTE_ID", 3);
    master.Delete();
    // Levels 1 and 2 under master 2, which itself stays unchanged.
    master.Locate("CBTE_ID", 2);
    detail->First();
    detail->Edit();
    detail->FieldByName("DESCRIPCION")->SetAsString("cambiado");
    detail->Post();
    sub->Edit();
    sub->FieldByName("TEXTO")->SetAsString("sub cambiado");
    sub->Post();
    sub->Append();
    sub->FieldByName("SUB_ID")->SetAsInteger(-3);
    sub->Post();
    // The last detail of master 2 is 22. It is deleted and a new row -4 is added under the same
    // master, so one level carries an edit, a delete and an insert.
    detail->Last();
    detail->Delete();
    detail->Append();
    detail->FieldByName("DET_ID")->SetAsInteger(-4);
    detail->Post();

    const Variant encoded = master.Delta();
    const DataPacket delta = decodePacket(encoded.toBytes());
    ASSERT_TRUE(delta.isDelta);
    const auto& states = delta.levels[0].rowStates;
    // Master 2 has no change of its own, but its row must travel so that its changed details have
    // a parent; this state marks it.
    EXPECT_EQ(std::count(states.begin(), states.end(), quint8(rsDetailUpdates)), 1);
    EXPECT_EQ(std::count(states.begin(), states.end(), quint8(rsInserted)), 1);
    EXPECT_EQ(std::count(states.begin(), states.end(), quint8(rsDeleted)), 1);
    // Just the edited master 1 sends an original row, paired with its modified one.
    EXPECT_EQ(std::count(states.begin(), states.end(), quint8(rsOriginal)), 1);

    // Starts from the same rows as the client, so applying the delta should lead to the same end
    // state.
    DataStore copy(SampleMasterDetailPacket());
    // An empty reject rule accepts all rows, so any error reported comes from applying the delta
    // itself.
    const ApplyResult result = ApplyDelta(copy, delta, {});
    for (const ApplyError& error : result.errors)
        ADD_FAILURE() << error.level << "/" << error.ordinal << ": " << error.message.toStdString();
    // The copy gave the new rows real keys; reconciling merges them into the client.
    EXPECT_EQ(result.changedValues.size(), 4);
    // The four answers belong to the new rows -1, -2, -3 and -4. Reconcile must write their real
    // keys into the client before the descriptions can match.
    EXPECT_TRUE(master.Reconcile(result.toVariant()));
    EXPECT_EQ(master.ChangeCount(), 0);
    EXPECT_EQ(DescribePacket(copy.snapshot()).toStdString(), DescribePacket(master.DataPacketSnapshot()).toStdString());
}

TEST_F(NestedLevels, UnchangedDataGivesAnEmptyDeltaAndNoChanges)
{
    EXPECT_EQ(master.ChangeCount(), 0);
    const BuiltDelta delta = master.DeltaPacket();
    // The packet may still have levels; being empty means that none of them holds a row.
    for (const PacketLevel& level : delta.packet.levels)
        EXPECT_EQ(level.store.rowCount(), 0);
}

TEST_F(NestedLevels, DeletingAMasterTakesItsDetailsAndUndoBringsThemBack)
{
    master.Next();
    master.Delete();
    // The details and sub-details go with the master, yet the whole removal is one entry in the
    // log, so a single undo brings all three levels back.
    EXPECT_EQ(master.ChangeCount(), 1);
    EXPECT_EQ(master.RecordCount(), 2);
    EXPECT_TRUE(master.UndoLastChange(true));
    EXPECT_EQ(master.ChangeCount(), 0);
    // Passing true makes the cursor follow the undone change: it returns from master 3, where the
    // delete left it, to master 2.
    EXPECT_EQ(master.FieldByName("CBTE_ID")->AsInteger(), 2);
    EXPECT_EQ(ColumnValues(*detail, "DET_ID"), "21,22");
    EXPECT_EQ(ColumnValues(*sub, "SUB_ID"), "201");
}

TEST_F(NestedLevels, ASavePointOnANestedDatasetRollsBackOnlyLaterChanges)
{
    master.Next();
    detail->Edit();
    detail->FieldByName("DESCRIPCION")->SetAsString("antes");
    detail->Post();
    const int savePoint = detail->SavePoint();
    // The log is shared by all levels, so a save point taken on a detail is the same number as one
    // taken on the master.
    EXPECT_EQ(savePoint, master.SavePoint());
    detail->Append();
    detail->FieldByName("DET_ID")->SetAsInteger(23);
    detail->Post();
    master.Edit();
    master.FieldByName("NOMBRE")->SetAsString("después");
    master.Post();
    // Takes back what was logged after the point at either level: the appended detail 23 and the
    // master's new name. The earlier edit of the description stays.
    detail->SetSavePoint(savePoint);
    EXPECT_EQ(master.ChangeCount(), 1);
    EXPECT_TRUE(master.FieldByName("NOMBRE")->IsNull());
    EXPECT_EQ(ColumnValues(*detail, "DESCRIPCION"), "antes,Renglón 2.2");
    detail->SetSavePoint(savePoint + 5); // beyond the log: nothing to undo
    EXPECT_EQ(master.ChangeCount(), 1);
    // Unlike a point beyond the log, which is ignored, a negative one is an error.
    EXPECT_THROW(detail->SetSavePoint(-1), EDatabaseError);
}

TEST_F(NestedLevels, ACloneOfANestedDatasetHasItsOwnCursorAndFilter)
{
    master.Next();
    TClientDataSet clone;
    // Passing false keeps the source's settings; the clone also sees the rows of the same master
    // row, 21 and 22.
    clone.CloneCursor(detail, false);
    EXPECT_EQ(clone.RecordCount(), 2);
    clone.SetFilter("DET_ID = 22");
    clone.SetFiltered(true);
    EXPECT_EQ(clone.RecordCount(), 1);
    EXPECT_EQ(detail->RecordCount(), 2);
    // The clone stands on 22, the one row its filter shows. Rows and log are shared, so its Post
    // is visible through detail and counts as a change of master.
    clone.Edit();
    clone.FieldByName("IMPORTE")->SetAsCurrency(Currency::fromInt(50));
    clone.Post();
    detail->Last();
    EXPECT_EQ(detail->FieldByName("IMPORTE")->AsCurrency(), Currency::fromInt(50));
    EXPECT_EQ(master.ChangeCount(), 1);
}

TEST(ChangeLog, UndoRevertCancelAndMergeKeepTheRowsRight)
{
    struct Case
    {
        const char* name;
        std::function<void(TClientDataSet&)> afterChanges;
        QStringList names;
        int changeCount;
    };
    // All cases start from four changes: Beto to Beto2, Dora added, Ana deleted, Beto2 to Beto3.
    // Reverting Beto drops both of his edits and leaves 2. Save point 1 keeps just the first
    // change, so Ana is back and Dora gone.
    const QList<Case> cases{
        {"undo once", [](TClientDataSet& d) { d.UndoLastChange(true); }, {"Beto2", "Carla", "Dora"}, 3},
        {"undo all", [](TClientDataSet& d) { while (d.UndoLastChange(false)) {} }, {"Ana", "Beto", "Carla"}, 0},
        {"cancel updates", [](TClientDataSet& d) { d.CancelUpdates(); }, {"Ana", "Beto", "Carla"}, 0},
        {"merge", [](TClientDataSet& d) { d.MergeChangeLog(); }, {"Beto3", "Carla", "Dora"}, 0},
        {"revert Beto", [](TClientDataSet& d) { d.Locate("ID", 2); d.RevertRecord(); }, {"Beto", "Carla", "Dora"}, 2},
        {"save point", [](TClientDataSet& d) { d.SetSavePoint(1); }, {"Ana", "Beto2", "Carla"}, 1},
    };
    for (const Case& c : cases) {
        // A new dataset for each case, as the step under test alters the log.
        TClientDataSet ds;
        ds.LoadFromPacket(SimplePacket({{1, "Ana"}, {2, "Beto"}, {3, "Carla"}}));
        ds.Locate("ID", 2);
        ds.Edit();
        ds.FieldByName("NOMBRE")->SetAsString("Beto2");
        ds.Post();
        ds.Append();
        ds.FieldByName("ID")->SetAsInteger(4);
        ds.FieldByName("NOMBRE")->SetAsString("Dora");
        ds.Post();
        ds.First();
        ds.Delete();
        ds.Locate("ID", 2);
        ds.Edit();
        ds.FieldByName("NOMBRE")->SetAsString("Beto3");
        ds.Post();
        EXPECT_EQ(ds.ChangeCount(), 4) << c.name;
        c.afterChanges(ds);
        QStringList names;
        for (int p = 0; p < ds.RecordCount(); ++p)
            names << ds.displayText(p, 1);
        EXPECT_EQ(names.join(u',').toStdString(), c.names.join(u',').toStdString()) << c.name;
        EXPECT_EQ(ds.ChangeCount(), c.changeCount) << c.name;
    }
}

TEST(ChangeLog, UpdateStatusTellsWhatHappenedToTheRow)
{
    TClientDataSet ds;
    ds.LoadFromPacket(SimplePacket({{1, "Ana"}, {2, "Beto"}}));
    EXPECT_EQ(ds.UpdateStatus(), usUnmodified);
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("Ana2");
    ds.Post();
    EXPECT_EQ(ds.UpdateStatus(), usModified);
    ds.Append();
    // The status is already inserted before Post, and a later edit does not turn it into modified:
    // to the server the row is still new.
    EXPECT_EQ(ds.UpdateStatus(), usInserted);
    ds.Post();
    EXPECT_EQ(ds.UpdateStatus(), usInserted);
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("nuevo editado");
    ds.Post();
    EXPECT_EQ(ds.UpdateStatus(), usInserted);
    // Inserted and then deleted: nothing travels.
    ds.Delete();
    const BuiltDelta delta = ds.DeltaPacket();
    // The two rows are the edit of Ana, old and new. The row that was added and then deleted
    // leaves no trace in the delta.
    EXPECT_EQ(delta.packet.levels[0].rowStates, std::vector<quint8>({rsOriginal, rsModified}));
}

TEST_F(NestedLevels, ANewMasterShowsNoDetailsUntilItIsPosted)
{
    master.Append();
    master.FieldByName("CBTE_ID")->SetAsInteger(-1);
    // Details hang from a stored row. The new master is still in its buffer, so there is nothing
    // to show, not even the details of the row before.
    EXPECT_TRUE(detail->IsEmpty());
    detail->Append(); // posts the new master first
    EXPECT_EQ(master.State(), dsBrowse);
    detail->FieldByName("DET_ID")->SetAsInteger(1);
    detail->Post();
    // Leaves the new master and returns, so the detail is looked up again through the stored link.
    master.First();
    master.Last();
    EXPECT_EQ(master.FieldByName("CBTE_ID")->AsInteger(), -1);
    EXPECT_EQ(ColumnValues(*detail, "DET_ID"), "1");
    // The insert of the master and that of its detail are logged separately.
    EXPECT_EQ(master.ChangeCount(), 2);
}

namespace ClientDataSetChangesTest {

// Random inserts, edits, deletes, undos and save-point rollbacks at both levels.
void randomChanges(TClientDataSet& master, unsigned seed, int steps)
{
    std::mt19937 random(seed);
    // Gives 0 to n - 1 and divides by n, so n must not be 0; callers check for empty datasets
    // first.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    TClientDataSet* detail = ClientDataSetChangesTest::nested(master, "qrDet");
    // Counts down, so new rows in one call get different temporary keys. A second call starts
    // again at -1, which needs the earlier ones to have been replaced by then.
    int nextKey = -1;
    for (int step = 0; step < steps; ++step) {
        TClientDataSet& target = pick(2) == 0 ? master : *detail;
        // The master is placed first because it decides which details there are. The target's own
        // row count is read after that.
        if (!master.IsEmpty())
            master.SetRecNo(1 + pick(master.RecordCount()));
        if (!target.IsEmpty())
            target.SetRecNo(1 + pick(target.RecordCount()));
        switch (pick(6)) {
        // Two of the six choices insert, so the tables do not run empty under the deletes and
        // undos.
        case 0:
        case 1:
            // A detail cannot be added without a master row to hang it from.
            if (&target == detail && master.IsEmpty())
                break;
            target.Append();
            target.Fields(0)->SetAsInteger(nextKey--);
            target.Post();
            break;
        case 2:
            if (!target.IsEmpty()) {
                target.Edit();
                target.FieldByName("IMPORTE")->SetAsCurrency(Currency::fromInt(step));
                target.Post();
            }
            break;
        case 3:
            if (!target.IsEmpty())
                target.Delete();
            break;
        case 4:
            // Called on the master, but it may undo a detail's change, since both levels write to
            // one log.
            master.UndoLastChange(true);
            break;
        case 5:
            // Rolls back 0 to 2 changes. The limit matters near the start: at save point 1 a pick
            // of 2 would give -1, which is refused.
            master.SetSavePoint(std::max(0, master.SavePoint() - pick(3)));
            break;
        }
    }
}

} // namespace ClientDataSetChangesTest

TEST(ChangeLogProperties, AnySequenceOfChangesTravelsAndReconcilesToNothingPending)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        TClientDataSet master;
        master.LoadFromPacket(SampleMasterDetailPacket());
        ClientDataSetChangesTest::randomChanges(master, seed, 200);
        DataStore copy(SampleMasterDetailPacket());
        // The store begins with the client's original rows, so each row the delta refers to can be
        // found by its key.
        const ApplyResult applied = ApplyDelta(copy, decodePacket(master.Delta().toBytes()), {});
        EXPECT_TRUE(applied.errors.isEmpty()) << "seed " << seed;
        EXPECT_TRUE(master.Reconcile(applied.toVariant())) << "seed " << seed;
        // Equal descriptions show that the delta lost no change and that the client took over the
        // keys given by the store.
        EXPECT_EQ(DescribePacket(copy.snapshot()).toStdString(), DescribePacket(master.DataPacketSnapshot()).toStdString())
            << "seed " << seed;
    }
}

TEST(ChangeLogProperties, CancelUpdatesAfterAnySequenceGivesBackTheOriginalRows)
{
    const std::string original = DescribePacket(SampleMasterDetailPacket()).toStdString();
    for (const unsigned seed : {11u, 12u, 13u}) {
        TClientDataSet master;
        master.LoadFromPacket(SampleMasterDetailPacket());
        ClientDataSetChangesTest::randomChanges(master, seed, 200);
        // Must lead back to the loaded rows however inserts, deletes and rollbacks were mixed,
        // details included.
        master.CancelUpdates();
        EXPECT_EQ(master.ChangeCount(), 0);
        EXPECT_EQ(DescribePacket(master.DataPacketSnapshot()).toStdString(), original) << "seed " << seed;
    }
}

namespace ClientDataSetChangesTest {

// The views of master and of each master row's details list their rows as
// fresh cursors on the same data do, and a search by key finds each master.
void expectViewsAsFresh(TClientDataSet& master, TClientDataSet& detail, const std::string& when)
{
    // The loop advances with Next while the body lists all rows, so it needs ColumnValues to put
    // the cursor back.
    for (master.First(); !master.Eof(); master.Next()) {
        TClientDataSet freshMaster;
        freshMaster.CloneCursor(&master, false);
        EXPECT_EQ(ColumnValues(master, "CBTE_ID"), ColumnValues(freshMaster, "CBTE_ID")) << when;
        TClientDataSet freshDetail;
        freshDetail.CloneCursor(&detail, false);
        EXPECT_EQ(ColumnValues(detail, "DET_ID"), ColumnValues(freshDetail, "DET_ID")) << when;
    }
    for (int recNo = 1; recNo <= master.RecordCount(); ++recNo) {
        master.SetRecNo(recNo);
        const Variant key = master.FieldByName("CBTE_ID")->Value();
        // Starting from the first row makes Locate do the search. Since keys are unique it must
        // come back to the same RecNo; an index still sorted by old keys would miss.
        master.First();
        ASSERT_TRUE(master.Locate("CBTE_ID", key)) << when;
        EXPECT_EQ(master.RecNo(), recNo) << when;
    }
}

} // namespace ClientDataSetChangesTest

TEST(ChangeLogProperties, ViewsFollowAnApplyAndAMergeAfterAnySequence)
{
    // Sorted by the keys the server replaces, filtered, and cursors that
    // are not looked at until the data has changed under them.
    for (const unsigned seed : {31u, 32u, 33u, 34u}) {
        TClientDataSet master;
        master.LoadFromPacket(SampleMasterDetailPacket());
        TClientDataSet* detail = ClientDataSetChangesTest::nested(master, "qrDet");
        // Reconcile replaces negative keys with real ones, so new rows move from the front of this
        // index to other places.
        master.SetIndexFieldNames("CBTE_ID");
        detail->AddIndex("porClave", "DET_ID", ixDescending);
        detail->SetIndexName("porClave");
        // A new detail has a negative key and no amount, and passes by the second condition. Once
        // it gets a real key it no longer does, so the apply must also update the filter.
        detail->SetFilter("IMPORTE > 2 OR DET_ID < 0");
        detail->SetFiltered(true);
        TClientDataSet byName;
        byName.CloneCursor(&master, false);
        byName.SetIndexFieldNames("NOMBRE;CBTE_ID");
        // The clone starts with the master's index, and the empty name then removes it, leaving
        // natural order.
        TClientDataSet unsorted;
        unsorted.CloneCursor(&master, false);
        unsorted.SetIndexFieldNames("");

        // The two clones are not read during these changes and have to catch up with all of them
        // at once afterwards.
        ClientDataSetChangesTest::randomChanges(master, seed, 150);
        const auto expectClonesAsFresh = [&](const std::string& when) {
            for (TClientDataSet* clone : {&byName, &unsorted}) {
                TClientDataSet fresh;
                fresh.CloneCursor(clone, false);
                EXPECT_EQ(ColumnValues(*clone, "CBTE_ID"), ColumnValues(fresh, "CBTE_ID")) << when;
            }
        };
        const std::string applied = "seed " + std::to_string(seed) + ", after the apply";
        DataStore server(SampleMasterDetailPacket());
        const ApplyResult result = ApplyDelta(server, decodePacket(master.Delta().toBytes()), {});
        ASSERT_TRUE(master.Reconcile(result.toVariant())) << applied;
        ClientDataSetChangesTest::expectViewsAsFresh(master, *detail, applied);
        expectClonesAsFresh(applied);

        // Works on the reconciled data with another seed. The new temporary keys do not clash with
        // the first ones, which the apply has replaced.
        ClientDataSetChangesTest::randomChanges(master, seed + 100, 100);
        const std::string merged = "seed " + std::to_string(seed) + ", after the merge";
        // This time no server takes part: the negative keys stay, and the views must survive the
        // merge alone.
        master.MergeChangeLog();
        ClientDataSetChangesTest::expectViewsAsFresh(master, *detail, merged);
        expectClonesAsFresh(merged);
    }
}

TEST(ChangeLogProperties, IndexedAndFilteredViewsStayEqualToAFreshView)
{
    for (const unsigned seed : {21u, 22u, 23u}) {
        TClientDataSet master;
        master.LoadFromPacket(SampleMasterDetailPacket());
        TClientDataSet* detail = ClientDataSetChangesTest::nested(master, "qrDet");
        // IMPORTE is changed by the random edits, so rows keep moving in this index; CBTE_ID
        // orders those with equal amounts.
        master.SetIndexFieldNames("IMPORTE;CBTE_ID");
        detail->SetFilter("IMPORTE > 2");
        detail->SetFiltered(true);
        detail->AddIndex("porImporte", "IMPORTE", ixDescending);
        detail->SetIndexName("porImporte");
        ClientDataSetChangesTest::randomChanges(master, seed, 150);
        for (master.First(); !master.Eof(); master.Next()) {
            // The clone is made anew for each row and has no history, so a difference points to
            // how the older view was updated.
            TClientDataSet freshMaster;
            freshMaster.CloneCursor(&master, false);
            EXPECT_EQ(ColumnValues(master, "CBTE_ID"), ColumnValues(freshMaster, "CBTE_ID")) << "seed " << seed;
            TClientDataSet freshDetail;
            freshDetail.CloneCursor(detail, false);
            EXPECT_EQ(ColumnValues(*detail, "DET_ID"), ColumnValues(freshDetail, "DET_ID")) << "seed " << seed;
        }
    }
}

TEST_F(NestedLevels, DeletingAMasterWhileADetailIsEditedTakesTheDetailToo)
{
    master.Next();
    detail->Edit();
    detail->FieldByName("DESCRIPCION")->SetAsString("a medio editar");
    // The open detail edit is posted before the master goes, which is why the detail is back in
    // browse state and shows the rows of master 3.
    master.Delete();
    EXPECT_EQ(detail->State(), dsBrowse);
    EXPECT_EQ(master.FieldByName("CBTE_ID")->AsInteger(), 3);
    EXPECT_EQ(ColumnValues(*detail, "DET_ID"), "31,32,33");
    master.UndoLastChange(true);
    EXPECT_EQ(master.FieldByName("CBTE_ID")->AsInteger(), 2);
    // Undoing the delete gives back the detail as it was just before, with the posted text; that
    // edit is an earlier change of its own.
    EXPECT_EQ(ColumnValues(*detail, "DESCRIPCION"), "a medio editar,Renglón 2.2");
}

TEST(Clones, ARowDeletedThroughACloneCannotBePostedByAnotherCursor)
{
    TClientDataSet ds;
    ds.LoadFromPacket(SimplePacket({{1, "Ana"}, {2, "Beto"}}));
    TClientDataSet clone;
    clone.CloneCursor(&ds, true);
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("Ana María");
    // The clone has its own cursor and state, so it can delete the row that ds holds in its edit
    // buffer.
    clone.First();
    clone.Delete();
    EXPECT_THROW(ds.Post(), EDatabaseError);
    // The refused Post neither stores the row again nor closes the edit. Cancel is the way out,
    // and the cursor then falls on Beto.
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Beto");
}

// A detail's change-log step (reverting a footer row, merging, rolling back a
// save point) while its master is being edited leaves the master's edit whole:
// what the master writes before and after it is what its Post keeps.
TEST_F(NestedLevels, ADetailChangeLogStepKeepsTheMastersEditBuffer)
{
    // The save point is passed to all the steps for a common signature; SetSavePoint is the one
    // that uses it.
    const std::vector<std::pair<const char*, std::function<void(TClientDataSet&, int)>>> steps{
        {"RevertRecord", [](TClientDataSet& d, int) { d.RevertRecord(); }},
        {"MergeChangeLog", [](TClientDataSet& d, int) { d.MergeChangeLog(); }},
        {"SetSavePoint", [](TClientDataSet& d, int point) { d.SetSavePoint(point); }},
        {"UndoLastChange", [](TClientDataSet& d, int) { d.UndoLastChange(true); }},
    };
    for (const auto& [name, step] : steps) {
        SetUp();
        master.Next();
        master.Edit();
        master.FieldByName("NOMBRE")->SetAsString("antes");
        // The master's edit is still in its buffer and not in the log, so the steps have just the
        // detail's change after this point to work on.
        const int point = detail->SavePoint();
        detail->Edit();
        detail->FieldByName("DESCRIPCION")->SetAsString("cambiada");
        detail->Post();
        step(*detail, point);
        EXPECT_EQ(master.State(), dsEdit) << name;
        // Writes after the step and reads back what was written before it: both must be in one
        // buffer, or Post would store half of the edit.
        master.FieldByName("LETRA")->SetAsString("Z");
        EXPECT_EQ(master.FieldByName("NOMBRE")->AsString(), "antes") << name;
        master.Post();
        EXPECT_EQ(master.FieldByName("NOMBRE")->AsString(), "antes") << name;
        EXPECT_EQ(master.FieldByName("LETRA")->AsString(), "Z") << name;
        // The step must not have moved the master either; otherwise the values could have been
        // posted to another row.
        EXPECT_EQ(master.FieldByName("CBTE_ID")->AsInteger(), 2) << name;
    }
}
