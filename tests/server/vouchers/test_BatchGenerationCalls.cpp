/*
 * Checks the server calls and providers behind generating vouchers in batches: monthly fees,
 * savings interest and the lists the dialogs read. The fixture's helpers write vouchers, accounts
 * and movements straight into the tables, and the tests then ask for results through callInSession
 * or, for providers, through ProviderEngine and a decoded packet. Nearly all of the cases turn on
 * dates and states, since a voucher's imputation date places it in a month or marks where an
 * interest period ends, and state 0 removes it from the result.
 */
#include "server/vouchers/BatchGenerationProviders.h"
#include "server/vouchers/MembershipFeeCalls.h"
#include "server/vouchers/SavingsInterest.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"

namespace BatchGenerationCallsTests {

using namespace AppServerTestSupport;

// Voucher definitions. The last two also tell the interest call which days to count: positive
// balances for Stimulus, negative ones for Overdraft.
constexpr int FeeDefinition = 9;
constexpr int Stimulus = 22;
constexpr int Overdraft = 73;

class BatchGenerationCallsTest : public ClerkSessionTest
{
protected:
    int member(const QString& code)
    {
        return db().scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?"_qs, {code}).toInt();
    }

    // The amount is fixed at 1900 whatever the balance, so a paid voucher differs from an owed one
    // only in SALDO. Issue and imputation share one date, and the number is one above the highest
    // stored, so repeated calls do not reuse it. State 0 makes the voucher annulled.
    qint64 voucher(int definition, int party, const QVariant& account, const QString& imputed, double balance,
                   int state = 1)
    {
        return db().insertReturning(
                       u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, "
                       "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, 14, ?, ?, ?, ?, ?, 9, "
                       "(SELECT COALESCE(MAX(CBTE_NRO), 0) + 1 FROM CBTES), 'X', 1900, ?, (SELECT MIN(USR_ID) FROM "
                       "USUARIOS))"_qs,
                       {definition, state, party, account, imputed, imputed, balance}, u"CBTE_ID"_qs)
            .toLongLong();
    }

    // Serves both fee calls, which take the same arguments: 5 answers with the voucher's id and 11
    // with what is still owed of it.
    Variant feeCall(int number, const QString& code, int year, int month, int day)
    {
        return callInSession(u"rdmMDC"_qs, number, {member(code), TDateTime::encodeDate(year, month, day)});
    }

    // A savings account opened on 1 March 2024.
    QVariant savingsAccount()
    {
        return db().insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI) "
                                    "VALUES (1, ?, 302, 'Caja de ahorro de prueba', 1, '2024-03-01')"_qs,
                                    {member(u"A000001"_qs)}, u"CTA_ID"_qs);
    }

    // Operation 1 puts the amount into the account and 2 takes it out. The value is inserted first
    // because the movement refers to its id. Only movements in state 1 enter the balances checked
    // here.
    void move(const QVariant& account, int operation, int amount, const QString& date, int state = 1)
    {
        const QVariant value = db().insertReturning(
            u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (1, ?, 1)"_qs, {amount}, u"VAL_ID"_qs);
        db().exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) VALUES "
                  "(?, ?, ?, ?, ?, ?)"_qs,
                  {account, value, operation, state, date, amount});
    }

    // The rate is parsed from text as a Currency, and the result goes back to text, so a
    // comparison such as 0.13 is exact and free of binary rounding.
    QString interest(const QVariant& account, int definition, int day, const char* rate = "10")
    {
        return callInSession(u"rdmMDC"_qs, 14,
                             {account.toInt(), TDateTime::encodeDate(2024, 3, day),
                              Currency::parse(QString::fromLatin1(rate)), definition})
            .toCurrency()
            .toString();
    }

    DataPacket read(const QString& module, const QString& provider, const VariantArray& params,
                    const VariantArray& conditions = {})
    {
        ProviderEngine engine(db(), nullptr, nullptr);
        return decodePacket(engine
                                .getRecords(m_modules->find(module).providers().find(provider), -1, Variant(params),
                                            RequestEnvelope(Variant(), Variant(conditions)))
                                .packet);
    }
};

// A member's fee of a month is found whatever day of it is asked, annulled
// ones aside; what is still owed of it says whether it is paid.
TEST_P(BatchGenerationCallsTest, AMembersFeeOfTheMonthAndWhatIsOwed)
{
    // Three vouchers, of which only this one should be found: the next is annulled, and the third
    // belongs to another definition and another member.
    const qint64 march = voucher(FeeDefinition, member(u"A000001"_qs), QVariant(), u"2024-03-01"_qs, 700);
    voucher(FeeDefinition, member(u"A000001"_qs), QVariant(), u"2024-04-01"_qs, 1900, 0);
    voucher(1, member(u"A000002"_qs), QVariant(), u"2024-03-01"_qs, 1900);
    const struct
    {
        const char* what;
        const char* code;
        int month, day;
        qint64 found;
        // -1 means there is no fee at all, which keeps it apart from 0, the answer for a fee that
        // is fully paid.
        const char* owed;
    } cases[] = {
        {"the month's fee, asked on its last day", "A000001", 3, 31, march, "700"},
        {"an annulled fee is none", "A000001", 4, 1, 0, "-1"},
        {"another definition's voucher is no fee", "A000002", 3, 1, 0, "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(feeCall(5, code, 2024, c.month, c.day).toInt(), c.found);
        EXPECT_EQ(feeCall(11, code, 2024, c.month, c.day).toCurrency(), Currency::parse(QString::fromLatin1(c.owed)));
    }
    // Call 5 for a packet of members at once answers in the order asked.
    const Variant packet = callInSession(
        u"rdmMDC"_qs, 125,
        {Variant::arrayOf({member(u"A000002"_qs), member(u"A000001"_qs), member(u"A000003"_qs), member(u"A000001"_qs)}),
         TDateTime::encodeDate(2024, 3, 15)});
    // The packet names one member twice and two without a fee, so the reply must keep one entry
    // for each request, repeats included, with 0 where nothing is found.
    ASSERT_EQ(packet.count(), 4);
    EXPECT_EQ(QList<qint64>({packet[0].toInt64(), packet[1].toInt64(), packet[2].toInt64(), packet[3].toInt64()}),
              QList<qint64>({0, march, 0, march}));
    // Clearing the balance leaves the voucher in place, so the answer turns from 700 to 0 and not
    // to -1.
    db().exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {march});
    EXPECT_EQ(feeCall(11, u"A000001"_qs, 2024, 3, 1).toCurrency(), Currency()) << "paid";
}

// 36,500.00 from 1 March, overdrawn by as much from the 11th: 10 days of
// each at 10 % a year are 100.00 of either interest.
TEST_P(BatchGenerationCallsTest, InterestOverTheDailyClosingBalances)
{
    // A day's interest is 36500 × 10 % / 365 = 10. Days 1 to 10 close at 36500; taking out 73000
    // on the 11th leaves -36500 for days 11 to 20. The year counts as 365 days although 2024 is a
    // leap year.
    const QVariant account = savingsAccount();
    move(account, 1, 36500, u"2024-03-01"_qs);
    move(account, 2, 73000, u"2024-03-11"_qs);
    // Movements in states 0 and 4 must not touch the balance; counting either one would raise the
    // stimulus and hide the overdraft.
    move(account, 1, 99999, u"2024-03-02"_qs, 0);
    move(account, 1, 99999, u"2024-03-02"_qs, 4);
    const struct
    {
        const char* what;
        int definition, day;
        // With 0.125 the single day gives 36500 × 0.00125 / 365 = 0.125, an exact half cent, which
        // tells rounding away from zero (0.13) from rounding to even (0.12).
        const char* rate;
        const char* expected;
    } cases[] = {
        {"stimulus on the positive days", Stimulus, 20, "10", "100"},
        {"overdraft on the negative days", Overdraft, 20, "10", "100"},
        {"the date's own day counts", Stimulus, 1, "10", "10"},
        {"rounded to cents, half away from zero", Stimulus, 1, "0.125", "0.13"},
        {"nothing owed before the overdraft", Overdraft, 10, "10", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(interest(account, c.definition, c.day, c.rate), QString::fromLatin1(c.expected));
    }
    // A stimulus imputed on the 5th moves the start to the 6th, so only days 6 to 10 still earn: 5
    // × 10 = 50. It comes after the loop because the cases there need the whole period from the
    // 1st.
    voucher(Stimulus, member(u"A000001"_qs), account, u"2024-03-05"_qs, 0);
    EXPECT_EQ(interest(account, Stimulus, 20), u"50"_qs) << "from the day after the last stimulus";
    EXPECT_EQ(interest(account, Stimulus, 4), u"0"_qs) << "a date before the period";
    EXPECT_EQ(interest(account, Overdraft, 20), u"100"_qs) << "the other definition's vouchers do not count";
}

// Whether the account's voucher of a definition was generated on a date.
TEST_P(BatchGenerationCallsTest, AVoucherGeneratedOnTheAccountAndDate)
{
    // The account is new, so the two vouchers below are the only ones on it: one valid on the 5th
    // and one annulled on the 6th.
    const QVariant account = savingsAccount();
    const qint64 generated = voucher(Stimulus, member(u"A000001"_qs), account, u"2024-03-05"_qs, 0);
    voucher(Stimulus, member(u"A000001"_qs), account, u"2024-03-06"_qs, 0, 0);
    const auto find = [&](int definition, int day) {
        return callInSession(u"rdmMDC"_qs, 58, {definition, account.toInt(), TDateTime::encodeDate(2024, 3, day)})
            .toInt();
    };
    EXPECT_EQ(find(Stimulus, 5), generated);
    EXPECT_EQ(find(Overdraft, 5), 0);
    EXPECT_EQ(find(Stimulus, 6), 0) << "annulled";
}

// The members the fee dialog lists carry their current account; their fee
// articles take the plan's fee only with a plan.
TEST_P(BatchGenerationCallsTest, MembersAndTheirFeeArticles)
{
    const int first = member(u"A000001"_qs);
    const DataPacket members = read(u"rdmMDQ"_qs, u"prCliGenCuotas"_qs, {},
                                    {Condition(u"CLIENTES.CLI_ID"_qs, Variant::arrayOf({first}), 12)});
    EXPECT_EQ(ColumnTexts(members, u"COD_CLI"_qs), QStringList{u"A000001"_qs});
    // The expected account is the member's default one of type 301, looked up in the table rather
    // than fixed by number.
    EXPECT_EQ(ColumnTexts(members, u"CTA_ID"_qs).value(0),
              db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 1 AND ID = ? AND CTA_TIPO_ID = 301 "
                          "AND DEFECTO = 'S'"_qs,
                          {first})
                  .toString());
    // Reads the provider afresh on each use, so the second check sees the member after the plan
    // has been removed.
    const auto articles = [&] {
        return ColumnTexts(read(u"rdmMDC"_qs, u"prCliLineaArt"_qs, {Variant::arrayOf({u"CLI_ID"_qs, first})}),
                           u"COD_ART"_qs);
    };
    EXPECT_EQ(articles(), (QStringList{u"CSOCIAL"_qs, u"FSOLID"_qs}));
    // Without a plan CSOCIAL drops out of the articles, while FSOLID does not depend on one and
    // stays.
    db().exec(u"UPDATE CLIENTES SET PLAN_ID = NULL WHERE CLI_ID = ?"_qs, {first});
    EXPECT_EQ(articles(), QStringList{u"FSOLID"_qs});
    // This test opens no account, so the list shows the seeded savings accounts, the one marked as
    // closed included.
    const DataPacket accounts = read(u"rdmMDQ"_qs, u"prCliCtasGenCbtes"_qs, {});
    EXPECT_EQ(ColumnTexts(accounts, u"CUENTA"_qs),
              (QStringList{u"Caja de ahorro A000001"_qs, u"Caja de ahorro A000002"_qs,
                           u"Caja de ahorro A000002 (cerrada)"_qs}));
}

// A year of one definition's vouchers per member: each month's amount and
// balance by the billed month, annulled vouchers and other years left out.
TEST_P(BatchGenerationCallsTest, MonthlyTotalsPivotAMembersYear)
{
    const int first = member(u"A000001"_qs);
    // January holds two valid vouchers, so its amount is 2 × 1900 = 3800 and its balance 100 + 0.
    // The December 2023 and January 2025 rows would swell those months' columns if the provider
    // looked at the month without the year.
    voucher(FeeDefinition, first, {}, u"2024-01-01"_qs, 100);
    voucher(FeeDefinition, first, {}, u"2024-01-01"_qs, 0);
    voucher(FeeDefinition, first, {}, u"2024-03-01"_qs, 1900);
    voucher(FeeDefinition, first, {}, u"2024-03-01"_qs, 1900, 0);
    voucher(FeeDefinition, first, {}, u"2023-12-01"_qs, 1900);
    voucher(FeeDefinition, first, {}, u"2025-01-01"_qs, 1900);
    // The end of the range is the last millisecond of 31 December, so that whole day belongs to
    // the year.
    const DataPacket totals =
        read(u"rdmMDQ"_qs, u"prCliCuotasPorMes"_qs,
             {Variant::arrayOf({u"CBTEDEF_ID"_qs, FeeDefinition}),
              Variant::arrayOf({u"FEC_INI"_qs, TDateTime::encodeDate(2024, 1, 1)}),
              Variant::arrayOf({u"FEC_FIN"_qs, TDateTime::encodeDateTime(2024, 12, 31, 23, 59, 59, 999)})});
    // The totals may list other members too, so the row is found by code before its columns are
    // read.
    const qsizetype row = ColumnTexts(totals, u"COD_CLI"_qs).indexOf(u"A000001"_qs);
    ASSERT_GE(row, 0);
    const auto amount = [&](const char16_t* column) {
        return ColumnTexts(totals, QString::fromUtf16(column)).value(row).toDouble();
    };
    EXPECT_EQ(amount(u"I_ENERO"), 3800);
    EXPECT_EQ(amount(u"S_ENERO"), 100);
    EXPECT_EQ(amount(u"I_FEBRERO"), 0);
    EXPECT_EQ(amount(u"I_MARZO"), 1900);
    EXPECT_EQ(amount(u"S_MARZO"), 1900);
    EXPECT_EQ(amount(u"I_DICIEMBRE"), 0);
    // 3800 for January plus 1900 for March; the balance total is 100 + 1900 = 2000, with the
    // annulled March voucher in neither.
    EXPECT_EQ(amount(u"TOT_IMPORTE"), 5700);
    EXPECT_EQ(amount(u"TOT_SALDO"), 2000);
    EXPECT_EQ(ColumnTexts(totals, u"RZ_SOC"_qs).value(row), u"Pérez Juan Carlos"_qs);
}

// Runs each test above once for every entry of TestBackends(), with BackendName supplying the
// suffix that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Backends, BatchGenerationCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace BatchGenerationCallsTests
