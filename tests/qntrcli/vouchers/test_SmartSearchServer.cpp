/*
 * Runs the voucher search from end to end with no recorder in between. SetUp takes the recorders
 * of the base fixture out again and reads the ids of the demo invoice, its client and its article
 * from the database, so the test compares with stored data and not with fixed keys. The test then
 * follows one search into the lines, the linked vouchers and the header, and a second one that
 * finds nothing.
 */
#include "SmartSearchHostFixture.h"

#include <gtest/gtest.h>

namespace SmartSearchServerTests {

// The bar's engine as the clerk uses it, every lookup answered by the
// in-process server itself: the demo's invoice number 10 (one line of
// "CAPITAL", the first client's) found by "*10".
class SmartSearchServer : public SmartSearchHostFixture
{
protected:
    void SetUp() override
    {
        SmartSearchHostFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The source and the four data sets are turned away from the recorders before these are
        // freed; in the other order they would be left with pointers to destroyed objects.
        mdc->SetServerSource({});
        for (TFBClientDataSet* dataSet : {mdo->tbArticulo, mdo->tbCbte, mdo->tbCbteDet, mdo->tbLstPrArt})
            dataSet->SetRemoteServer(&mdo->shcMDO());
        voucherCalls.reset();
        objects.reset();
        invoice = scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 1 AND CBTE_NRO = 10"_qs).toInt();
        client = scalar(u"SELECT ID FROM CBTES WHERE CBTE_ID = ?"_qs, {invoice}).toInt();
        capital = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'CAPITAL'"_qs).toInt();
        // Gives the invoice a note, so that the test can see it arrive in the new voucher's
        // header.
        exec(u"UPDATE CBTES SET NOTA = 'Entregar por la tarde' WHERE CBTE_ID = ?"_qs, {invoice});
    }

    int invoice = 0;
    int client = 0;
    int capital = 0;
};

TEST_F(SmartSearchServer, AVoucherFoundByItsNumberHasItsLinesCopiedAndIsLinked)
{
    RecordingMessageBoxes boxes;
    auto search = engine();
    ASSERT_TRUE(search->Search(1, u"*10"_qs)) << (boxes.boxes.isEmpty() ? QString() : boxes.boxes[0].text).toStdString();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(search->Record().FoundID, client);

    ASSERT_EQ(mdc->tbCbteDet->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbCbteDet, "ART_ID").toInt(), capital);
    EXPECT_EQ(get(mdc->tbCbteDet, "COD_ART").toString(), u"CAPITAL"_qs);
    EXPECT_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), 1.0);
    EXPECT_EQ(get(mdc->tbCbteDet, "CBTE_REL_ID").toInt(), invoice);

    ASSERT_EQ(relList.RecordCount(), 1);
    EXPECT_EQ(get(&relList, "CBTE_ID").toInt(), invoice);
    EXPECT_TRUE(get(&relList, "CbteDscr").toString().endsWith(u" 3-10"_qs)) << get(&relList, "CbteDscr").toString().toStdString();
    EXPECT_FALSE(get(&relList, "RZ_SOC").toString().isEmpty());
    ASSERT_EQ(mdc->tbCbteCbte->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbCbteCbte, "CBTE_REL_ID").toInt(), invoice);
    EXPECT_EQ(get(mdc->tbCbte, "NOTA").toString(), u"Entregar por la tarde"_qs);

    // A number no voucher carries finds nothing and says so.
    EXPECT_FALSE(engine()->Search(1, u"*987654"_qs));
    // The successful search showed no box, so this one belongs to the failed search, which also
    // leaves the copied line in place.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"El comprobante no ha sido encontrado."_qs);
    EXPECT_EQ(mdc->tbCbteDet->RecordCount(), 1);
}

} // namespace SmartSearchServerTests
