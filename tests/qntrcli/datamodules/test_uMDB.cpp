/*
 * Checks the TMDB data module through its datasets on an in-process server: the defaults a new row
 * receives, the texts computed for a row, and the stored query behind GetBzoItems. The dataset
 * tests open a dataset on one parameter value, append or edit rows and read the fields back, so
 * the module's handlers are observed by their effect and not called directly. Several expected
 * numbers rest on rows of the demo data and on their order. The voucher text test needs no server
 * and builds its own dataset in memory.
 */
#include "qntrcli/datamodules/uMDB.h"

#include "InProcessServerFixture.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "packet/PacketCodec.h"

#include <gtest/gtest.h>

#include <memory>

namespace MDBTest {

TField* field(TClientDataSet* dataSet, const char* name) { return dataSet->FieldByName(QString::fromLatin1(name)); }

class MDBServer : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        // The order counts: the base SetUp has to run first, and the module must exist before
        // SetSessionOnModules is called for it to be covered.
        mdb.reset(CreateDataModule<TMDB>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        // Released by hand, because the unique_ptr alone would destroy the module only with the
        // fixture object, after the base TearDown has finished.
        mdb.reset();
        InProcessServerFixture::TearDown();
    }

    // Closes before setting the parameter so that Open fetches again with the new value. The tests
    // pass -1 where they want a dataset merely to append to, and a real id where they read stored
    // rows.
    static void openWith(TFBClientDataSet* dataSet, const char* param, int value)
    {
        dataSet->Close();
        dataSet->Params().ParamByName(QString::fromLatin1(param)).SetAsInteger(value);
        dataSet->Open();
    }

    std::unique_ptr<TMDB> mdb;
};

TEST_F(MDBServer, NewRecordsTakeTheAccountingServicesDefaults)
{
    openWith(mdb->tbCblAsi, "CBL_ASI_ID", -1);
    mdb->tbCblAsi->Append();
    EXPECT_EQ(field(mdb->tbCblAsi, "CBL_EJER_ID")->AsInteger(), 2); // the demo's current year
    EXPECT_EQ(field(mdb->tbCblAsi, "FECHA")->AsDateTime(), UserSession().GetWorkDate());
    EXPECT_EQ(field(mdb->tbCblAsi, "CBL_ASI_TIPO_ID")->AsInteger(), 2);
    EXPECT_EQ(field(mdb->tbCblAsi, "CBL_ASI_EST_ID")->AsInteger(), 1);

    openWith(mdb->tbCblModel, "CBL_MODEL_ID", -1);
    mdb->tbCblModel->Append();
    EXPECT_EQ(field(mdb->tbCblModel, "NRO_MODELO")->AsInteger(), 2);

    openWith(mdb->tbCblEjercicio, "CBL_EJER_ID", -1);
    mdb->tbCblEjercicio->Append();
    EXPECT_EQ(field(mdb->tbCblEjercicio, "CBL_PLAN_ID")->AsInteger(), 1);
    EXPECT_EQ(field(mdb->tbCblEjercicio, "ROUND_ERROR_TOLER")->AsInteger(), 0);
    mdb->tbCblEjercicioDet->Append();
    // The detail row takes its default while the exercise above it is still being inserted.
    EXPECT_EQ(field(mdb->tbCblEjercicioDet, "IS_CLOSED")->AsString(), u"S");

    // Without a default plan the field stays empty.
    mdb->tbCblEjercicio->Cancel();
    // The UPDATE has no WHERE, so no plan is left as the default. The dataset is not reopened
    // before the next Append, so a plan id remembered from the first one would still give 1 and
    // fail here.
    exec(u"UPDATE CBL_PLANES SET DEFECTO = 'N'"_qs);
    mdb->tbCblEjercicio->Append();
    EXPECT_TRUE(field(mdb->tbCblEjercicio, "CBL_PLAN_ID")->IsNull());
}

TEST_F(MDBServer, ASubPeriodReadsClosedOrOpen)
{
    openWith(mdb->tbCblEjercicio, "CBL_EJER_ID", 2);
    // Stops the test unless there are twelve sub-periods, since First and Last stand for January
    // and December only in a complete and ordered year.
    ASSERT_EQ(mdb->tbCblEjercicioDet->RecordCount(), 12);
    mdb->tbCblEjercicioDet->First();
    EXPECT_EQ(field(mdb->tbCblEjercicioDet, "Estado")->AsString(), u"Cerrado"); // January
    mdb->tbCblEjercicioDet->Last();
    EXPECT_EQ(field(mdb->tbCblEjercicioDet, "Estado")->AsString(), u"Abierto"); // December
}

TEST_F(MDBServer, APlansLevelsNumberThemselvesFromOneWithADot)
{
    openWith(mdb->tbCblPlan, "CBL_PLAN_ID", -1);
    mdb->tbCblPlan->Append();
    EXPECT_EQ(field(mdb->tbCblPlan, "CBL_CODCTA_EDIT")->AsString(), u"N");
    EXPECT_EQ(field(mdb->tbCblPlan, "DEFECTO")->AsString(), u"N");
    field(mdb->tbCblPlan, "CBL_PLAN")->SetAsString(u"Plan de prueba"_qs);
    mdb->tbCblPlan->Post();
    // Posting every level before the next Append is what lets the numbering count it, giving 1, 2
    // and 3.
    for (const int expected : {1, 2, 3}) {
        mdb->tbCblPlanDet->Append();
        EXPECT_EQ(field(mdb->tbCblPlanDet, "NIVEL")->AsInteger(), expected);
        EXPECT_EQ(field(mdb->tbCblPlanDet, "SEPARADOR")->AsString(), u".");
        field(mdb->tbCblPlanDet, "DIGITO")->SetAsInteger(2);
        mdb->tbCblPlanDet->Post();
    }
    // The stored plan has four levels: the next is the fifth.
    openWith(mdb->tbCblPlan, "CBL_PLAN_ID", 1);
    mdb->tbCblPlanDet->Append();
    EXPECT_EQ(field(mdb->tbCblPlanDet, "NIVEL")->AsInteger(), 5);
}

TEST_F(MDBServer, AModelLineShowsItsGroupUnderDebitOrCredit)
{
    openWith(mdb->tbCblModel, "CBL_MODEL_ID", 1);
    struct Case
    {
        int operation;
        bool debit, credit;
    };
    // Operation 1 shows the group under cDebe, 2 under cHaber and 3 under neither. The same line
    // is edited each time, so a text left over from the previous case would be caught.
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{3, false, false}}) {
        mdb->tbCblModelDet->First();
        mdb->tbCblModelDet->Edit();
        field(mdb->tbCblModelDet, "CBL_MOVOPER_ID")->SetAsInteger(c.operation);
        mdb->tbCblModelDet->Post();
        const QString group = field(mdb->tbCblModelDet, "CBL_GRUPO_DSCR")->AsString();
        // With an empty group both columns would match the empty text expected for the unused
        // side, and the case would prove nothing.
        ASSERT_FALSE(group.isEmpty());
        EXPECT_EQ(field(mdb->tbCblModelDet, "cDebe")->AsString(), c.debit ? group : QString()) << c.operation;
        EXPECT_EQ(field(mdb->tbCblModelDet, "cHaber")->AsString(), c.credit ? group : QString()) << c.operation;
    }
}

// The text is built from the current row of whatever dataset holds these six fields. Class 1 gives
// description, point of sale, number and letter, as in "Factura 3-217/B", while class 2 puts
// CBTE_CLASIF after the description.
TEST(MDBVoucherText, ClassOneLeavesTheClassOut)
{
    TClientDataSet vouchers;
    for (const char* name : {"CBTE_DSCR", "CBTE_CLASIF", "CBTE_LETRA"})
        vouchers.AddField(QString::fromLatin1(name), ftString, 50);
    for (const char* name : {"CBTECLASIF_ID", "CBTE_PTOVTA", "CBTE_NRO"})
        vouchers.AddField(QString::fromLatin1(name), ftInteger);
    vouchers.CreateDataSet();
    struct Case
    {
        int voucherClass;
        const char16_t* expected;
    };
    for (const Case& c : {Case{1, u"Factura 3-217/B"}, Case{2, u"Factura Mostrador 3-217/B"}}) {
        vouchers.Append();
        field(&vouchers, "CBTE_DSCR")->SetAsString(u"Factura"_qs);
        field(&vouchers, "CBTE_CLASIF")->SetAsString(u"Mostrador"_qs);
        field(&vouchers, "CBTE_LETRA")->SetAsString(u"B"_qs);
        field(&vouchers, "CBTECLASIF_ID")->SetAsInteger(c.voucherClass);
        field(&vouchers, "CBTE_PTOVTA")->SetAsInteger(3);
        field(&vouchers, "CBTE_NRO")->SetAsInteger(217);
        vouchers.Post();
        EXPECT_EQ(CblAsiCbteDscr(vouchers), QString::fromUtf16(c.expected));
    }
}

// Kind 3 has to return at least one row, while kind 4 has to throw, so a caller cannot mistake an
// unsupported kind for an empty list.
TEST_F(MDBServer, BusinessObjectItemsComeFromTheKindsStoredQueryOnly)
{
    const DataPacket articles = decodePacket(mdb->GetBzoItems(3).toBytes());
    EXPECT_GT(articles.levels.front().store.rowCount(), 0);
    EXPECT_THROW(mdb->GetBzoItems(4), Exception);
}

} // namespace MDBTest
