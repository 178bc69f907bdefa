/*
 * Checks how the voucher module reaches its child server and what its reject, annul and reverse
 * calls do. The fixture logs in again with wider groups and routes the child server lookup through
 * a counting function, so a test can tell how often it was needed.
 */
#include "qntrcli/datamodules/uMDN.h"

#include "InProcessServerFixture.h"
#include "common/Exceptions.h"
#include "midas/AppServer.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "server/CoreSchema.h"
#include "server/SqlDialect.h"

#include <gtest/gtest.h>

#include <memory>

namespace MDNTest {

class MDNServer : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        // The demo leaves the annulment group empty: the administrator joins
        // it and logs in again.
        exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 8})});
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        UserSession().SID = md->CallLogin(u"admin"_qs, AdminPassword, info)[0].toString();
        mdn.reset(CreateDataModule<TMDN>(nullptr));
        // Still returns the real child server and only adds the count. It captures the fixture, so
        // the module is released in TearDown while the fixture is alive.
        mdn->SetChildServerReader([this]() -> IAppServer& {
            ++propertyReads;
            return md->GetChildServer(ChildModuleProperty(u"rdmMDN"_qs));
        });
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdn.reset();
        InProcessServerFixture::TearDown();
    }

    // Writes an issued voucher straight to the table, dated today, and returns the highest id,
    // which is the row just added.
    int voucher()
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
             "VALUES (1, 1, 7, ?, 100, 100, 1)"_qs,
             {SqlDialect::dateText(TDateTime::today())});
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    std::unique_ptr<TMDN> mdn;
    int propertyReads = 0;
};

// The child module is read once and kept, even when a call fails.
TEST_F(MDNServer, TwoCallsReadTheChildModulePropertyOnce)
{
    const int first = voucher();
    // A reason made only of blanks is refused.
    EXPECT_THROW(mdn->RejectCbte(first, u"  "_qs, -1), Exception);
    const Variant reply = mdn->AnnulCbte(first);
    ASSERT_TRUE(reply.isArray());
    // A first element of false goes with a successful annulment here: the voucher's state has
    // passed from 1 to 0.
    EXPECT_FALSE(reply[0].toBool());
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {first}).toInt(), 0);
    EXPECT_EQ(propertyReads, 1);
}

TEST_F(MDNServer, AReversalIsRefusedUntilTheServerCanIssueIt)
{
    EXPECT_THROW(mdn->ReverseCbteElec(voucher(), 72, QString(), QString()), Exception);
}

} // namespace MDNTest
