#include "ClerkSessionTest.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "packet/ApplyResult.h"
#include "server/ProviderEngine.h"
#include "server/ProviderPacket.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"

#include <QSqlQuery>

namespace VoucherSaveStateTests {

using namespace AppServerTestSupport;

constexpr int AidDefinition = 33;
// The demo's aid line that waits ten days for approval.
constexpr int ApprovedLine = 2;
constexpr int Pending = 7;
constexpr int Approved = 8;
constexpr int PendingOnTheWeb = 2;

class VoucherSaveStateTest : public ClerkSessionTest
{
protected:
    int scalar(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }
    int clerk() { return scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs); }
    int stateOf(qint64 cbteId) { return scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}); }
    const ProviderDecl& voucherProvider() { return m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs); }

    ApplyResult apply(const ProviderDelta& delta)
    {
        ProviderEngine engine(db());
        return engine.applyUpdates(voucherProvider(), delta.packet, -1,
                                   ApplyRequest{clerk(), Variant(), u"PC-CAJA-1"_qs});
    }

    // An aid as its dialog sends it, asking for the state sent (Null: none),
    // from the request when one is given.
    qint64 saveAid(const Variant& sent, int line = ApprovedLine, qint64 request = 0)
    {
        ProviderDelta delta(voucherProvider());
        const int member = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs);
        const RecordStore::RowId header = delta.add(0, rsInserted,
                  {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, AidDefinition}, {u"CBTE_EST_ID"_qs, sent}, {u"ID"_qs, member},
                   {u"FEC_EMISION"_qs, TDateTime::encodeDate(2026, 12, 1)}, {u"CBTE_PTOVTA"_qs, 0},
                   {u"CBTE_NRO"_qs, 0}, {u"CBTE_LETRA"_qs, u"X"_qs}, {u"IMPORTE"_qs, Currency()},
                   {u"SALDO"_qs, Currency()}, {u"USR_ID"_qs, clerk()}, {u"LN_CRED_ID"_qs, line}, {u"CUOTAS"_qs, 12},
                   {u"IMP_SOLICITADO"_qs, Currency::fromInt(20000)},
                   {u"IMP_DOCUMENTADO"_qs, Currency::fromInt(20000)}, {u"DISCRIMINA_IVA"_qs, u"N"_qs},
                   {u"REGISTRO_FISCAL"_qs, u"N"_qs}, {u"CBTE_ELECTR"_qs, u"N"_qs}});
        if (request > 0) {
            const QList<ProviderLevel> levels = ProviderLevels(voucherProvider());
            for (int level = 1; level < levels.size(); ++level)
                if (levels[level].parentLevel == 0
                    && voucherProvider().details[levels[level].detailIndex].fieldName == u"qrCbteCbte")
                    delta.add(level, rsInserted,
                              {{u"CBTE_CBTE_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"CBTE_REL_ID"_qs, request},
                               {u"CBTEREL_CLASIF_ID"_qs, 1}, {u"CBTE_ORIG"_qs, u"N"_qs}},
                              header);
        }
        const ApplyResult outcome = apply(delta);
        EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.front().message.toStdString();
        return db().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {AidDefinition}).toLongLong();
    }

    // A save of the aid's header, read as original, that sends state (and a note).
    QString saveStateOf(qint64 cbteId, int state, Values original = {})
    {
        ProviderDelta delta(voucherProvider());
        if (original.isEmpty())
            original = StoredValues(db(), voucherProvider(), u"CBTE_ID"_qs, cbteId);
        Values changed = original;
        for (auto& [name, value] : changed) {
            if (name == u"CBTE_EST_ID")
                value = state;
            if (name == u"NOTA")
                value = u"Nota %1"_qs.arg(++notes);
        }
        delta.add(0, rsOriginal, original);
        delta.add(0, rsModified, changed);
        const ApplyResult outcome = apply(delta);
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    int notes = 0;
};

// Whatever state the client asks for, an aid of a line that waits for
// approval is stored pending, as its definition starts it.
TEST_P(VoucherSaveStateTest, AnAidIsStoredPendingWhateverStateTheClientSends)
{
    const Variant asked[] = {Variant::null(), Variant(Approved), Variant(6), Variant(5), Variant(1), Variant(0),
                             Variant(-1), Variant(Pending), Variant(PendingOnTheWeb)};
    for (const Variant& sent : asked) {
        SCOPED_TRACE(sent.toString().toStdString());
        EXPECT_EQ(stateOf(saveAid(sent)), Pending);
    }
}

// A line that needs no approval lets the aid be saved approved; and a
// definition's own starting state counts for a voucher that names none.
TEST_P(VoucherSaveStateTest, ALineWithoutApprovalDaysSavesTheAidApproved)
{
    const int line = scalar(u"SELECT MIN(LN_CRED_ID) FROM LINEAS_CREDITO WHERE CBTEDEF_ID = ? "
                            "AND COALESCE(DIAS_PRE_APROB, 0) = 0"_qs,
                            {AidDefinition});
    ASSERT_GT(line, 0);
    EXPECT_EQ(stateOf(saveAid(Approved, line)), Approved);
    EXPECT_EQ(stateOf(saveAid(6, line)), Pending) << "paid is no starting state";
    db().exec(u"UPDATE LINEAS_CREDITO SET DIAS_PRE_APROB = 3 WHERE LN_CRED_ID = ?"_qs, {line});
    EXPECT_EQ(stateOf(saveAid(Approved, line)), Pending) << "the stored line, not the dialog's copy, decides";
}

// An aid that approves a request made on the web waits there for the
// member, whatever state its dialog sends: the request's stored
// synchronisation row is what says where it was made.
TEST_P(VoucherSaveStateTest, AnAidFromARequestMadeOnTheWebWaitsForTheWeb)
{
    QList<qint64> requests;
    db().select(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 110 AND CBTE_EST_ID = ? AND FEC_VENC >= ? "
                "AND ID = (SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002') ORDER BY CBTE_ID"_qs,
                {Pending, SqlDialect::dateText(TDateTime::today())},
                [&](const QSqlQuery& row) { requests.append(row.value(0).toLongLong()); });
    ASSERT_GE(requests.size(), 2);
    const qint64 fromTheWeb = requests[0];
    const qint64 atTheCounter = requests[1];
    db().exec(u"INSERT INTO BZO_SYNC (BZO_ID, ID_QNTR, ID_WEB) VALUES (15, ?, 4711)"_qs, {fromTheWeb});
    db().exec(u"INSERT INTO BZO_SYNC (BZO_ID, ID_QNTR, ID_WEB) VALUES (15, ?, -1)"_qs, {atTheCounter});

    EXPECT_EQ(stateOf(saveAid(Pending, ApprovedLine, fromTheWeb)), PendingOnTheWeb);
    EXPECT_EQ(stateOf(saveAid(PendingOnTheWeb, ApprovedLine, atTheCounter)), Pending);
    EXPECT_EQ(stateOf(fromTheWeb), Approved);
    EXPECT_EQ(stateOf(atTheCounter), Approved);
}

// A save of the header cannot approve; the approval call can. A note saved
// from a window opened before the approval keeps the aid approved.
TEST_P(VoucherSaveStateTest, OnlyTheApprovalCallApprovesAStoredAid)
{
    const qint64 aid = saveAid(Variant::null());
    ASSERT_EQ(stateOf(aid), Pending);
    for (const int forged : {Approved, 6, 0, 9}) {
        SCOPED_TRACE(forged);
        EXPECT_EQ(saveStateOf(aid, forged),
                  u"El estado del comprobante Ayuda económica 0000-00000000-X no se cambia al guardarlo: se aprueba, "
                  "rechaza, anula o paga desde su propia opción."_qs);
        EXPECT_EQ(stateOf(aid), Pending);
    }
    EXPECT_EQ(saveStateOf(aid, Pending), u""_qs) << "a save that keeps the state goes through";
    const Values readBefore = StoredValues(db(), voucherProvider(), u"CBTE_ID"_qs, aid);

    logInAs(u"admin"_qs, AdminPassword);
    const int admin = scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs);
    EXPECT_TRUE(callInSession(u"rdmMDC"_qs, 82, {aid, Approved, admin}).toBool());
    EXPECT_EQ(stateOf(aid), Approved);
    EXPECT_EQ(saveStateOf(aid, Pending, readBefore), u""_qs);
    EXPECT_EQ(stateOf(aid), Approved);
}

INSTANTIATE_TEST_SUITE_P(Backends, VoucherSaveStateTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VoucherSaveStateTests
