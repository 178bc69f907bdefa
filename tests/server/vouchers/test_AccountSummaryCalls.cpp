/*
 * Checks that a client's account summary and the voucher lists behind it agree. SetUp logs in,
 * adds a credit note definition and opens two accounts; seedMarch then stores vouchers around the
 * edges of March 2028. summary() asks the server for the seven amounts, while listed() reads the
 * voucher provider with a set of conditions and adds up one field. The first test compares the
 * amounts with worked figures, the second compares them with the lists, with and without an
 * account-type filter.
 */
#include "server/vouchers/AccountSummaryCalls.h"

#include "common/Currency.h"
#include "reports/ReportProvidersTest.h"
#include "server/Session.h"

namespace AccountSummaryCallsTests {

using namespace AppServerTestSupport;

// Owner of the accounts and vouchers made here; the summary and the lists are both narrowed to it.
const int Client = 4242;
const int Invoice = 8;
const int Receipt = 6;
// SetUp inserts this definition with type 2, one of the types the drill-down conditions leave out
// as never owed.
const int CreditNote = 6849;

class AccountSummaryCallsTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        VariantArray arguments = LoginArguments(u"cajero"_qs, ClerkPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
        db().exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, 1, 2, 5, 'Nota de Crédito', 143)"_qs,
                  {CreditNote});
        // The two accounts carry different limits so that the first two amounts reveal which
        // account the summary chose: 1000 and 5000 for the default one, 7 and 8 for the other.
        m_main = account(301, u"S"_qs, 1000, 5000);
        m_other = account(302, u"N"_qs, 7, 8);
    }

    // The arguments are taken by value because the session id goes in front of them; the login in
    // SetUp has to come first.
    Variant call(const QString& module, int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(module).call(number, context);
    }

    int account(int CtaTipoID, const QString& byDefault, int limit, int maximum)
    {
        return db().insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, "
                                    "DEFECTO, LIMITE_MENSUAL, SALDO_MAX) VALUES (1, ?, ?, ?, 1, '2028-01-01', ?, ?, ?)"_qs,
                                    {Client, CtaTipoID, u"Cuenta %1"_qs.arg(CtaTipoID), byDefault, limit, maximum},
                                    u"CTA_ID"_qs)
            .toInt();
    }

    // A null due date is stored as NULL, as the receipts need, since they are counted by issue
    // date.
    void voucher(int CbteDefID, int state, const char* issued, const char* due, int amount, int balance, int CtaID)
    {
        db().exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, IMPORTE, SALDO, USR_ID, "
                  "CTA_ID) SELECT ?, ?, ?, ?, ?, ?, ?, MIN(USR_ID), ? FROM USUARIOS"_qs,
                  {CbteDefID, state, Client, QString::fromLatin1(issued),
                   due ? QVariant(QString::fromLatin1(due)) : QVariant(), amount, balance, CtaID});
    }

    std::vector<double> summary(const Variant& filter)
    {
        // The date lies in mid-month but the amounts work by whole months: an invoice due on 1
        // March counts as due in the month, not as overdue on the 15th.
        const Variant reply = call(u"rdmMDQ"_qs, 12, {1, Client, TDateTime::fromQDate(QDate(2028, 3, 15)), -1, filter});
        std::vector<double> amounts;
        for (const Variant& amount : reply.array())
            amounts.push_back(amount.toDouble());
        return amounts;
    }

    // The sum of the field over the vouchers the drill-down's conditions list.
    double listed(const QString& field, VariantArray conditions)
    {
        // The same business and client that summary() passes as its first two arguments, so both
        // sides cover the same vouchers.
        conditions.prepend(Condition(u"CBTE.ID"_qs, Client, 1));
        conditions.prepend(Condition(u"CBTEDEF.BZO_ID"_qs, 1, 1));
        double sum = 0;
        for (const QString& amount : amounts(read(u"rdmMDQ"_qs, u"prCbtes"_qs, {}, conditions), field))
            sum += amount.toDouble();
        return sum;
    }

    // On the main account 60 is overdue, 200 + 30 falls due in March, 150 was paid in the month
    // and 400 falls due later; the other account adds 500 overdue. The remaining rows each miss an
    // amount through one trait, such as state, type, date or a zero balance.
    void seedMarch()
    {
        voucher(Invoice, 1, "2028-01-10", "2028-02-10", 100, 60, m_main);    // overdue
        voucher(Invoice, 9, "2028-01-10", "2028-02-10", 100, 100, m_main);   // state 9: not overdue
        voucher(Invoice, 0, "2028-02-01", "2028-02-20", 50, 50, m_main);     // annulled
        voucher(Invoice, 1, "2028-03-01", "2028-03-31", 200, 200, m_main);   // due on the last day
        voucher(Invoice, 9, "2028-03-02", "2028-03-01", 30, 30, m_main);     // due on the first day
        voucher(CreditNote, 1, "2028-03-02", "2028-03-10", 70, 70, m_main);  // type never owed
        voucher(Invoice, 1, "2028-03-05", "2028-04-01", 400, 400, m_main);   // to fall due
        voucher(Invoice, 1, "2028-02-01", "2028-02-29", 80, 0, m_main);      // paid
        voucher(Receipt, 1, "2028-03-31", nullptr, 150, 0, m_main);          // payment of the month
        voucher(Receipt, 0, "2028-03-10", nullptr, 99, 0, m_main);           // annulled payment
        voucher(Receipt, 1, "2028-02-29", nullptr, 77, 0, m_main);           // last month's
        voucher(Invoice, 1, "2028-01-05", "2028-02-01", 500, 500, m_other);  // overdue on the other account
    }

    ConnectionSession m_session;
    QString m_sessionId;
    int m_main = 0;
    int m_other = 0;
};

// March 2028: each voucher lands in at most one of the four amounts, by the
// same conditions the drill-down lists send.
TEST_P(AccountSummaryCallsTest, EachAmountAddsTheVouchersOfItsList)
{
    seedMarch();

    // The balance is compared with what call 89 reports for the main account instead of a fixed
    // figure, so the two calls cannot drift apart unnoticed.
    const Variant limits = call(u"rdmMDC"_qs, 89, {m_main, TDateTime::fromQDate(QDate(2028, 3, 15)), Variant(), 8});
    const std::vector<double> any = summary(Variant::null());
    // Stops the test on a short reply, before the indexes below would read past the end.
    ASSERT_EQ(any.size(), 7u);
    EXPECT_EQ(any[0], 1000) << "the default account's monthly limit";
    EXPECT_EQ(any[1], 5000);
    EXPECT_EQ(any[2], limits[0].toDouble()) << "the balance the account's limit checks use";
    // 60 on the main account plus 500 on the other: without a filter the overdue amount spans both
    // accounts, although the limits come from the default one.
    EXPECT_EQ(any[3], 560);
    // 200 + 30. State 9 keeps a voucher out of the overdue amount but not out of this one, and the
    // credit note's 70 is left out by its type.
    EXPECT_EQ(any[4], 230);
    EXPECT_EQ(any[5], 150);
    EXPECT_EQ(any[6], 400);

    EXPECT_EQ(summary(Variant(VariantArray{302})), (std::vector<double>{7, 8, 500, 500, 0, 0, 0}))
        << "the filter picks the account and its vouchers";
    // No account made here has type 999, and the reply still holds seven amounts, all zero.
    EXPECT_EQ(summary(Variant(VariantArray{999})), (std::vector<double>{0, 0, 0, 0, 0, 0, 0}));
}

// The lists the summary's boxes open, with the conditions the client sends
// for March 2028, add up to the boxes' amounts; the account-type filter
// narrows both alike.
TEST_P(AccountSummaryCallsTest, TheDrillDownListsAddUpToTheirBoxes)
{
    seedMarch();
    const Variant first = date(2028, 3, 1);
    const Variant last = date(2028, 3, 31);
    const Variant month = VariantArray{first, last};
    // Voucher types left out of the owed lists; type 2 is the credit note's, so its 70 due on 10
    // March is not added to the 230.
    const Variant notOwed = VariantArray{21, 20, 7, 2, 3, 6};
    const struct
    {
        const char* what;
        // Position of the box in the summary's reply, from 3 for overdue to 6 for to fall due.
        int amount;
        const char* field;
        // The last argument of a condition is its operator: 2 differs from, 3 above, 4 below, 11
        // between two bounds with both included, 12 in the list, 13 not in it.
        VariantArray conditions;
    } cases[] = {
        {"overdue", 3, "SALDO",
         {Condition(u"CBTE.FEC_VENC"_qs, first, 4), Condition(u"CBTE.SALDO"_qs, 0, 3),
          Condition(u"CBTE.CBTE_EST_ID"_qs, VariantArray{0, 9}, 13), Condition(u"CBTEDEF.CBTETIPO_ID"_qs, notOwed, 13)}},
        {"due in the month", 4, "SALDO",
         {Condition(u"CBTE.FEC_VENC"_qs, month, 11), Condition(u"CBTE.SALDO"_qs, 0, 3),
          Condition(u"CBTE.CBTE_EST_ID"_qs, 0, 2), Condition(u"CBTEDEF.CBTETIPO_ID"_qs, notOwed, 13)}},
        {"payments", 5, "IMPORTE",
         {Condition(u"CBTE.FEC_EMISION"_qs, month, 11), Condition(u"CBTE.CBTE_EST_ID"_qs, 0, 2),
          Condition(u"CBTEDEF.CBTETIPO_ID"_qs, VariantArray{4}, 12)}},
        {"to fall due", 6, "SALDO",
         {Condition(u"CBTE.FEC_VENC"_qs, last, 3), Condition(u"CBTE.SALDO"_qs, 0, 3),
          Condition(u"CBTE.CBTE_EST_ID"_qs, 0, 2), Condition(u"CBTEDEF.CBTETIPO_ID"_qs, notOwed, 13)}},
    };
    // The filter must move both sides together: the overdue box and its list give 560 without it
    // and 60 for type 301, which drops the other account's 500.
    for (const Variant& filter : {Variant::null(), Variant(VariantArray{301})}) {
        const std::vector<double> boxes = summary(filter);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (filter.isNull() ? "" : ", filtered"));
            VariantArray conditions = c.conditions;
            if (!filter.isNull())
                conditions.append(Condition(u"CTA.CTA_TIPO_ID"_qs, filter, 12));
            EXPECT_EQ(listed(QString::fromLatin1(c.field), conditions), boxes[c.amount]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountSummaryCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace AccountSummaryCallsTests
