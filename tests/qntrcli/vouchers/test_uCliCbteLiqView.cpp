#include "ClientViewerFixture.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"

#include <QLabel>
#include <QPushButton>

namespace CliCbteLiqViewTests {

// A settlement (definition 221) of an instalment of a loan (type 31, class
// 2) and a type-5 debit of class 3 of the first client, and a type-5 debit
// of class 28 imputed on 15 March 2024 of the second.
class CliCbteLiqViewTest : public ClientViewerFixture
{
protected:
    void SetUp() override
    {
        ClientViewerFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec(u"INSERT INTO CBTES_CLASIF (CBTECLASIF_ID, CBTE_CLASIF) SELECT 3, 'Débito' "
             "WHERE NOT EXISTS (SELECT 1 FROM CBTES_CLASIF WHERE CBTECLASIF_ID = 3)"_qs);
        exec(u"INSERT INTO CBTES_CLASIF (CBTECLASIF_ID, CBTE_CLASIF) SELECT 28, 'Cuota' "
             "WHERE NOT EXISTS (SELECT 1 FROM CBTES_CLASIF WHERE CBTECLASIF_ID = 28)"_qs);
        definition(221, 1, 21);
        kind(2310, 31, 2);
        kind(2050, 5, 3);
        kind(2051, 5, 28);
        other = scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES"_qs).toInt();
        settlement = insert(221, 600);
        instalment = settled(2310, 601, client);
        debit = settled(2050, 602, client);
        monthly = settled(2051, 603, other);
        exec(u"UPDATE CBTES SET FEC_IMPUT = '2024-03-15' WHERE CBTE_ID = ?"_qs, {monthly});
    }

    void kind(int id, int type, int classification)
    {
        definition(id, 1, type);
        exec(u"UPDATE CBTE_DEF SET CBTECLASIF_ID = ? WHERE CBTEDEF_ID = ?"_qs, {classification, id});
    }

    int settled(int definitionId, int number, int clientId)
    {
        const int id = insert(definitionId, number);
        exec(u"UPDATE CBTES SET ID = ?, CUOTAS = 6 WHERE CBTE_ID = ?"_qs, {clientId, id});
        imputation(settlement, id, settlement, 10);
        return id;
    }

    static QString described(TClientDataSet& list, int cbteId)
    {
        return list.Locate(u"CBTE_CANCEL_ID"_qs, cbteId) ? list.FieldByName(u"CbteDscr"_qs)->AsString() : QString();
    }

    int other = 0, settlement = 0, instalment = 0, debit = 0, monthly = 0;
};

// The detail follows the client chosen, and the navigator steps to the next
// one at once; the copy keeps every row.
TEST_F(CliCbteLiqViewTest, TheDetailFollowsTheClientChosen)
{
    view(settlement, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliCbteLiqView>(viewer);
        EXPECT_EQ(shown.tbCliCbteLiq->RecordCount(), 2);
        shown.tbCliCbteLiq->Locate(u"ID"_qs, client);
        shown.pcCbteDet->SetActivePage(shown.tsDetalleLiq);
        EXPECT_EQ(shown.tbCliCbteLiqDet->RecordCount(), 2);
        shown.tbCliCbteLiq->First();
        const int firstClient = shown.tbCliCbteLiq->FieldByName(u"ID"_qs)->AsInteger();
        QTest::mouseClick(shown.btnNext, Qt::LeftButton);
        const int nextClient = shown.tbCliCbteLiq->FieldByName(u"ID"_qs)->AsInteger();
        EXPECT_NE(firstClient, nextClient);
        EXPECT_EQ(shown.tbCliCbteLiqDet->RecordCount(), nextClient == other ? 1 : 2);
        EXPECT_EQ(shown.lbCliente->text(), shown.tbCliCbteLiq->FieldByName(u"RZ_SOC"_qs)->AsString());
        EXPECT_EQ(shown.tbCbtesLiqClone->RecordCount(), 3);
    });
}

// The count of instalments goes after the number of a type-31 voucher in
// "Comprobantes" and of a type-5 one in the detail; a monthly debit names
// its period.
TEST_F(CliCbteLiqViewTest, DescriptionsCountInstalmentsWhereEachListDoes)
{
    view(settlement, [&](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliCbteLiqView>(viewer);
        TClientDataSet& copy = *shown.tbCbtesLiqClone;
        TClientDataSet& detail = *shown.tbCliCbteLiqDet;
        EXPECT_TRUE(described(copy, instalment).endsWith(u"5-601/6-A"_qs)) << described(copy, instalment).toStdString();
        EXPECT_TRUE(described(detail, instalment).endsWith(u"5-601/A"_qs)) << described(detail, instalment).toStdString();
        EXPECT_TRUE(described(detail, debit).endsWith(u"5-602/6-A"_qs));
        EXPECT_TRUE(described(copy, debit).endsWith(u"5-602/A"_qs));
        EXPECT_TRUE(described(detail, monthly).contains(u"(mar 2024)"_qs)) << described(detail, monthly).toStdString();
    });
}

// A settlement of no listed client shows every voucher it settled; one
// whose credit notes were all annulled hides them.
TEST_F(CliCbteLiqViewTest, AnEmptySettlementAndAnnulledCreditNotes)
{
    const int empty = insert(221, 610);
    const int note = insert(3, 611, 0);
    exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 1)"_qs, {note, empty});
    const int unlisted = insert(1, 612);
    exec(u"UPDATE CBTES SET ID = -7 WHERE CBTE_ID = ?"_qs, {unlisted});
    imputation(empty, unlisted, empty, 121);
    view(empty, [](TdlgCustomCbteView& viewer) {
        auto& shown = as<TdlgCliCbteLiqView>(viewer);
        EXPECT_TRUE(shown.tbCliCbteLiq->IsEmpty());
        shown.pcCbteDet->SetActivePage(shown.tsDetalleLiq);
        EXPECT_EQ(shown.tbCliCbteLiqDet->RecordCount(), 1);
        EXPECT_FALSE(shown.tsNotasCred->TabVisible());
    });
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 1 WHERE CBTE_ID = ?"_qs, {note});
    view(empty, [](TdlgCustomCbteView& viewer) { EXPECT_TRUE(as<TdlgCliCbteLiqView>(viewer).tsNotasCred->TabVisible()); });
}

} // namespace CliCbteLiqViewTests
