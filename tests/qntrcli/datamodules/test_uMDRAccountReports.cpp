/*
 * Checks the calculated columns of two account datasets against the demo database, through a
 * report module and a voucher module that live for one test. One test opens the balances of an
 * account type at two dates, and the other inserts a deposit row by row and reads back its days,
 * rate and amount in words. Rows go in parent first, since later inserts use the ids of earlier
 * ones.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "InProcessServerFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"

namespace MDRAccountReportsTest {

// The report module beside the voucher module, whose calls the accounts
// service makes, on the demo: the main cash box holds 150,000 from 2/1, a
// cheque of 25,000 from 10/2 and pays 40,000 on 20/2.
class MDRAccountReports : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        // The call names no module, so both have to exist before it runs.
        md->SetSessionOnModules();
        box = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = '1'"_qs).toInt();
    }
    void TearDown() override
    {
        // Modules go in reverse order of creation, and before the base takes down what they work
        // on.
        mdr.reset();
        mdc.reset();
        InProcessServerFixture::TearDown();
    }

    TFBClientDataSet& dataSet(const char* name) { return *mdr->DataSetByName(QString::fromLatin1(name)); }

    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDR> mdr;
    int box = 0;
};

// Each account's balance at the date goes into the client copy only.
TEST_F(MDRAccountReports, TheAccountsOfATypeShowTheirBalanceAtTheDate)
{
    TFBClientDataSet& accounts = dataSet("tbSaldosbyCtasTipo");
    const struct
    {
        TDateTime day;
        const char* balance;
    } cases[] = {{TDateTime::encodeDate(2026, 1, 31), "150000"}, {TDateTime::encodeDate(2026, 2, 28), "135000"}};
    // 31/1 comes before the cheque and the payment; by 28/2 the box has 150,000 + 25,000 - 40,000
    // = 135,000. The second pass opens the dataset again without closing it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        mdr->OpenSaldosByCtaTipo(101, c.day);
        // The main box and each demo user's own.
        ASSERT_EQ(accounts.RecordCount(), 5);
        ASSERT_TRUE(accounts.Locate(u"CTA_ID"_qs, box));
        EXPECT_EQ(accounts.FieldByName(u"SALDO"_qs)->AsCurrency(), Currency::parse(QString::fromLatin1(c.balance)));
        // The balances written into the rows must not count as pending edits.
        EXPECT_EQ(accounts.ChangeCount(), 0);
    }
    mdr->CloseSaldosByCtaTipo();
    EXPECT_FALSE(accounts.Active());
}

// A deposit of 10,000 for 30 days earning 300: 36.5% a year.
TEST_F(MDRAccountReports, TheVouchersOfAnAccountTypeShowTheirDaysAndNominalRate)
{
    const int client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA) "
         "VALUES (1, ?, 302, 'Plazo fijo', 1, '2026-01-01', 'PF-1')"_qs,
         {client});
    // The highest id is the row just inserted, as nothing else inserts in between.
    const int account = scalar(u"SELECT MAX(CTA_ID) FROM CUENTAS"_qs).toInt();
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_VENC, IMPORTE, "
         "USR_ID) "
         "VALUES (1, 1, 2, ?, ?, '2026-03-01', '2026-03-31', 10300, 1)"_qs,
         {client, account});
    const int deposit = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, IMPORTE, ART_CLASIF_ID) "
         "VALUES (?, 5, '5', 'Capital', 1, 10000, 1), (?, 8, '8', 'Interés', 1, 300, 2)"_qs,
         {deposit, deposit});
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 10000)"_qs);
    exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) "
         "VALUES (?, ?, (SELECT MAX(VAL_ID) FROM VALORES), 1, '2026-03-01', 10000)"_qs,
         {account, deposit});

    TFBClientDataSet& vouchers = dataSet("tbCtasCbtesByCtaTipo");
    vouchers.Params().ParamByName(u"CTA_TIPO_ID"_qs).SetAsInteger(302);
    vouchers.Open();
    ASSERT_TRUE(vouchers.Locate(u"CBTE_ID"_qs, deposit));
    EXPECT_EQ(vouchers.FieldByName(u"DiasVenc"_qs)->AsInteger(), 30);
    // 300 on 10,000 is 3% for 30 days, and 3 x 365 / 30 = 36.5.
    EXPECT_EQ(vouchers.FieldByName(u"TasaNominal"_qs)->AsCurrency(), Currency::parse(u"36.5"));
    // The words spell the capital of 10,000, not the voucher's total of 10,300.
    EXPECT_EQ(vouchers.FieldByName(u"ImpLetras"_qs)->AsString(), u"diez mil con 00/100 ctvos.-"_qs);
    vouchers.Close();
}

} // namespace MDRAccountReportsTest
