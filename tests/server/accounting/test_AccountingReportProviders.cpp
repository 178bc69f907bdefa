/*
 * Reads the journal, its draft and the trial balance through the report providers of rdmMDR and
 * compares the returned rows with the demo's opening entry. The fixture finds the key of year 2026
 * once the base set-up has run, and both tests pass it as a parameter. Expected amounts are
 * compared as text with two decimals, in the order the provider returns the rows, so a changed
 * sort order fails as well as a wrong sum.
 */
#include "server/accounting/AccountingReportProviders.h"

#include "reports/ReportProvidersTest.h"

namespace AccountingReportProvidersTests {

// The demo's 2026 opens on 1/1 with Caja 150,000 and the bank 350,000 on
// the debit side against Capital suscripto 500,000; the tests read January,
// which holds that entry alone.
class AccountingReportProvidersTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        m_year = db().scalar(u"SELECT CBL_EJER_ID FROM CBL_EJERCICIOS WHERE NRO_EJERCICIO = 2026"_qs).toInt();
    }

    // The period always ends on 31/1, so from alone decides whether the entry of 1/1 is counted;
    // level picks the depth of the accounts returned.
    DataPacket balance(int level, const Variant& from)
    {
        return read(u"rdmMDR"_qs, u"prCblBalance"_qs,
                    {{"CBL_EJER_ID", m_year},
                     {"FEC_INI", from},
                     {"FEC_FIN", date(2026, 1, 31)},
                     {"NRO_NIVEL", level}});
    }

    int m_year = 0;
};

TEST_P(AccountingReportProvidersTest, TheJournalListsTheEntriesLinesAndTheDraftLeavesAnnulledOnesOut)
{
    // The year's parameter name is an argument because the two providers differ: prLibroDiario
    // takes EJERCICIO, the draft CBL_EJER_ID.
    const auto journal = [this](const char* provider, const char* year, const VariantArray& conditions) {
        return read(u"rdmMDR"_qs, QString::fromLatin1(provider),
                    {{year, m_year}, {"FEC_INI", date(2026, 1, 1)}, {"FEC_FIN", date(2026, 1, 31)}}, conditions);
    };
    const DataPacket book = journal("prLibroDiario", "EJERCICIO", {Condition(u"CBL_ASIENTO.CBL_ASI_EST_ID"_qs, 1, 1)});
    EXPECT_EQ(amounts(book, u"IMP_DEBE"_qs), (QStringList{u"150000.00"_qs, u"350000.00"_qs, u"0.00"_qs}));
    EXPECT_EQ(ColumnTexts(book, u"CBL_CODCTA"_qs), (QStringList{u"1.1.01.001"_qs, u"1.1.01.002"_qs, u"3.1.01.001"_qs}));
    for (const char* name : {"NRO_ASIENTO", "FECHA", "CBL_ASIENTO_DSCR", "CBL_DSCR", "IMP_HABER", "CBL_EJER_DSCR"})
        EXPECT_TRUE(fieldNames(book).contains(QString::fromLatin1(name))) << name;
    EXPECT_EQ(rows(journal("prLibroDiarioBorrador", "CBL_EJER_ID", {})), 3);

    // With the entries in state 0 the journal loses them through the condition on state 1. The
    // draft gets no condition, so there the provider itself must drop them.
    db().exec(u"UPDATE CBL_ASIENTOS SET CBL_ASI_EST_ID = 0 WHERE CBL_EJER_ID = ?"_qs, {m_year});
    EXPECT_EQ(rows(journal("prLibroDiario", "EJERCICIO", {Condition(u"CBL_ASIENTO.CBL_ASI_EST_ID"_qs, 1, 1)})), 0);
    EXPECT_EQ(rows(journal("prLibroDiarioBorrador", "CBL_EJER_ID", {})), 0);
}

// Each account sums itself and every account below it, HABER minus DEBE.
TEST_P(AccountingReportProvidersTest, TheTrialBalanceSumsEachAccountWithTheAccountsBelowIt)
{
    const DataPacket roots = balance(1, date(2026, 1, 1));
    EXPECT_EQ(ColumnTexts(roots, u"CBL_CODCTA"_qs), (QStringList{u"1.0.00.000"_qs, u"2.0.00.000"_qs, u"3.0.00.000"_qs, u"4.0.00.000"_qs, u"5.0.00.000"_qs}));
    // Account 1 gathers Caja and the bank: 150,000 + 350,000 = 500,000 in DEBE, hence a SALDO of 0
    // - 500,000; account 3 holds the matching credit.
    EXPECT_EQ(amounts(roots, u"DEBE"_qs),
              (QStringList{u"500000.00"_qs, u"0.00"_qs, u"0.00"_qs, u"0.00"_qs, u"0.00"_qs}));
    EXPECT_EQ(amounts(roots, u"SALDO"_qs),
              (QStringList{u"-500000.00"_qs, u"0.00"_qs, u"500000.00"_qs, u"0.00"_qs, u"0.00"_qs}));

    const DataPacket leaves = balance(4, date(2026, 1, 1));
    // indexOf gives -1 for an absent code, so the assertion ends the test before at() is called
    // with it.
    const int cash = int(ColumnTexts(leaves, u"CBL_CODCTA"_qs).indexOf(u"1.1.01.001"_qs));
    ASSERT_GE(cash, 0);
    EXPECT_EQ(amounts(leaves, u"SALDO"_qs).at(cash), u"-150000.00"_qs);

    // The opening entry falls outside a period from 2/1.
    EXPECT_EQ(amounts(balance(1, date(2026, 1, 2)), u"DEBE"_qs).at(0), u"0.00"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountingReportProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace AccountingReportProvidersTests
