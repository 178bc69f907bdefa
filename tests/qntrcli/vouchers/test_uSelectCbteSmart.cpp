/*
 * Runs the voucher picking dialog against the in-process server. The fixture inserts three
 * vouchers and wraps a connection in a recording server; the test plugs that recorder into the
 * dialog's dataset, so it sees both the conditions sent and the rows that come back. While the
 * dialog is modal, DriveModal's last callback searches, checks and chooses. The modal result and
 * the returned array are compared with the table afterwards.
 */
#include "qntrcli/vouchers/uSelectCbteSmart.h"

#include "qntrcli/datamodules/InProcessServerFixture.h"
#include "qntrcli/vouchers/RecordingServer.h"

#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace SelectCbteSmartTest {

// Invoices of two clients in the voucher module of the in-process server.
class SelectCbteSmart : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the inserts would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // 9010 has state 1 and client 1 and passes both filters; 9011 fails on the client alone
        // and 9012 on the state alone, so a filter that stopped working would let its own row
        // through.
        for (const auto& [state, client, number] : {std::tuple{1, 1, 9010}, {1, 2, 9011}, {2, 1, 9012}})
            exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, "
                 "IMPORTE, SALDO, USR_ID) SELECT 1, ?, ?, '2026-12-01', 3, ?, 'B', 100, 100, MIN(USR_ID) "
                 "FROM USUARIOS"_qs,
                 {state, client, number});
        vouchers = std::make_unique<TSharedConnection>(md->SharedConnectionParent(), u"rdmMDC"_qs);
        recorder = std::make_unique<RecordingServer>(vouchers.get());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the recorder was built on the connection, and the connection on
        // the parent that md gives, so md's fixture goes last.
        recorder.reset();
        vouchers.reset();
        InProcessServerFixture::TearDown();
    }

    std::unique_ptr<TSharedConnection> vouchers;
    std::unique_ptr<RecordingServer> recorder;
};

// The business object, a one-element state list and the entity narrow the
// list; the chosen voucher ends the result.
TEST_F(SelectCbteSmart, TheFiltersNarrowTheVouchersAndTheChosenOneEndsTheResult)
{
    auto picker = CreateUnownedForm<TdlgSelectCbteSmart>();
    picker->tbCbtes->SetRemoteServer(recorder.get());
    Variant result;
    int modal = -1;
    DriveModal([&] { modal = picker->ShowWithParams({1, Variant::null(), Variant::arrayOf({1}), false, 1}, result); },
               [&](QWidget* widget) { return widget == picker.get(); },
               [&](QWidget*) {
                   EXPECT_EQ(picker->windowTitle(), u"Selección de Comprobantes"_qs);
                   EXPECT_FALSE(picker->acInsert()->isVisible());
                   picker->DoSearch(false);
                   QStringList conditions;
                   const Variant envelope = recorder->envelopes.value(u"prVwCbtesSmart"_qs);
                   for (const Variant& condition : envelope[2].array())
                       conditions.append(condition[0].toString() + u'=' + condition[1].toString());
                   // Just the tail is compared: conditions sent before these three do not matter,
                   // but the order of the three does.
                   EXPECT_EQ(conditions.mid(conditions.size() - 3),
                             (QStringList{u"VW_CBTES.BZO_ID=1"_qs, u"VW_CBTES.CBTE_EST_ID=1"_qs, u"VW_CBTES.ID=1"_qs}));
                   // The demo's own vouchers of that client may show too; not the other client's nor the other state's.
                   QList<int> numbers;
                   for (picker->tbCbtes->First(); !picker->tbCbtes->Eof(); picker->tbCbtes->Next())
                       numbers.append(picker->tbCbtes->FieldByName(u"CBTE_NRO"_qs)->AsInteger());
                   EXPECT_TRUE(numbers.contains(9010));
                   EXPECT_FALSE(numbers.contains(9011));
                   EXPECT_FALSE(numbers.contains(9012));
                   // The loop above ran the cursor to the end, so the voucher is located again
                   // before acSelect takes the current row.
                   picker->tbCbtes->Locate(u"CBTE_NRO"_qs, 9010);
                   picker->acSelect()->Execute();
               });
    EXPECT_EQ(modal, mrOk);
    ASSERT_TRUE(result.isArray());
    EXPECT_EQ(result.array().last().toInt(), scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTE_NRO = 9010"_qs).toInt());
}

} // namespace SelectCbteSmartTest
