/*
 * Checks the conversation between TClientDataSet and a provider, with InMemoryProvider standing at
 * the other end. Rows come in through Open and GetNextPacket, edits stay pending in the dataset
 * until ApplyUpdates sends them, and the provider's answer then decides which are merged and which
 * go to OnReconcileError. Most tests share a fixture with five people. The nested ones build a
 * master with its detail dataset, where one apply covers both levels.
 */
#include "midas/ClientDataSet.h"

#include "packet/ApplyResult.h"
#include "DataSetFixtures.h"
#include "common/Exceptions.h"
#include "InMemoryProvider.h"
#include "midas/Params.h"

#include <gtest/gtest.h>

namespace ClientDataSetProviderTest {

// Ids run from 1 to count, so people(5) ends with id 5 and "Persona 5". A count of zero gives an
// empty list.
QList<QPair<int, QString>> people(int count)
{
    QList<QPair<int, QString>> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({i, QStringLiteral("Persona %1").arg(i)});
    return rows;
}

// Wraps every request's OwnerData as a descendant dataset does with its envelope.
class EnvelopeDataSet : public TClientDataSet
{
public:
    // Gains one entry per request, so a test can check both the flags and the number of fetches.
    QList<int> seenOptions;

protected:
    // The before hook fills an empty ownerData, which is then wrapped as ["SID", ownerData]. The
    // same envelope variable goes to the provider and on to the after hook, so an AfterGetRecords
    // handler sees the wrapped form.
    Variant DoGetRecords(int count, int& recsOut, int options, const QString& commandText, Variant& params) override
    {
        seenOptions.append(options);
        Variant ownerData;
        DoBeforeGetRecords(ownerData);
        Variant envelope = Variant::arrayOf({"SID", ownerData});
        const Variant packet = RemoteServer()->AS_GetRecords(ProviderName(), count, recsOut, options, commandText,
                                                             params, envelope);
        DoAfterGetRecords(envelope);
        return packet;
    }
    void DoBeforeApplyUpdates(Variant& ownerData) override
    {
        // The base call comes first because the BeforeApplyUpdates handler assigns ownerData
        // outright. Wrapping before it would let the handler overwrite the envelope. A handler
        // that sets 7 ends up sending ["SID", 7].
        TClientDataSet::DoBeforeApplyUpdates(ownerData);
        ownerData = Variant::arrayOf({"SID", ownerData});
    }
};

} // namespace ClientDataSetProviderTest

struct ProviderContract : ::testing::Test
{
    // Declared before ds so that it is destroyed after it, since ds holds a pointer to this
    // provider.
    InMemoryProvider server;
    TClientDataSet ds;
    void SetUp() override
    {
        server.addTable("prPersonas", SimplePacket(ClientDataSetProviderTest::people(5)));
        ds.SetRemoteServer(&server);
        ds.SetProviderName("prPersonas");
    }
    // Posts the row locally only. Callers pass negative ids as temporary keys, which the
    // provider's answer replaces once the insert is applied.
    void appendPerson(int id, const QString& name)
    {
        ds.Append();
        ds.FieldByName("ID")->SetAsInteger(id);
        ds.FieldByName("NOMBRE")->SetAsString(name);
        ds.Post();
    }
};

TEST_F(ProviderContract, PacketsArriveOneAtATimeUntilTheProviderRunsOut)
{
    // Five rows in packets of two arrive as 2, 2 and 1.
    ds.SetPacketRecords(2);
    ds.SetFetchOnDemand(false);
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_TRUE(ds.HasMore());
    ds.Last();
    EXPECT_EQ(ds.RecordCount(), 2); // no fetch on demand
    EXPECT_EQ(ds.GetNextPacket(), 2);
    EXPECT_EQ(ds.GetNextPacket(), 1);
    EXPECT_FALSE(ds.HasMore());
    // The short third packet already showed that the rows had run out, so this call returns 0
    // without a request and requestedCounts stays at three entries.
    EXPECT_EQ(ds.GetNextPacket(), 0);
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(server.requestedCounts, QList<int>({2, 2, 2}));
}

TEST_F(ProviderContract, FetchOnDemandFetchesTheRestWhenTheCursorNeedsIt)
{
    ds.SetPacketRecords(2);
    ds.Open();
    // Fetch on demand is left at its default here. Reaching the last row needs the three rows not
    // yet fetched, so Last brings them in before it settles on id 5.
    ds.Last();
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 5);
    EXPECT_FALSE(ds.HasMore());
}

TEST_F(ProviderContract, MetadataOnlyOpensEmptyWithTheFields)
{
    // Zero asks for the field definitions without rows, and provider flags such as pfInKey must
    // come with them.
    ds.SetPacketRecords(0);
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.GetFieldNames(), QStringList({"ID", "NOMBRE", "IMPORTE"}));
    EXPECT_TRUE(ds.FieldByName("ID")->HasProviderFlag(pfInKey));
}

TEST_F(ProviderContract, OwnerDataTravelsBothWaysThroughTheRequestHooks)
{
    ClientDataSetProviderTest::EnvelopeDataSet envelope;
    envelope.SetRemoteServer(&server);
    envelope.SetProviderName("prPersonas");
    envelope.BeforeGetRecords = [](TClientDataSet&, Variant& ownerData) { ownerData = "mío"; };
    Variant after;
    envelope.AfterGetRecords = [&](TClientDataSet&, Variant& ownerData) { after = ownerData; };
    envelope.Open();
    EXPECT_EQ(server.lastOwnerData, Variant::arrayOf({"SID", "mío"}));
    EXPECT_EQ(after, Variant::arrayOf({"SID", "mío"}));
    // A single entry proves that opening takes one request, with metadata and reset asked for
    // together.
    EXPECT_EQ(envelope.seenOptions, QList<int>({grMetaData | grReset}));
    envelope.Edit();
    envelope.FieldByName("NOMBRE")->SetAsString("cambio");
    envelope.Post();
    envelope.BeforeApplyUpdates = [](TClientDataSet&, Variant& ownerData) { ownerData = 7; };
    EXPECT_EQ(envelope.ApplyUpdates(0), 0);
    EXPECT_EQ(server.lastOwnerData, Variant::arrayOf({"SID", 7}));
}

TEST_F(ProviderContract, AnAppliedInsertTakesTheServersKeyAndLeavesNothingPending)
{
    ds.Open();
    // The id -1 is only a placeholder until the provider assigns the real key.
    appendPerson(-1, "Nueva");
    ds.First();
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("Primera");
    ds.Post();
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_TRUE(ds.Locate("NOMBRE", "Nueva"));
    // The key from the answer has replaced -1 in the local row, with no new fetch.
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 1005);
    // Comparing whole packets also covers the edit to the first row, which travelled in the same
    // delta.
    EXPECT_EQ(DescribePacket(server.rows("prPersonas")), DescribePacket(ds.DataPacketSnapshot()));
}

TEST_F(ProviderContract, RejectedRowsStayPendingAndTheRestIsMerged)
{
    // An empty string accepts the row and any other text rejects it with that message. Column 1 is
    // NOMBRE, after ID.
    server.rejectRow = [](int, const RecordStore& delta, RecordStore::RowId row) {
        return delta.stringValue(row, 1) == "Mala" ? QStringLiteral("El nombre 'Mala' no se admite") : QString();
    };
    ds.Open();
    appendPerson(-1, "Buena");
    appendPerson(-2, "Mala");
    QStringList messages;
    QList<TUpdateKind> kinds;
    ds.OnReconcileError = [&](TClientDataSet& dataSet, const EReconcileError& error, TUpdateKind kind,
                              TReconcileAction& action) {
        // Reading NOMBRE through the dataset argument works because it stands on the rejected row
        // while the handler runs.
        messages << error.message() + " en " + dataSet.FieldByName("NOMBRE")->AsString();
        kinds << kind;
        action = raSkip;
    };
    // With -1 there is no limit on errors, so "Buena" is merged although "Mala" fails. The result
    // is the number of errors.
    EXPECT_EQ(ds.ApplyUpdates(-1), 1);
    EXPECT_EQ(messages, QStringList({"El nombre 'Mala' no se admite en Mala"}));
    EXPECT_EQ(kinds, QList<TUpdateKind>({ukInsert}));
    EXPECT_EQ(ds.ChangeCount(), 1);
    // The row never reached the provider's table, so it still counts as an insert and a later edit
    // does not turn it into a modification.
    EXPECT_EQ(ds.UpdateStatus(), usInserted);
    // Fixed and sent again, only the rejected row travels.
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("Corregida");
    ds.Post();
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
    // Five original rows plus "Buena" and "Corregida" make 7. Sending "Buena" twice would give 8.
    EXPECT_EQ(server.rows("prPersonas").levels[0].store.rowCount(), 7);
}

TEST_F(ProviderContract, ARolledBackApplyKeepsEveryChangePending)
{
    // One rejected row now undoes the whole batch on the provider, including rows it had accepted.
    server.rollBackOnError = true;
    server.rejectRow = [](int, const RecordStore& delta, RecordStore::RowId row) {
        return delta.stringValue(row, 1) == "Mala" ? QStringLiteral("Rechazada") : QString();
    };
    ds.Open();
    appendPerson(-1, "Buena");
    appendPerson(-2, "Mala");
    ds.First();
    ds.Delete();
    int reconcileErrors = 0;
    ds.OnReconcileError = [&](TClientDataSet&, const EReconcileError&, TUpdateKind, TReconcileAction& action) {
        ++reconcileErrors;
        action = raMerge; // a rolled-back apply merges nothing, whatever the handler says
    };
    // Two inserts and one deletion are pending here, and all of them must still be pending after
    // the apply.
    const int before = ds.ChangeCount();
    EXPECT_EQ(ds.ApplyUpdates(-1), 1);
    EXPECT_EQ(reconcileErrors, 1);
    EXPECT_EQ(ds.ChangeCount(), before);
    EXPECT_EQ(server.rows("prPersonas").levels[0].store.rowCount(), 5);
    // Cancelling drops both inserts and restores the deleted row, which leaves exactly the five
    // rows the provider kept.
    ds.CancelUpdates();
    EXPECT_EQ(DescribePacket(server.rows("prPersonas")), DescribePacket(ds.DataPacketSnapshot()));
}

TEST_F(ProviderContract, ReconcileActionsCancelAbortAndMerge)
{
    struct Case
    {
        TReconcileAction action;
        int pending;
        int rows;
        int handlerCalls;
    };
    // Each case starts with 5 + 3 = 8 rows, of which "Buena" is merged and two are rejected.
    // Cancel removes both, leaving 6. Merge keeps them as if applied, so 8 rows and nothing
    // pending. Abort stops after the first call with both still pending. Correct, with no new
    // values supplied by the handler, also leaves both pending but is asked about each.
    for (const Case& c :
         {Case{raCancel, 0, 6, 2}, Case{raMerge, 0, 8, 2}, Case{raAbort, 2, 8, 1}, Case{raCorrect, 2, 8, 2}}) {
        // A provider per case keeps rows merged in one case from altering the counts of the next.
        InMemoryProvider fresh;
        fresh.addTable("prPersonas", SimplePacket(ClientDataSetProviderTest::people(5)));
        fresh.rejectRow = [](int, const RecordStore& delta, RecordStore::RowId row) {
            return delta.stringValue(row, 1).startsWith("Mala") ? QStringLiteral("No") : QString();
        };
        TClientDataSet data;
        data.SetRemoteServer(&fresh);
        data.SetProviderName("prPersonas");
        data.Open();
        for (int i = 1; i <= 3; ++i) {
            data.Append();
            data.FieldByName("ID")->SetAsInteger(-i);
            data.FieldByName("NOMBRE")->SetAsString(i == 1 ? "Buena" : QStringLiteral("Mala%1").arg(i));
            data.Post();
        }
        int calls = 0;
        data.OnReconcileError = [&](TClientDataSet&, const EReconcileError&, TUpdateKind, TReconcileAction& action) {
            ++calls;
            action = c.action;
        };
        EXPECT_EQ(data.ApplyUpdates(-1), 2);
        EXPECT_EQ(calls, c.handlerCalls) << int(c.action);
        EXPECT_EQ(data.ChangeCount(), c.pending) << int(c.action);
        EXPECT_EQ(data.RecordCount(), c.rows) << int(c.action);
    }
}

TEST_F(ProviderContract, AMalformedResultChangesNothing)
{
    ds.Open();
    appendPerson(-1, "Nueva");
    // Takes the delta as an apply would, so that Reconcile can be called by hand with answers
    // built below.
    ds.Delta();
    // The bad answers are a plain text, an array that is too short, and an array with the right
    // outline whose error entry does not fit a delta of one row.
    for (const Variant& bad : {Variant("texto"), Variant::arrayOf({true}),
                               Variant::arrayOf({false, Variant::arrayOf({Variant::arrayOf({0, 9, "x", 1, ""})})})}) {
        EXPECT_THROW(ds.Reconcile(bad), EDatabaseError) << bad.debugText().toStdString();
        EXPECT_EQ(ds.ChangeCount(), 1);
    }
    // The delta sent is still the one the server's real answer reconciles.
    EXPECT_TRUE(ds.Reconcile(Variant::arrayOf(
        {false, Variant(), Variant::arrayOf({Variant::arrayOf({0, Variant::arrayOf({"id"}), Variant::arrayOf({0, 77})})})})));
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_TRUE(ds.Locate("NOMBRE", "Nueva"));
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 77);
}

TEST_F(ProviderContract, ParametersComeBackFromTheProvider)
{
    TParams params;
    params.CreateParam(ftInteger, "CLI_ID", TParamType::Input).SetValue(Variant(7));
    server.paramsToReturn = params.ToVariant();
    ds.FetchParams();
    ASSERT_EQ(ds.Params().Count(), 1);
    // Looking up "cli_id" finds CLI_ID, so parameter names ignore case.
    EXPECT_EQ(ds.Params().ParamByName("cli_id").Value(), Variant(7));
    ds.Open();
    // Opening sends the fetched parameters back to the provider unchanged.
    EXPECT_EQ(server.lastParams, params.ToVariant());
}

TEST(ProviderErrors, OpeningWithoutAProviderSaysWhatIsMissing)
{
    TClientDataSet ds;
    try {
        // Neither a provider nor a packet has been set, so Open must throw and leave the dataset
        // inactive.
        ds.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "Falta el proveedor de datos o el paquete de datos");
    }
    EXPECT_FALSE(ds.Active());
}

TEST(ProviderNested, ARejectedDetailIsShownOnItsOwnDatasetAndStaysPending)
{
    InMemoryProvider server;
    server.addTable("prCbte", SampleMasterDetailPacket());
    // The level test comes first, so column 2 is read only for detail rows, where it holds
    // DESCRIPCION.
    server.rejectRow = [](int level, const RecordStore& delta, RecordStore::RowId row) {
        return level == 1 && delta.stringValue(row, 2) == "Mala" ? QStringLiteral("Renglón rechazado") : QString();
    };
    TClientDataSet master;
    master.SetRemoteServer(&server);
    master.SetProviderName("prCbte");
    master.Open();
    TClientDataSet* detail = static_cast<TDataSetField*>(master.FieldByName("qrDet"))->NestedDataSet();
    master.Last();
    // The last master is CBTE_ID 3 with details 31, 32 and 33, so the edit that will be rejected
    // falls on 33.
    detail->Last();
    detail->Edit();
    detail->FieldByName("DESCRIPCION")->SetAsString("Mala");
    detail->Post();
    detail->Append();
    detail->FieldByName("DET_ID")->SetAsInteger(-1);
    detail->FieldByName("DESCRIPCION")->SetAsString("Buena");
    detail->Post();
    // Moving away from master 3 means reconciling has to bring the master back before the detail
    // can show the rejected row. The check for CBTE_ID 3 below confirms it.
    master.First();
    QString seen;
    // The handler is set on the master but receives the detail dataset, where the failing row
    // lives. It leaves the action alone, and the row stays pending.
    master.OnReconcileError = [&](TClientDataSet& dataSet, const EReconcileError& error, TUpdateKind kind,
                                  TReconcileAction&) {
        EXPECT_EQ(&dataSet, detail);
        EXPECT_EQ(kind, ukModify);
        seen = error.message() + ": " + dataSet.FieldByName("DESCRIPCION")->AsString();
    };
    EXPECT_EQ(detail->ApplyUpdates(0), 1);
    EXPECT_EQ(seen, "Renglón rechazado: Mala");
    EXPECT_EQ(master.FieldByName("CBTE_ID")->AsInteger(), 3);
    // The master's count includes changes in its details. The one left is the rejected edit, since
    // the new detail was merged and its -1 became 1033.
    EXPECT_EQ(master.ChangeCount(), 1);
    EXPECT_EQ(ColumnValues(*detail, "DET_ID"), "31,32,33,1033");
}

TEST(ProviderNested, PostingTheMasterKeepsTheDetailsPlace)
{
    TClientDataSet master;
    master.LoadFromPacket(SampleMasterDetailPacket());
    TClientDataSet* detail = static_cast<TDataSetField*>(master.FieldByName("qrDet"))->NestedDataSet();
    master.Last();
    detail->Last();
    master.Edit();
    master.FieldByName("NOMBRE")->SetAsString("otro");
    // Posting the master must not send the detail back to its first row, so it stays on 33.
    master.Post();
    EXPECT_EQ(detail->FieldByName("DET_ID")->AsInteger(), 33);
    // A real move to another master does reposition the detail, here on 21, the first row of the
    // second master.
    master.Prior();
    EXPECT_EQ(detail->FieldByName("DET_ID")->AsInteger(), 21);
}

TEST_F(ProviderContract, RefreshRecordReadsTheRowAgainFromTheProvider)
{
    ds.Open();
    ds.SetRecNo(2);
    // A second dataset on the same provider plays another user, whose changes ds cannot see until
    // it refreshes.
    TClientDataSet elsewhere;
    elsewhere.SetRemoteServer(&server);
    elsewhere.SetProviderName("prPersonas");
    elsewhere.Open();
    elsewhere.Locate("ID", 2);
    elsewhere.Edit();
    elsewhere.FieldByName("NOMBRE")->SetAsString("Cambiada en otra ventana");
    elsewhere.Post();
    elsewhere.ApplyUpdates(0);
    ds.RefreshRecord();
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "Cambiada en otra ventana");
    // Values read by a refresh are not edits, so nothing becomes pending.
    EXPECT_EQ(ds.ChangeCount(), 0);
    ds.Edit();
    ds.FieldByName("NOMBRE")->SetAsString("mía");
    ds.Post();
    // Refreshing over a pending edit would lose it, so the call is refused and "mía" remains.
    EXPECT_THROW(ds.RefreshRecord(), EDatabaseError);
    EXPECT_EQ(ds.FieldByName("NOMBRE")->AsString(), "mía");
    elsewhere.Delete();
    elsewhere.ApplyUpdates(0);
    // Without this the refresh would be refused again for the pending edit and never find that the
    // row is gone.
    ds.CancelUpdates();
    try {
        ds.RefreshRecord();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "El registro ya no existe o fue modificado por otro usuario");
    }
}

TEST(ProviderNested, StoredCalculatedFieldsOfDetailsInLaterPacketsAreComputed)
{
    InMemoryProvider server;
    server.addTable("prCbte", SampleMasterDetailPacket());
    TClientDataSet master;
    master.SetRemoteServer(&server);
    master.SetProviderName("prCbte");
    // One master per packet puts the second master's details in a later packet than the one Open
    // reads.
    master.SetPacketRecords(1);
    master.SetFetchOnDemand(false);
    TClientDataSet detail;
    detail.AddField("DET_ID", ftInteger);
    // An fkInternalCalc value is stored with the row, so it has to be computed for rows as they
    // arrive.
    detail.AddField("ETIQUETA", ftString, 20, fkInternalCalc);
    detail.OnCalcFields = [](TClientDataSet& d) {
        // The state check limits the write to the pass that computes stored fields.
        if (d.State() == dsInternalCalc)
            d.FieldByName("ETIQUETA")->SetAsString(QStringLiteral("#%1").arg(d.FieldByName("DET_ID")->AsInteger()));
    };
    TDataSetField* details = master.AddDataSetField("qrDet");
    master.AddField("CBTE_ID", ftInteger);
    // The detail must be linked before the master opens, so that it receives the nested rows of
    // the first packet.
    detail.SetDataSetField(details);
    master.Open();
    EXPECT_EQ(ColumnValues(detail, "ETIQUETA"), "#11");
    master.GetNextPacket();
    // Fetch on demand is off, so Last stops at the second master, whose details 21 and 22 came
    // with the packet just fetched.
    master.Last();
    EXPECT_EQ(ColumnValues(detail, "ETIQUETA"), "#21,#22");
}
