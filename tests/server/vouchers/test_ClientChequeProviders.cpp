/*
 * Reads the provider prCliChequesIng of rdmMDQ for one client and a range of dates and compares
 * the rows with the demo's cheques. The fixture turns a client code into its id, and that id with
 * two dates into a packet. One test checks which cheques are listed, the other what a row holds.
 * The first test annuls a receipt only after its cases have run, since they rely on that receipt
 * still standing.
 */
#include "server/vouchers/ClientChequeProviders.h"

#include "reports/ReportProvidersTest.h"

namespace ClientChequeProvidersTests {

// The demo's client 000004 handed in a cheque with its October receipt and a
// cheque and cash with its November one.
class ClientChequeProvidersTest : public ReportProvidersTest
{
protected:
    int client(const QString& code)
    {
        return db().scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?"_qs, {code}).toInt();
    }

    DataPacket cheques(int cliId, const Variant& from, const Variant& to)
    {
        return read(u"rdmMDQ"_qs, u"prCliChequesIng"_qs, {{"CLI_ID", cliId}, {"FEC_INI", from}, {"FEC_FIN", to}});
    }
};

// Only cheques of the client's standing vouchers, moved in the period.
TEST_P(ClientChequeProvidersTest, TheClientsChequesOfThePeriod)
{
    const int distributor = client(u"000004"_qs);
    const qint64 november =
        db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE ID = ? AND CBTEDEF_ID = 4 AND CBTE_NRO = 7702"_qs, {distributor})
            .toLongLong();
    // Both ends of the range count: from 18 October to 18 October still lists 00012345. Over both
    // months the client handed in three values, but the cash is no cheque, so two numbers come
    // back.
    const struct
    {
        const char* what;
        int cliId;
        Variant from;
        Variant to;
        QStringList numbers;
    } cases[] = {
        {"both months, the cash left out", distributor, date(2026, 10, 1), date(2026, 11, 30),
         {u"00012345"_qs, u"00012399"_qs}},
        {"November only", distributor, date(2026, 11, 1), date(2026, 11, 30), {u"00012399"_qs}},
        {"the day of the movement", distributor, date(2026, 10, 18), date(2026, 10, 18), {u"00012345"_qs}},
        {"another client", client(u"000003"_qs), date(1990, 1, 1), date(2050, 1, 1), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list is compared, so the order counts too: October's 00012345 comes before
        // November's 00012399.
        EXPECT_EQ(ColumnTexts(cheques(c.cliId, c.from, c.to), u"NRO_CHQ"_qs), c.numbers);
    }
    // The range read next is wide enough for both cheques, so only the receipt's changed state can
    // drop 00012399.
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {november});
    EXPECT_EQ(ColumnTexts(cheques(distributor, date(1990, 1, 1), date(2050, 1, 1)), u"NRO_CHQ"_qs),
              QStringList{u"00012345"_qs})
        << "an annulled receipt's cheque";
}

// A row names the cheque's bank, branch, drawer and state and the voucher it
// came with.
TEST_P(ClientChequeProvidersTest, ARowCarriesTheBankStateAndVoucher)
{
    // October holds a single cheque, which is why each column below is compared with a list of one
    // text.
    const DataPacket row = cheques(client(u"000004"_qs), date(2026, 10, 1), date(2026, 10, 31));
    ASSERT_EQ(rows(row), 1);
    const struct
    {
        const char* field;
        QString text;
    } cases[] = {
        {"BCO_RZ_SOC", u"Banco de la Nación Argentina"_qs},
        {"BCO_NOM_SUC", u"Casa central"_qs},
        {"CUIT_CHQ", u"30709887765"_qs},
        {"VAL_ESTADO", u"En cartera"_qs},
        {"VALOR_STR", u"Cheque de terceros Nº 00012345"_qs},
        {"CBTE_NRO", u"7701"_qs},
        {"CBTE_DSCR", u"Recibo"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnTexts(row, QString::fromLatin1(c.field)), QStringList{c.text}) << c.field;
    EXPECT_EQ(amounts(row, u"IMPORTE"_qs), QStringList{u"600.00"_qs});
    // For these fields only their presence is checked, not what they hold.
    for (const char* name : {"FEC_EMISION_VAL", "FECHA", "FEC_CD", "MONEDA", "VAL_NOTA", "VAL_TIPO", "VAL_EST_ID",
                             "BENEF_CHQ", "FEC_IMPUT", "FEC_ALTA", "USR_NAME", "CBTE_NOTA", "CBTE_CLASIF"})
        EXPECT_TRUE(fieldNames(row).contains(QString::fromLatin1(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Backends, ClientChequeProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ClientChequeProvidersTests
