/*
 * Tests TFBClientDataSet and the free functions that save several datasets together, against an
 * in-memory server that records what it is sent. A request carries an envelope of five elements:
 * session, paging, conditions, orders and the caller's own data. The server echoes it back with
 * its own session, and the tests read the next recorded envelope to see what the dataset kept from
 * the reply. Later tests cover temporary keys, counted opening, whole-table operations and the
 * record object, and the last group packs deltas from three datasets and reconciles the results by
 * position.
 */
#include "midas/FBSnap.h"

#include "midas/AppServer.h"
#include "packet/ApplyResult.h"
#include "common/CliError.h"
#include "midas/DataLink.h"
#include "DataSetFixtures.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "midas/ReconcileErrors.h"
#include "midas/SharedConnection.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace FBSnapTest {

// Serves the rows ID 1..rowCount the way the application server does: from
// the offset of the paging element (the start when there is none), as many as
// the element or the request asks for, and the envelope echoed back with the
// offset the packet started at and the server's session id. Records every
// envelope it receives.
class PagingServer : public IAppServer
{
public:
    explicit PagingServer(int rowCount)
        : m_rowCount(rowCount)
    {
    }

    // Envelopes are stored as they arrive, before the server changes the echoed copy, so they show
    // exactly what the dataset sent.
    QList<Variant> recordEnvelopes;
    QList<int> requestedCounts;
    QList<Variant> applyEnvelopes;
    // Differs from the session the fixture sets on the client, so a test can tell which of the two
    // travelled.
    QString sessionToGive = QStringLiteral("sesion-servidor");
    // Turns the echoed envelope into another reply when set.
    std::function<Variant(const Variant& echoed)> rewriteReply;
    bool failRequests = false;
    // Null stands for an apply without errors; any other value is returned with an error count of
    // 1.
    Variant applyResult = Variant::null();
    Variant applyReply = Variant(u"respuesta del servidor"_qs);

    // Needs at least one earlier request, since last() may not be called on an empty list.
    const Variant& lastEnvelope() const { return recordEnvelopes.last(); }

    Variant AS_GetRecords(const QString&, int count, int& recsOut, int, const QString&, Variant&,
                          Variant& ownerData) override
    {
        // Recorded before the failure check, so a request that throws is still counted.
        recordEnvelopes.append(ownerData);
        requestedCounts.append(count);
        if (failRequests)
            throw EDatabaseError(u"El servidor no responde"_qs);
        int from = 0;
        int size = count;
        // Paging counts only inside a complete envelope; otherwise the rows start at the first one
        // and count sets the size.
        if (ownerData.isArray() && ownerData.count() == 5 && ownerData[1].isArray()) {
            from = ownerData[1][1].toInt();
            size = ownerData[1][2].toInt();
        }
        // A negative size means all the remaining rows. With 45 rows, offset 40 and size 20, the
        // end is min(45, 60) = 45, which leaves the five rows 41 to 45.
        const int to = size < 0 ? m_rowCount : std::min(m_rowCount, from + size);
        QList<QPair<int, QString>> rows;
        // Offsets start at 0 and ids at 1, so offset 20 begins with id 21.
        for (int id = from + 1; id <= to; ++id)
            rows.append({id, QStringLiteral("Socio %1").arg(id)});
        recsOut = int(rows.size());
        Variant reply = ownerData;
        if (reply.isArray() && reply.count() == 5)
            reply[0] = Variant::arrayOf({u"SID"_qs, sessionToGive});
        // The rewrite runs after the session has been put in, so it can also replace or remove the
        // session.
        ownerData = rewriteReply ? rewriteReply(reply) : reply;
        return Variant(encodePacket(SimplePacket(rows)));
    }
    Variant AS_ApplyUpdates(const QString&, const Variant&, int, int& errorCount, Variant& ownerData) override
    {
        applyEnvelopes.append(ownerData);
        // Unlike a records request, the envelope is not echoed: the caller gets applyReply
        // whatever it sent.
        ownerData = applyReply;
        errorCount = applyResult.isNull() ? 0 : 1;
        return applyResult;
    }
    Variant AS_GetParams(const QString&, Variant&) override { return Variant(); }
    Variant AS_DataRequest(const QString&, const Variant& data) override { return data; }
    Variant AS_RowRequest(const QString&, const Variant&, int, Variant&) override { return Variant::null(); }
    Variant Call(int, VariantArray&) override { return Variant(); }

private:
    int m_rowCount;
};

// Builds the paging element in the form the server reads: a name, the offset of the first row and
// the packet size.
Variant paging(int offset, int size) { return Variant::arrayOf({u"OffsetRow"_qs, offset, size}); }

struct FBSnapFixture : ::testing::Test
{
    // Declared before the dataset that points to it, so it is destroyed after it. With packets of
    // 20, its 45 rows come as 20, 20 and 5.
    PagingServer server{45};
    TFBClientDataSet ds;

    void SetUp() override
    {
        ds.setObjectName(u"tbSocios"_qs);
        ds.SetRemoteServer(&server);
        ds.SetProviderName(u"prSocios"_qs);
        ds.SetSID(u"sesion-cliente"_qs);
    }
    void openInPackets(int packetSize)
    {
        ds.SetPacketRecords(packetSize);
        // With fetch on demand left on, no paging element is sent, so the paging tests have to
        // turn it off before opening.
        ds.SetFetchOnDemand(false);
        ds.Open();
    }
    int id() const { return ds.FieldByName(u"ID"_qs)->AsInteger(); }
};

// ---------------------------------------------------------------- conditions and orders

struct ConditionCase
{
    // Becomes part of the test's name, so it must be unique and hold only characters that
    // GoogleTest accepts there.
    const char* name;
    Variant value;
    quint8 op;
    bool skipEmpty;
    // Whether the call is expected to leave an entry in the list.
    bool added;
};

class ConditionListCases : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionListCases, SkipEmptyDropsOnlyEmptyScalars)
{
    const ConditionCase& c = GetParam();
    Variant list;
    ConditionListAdd(list, u"CLI_ID"_qs, c.value, c.op, c.skipEmpty);
    if (!c.added) {
        // A skipped condition leaves the list Unassigned, not an empty array. The envelope tests
        // look for the same value when there are no conditions.
        EXPECT_TRUE(list.isUnassigned());
        return;
    }
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list[0].count(), 3);
    EXPECT_EQ(list[0][0], Variant(u"CLI_ID"_qs));
    // The type is checked apart from the value, so a value converted on the way fails here even if
    // the two compare equal.
    EXPECT_EQ(list[0][1].type(), c.value.type());
    EXPECT_EQ(list[0][1], c.value);
    EXPECT_EQ(list[0][2], Variant(int(c.op)));
}

// With skipEmpty, a null, an Unassigned value, an empty text or empty bytes add nothing. A blank,
// a zero and an array are values, even an array with no elements. Without skipEmpty a null is
// kept, which coIsNull relies on because it has no value to compare with.
INSTANTIATE_TEST_SUITE_P(
    AddCondition, ConditionListCases,
    ::testing::Values(ConditionCase{"NullSkipped", Variant::null(), coEqual, true, false},
                      ConditionCase{"NullKeptWithoutSkip", Variant::null(), coEqual, false, true},
                      ConditionCase{"EmptyTextSkipped", Variant(u""_qs), coStartsWith, true, false},
                      ConditionCase{"UnassignedSkipped", Variant(), coEqual, true, false},
                      ConditionCase{"BlanksAreText", Variant(u" "_qs), coContains, true, true},
                      ConditionCase{"ZeroIsAValue", Variant(0), coNotEqual, true, true},
                      ConditionCase{"EmptyBytesSkipped", Variant(QByteArray()), coEqual, true, false},
                      ConditionCase{"EmptyArrayAlwaysAdded", Variant(VariantArray{}), coInList, true, true},
                      ConditionCase{"RangeAdded", Variant::arrayOf({1, Variant::null()}), coBetween, true, true},
                      ConditionCase{"IsNullWithoutSkip", Variant::null(), coIsNull, false, true}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

TEST_F(FBSnapFixture, ConditionsAndOrdersGoInTheEnvelopeInCallOrderUntilCleared)
{
    ds.AddCondition(u"CLI_ID"_qs, Variant::null(), coEqual, true);
    ds.AddCondition(u"APELLIDO"_qs, u"Pé"_qs, coStartsWith, true);
    // SetCondition adds to the list as AddCondition does and leaves the earlier entry in place;
    // SetOrderBy below does the same.
    ds.SetCondition(u"CLI_EST_ID"_qs, Variant::arrayOf({1, 2}), coInList, true);
    ds.AddOrderBy(u"APELLIDO"_qs, false);
    ds.SetOrderBy(u"FEC_ALTA"_qs, true);
    ds.Open();
    // Three calls give two entries, since the null CLI_ID was skipped. The operators travel as
    // plain numbers, coStartsWith as 7 and coInList as 12, and the flag of an order as 0 or 1, so
    // renumbering the constants would change what the server receives.
    EXPECT_EQ(server.lastEnvelope()[2],
              Variant::arrayOf({Variant::arrayOf({u"APELLIDO"_qs, u"Pé"_qs, 7}),
                                Variant::arrayOf({u"CLI_EST_ID"_qs, Variant::arrayOf({1, 2}), 12})}));
    EXPECT_EQ(server.lastEnvelope()[3], Variant::arrayOf({Variant::arrayOf({u"APELLIDO"_qs, 0}),
                                                          Variant::arrayOf({u"FEC_ALTA"_qs, 1})}));

    // They survive closing; cleared lists travel as Unassigned in their place.
    ds.Close();
    ds.Open();
    EXPECT_EQ(server.lastEnvelope()[2].count(), 2);
    ds.Close();
    // Clearing the orders must leave the conditions alone, and the envelope keeps its five places
    // so that the later elements do not move.
    ds.ClearOrderBy();
    ds.Open();
    ASSERT_EQ(server.lastEnvelope().count(), 5);
    EXPECT_TRUE(server.lastEnvelope()[3].isUnassigned());
    EXPECT_EQ(server.lastEnvelope()[2].count(), 2);
    ds.Close();
    ds.ClearConditions();
    ds.Open();
    EXPECT_TRUE(server.lastEnvelope()[2].isUnassigned());
}

// ---------------------------------------------------------------- the records request

TEST_F(FBSnapFixture, EnvelopeHasFiveElementsWithTheCallersDataLast)
{
    Variant seenAfter;
    // The handler sees and sets just the last element; the dataset wraps it in the envelope
    // afterwards.
    ds.BeforeGetRecords = [](TClientDataSet&, Variant& ownerData) { ownerData = u"datos del llamador"_qs; };
    ds.AfterGetRecords = [&](TClientDataSet&, Variant& ownerData) { seenAfter = ownerData; };
    ds.Open();
    EXPECT_EQ(server.lastEnvelope(),
              Variant::arrayOf({Variant::arrayOf({u"SID"_qs, u"sesion-cliente"_qs}), Variant(), Variant(), Variant(),
                                u"datos del llamador"_qs}));
    // The reply is unwrapped the same way: the handler gets the caller's element back, not the
    // whole envelope.
    EXPECT_EQ(seenAfter, Variant(u"datos del llamador"_qs));
    EXPECT_EQ(ds.SID(), u"sesion-servidor"_qs);

    // Every request starts with empty caller data.
    ds.BeforeGetRecords = nullptr;
    ds.Close();
    ds.Open();
    EXPECT_TRUE(server.lastEnvelope()[4].isUnassigned());
    // The session adopted from the first reply outlives closing and goes out with the next
    // request.
    EXPECT_EQ(server.lastEnvelope()[0][1], Variant(u"sesion-servidor"_qs));
}

TEST_F(FBSnapFixture, PacketsFollowOneAnotherWithoutGapsOrRepeats)
{
    ds.AddCondition(u"NOMBRE"_qs, u"Socio"_qs, coStartsWith, true);
    ds.AddOrderBy(u"NOMBRE"_qs, false);
    openInPackets(20);
    // The offset moves on by the rows received: 0, then 20, then 40.
    EXPECT_EQ(server.lastEnvelope()[1], paging(0, 20));
    EXPECT_EQ(ds.RecordCount(), 20);
    EXPECT_EQ(ds.GetNextPacket(), 20);
    EXPECT_EQ(server.lastEnvelope()[1], paging(20, 20));
    EXPECT_EQ(ds.RecordCount(), 40);
    EXPECT_EQ(ds.GetNextPacket(), 5);
    EXPECT_EQ(server.lastEnvelope()[1], paging(40, 20));
    EXPECT_EQ(ds.RecordCount(), 45);
    // The last packet brought 5 rows of the 20 asked for, which tells the dataset that there are
    // no more. The next call returns 0 without a request, so the server has still seen just three.
    EXPECT_FALSE(ds.HasMore());
    EXPECT_EQ(ds.GetNextPacket(), 0);
    EXPECT_EQ(server.recordEnvelopes.size(), 3);

    // A set drops repeats, so 45 distinct ids running from 1 to 45 leave no room for a gap, and
    // with a record count of 45 no row came twice.
    std::set<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next())
        ids.insert(id());
    EXPECT_EQ(ids.size(), 45u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 45);
    // The conditions and orders go with each packet, not just the first; otherwise later offsets
    // would count over a different selection.
    for (const Variant& envelope : server.recordEnvelopes) {
        EXPECT_EQ(envelope[2].count(), 1);
        EXPECT_EQ(envelope[3].count(), 1);
    }

    // Opening again starts from the first row.
    ds.Close();
    ds.Open();
    EXPECT_EQ(server.lastEnvelope()[1], paging(0, 20));
    EXPECT_EQ(id(), 1);
}

TEST_F(FBSnapFixture, FetchOnDemandSendsNoPagingElement)
{
    ds.SetPacketRecords(20);
    ds.Open();
    EXPECT_TRUE(server.lastEnvelope()[1].isUnassigned());
    // The packet size still reaches the server, but as the count argument instead of inside the
    // envelope.
    EXPECT_EQ(server.requestedCounts.last(), 20);

    // All rows at once: no paging either.
    ds.Close();
    ds.SetPacketRecords(-1);
    ds.SetFetchOnDemand(false);
    ds.Open();
    EXPECT_TRUE(server.lastEnvelope()[1].isUnassigned());
    EXPECT_EQ(ds.RecordCount(), 45);
}

// The client takes over what a well-formed reply says, even where it differs from what was sent,
// and uses it for the next packet.
TEST_F(FBSnapFixture, ReplyEnvelopeReplacesSessionListsAndOffset)
{
    ds.AddCondition(u"NOMBRE"_qs, u"Socio"_qs, coStartsWith, true);
    server.rewriteReply = [](const Variant& echoed) {
        Variant reply = echoed;
        reply[1] = paging(5, 20); // the server says the packet started further on
        reply[2] = Variant::arrayOf({Variant::arrayOf({u"CLI_ID"_qs, 3, 3})});
        reply[3] = Variant::arrayOf({Variant::arrayOf({u"CLI_ID"_qs, 1})});
        reply[4] = u"de vuelta"_qs;
        return reply;
    };
    Variant seenAfter;
    ds.AfterGetRecords = [&](TClientDataSet&, Variant& ownerData) { seenAfter = ownerData; };
    openInPackets(20);
    EXPECT_EQ(seenAfter, Variant(u"de vuelta"_qs));
    // Echoing plainly again, so that the next envelope shows what the dataset kept from the
    // rewritten reply.
    server.rewriteReply = nullptr;
    ds.GetNextPacket();
    EXPECT_EQ(server.lastEnvelope()[0][1], Variant(u"sesion-servidor"_qs));
    // The replied offset 5 plus the 20 rows received gives 25; counting from the offset that was
    // sent would have given 20.
    EXPECT_EQ(server.lastEnvelope()[1], paging(25, 20));
    EXPECT_EQ(server.lastEnvelope()[2], Variant::arrayOf({Variant::arrayOf({u"CLI_ID"_qs, 3, 3})}));
    EXPECT_EQ(server.lastEnvelope()[3], Variant::arrayOf({Variant::arrayOf({u"CLI_ID"_qs, 1})}));
}

// The session element decides whether a reply counts as an envelope. Without a valid one the
// dataset keeps its own session and lists and moves the offset on by the rows it received.
TEST_F(FBSnapFixture, ReplyWithoutSessionElementChangesNothing)
{
    const std::vector<std::function<Variant(const Variant&)>> oddReplies = {
        [](const Variant&) { return Variant(); },
        [](const Variant&) { return Variant(u"SID"_qs); },
        [](const Variant& echoed) {
            Variant reply = echoed;
            reply[0] = Variant::arrayOf({u"SESSION"_qs, u"otra"_qs});
            // The reply also clears the conditions, yet one is still sent afterwards: an envelope
            // that is not recognised is ignored as a whole, not element by element.
            reply[2] = Variant();
            return reply;
        },
        [](const Variant& echoed) {
            Variant reply = echoed;
            // The name is right, but the session is an array instead of a text.
            reply[0] = Variant::arrayOf({u"SID"_qs, Variant::arrayOf({1})});
            return reply;
        },
        [](const Variant& echoed) { // four elements
            // The session element is valid here and names the server's session, but a reply of
            // four elements still changes nothing.
            return Variant::arrayOf({echoed[0], echoed[1], Variant(), Variant()});
        },
    };
    for (size_t i = 0; i < oddReplies.size(); ++i) {
        SCOPED_TRACE(i);
        // One dataset serves all the rounds, so the session and the conditions are put back first;
        // otherwise a round could pass or fail because of the one before it.
        ds.Close();
        ds.SetSID(u"sesion-cliente"_qs);
        ds.ClearConditions();
        ds.AddCondition(u"NOMBRE"_qs, u"Socio"_qs, coStartsWith, true);
        server.rewriteReply = oddReplies[i];
        openInPackets(20);
        EXPECT_EQ(ds.SID(), u"sesion-cliente"_qs);
        server.rewriteReply = nullptr;
        ds.GetNextPacket();
        EXPECT_EQ(server.lastEnvelope()[0][1], Variant(u"sesion-cliente"_qs));
        EXPECT_EQ(server.lastEnvelope()[1], paging(20, 20));
        EXPECT_EQ(server.lastEnvelope()[2].count(), 1);
    }
}

TEST_F(FBSnapFixture, MalformedPagingElementInTheReplyKeepsCountingRows)
{
    server.rewriteReply = [](const Variant& echoed) {
        Variant reply = echoed;
        // The envelope and its session are good, but the offset is not a number. The dataset then
        // goes on from its own count, 0 + 20.
        reply[1] = Variant::arrayOf({u"OffsetRow"_qs, u"veinte"_qs, 20});
        return reply;
    };
    openInPackets(20);
    server.rewriteReply = nullptr;
    ds.GetNextPacket();
    EXPECT_EQ(server.lastEnvelope()[1], paging(20, 20));
}

// ---------------------------------------------------------------- apply-updates

TEST_F(FBSnapFixture, ApplyCarriesTheEnvelopeAndHandsTheReplyBackAsItComes)
{
    ds.AddCondition(u"ID"_qs, 3, coGreater, true);
    ds.Open();
    // Makes one pending change, so that there is something to apply.
    ds.Edit();
    ds.FieldByName(u"NOMBRE"_qs)->SetAsString(u"Otro"_qs);
    ds.Post();
    ds.BeforeApplyUpdates = [](TClientDataSet&, Variant& ownerData) { ownerData = 77; };
    Variant seenAfter;
    ds.AfterApplyUpdates = [&](TClientDataSet&, Variant& ownerData) { seenAfter = ownerData; };
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    ASSERT_EQ(server.applyEnvelopes.size(), 1);
    const Variant& sent = server.applyEnvelopes[0];
    ASSERT_EQ(sent.count(), 5);
    // The session comes from the reply to Open, not from the one set in the fixture.
    EXPECT_EQ(sent[0], Variant::arrayOf({u"SID"_qs, u"sesion-servidor"_qs}));
    EXPECT_EQ(sent[2].count(), 1);
    EXPECT_EQ(sent[4], Variant(77));
    // Here the handler gets the whole reply, a plain text, because an apply does not unwrap it as
    // a records request does.
    EXPECT_EQ(seenAfter, Variant(u"respuesta del servidor"_qs));
    // The server returned a null result, so the change was merged and is no longer pending.
    EXPECT_EQ(ds.ChangeCount(), 0);
}

// ---------------------------------------------------------------- temporary keys

TEST_F(FBSnapFixture, NewRowsTakeNegativeKeysThatMoveOnEveryPost)
{
    // Sets a key of its own to show who wins: the temporary key replaces 500 while negative keys
    // are on, and 500 stays once they are off.
    ds.OnNewRecord = [](TClientDataSet& dataSet) { dataSet.FieldByName(u"ID"_qs)->SetAsInteger(500); };
    ds.Open();
    ds.Append();
    EXPECT_EQ(id(), -1); // the handler's key gives way
    ds.Cancel();
    ds.Append();
    EXPECT_EQ(id(), -1); // a cancelled row hands nothing out
    ds.Post();
    ds.Append();
    EXPECT_EQ(id(), -2);
    ds.Post();
    ds.First();
    ds.Edit();
    ds.FieldByName(u"NOMBRE"_qs)->SetAsString(u"Cambio"_qs);
    ds.Post(); // an edit moves the counter too
    ds.Append();
    // The key is one below minus the number of posts so far. Two new rows and one edit were
    // posted, so it is -4, and -3 is never handed out.
    EXPECT_EQ(id(), -4);
    ds.Cancel();

    ds.SetNegativeKeys(false);
    ds.Append();
    EXPECT_EQ(id(), 500);
    ds.Cancel();

    // Opening again starts over.
    ds.SetNegativeKeys(true);
    // Drops the pending rows and the edit before the dataset is opened again, which sets the
    // counter back to the start.
    ds.CancelUpdates();
    ds.Close();
    ds.Open();
    ds.Append();
    EXPECT_EQ(id(), -1);
}

TEST(FBSnap, NewRowWithoutKeyFieldFailsUnlessNegativeKeysAreOff)
{
    TFBClientDataSet ds;
    // The single column is a text, and the dataset finds no key field to put a temporary key in.
    ds.AddField(u"NOMBRE"_qs, ftString, 20);
    ds.CreateDataSet();
    EXPECT_EQ(ds.GetKeyField(), QString());
    EXPECT_THROW(ds.Append(), EDatabaseError);
    // The failed Append must not leave the dataset halfway into inserting a row.
    EXPECT_EQ(ds.State(), dsBrowse);
    ds.SetNegativeKeys(false);
    ds.Append();
    ds.FieldByName(u"NOMBRE"_qs)->SetAsString(u"Sin clave"_qs);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
}

// ---------------------------------------------------------------- opening

TEST_F(FBSnapFixture, OpenRefAndCloseRefCountTheirOwners)
{
    // Returns the owners still left, or -1 when there was nothing to close.
    EXPECT_EQ(ds.CloseRef(), -1);
    ds.OpenRef();
    ds.OpenRef();
    // The second OpenRef just adds an owner and sends no new request; the rows go away when the
    // count falls back to 0.
    EXPECT_EQ(server.recordEnvelopes.size(), 1);
    EXPECT_EQ(ds.CloseRef(), 1);
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.CloseRef(), 0);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.CloseRef(), -1);

    // An open that fails leaves nothing to close.
    server.failRequests = true;
    // The owner is counted only if the open succeeds, so a failed one needs no matching CloseRef.
    EXPECT_THROW(ds.OpenRef(), EDatabaseError);
    EXPECT_EQ(ds.CloseRef(), -1);
}

TEST_F(FBSnapFixture, ReopenFetchingAllReadsEveryRowAndRestoresPaging)
{
    TDataSource source;
    source.SetDataSet(&ds);
    int changes = 0;
    source.OnDataChange = [&](TDataSource&, TField*) { ++changes; };
    openInPackets(20);
    // Fetching all rows works by asking for -1 records for this one opening, which also leaves out
    // the paging element. The packet size and the fetch setting must then be as they were.
    ds.Reopen(true);
    EXPECT_EQ(ds.RecordCount(), 45);
    EXPECT_TRUE(server.lastEnvelope()[1].isUnassigned());
    EXPECT_EQ(server.requestedCounts.last(), -1);
    EXPECT_EQ(ds.PacketRecords(), 20);
    EXPECT_FALSE(ds.FetchOnDemand());
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_GT(changes, 0);

    ds.Reopen(false);
    EXPECT_EQ(ds.RecordCount(), 20);
    EXPECT_EQ(server.lastEnvelope()[1], paging(0, 20));

    // The failure comes while the settings are changed and the controls disabled. Both have to be
    // put back, or the form would stay frozen and later openings would read every row.
    server.failRequests = true;
    EXPECT_THROW(ds.Reopen(true), EDatabaseError);
    EXPECT_FALSE(ds.Active());
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(ds.PacketRecords(), 20);
    EXPECT_FALSE(ds.FetchOnDemand());
}

// ---------------------------------------------------------------- rows

TEST(FBSnap, DeleteAllRemovesEveryRowWithItsDetails)
{
    TFBClientDataSet ds;
    ds.LoadFromPacket(SampleMasterDetailPacket());
    // The cast needs qrDet to be a dataset field. The nested dataset follows the master's current
    // row, so its count depends on where the cursor stands.
    TClientDataSet* detail = static_cast<TDataSetField*>(ds.FieldByName(u"qrDet"_qs))->NestedDataSet();
    ds.DeleteAll();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_FALSE(ds.ControlsDisabled());
    const DataPacket delta = ds.DeltaPacket().packet;
    // The delta carries the three masters and the six details they own, so the server can delete
    // both levels.
    EXPECT_EQ(delta.levels[0].store.rowCount(), 3);
    EXPECT_EQ(delta.levels[1].store.rowCount(), 6);
    ds.CancelUpdates();
    EXPECT_EQ(ds.RecordCount(), 3);
    // The third master has three details, so cancelling brought back the nested rows as well as
    // the masters.
    ds.Last();
    EXPECT_EQ(detail->RecordCount(), 3);

    ds.SetReadOnly(true);
    // Fails before removing a row, and the controls are enabled again even though it throws.
    EXPECT_THROW(ds.DeleteAll(), EDatabaseError);
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST_F(FBSnapFixture, SumFieldAddsEveryRowWithoutMovingTheCursor)
{
    // A closed dataset gives zero instead of an error, and so does the emptied one at the end.
    EXPECT_EQ(ds.SumField(u"IMPORTE"_qs), Currency());
    ds.Open();
    ds.SetRecNo(7);
    int scrolls = 0;
    // Counts cursor moves that a bound form would notice. Summing must cause none and must leave
    // the dataset on row 7.
    ds.AfterScroll = [&](TClientDataSet&) { ++scrolls; };
    EXPECT_EQ(ds.SumField(u"IMPORTE"_qs), Currency::fromInt(45 * 46 / 2)); // 1 + 2 + ... + 45
    EXPECT_EQ(ds.RecNo(), 7);
    EXPECT_EQ(scrolls, 0);
    EXPECT_THROW(ds.SumField(u"NO_EXISTE"_qs), EDatabaseError);

    // A filter of the grid hides no row from the total.
    ds.SetFilter(u"ID < 3"_qs);
    ds.SetFiltered(true);
    EXPECT_EQ(ds.SumField(u"IMPORTE"_qs), Currency::fromInt(45 * 46 / 2));
    ds.SetFiltered(false);
    ds.EmptyDataSet();
    EXPECT_EQ(ds.SumField(u"IMPORTE"_qs), Currency());
}

TEST_F(FBSnapFixture, RecordVariantReadsAndWritesTheCurrentRow)
{
    ds.Open();
    Variant row;
    ds.AsRecordVariant(row);
    auto record = row.toObject();
    // Names are matched without regard to case.
    EXPECT_EQ(record->property(u"nombre"_qs), Variant(u"Socio 1"_qs));
    ds.Next();
    // The object reads the current row at the time of each call, so after Next the same object
    // shows the second row.
    EXPECT_EQ(record->property(u"ID"_qs), Variant(2));
    // Writing starts an edit by itself but does not post it; the new value is kept by the Post
    // that follows.
    record->setProperty(u"NOMBRE"_qs, u"Nuevo nombre"_qs);
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"NOMBRE"_qs)->AsString(), u"Nuevo nombre"_qs);
    try {
        record->property(u"CLI_ID"_qs);
        ADD_FAILURE() << "an unknown name was read";
    } catch (const EVariantError& error) {
        EXPECT_EQ(error.message(), u"El objeto tbSocios no tiene el miembro 'CLI_ID'"_qs);
    }
    // An unknown name is refused before an edit is started, which is why the state is still
    // dsBrowse.
    EXPECT_THROW(record->setProperty(u"CLI_ID"_qs, 1), EVariantError);
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST(FBSnap, RecordVariantOutlivingItsDatasetFailsInsteadOfCrashing)
{
    // Declared outside the block so that the object it holds lives longer than the dataset.
    Variant row;
    {
        TFBClientDataSet ds;
        ds.LoadFromPacket(SimplePacket({{1, u"Uno"_qs}}));
        ds.AsRecordVariant(row);
        EXPECT_THROW(row.toObject()->property(u"CLI_ID"_qs), EVariantError);
        EXPECT_EQ(row.toObject()->className(), u"TFBClientDataSet"_qs);
    }
    // ID was a valid field while the dataset lived, so the error can only come from the dataset
    // being gone.
    EXPECT_THROW(row.toObject()->property(u"ID"_qs), EVariantError);
}

// ---------------------------------------------------------------- multi-dataset apply

struct MultiApply : ::testing::Test
{
    // Declared before the three datasets, which keep a pointer to it, so it is destroyed after
    // them.
    PagingServer server{3};
    TFBClientDataSet first, second, third;
    // Names of the datasets whose OnReconcileError ran, in call order.
    QStringList reconciled;
    // Names of the datasets whose data sources reported a change, in the order of the notices.
    QStringList changed;
    TDataSource firstSource, secondSource, thirdSource;

    void SetUp() override
    {
        const QList<std::pair<TFBClientDataSet*, TDataSource*>> all = {
            {&first, &firstSource}, {&second, &secondSource}, {&third, &thirdSource}};
        int n = 0;
        for (auto [dataSet, source] : all) {
            dataSet->setObjectName(QStringLiteral("tb%1").arg(++n));
            dataSet->SetRemoteServer(&server);
            dataSet->SetProviderName(QStringLiteral("pr%1").arg(n));
            dataSet->OnReconcileError = [this](TClientDataSet& dataSet, const EReconcileError&, TUpdateKind,
                                               TReconcileAction&) { reconciled << dataSet.objectName(); };
            // Opened before the data source is linked, so the opening itself leaves no notice in
            // changed.
            dataSet->Open();
            source->SetDataSet(dataSet);
            source->OnDataChange = [this, dataSet](TDataSource&, TField*) { changed << dataSet->objectName(); };
        }
    }
    // With post false the dataset stays in edit state with the new name not yet posted.
    void editName(TFBClientDataSet& dataSet, bool post = true)
    {
        dataSet.Edit();
        dataSet.FieldByName(u"NOMBRE"_qs)->SetAsString(u"Modificado"_qs);
        if (post)
            dataSet.Post();
    }
};

TEST_F(MultiApply, PackDeltasFinishesEditsAndLeavesNullWhereNothingChanged)
{
    editName(first);
    editName(third, false);
    Variant deltas;
    // The third dataset is still being edited. Packing posts that edit first; otherwise its delta
    // would miss the new name.
    PackDeltas({&first, &second, &third}, deltas);
    ASSERT_EQ(deltas.count(), 3);
    EXPECT_EQ(deltas[0].type(), VarType::Bytes);
    EXPECT_TRUE(deltas[1].isNull());
    EXPECT_EQ(deltas[2].type(), VarType::Bytes);
    EXPECT_EQ(third.State(), dsBrowse);

    second.Close();
    // A closed dataset takes its place as a null too, so that each position keeps matching its
    // dataset. The variant is replaced, not added to.
    PackDeltas({&second}, deltas);
    EXPECT_EQ(deltas, Variant::arrayOf({Variant::null()}));
}

TEST_F(MultiApply, PackDeltasStartsANewApplyWithAnEmptyCollector)
{
    // Collected errors are held outside the datasets, so one left over from an earlier save would
    // show up in this one.
    CollectReconcileError(Exception(u"de un guardado anterior"_qs));
    Variant deltas;
    PackDeltas({&first}, deltas);
    CollectReconcileError(Exception(u"del guardado actual"_qs));
    try {
        RaiseReconcileErrors();
    } catch (const ECliError& error) {
        // One error, numbered 1: the message from before PackDeltas is gone.
        EXPECT_EQ(error.message(), u"Se ha producido 1 error. \r1- del guardado actual"_qs);
    }
}

TEST_F(MultiApply, PackProvidersNamesTheServerModuleOfEachDataset)
{
    TSharedConnection shcMDC(nullptr, u"rdmMDC"_qs);
    second.SetRemoteServer(&shcMDC);
    Variant providers;
    PackProviders({&first, &second}, providers);
    // Each entry pairs the server module with the provider. A dataset linked straight to a server
    // has an empty module name, and one linked through a shared connection has the name given to
    // that connection.
    EXPECT_EQ(providers, Variant::arrayOf({Variant::arrayOf({u""_qs, u"pr1"_qs}),
                                           Variant::arrayOf({u"rdmMDC"_qs, u"pr2"_qs})}));
}

TEST_F(MultiApply, ReconcileAllTouchesOnlyTheFirstFailedDataset)
{
    editName(first);
    editName(second);
    editName(third);
    Variant deltas;
    PackDeltas({&first, &second, &third}, deltas);
    ApplyResult failed;
    // The failure sits in the second place; the nulls around it are datasets without errors of
    // their own.
    failed.rolledBack = true;
    failed.errors = {{0, 0, u"El campo [Nombre] es demasiado largo"_qs, 1, u"SOCIOS"_qs}};
    ReconcileAll({&first, &second, &third}, Variant::arrayOf({Variant::null(), failed.toVariant(), Variant::null()}));
    EXPECT_EQ(reconciled, QStringList{u"tb2"_qs});
    // Even the datasets with a null result keep their changes: one failure rolls back the whole
    // save, and merging them would lose edits that the server never stored.
    EXPECT_EQ(first.ChangeCount(), 1);
    EXPECT_EQ(second.ChangeCount(), 1);
    EXPECT_EQ(third.ChangeCount(), 1);
}

TEST_F(MultiApply, ReconcileAllMergesEveryDatasetLastFirstWhenAllSucceeded)
{
    editName(first);
    editName(second);
    Variant deltas;
    PackDeltas({&first, &second}, deltas);
    // Posting the edits has already caused notices, so the list is emptied to record just those of
    // the reconciliation.
    changed.clear();
    ReconcileAll({&first, &second}, Variant::arrayOf({Variant::null(), Variant::null()}));
    EXPECT_TRUE(reconciled.isEmpty());
    EXPECT_EQ(first.ChangeCount(), 0);
    EXPECT_EQ(second.ChangeCount(), 0);
    ASSERT_FALSE(changed.isEmpty());
    // The merge runs from the last dataset to the first, so tb2 is heard before tb1.
    EXPECT_EQ(changed.first(), u"tb2"_qs);
    EXPECT_EQ(changed.last(), u"tb1"_qs);
}

TEST_F(MultiApply, ResultsThatDoNotMatchTheDatasetsChangeNothing)
{
    editName(first);
    Variant deltas;
    PackDeltas({&first, &second}, deltas);
    // Two shapes that do not fit two datasets: no array at all, and an array with a single result.
    for (const Variant& results : {Variant::null(), Variant::arrayOf({Variant::null()})}) {
        try {
            ReconcileAll({&first, &second}, results);
            ADD_FAILURE() << "mismatched results were accepted";
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.message().startsWith(u"El servidor devolvió"_qs));
        }
    }
    // The mismatch is found before anything is merged, so the edit is still pending and can be
    // sent again.
    EXPECT_EQ(first.ChangeCount(), 1);
}

} // namespace FBSnapTest
