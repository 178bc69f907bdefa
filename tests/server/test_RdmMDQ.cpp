/*
 * Tests the rdmMDQ module's providers by writing vouchers, imputations and relations straight into
 * the database and comparing the packets that come back. A test seeds rows through the fixture's
 * helpers, fetches through a ProviderEngine bound to the same database, and checks columns as
 * lists of texts in row order, so both the filtering and the sorting of the queries are under
 * test. The last test goes through numbered module calls with the session id instead. The seeding
 * helpers do no bookkeeping: balances are what the test says they are, whatever is imputed
 * afterwards.
 */
#include "server/RdmMDQ.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/Session.h"

#include <tuple>
#include <vector>

namespace RdmMDQTests {

using namespace AppServerTestSupport;

constexpr int Client = 900;

// Holds the seeding helpers and the two values they share, the issuing user and the running
// voucher number.
class RdmMDQTest : public ClerkSessionTest
{
protected:
    // The base set-up has to run first, since the lines after it already query the database.
    // Definition 72 is added here because the reversal tests issue vouchers under it; the insert
    // itself relies on the rows the base leaves behind.
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        m_user = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
        db().exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
                  "VALUES (72, 1, 2, 1, 'Reversión')"_qs);
    }

    // Inserts one voucher for Client and returns its new id. State 1 is the live default and the
    // tests pass 0 for an annulled voucher. The number comes from a counter, so two vouchers of
    // one test differ in it even with equal date and definition.
    int voucher(int definition, const QString& date, double amount, double balance, int state = 1)
    {
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                             "CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, ?, ?, ?, 3, ?, 'A', ?, ?, ?)"_qs,
                             {definition, state, Client, date, ++m_number, amount, balance, m_user}, u"CBTE_ID"_qs)
            .toInt();
    }
    // recorder: the voucher that records the imputation (a reversal, or the payer itself).
    void impute(int cancelled, int payer, double amount, int recorder = 0)
    {
        // Zero means no separate recorder: a plain payment is recorded by the receipt that pays. A
        // reversal passes its own id, while the payer column goes on naming the receipt being
        // reversed.
        const int by = recorder ? recorder : payer;
        // The date is copied from the recording voucher by the SELECT, so an imputation takes the
        // day of its receipt or of its reversal. The recorder must therefore exist already: with
        // no matching voucher the SELECT yields nothing and no imputation is inserted.
        db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, "
                  "FEC_EMISION) SELECT ?, ?, ?, ?, 1, ?, FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs,
                  {by, cancelled, payer, amount, Client, by});
    }

    // Runs one provider of rdmMDQ and decodes the packet it returns. Parameters travel as an array
    // of two-element arrays, name then value, which lets a test list them as pairs.
    DataPacket records(const QString& provider, std::initializer_list<std::pair<QString, Variant>> params)
    {
        VariantArray paramItems;
        for (const auto& [name, value] : params)
            paramItems.append(Variant::arrayOf({name, value}));
        ProviderEngine engine(db());
        const ProviderCatalog& providers = m_modules->find(u"rdmMDQ"_qs).providers();
        return decodePacket(
            engine.getRecords(providers.find(provider), -1, Variant(paramItems), RequestEnvelope(Variant())).packet);
    }
    // Fetches the statement for Client with relation class 2 over the year 2026, so vouchers meant
    // to appear in it need an issue date within that year.
    DataPacket statement()
    {
        return records(u"prCtaCteCbteImput"_qs, {{u"CBTEREL_CLASIF_ID"_qs, 2},
                                                  {u"BZO_ID"_qs, 1},
                                                  {u"ID"_qs, Client},
                                                  {u"FEC_INI"_qs, TDateTime::encodeDate(2026, 1, 1)},
                                                  {u"FEC_FIN"_qs, TDateTime::encodeDate(2026, 12, 31)}});
    }

    int m_user = 0;
    int m_number = 0;
};

// Each owed voucher's rows come together, in issue order, its imputations in
// the order they were paid; receipts are not rows of their own, an annulled
// receipt's or reversal's imputation is gone, and a reversal names its own
// voucher.
TEST_P(RdmMDQTest, TheCurrentAccountGroupsEachVoucherWithItsImputations)
{
    // Created before the invoice but issued nine days after it, so the expected order has to come
    // from the dates and not from the ids. The two receipts below are swapped in the same way.
    const int later = voucher(1, u"2026-03-10"_qs, 50, 50);
    const int invoice = voucher(1, u"2026-03-01"_qs, 100, 30);
    const int lastReceipt = voucher(4, u"2026-03-20"_qs, 70, 0);
    const int firstReceipt = voucher(4, u"2026-03-05"_qs, 30, 0);
    const int annulled = voucher(4, u"2026-03-06"_qs, 10, 0, 0);
    const int reversal = voucher(72, u"2026-03-25"_qs, 30, 0);
    const int annulledReversal = voucher(72, u"2026-03-26"_qs, 30, 0, 0);
    // Issued one day before the period starts, so it must not show up among the expected rows.
    voucher(1, u"2025-12-31"_qs, 5, 5);
    impute(invoice, lastReceipt, 70);
    impute(invoice, firstReceipt, 30);
    impute(invoice, annulled, 10);
    // Same invoice, payer and amount as the first imputation, but recorded by the reversal and
    // hence dated 25 March. It sorts after the payments of 5 and 20 March and becomes the third
    // row.
    impute(invoice, lastReceipt, 70, reversal);
    impute(invoice, firstReceipt, 30, annulledReversal);

    const DataPacket rows = statement();
    const QString i = QString::number(invoice);
    const QString l = QString::number(later);
    // Five imputations were written and the two with an annulled recorder drop out, leaving three
    // rows for the invoice. The later voucher has no imputation yet still gets one row, with the
    // imputation columns blank.
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_ID"_qs), QStringList({i, i, i, l}));
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_CANCEL_ID"_qs), QStringList({i, i, i, QString()}));
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_APLIC_CBTE_ID"_qs),
              QStringList({QString::number(firstReceipt), QString::number(lastReceipt),
                           QString::number(lastReceipt), QString()}));
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_REVER_CBTE_ID"_qs),
              QStringList({QString(), QString(), QString::number(reversal), QString()}));
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_REVER_CBTEDEF_ID"_qs).at(2), u"72"_qs);
    EXPECT_EQ(ColumnTexts(rows, u"CBTECANCEL_SALDO"_qs).constFirst().toDouble(), 30.0);
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_APLIC_DSCR"_qs).constFirst(), u"Recibo"_qs);
}

// The lines of the instalments a receipt paid: what it paid of each and
// what each still owed, split by the kind of line.
TEST_P(RdmMDQTest, InstalmentsPaidSplitTheirLinesByKind)
{
    const int quota = voucher(1, u"2026-02-01"_qs, 150, 20);
    const int receipt = voucher(4, u"2026-03-05"_qs, 130, 0);
    const int other = voucher(4, u"2026-03-06"_qs, 20, 0);
    // Adds a detail line to the quota with its balance equal to its amount. The tests below expect
    // class 1 to be reported as capital and class 2 as interest.
    const auto line = [&](int artClass, double amount) {
        return db()
            .insertReturning(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, SALDO, IMPORTE, "
                             "ART_CLASIF_ID) VALUES (?, 1, 'X', 'Línea', 1, ?, ?, ?)"_qs,
                             {quota, amount, amount, artClass}, u"CBTEDET_ID"_qs)
            .toInt();
    };
    const int capital = line(1, 100);
    const int rate = line(2, 50);
    impute(quota, receipt, 130);
    impute(quota, other, 20);
    // Each tuple is payer, line, owed before and paid. The imputation is looked up by its
    // recorder, so the imputations must be in place first, and each payer must have exactly one or
    // the detail would be inserted once per match.
    for (const auto& [payer, detail, owed, paid] :
         {std::tuple{receipt, capital, 100, 100}, std::tuple{receipt, rate, 50, 30}, std::tuple{other, rate, 20, 0}})
        db().exec(u"INSERT INTO CBTE_IMPUT_DET (CBTEIMPUT_ID, CBTEDET_ID, SALDO, MONTO_IMPUT) SELECT CBTEIMPUT_ID, "
                  "?, ?, ? FROM CBTE_IMPUT WHERE CBTE_ID = ?"_qs,
                  {detail, owed, paid, payer});

    // The parameter takes the paying receipt, not the voucher it cancels. The other receipt's
    // detail on the interest line must stay out, which leaves two rows.
    const DataPacket rows = records(u"prCbteCuotas"_qs, {{u"CBTE_CANCEL_ID"_qs, receipt}});
    EXPECT_EQ(ColumnTexts(rows, u"CBTEDET_ID"_qs), QStringList({QString::number(capital), QString::number(rate)}));
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_ID"_qs), QStringList({QString::number(quota), QString::number(quota)}));
    // Compares as numbers, so the way a backend formats an amount as text does not matter.
    const auto amounts = [&](const char16_t* column) {
        QList<double> values;
        for (const QString& text : ColumnTexts(rows, QString::fromUtf16(column)))
            values.append(text.toDouble());
        return values;
    };
    EXPECT_EQ(amounts(u"CAPITAL"), QList<double>({100, 0}));
    EXPECT_EQ(amounts(u"INTERES"), QList<double>({0, 30}));
    EXPECT_EQ(amounts(u"MONTO_IMPUT"), QList<double>({100, 30}));
    // What is left of each line after the payment: 100 - 100 = 0 for the capital and 50 - 30 = 20
    // for the interest.
    EXPECT_EQ(amounts(u"SALDO_DIF"), QList<double>({0, 20}));
}

// Only a voucher's relation of the class asked for names its principal.
TEST_P(RdmMDQTest, AQuotaCarriesItsPrincipalVoucherOfTheRequestedRelation)
{
    // Issued before the statement's period, so it gets no row of its own, yet it must still fill
    // the parent columns of the quota that falls within it.
    const int principal = voucher(2, u"2025-06-01"_qs, 300, 0);
    db().exec(u"UPDATE CBTES SET CUOTAS = 3 WHERE CBTE_ID = ?"_qs, {principal});
    const int quota = voucher(1, u"2026-02-01"_qs, 100, 100);
    // The direction matters: CBTE_ID is the instalment and CBTE_REL_ID the principal it belongs
    // to.
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
              {quota, principal});
    const DataPacket rows = statement();
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_PARENT_ID"_qs), QStringList({QString::number(principal)}));
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_PARENT_CUOTAS"_qs), QStringList({u"3"_qs}));
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_PARENT_DSCR"_qs), QStringList({u"Nota de Débito"_qs}));
}

// A loan heads its instalments and owes through them: the statement detail
// lists the instalments, whose balances add up to the debt once. A voucher
// another client's voucher is associated with stays a row of its own.
TEST_P(RdmMDQTest, TheStatementDetailCountsALoanThroughItsInstalments)
{
    // The loan's balance equals the sum of its instalments' balances, 0 + 150 + 100, so listing
    // both would count the debt twice.
    const int loan = voucher(2, u"2026-02-01"_qs, 300, 250);
    std::vector<int> instalments;
    for (const double balance : {0, 150, 100}) {
        // A settled instalment still needs an amount, so a zero balance falls back to 100.
        instalments.push_back(voucher(1, u"2026-02-01"_qs, balance > 0 ? balance : 100, balance));
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                  {instalments.back(), loan});
    }
    const int invoice = voucher(1, u"2026-03-01"_qs, 80, 80);
    // Inserted by hand because voucher() writes Client as the owner. Relating it to the invoice
    // makes the invoice a principal too, but of a voucher that belongs to somebody else, so it
    // must not be hidden the way the loan is.
    const int other = db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, "
                                           "USR_ID) VALUES (1, 1, ?, '2026-03-01', 10, 10, ?)"_qs,
                                           {Client + 1, m_user}, u"CBTE_ID"_qs)
                          .toInt();
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs, {other, invoice});
    const DataPacket rows = records(u"prCliCtaCteDet"_qs, {{u"CBTEREL_CLASIF_ID"_qs, 2},
                                                          {u"BZO_ID"_qs, 1},
                                                          {u"ID"_qs, Client},
                                                          {u"FEC_INI"_qs, TDateTime::encodeDate(2026, 1, 1)},
                                                          {u"FEC_FIN"_qs, TDateTime::encodeDate(2026, 12, 31)}});
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_ID"_qs),
              QStringList({QString::number(instalments[0]), QString::number(instalments[1]),
                           QString::number(instalments[2]), QString::number(invoice)}));
    // Instalments show the loan's balance as their parent's; the invoice, having no principal,
    // shows its own 80.
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_PARENT_SALDO"_qs), QStringList({u"250"_qs, u"250"_qs, u"250"_qs, u"80"_qs}));
    double total = 0;
    for (const QString& balance : ColumnTexts(rows, u"SALDO"_qs))
        total += balance.toDouble();
    // 0 + 150 + 100 + 80 = 330. With the loan listed as well the sum would be 580.
    EXPECT_DOUBLE_EQ(total, 330);
    // The statement with its imputations, whose debits make what is owed.
    EXPECT_FALSE(ColumnTexts(statement(), u"CBTE_ID"_qs).contains(QString::number(loan)));
}

// What the mutual owes the member on his fixed-term account is no debt of
// his: neither the statement nor its detail lists it; his current account's
// vouchers stay.
TEST_P(RdmMDQTest, TheStatementLeavesOutTheFixedTermAccount)
{
    // Opens an account of the given type for Client and returns its id. Vouchers on type 303 are
    // expected to disappear, those on type 301 to stay.
    const auto account = [&](int type) {
        return db().insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, "
                                    "NRO_CTA) VALUES (1, ?, ?, 'Cuenta', 1, '2020-01-01', ?)"_qs,
                                    {Client, type, u"PF%1"_qs.arg(type)}, u"CTA_ID"_qs)
            .toInt();
    };
    const int owed = voucher(1, u"2026-03-01"_qs, 100, 100);
    const int capital = voucher(1, u"2026-03-02"_qs, 100000, 100000);
    // voucher() sets no account, so it is assigned afterwards. The account is inserted while the
    // arguments are being built, before the update that refers to it runs.
    db().exec(u"UPDATE CBTES SET CTA_ID = ? WHERE CBTE_ID = ?"_qs, {account(301), owed});
    db().exec(u"UPDATE CBTES SET CTA_ID = ? WHERE CBTE_ID = ?"_qs, {account(303), capital});
    const DataPacket detail = records(u"prCliCtaCteDet"_qs, {{u"CBTEREL_CLASIF_ID"_qs, 2},
                                                            {u"BZO_ID"_qs, 1},
                                                            {u"ID"_qs, Client},
                                                            {u"FEC_INI"_qs, TDateTime::encodeDate(2026, 1, 1)},
                                                            {u"FEC_FIN"_qs, TDateTime::encodeDate(2026, 12, 31)}});
    for (const DataPacket& rows : {statement(), detail})
        EXPECT_EQ(ColumnTexts(rows, u"CBTE_ID"_qs), QStringList{QString::number(owed)});
}

// The statement detail dates the last live payment and counts the reversals.
TEST_P(RdmMDQTest, TheStatementDetailDatesPaymentsAndCountsReversals)
{
    const int invoice = voucher(1, u"2026-03-01"_qs, 100, 0);
    const int receipt = voucher(4, u"2026-03-05"_qs, 60, 0);
    const int lateReceipt = voucher(4, u"2026-03-09"_qs, 40, 0);
    // Dated after both live receipts, so it would become the last payment date if annulled
    // vouchers were not filtered out.
    const int annulled = voucher(4, u"2026-03-15"_qs, 40, 0, 0);
    impute(invoice, receipt, 60);
    impute(invoice, lateReceipt, 40);
    impute(invoice, annulled, 40);
    // This imputation is dated 2 April through its recorder and names a live receipt as payer. It
    // must feed the reversal date and count, and leave the payment date at 9 March.
    impute(invoice, receipt, 60, voucher(72, u"2026-04-02"_qs, 60, 0));
    const DataPacket rows = records(u"prCliCtaCteDet"_qs, {{u"CBTEREL_CLASIF_ID"_qs, 2},
                                                          {u"BZO_ID"_qs, 1},
                                                          {u"ID"_qs, Client},
                                                          {u"FEC_INI"_qs, TDateTime::encodeDate(2026, 1, 1)},
                                                          {u"FEC_FIN"_qs, TDateTime::encodeDate(2026, 12, 31)}});
    // Stops the test unless there is exactly one row, because the checks below read row 0
    // directly. The invoice is listed although its balance is 0.
    ASSERT_EQ(ColumnTexts(rows, u"CBTE_ID"_qs), QStringList({QString::number(invoice)}));
    const int payment = rows.levels[0].store.indexOf(u"FEC_PAGO");
    const int reversed = rows.levels[0].store.indexOf(u"FEC_REVER");
    EXPECT_EQ(rows.levels[0].store.value(RecordStore::RowId(0), payment).toDateTime(),
              TDateTime::encodeDate(2026, 3, 9));
    EXPECT_EQ(rows.levels[0].store.value(RecordStore::RowId(0), reversed).toDateTime(),
              TDateTime::encodeDate(2026, 4, 2));
    EXPECT_EQ(ColumnTexts(rows, u"TOT_REVERSIONES"_qs), QStringList({u"1"_qs}));
}

// In favour: live vouchers of the sign asked for with a balance left.
TEST_P(RdmMDQTest, VouchersInFavourHaveTheSignAndABalance)
{
    // The one match. Each of the next three misses a single condition: no balance left, annulled,
    // and a definition of the opposite sign.
    const int receipt = voucher(4, u"2026-03-05"_qs, 60, 20);
    voucher(4, u"2026-03-06"_qs, 60, 0);
    voucher(4, u"2026-03-07"_qs, 60, 60, 0);
    voucher(1, u"2026-03-08"_qs, 60, 60);
    const DataPacket rows = records(
        u"prCbtesFavor"_qs, {{u"BZO_ID"_qs, 1}, {u"ID"_qs, Client}, {u"SIGNO"_qs, u"-1"_qs}, {u"CTATIPO_ID"_qs, 0}});
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_ID"_qs), QStringList({QString::number(receipt)}));
}

// The provider returns no rows but must still describe its fields, which is why a known column is
// looked up in the empty packet.
TEST_P(RdmMDQTest, TheClientBuiltTableComesEmpty)
{
    const DataPacket rows = records(u"prCbteSaldosAux"_qs, {});
    EXPECT_EQ(rows.levels[0].store.rowCount(), 0);
    EXPECT_GE(rows.levels[0].store.indexOf(u"SALDO_CBTE"), 0);
}

// Call 7 turns a value's id into its type, with -1 for an unknown id; call 3 turns a type into its
// description, with an empty text for an unknown type. The id after the one just inserted serves
// as the unknown key.
TEST_P(RdmMDQTest, TheValueKindCallsAnswerNoneForAnUnknownKey)
{
    const int cheque = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (2, 150)"_qs, {},
                                            u"VAL_ID"_qs)
                           .toInt();
    EXPECT_EQ(call(u"rdmMDQ"_qs, 7, {m_sessionId, cheque}).toInt(), 2);
    EXPECT_EQ(call(u"rdmMDQ"_qs, 7, {m_sessionId, cheque + 1}).toInt(), -1);
    EXPECT_EQ(call(u"rdmMDQ"_qs, 3, {m_sessionId, 2}).toString(), u"Cheque de terceros"_qs);
    EXPECT_EQ(call(u"rdmMDQ"_qs, 3, {m_sessionId, 99}).toString(), QString());
}

// Runs every test above once for each backend TestBackends() returns, so the expected orders and
// texts must hold on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, RdmMDQTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RdmMDQTests
