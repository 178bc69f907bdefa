#include "server/vouchers/ClientVoucherListProviders.h"

#include "reports/ReportProvidersTest.h"

namespace ClientVoucherListProvidersTests {

// The demo's client vouchers (a loan, its three instalments and an invoice,
// and the invoices of clients 000003 and 000004, all of the first user) and
// one of another user.
class ClientVoucherListProvidersTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        firstUser = db().scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
        otherUser = db().scalar(u"SELECT MAX(USR_ID) FROM USUARIOS"_qs).toInt();
        db().exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_NRO, IMPORTE, SALDO, USR_ID) "
                  "SELECT 1, 1, MIN(CLI_ID), '2024-02-20', 11, 5, 5, ? FROM CLIENTES"_qs,
                  {otherUser});
    }

    QStringList numbers(const QString& provider, std::initializer_list<std::pair<const char*, Variant>> params,
                        const VariantArray& conditions = {}, const SessionUser* reader = nullptr)
    {
        return ColumnTexts(read(u"rdmMDQ"_qs, provider, params, conditions, {}, reader), u"CBTE_NRO"_qs);
    }

    int firstUser = 0;
    int otherUser = 0;
};

// Without a business object the list is the clients'; the voucher filter's
// names under VW_CBTES narrow it, and the user's list keeps to the user.
TEST_P(ClientVoucherListProvidersTest, TheListsTakeTheFilterNamesAndTheUser)
{
    const VariantArray february{Condition(u"FEC_EMISION"_qs, Variant::arrayOf({date(2024, 2, 1), date(2024, 2, 29)}), 11)};
    EXPECT_EQ(numbers(u"prCbtesCli"_qs, {{"BZO_ID", Variant::null()}}, february).size(), 7);
    EXPECT_EQ(numbers(u"prCbtesCli"_qs, {{"BZO_ID", 2}}, february), QStringList{});
    EXPECT_EQ(numbers(u"prCbtesCli"_qs, {{"BZO_ID", Variant::null()}},
                      {Condition(u"VW_CBTES.CBTEDEF_ID"_qs, Variant::arrayOf({1}), 12),
                       Condition(u"CBTE_EST_ID"_qs, 0, 3)}),
              (QStringList{u"10"_qs, u"9101"_qs, u"9102"_qs, u"7601"_qs, u"7602"_qs, u"7604"_qs, u"7605"_qs, u"7701"_qs, u"7702"_qs,
                           u"7703"_qs, u"11"_qs}));
    EXPECT_EQ(numbers(u"prCbtesCli"_qs, {{"BZO_ID", Variant::null()}},
                      {Condition(u"VW_CBTES.USR_ID"_qs, otherUser, 1)}),
              QStringList{u"11"_qs});
    SessionUser first;
    first.userId = firstUser;
    SessionUser other;
    other.userId = otherUser;
    EXPECT_EQ(numbers(u"prCbtesCliUsr"_qs, {{"BZO_ID", Variant::null()}}, {}, &other), QStringList{u"11"_qs});
    EXPECT_EQ(numbers(u"prCbtesCliUsr"_qs, {{"BZO_ID", Variant::null()}}, february, &first).size(), 6);
}

// The user's list is the session's, whatever user id the client sends.
TEST_P(ClientVoucherListProvidersTest, TheUsersListIgnoresTheUserTheClientNames)
{
    SessionUser other;
    other.userId = otherUser;
    EXPECT_EQ(numbers(u"prCbtesCliUsr"_qs, {{"BZO_ID", Variant::null()}, {"USR_ID", firstUser}}, {}, &other),
              QStringList{u"11"_qs});
    // Read for no session, it lists nobody's.
    EXPECT_EQ(numbers(u"prCbtesCliUsr"_qs, {{"BZO_ID", Variant::null()}, {"USR_ID", otherUser}}), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Backends, ClientVoucherListProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ClientVoucherListProvidersTests
