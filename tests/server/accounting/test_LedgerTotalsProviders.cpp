#include "server/accounting/LedgerTotalsProviders.h"

#include "reports/ReportProvidersTest.h"

namespace LedgerTotalsProvidersTests {

// The demo's 2026 opens on 1/1 with Caja 150,000 and the bank 350,000
// against Capital suscripto 500,000; each test adds its own entries.
class LedgerTotalsProvidersTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        m_year = db().scalar(u"SELECT CBL_EJER_ID FROM CBL_EJERCICIOS WHERE NRO_EJERCICIO = 2026"_qs).toInt();
    }

    int account(const QString& code)
    {
        return db().scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_PLAN_ID = 1 AND CBL_CODCTA = ?"_qs, {code}).toInt();
    }

    // One entry of two lines: debit on one account, credit on the other.
    void post(const char* day, const QString& debitAccount, const QString& creditAccount, const char* amount,
              int state = 1)
    {
        const QVariant entry = db().insertReturning(
            u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, CBL_EJER_ID, "
            "CBL_ASIENTO_DSCR) VALUES (?, ?, 2, ?, ?, 'Mov')"_qs,
            {++m_number, QString::fromLatin1(day), state, m_year}, u"CBL_ASI_ID"_qs);
        const QString insert =
            u"INSERT INTO CBL_ASIENTOS_DET (CBL_ASI_ID, CBL_ID, IMP_DEBE, IMP_HABER) VALUES (?, ?, ?, ?)"_qs;
        const QString value = QString::fromLatin1(amount);
        db().exec(insert, {entry, account(debitAccount), value, 0});
        db().exec(insert, {entry, account(creditAccount), 0, value});
    }

    DataPacket mdb(const char* provider, std::initializer_list<std::pair<const char*, Variant>> params)
    {
        return read(u"rdmMDB"_qs, QString::fromLatin1(provider), params);
    }

    DataPacket period(const char* provider, const Variant& from, const Variant& to)
    {
        return mdb(provider, {{"CBL_EJER_ID", m_year}, {"FEC_INI", from}, {"FEC_FIN", to}});
    }

    // The field of the row whose CBL_CODCTA is code, with four decimals.
    static QString figure(const DataPacket& packet, const QString& code, const QString& field)
    {
        const RecordStore& store = packet.levels[0].store;
        const int codes = store.indexOf(u"CBL_CODCTA"_qs);
        for (int row = 0; row < store.rowCount(); ++row)
            if (store.value(RecordStore::RowId(row), codes).toString() == code) {
                const Variant value = store.value(RecordStore::RowId(row), store.indexOf(field));
                return value.isEmptyOrNull() ? u"-"_qs : value.toCurrency().toString();
            }
        return u"(none)"_qs;
    }

    int m_year = 0;
    int m_number = 900;
};

// Each level-2 account sums the leaves below it; the balance, HABER minus
// DEBE, goes to SALDO_ACREEDOR when positive and to SALDO_DEUDOR as its
// magnitude when negative, the other side 0.
TEST_P(LedgerTotalsProvidersTest, TheTrialBalanceAtLevelTwoIsTheSumOfItsLeavesSplitBySign)
{
    post("2026-02-10", u"1.1.01.001"_qs, u"4.1.01.001"_qs, "100");
    post("2026-02-20", u"4.1.01.001"_qs, u"1.1.01.002"_qs, "30");
    post("2026-02-21", u"5.1.01.001"_qs, u"1.1.02.001"_qs, "12.5");
    post("2026-02-22", u"5.1.01.001"_qs, u"1.1.01.001"_qs, "999", 0); // annulled: left out
    const DataPacket balance = mdb("prCblBalance", {{"CBL_EJER_ID", m_year},
                                                    {"NRO_NIVEL", 2},
                                                    {"FEC_INI", date(2026, 1, 1)},
                                                    {"FEC_FIN", date(2026, 2, 28)}});
    const QString assets = db().scalar(u"SELECT CBL_CODCTA FROM CBLS WHERE CBL_ID = "
                                       "(SELECT PARENT_ID FROM CBLS WHERE CBL_ID = (SELECT PARENT_ID FROM CBLS "
                                       "WHERE CBL_ID = ?))"_qs,
                                       {account(u"1.1.01.001"_qs)})
                               .toString();
    const QString income = db().scalar(u"SELECT CBL_CODCTA FROM CBLS WHERE CBL_ID = "
                                       "(SELECT PARENT_ID FROM CBLS WHERE CBL_ID = (SELECT PARENT_ID FROM CBLS "
                                       "WHERE CBL_ID = ?))"_qs,
                                       {account(u"4.1.01.001"_qs)})
                               .toString();
    // Caja 150,000 + 100 and the bank 350,000 on the debit side; the bank 30
    // and the debtors 12.50 on the credit side.
    EXPECT_EQ(figure(balance, assets, u"DEBE"_qs), u"500100");
    EXPECT_EQ(figure(balance, assets, u"HABER"_qs), u"42.5");
    EXPECT_EQ(figure(balance, assets, u"SALDO_DEUDOR"_qs), u"500057.5");
    EXPECT_EQ(figure(balance, assets, u"SALDO_ACREEDOR"_qs), u"0");
    EXPECT_EQ(figure(balance, income, u"SALDO_DEUDOR"_qs), u"0");
    EXPECT_EQ(figure(balance, income, u"SALDO_ACREEDOR"_qs), u"70");
    // Level 3 and the leaves are not asked for.
    EXPECT_EQ(figure(balance, u"1.1.01.001"_qs, u"DEBE"_qs), u"(none)");
}

// Only the accounts that moved in the period, each with its own totals, in
// the order of their codes (the values to deposit were added to the chart
// after the sales).
TEST_P(LedgerTotalsProvidersTest, TheLedgerTotalsListTheAccountsThatMovedInThePeriod)
{
    post("2026-03-02", u"1.1.01.001"_qs, u"4.1.01.001"_qs, "100");
    post("2026-03-03", u"4.1.01.001"_qs, u"1.1.01.001"_qs, "100");
    post("2026-03-04", u"1.1.01.003"_qs, u"1.1.01.001"_qs, "5");
    post("2026-04-01", u"5.1.01.001"_qs, u"1.1.01.001"_qs, "7");
    const DataPacket totals = period("prCblMayores", date(2026, 3, 1), date(2026, 3, 31));
    EXPECT_EQ(ColumnTexts(totals, u"CBL_CODCTA"_qs),
              (QStringList{u"1.1.01.001"_qs, u"1.1.01.003"_qs, u"4.1.01.001"_qs}));
    EXPECT_EQ(amounts(totals, u"DEBE"_qs), (QStringList{u"100.00"_qs, u"5.00"_qs, u"100.00"_qs}));
    EXPECT_EQ(amounts(totals, u"HABER"_qs), (QStringList{u"105.00"_qs, u"0.00"_qs, u"100.00"_qs}));
    // The averages list the opening entry's accounts too.
    const DataPacket averages = period("prCblPromedios", date(2026, 3, 1), date(2026, 3, 31));
    EXPECT_EQ(ColumnTexts(averages, u"CBL_CODCTA"_qs), (QStringList{u"1.1.01.001"_qs, u"1.1.01.002"_qs, u"1.1.01.003"_qs,
                                                                    u"3.1.01.001"_qs, u"4.1.01.001"_qs}));
}

// A previous balance of 10, then a credit of 100 and a debit of 50 on two
// days: running balances 110 and 60, their sum 170 and average 85; the
// detail has a row per day that moved.
TEST_P(LedgerTotalsProvidersTest, TheAveragesStartFromThePreviousBalanceAndTheDetailHasOneRowPerDay)
{
    post("2026-07-20", u"1.1.01.001"_qs, u"4.1.01.001"_qs, "10");
    post("2026-08-03", u"1.1.01.001"_qs, u"4.1.01.001"_qs, "60");
    post("2026-08-03", u"1.1.01.001"_qs, u"4.1.01.001"_qs, "40");
    post("2026-08-05", u"4.1.01.001"_qs, u"1.1.01.001"_qs, "50");
    const DataPacket averages = period("prCblPromedios", date(2026, 8, 1), date(2026, 8, 31));
    const QString sales = u"4.1.01.001"_qs;
    EXPECT_EQ(figure(averages, sales, u"SALDO_INI"_qs), u"10");
    EXPECT_EQ(figure(averages, sales, u"SALDO_FINAL"_qs), u"60");
    EXPECT_EQ(figure(averages, sales, u"SALDO_SUM"_qs), u"170");
    EXPECT_EQ(figure(averages, sales, u"PROMEDIO"_qs), u"85");
    // Caja: the opening 150,000 on the debit side, then the same movements.
    EXPECT_EQ(figure(averages, u"1.1.01.001"_qs, u"PROMEDIO"_qs), u"-150085");

    const DataPacket days = mdb("prCblPromDet", {{"CBL_ID", account(sales)},
                                                 {"CBL_EJER_ID", m_year},
                                                 {"FEC_INI", date(2026, 8, 1)},
                                                 {"FEC_FIN", date(2026, 8, 31)}});
    EXPECT_EQ(amounts(days, u"DEBE"_qs), (QStringList{u"0.00"_qs, u"50.00"_qs}));
    EXPECT_EQ(amounts(days, u"HABER"_qs), (QStringList{u"100.00"_qs, u"0.00"_qs}));
}

// The average rounds to four decimals with ties to the even digit, on
// either sign; an account with a previous balance and no movement averages 0.
TEST_P(LedgerTotalsProvidersTest, TheAverageRoundsTiesToEven)
{
    const struct
    {
        const char* second; // the second day's movement after a first of 0.0001
        const char* average;
    } cases[] = {{"0.0001", "0.0002"}, {"0.0003", "0.0002"}, {"0.0005", "0.0004"}};
    int month = 8;
    for (const auto& tie : cases) {
        ++month;
        const QString first = u"2026-%1-01"_qs.arg(month, 2, 10, QLatin1Char('0'));
        const QString second = u"2026-%1-02"_qs.arg(month, 2, 10, QLatin1Char('0'));
        post(first.toLatin1().constData(), u"5.1.01.001"_qs, u"2.1.01.002"_qs, "0.0001");
        post(second.toLatin1().constData(), u"5.1.01.001"_qs, u"2.1.01.002"_qs, tie.second);
        // Undone on the third, so that the next month starts from 0.
        const QString third = u"2026-%1-03"_qs.arg(month, 2, 10, QLatin1Char('0'));
        const QString both = (Currency::parse(u"0.0001") + Currency::parse(QString::fromLatin1(tie.second))).toString();
        post(third.toLatin1().constData(), u"2.1.01.002"_qs, u"5.1.01.001"_qs, both.toLatin1().constData());
        const DataPacket averages =
            period("prCblPromedios", date(2026, month, 1), date(2026, month, 2));
        // Credits on the withholdings account (the demo's invoices book VAT,
        // none of them withholdings) count positive; the same debits negative.
        const QString expected = QString::fromLatin1(tie.average);
        EXPECT_EQ(figure(averages, u"2.1.01.002"_qs, u"PROMEDIO"_qs),
                  Currency::parse(expected).toString()) << tie.second;
        EXPECT_EQ(figure(averages, u"5.1.01.001"_qs, u"PROMEDIO"_qs),
                  (-Currency::parse(expected)).toString()) << tie.second;
    }
    // The demo's payment orders withhold on it before.
    const Currency withheld = Currency::parse(
        figure(period("prCblPromedios", date(2026, 11, 21), date(2026, 11, 22)), u"2.1.01.002"_qs, u"SALDO_INI"_qs));
    post("2026-11-20", u"5.1.01.001"_qs, u"2.1.01.002"_qs, "5");
    const DataPacket still = period("prCblPromedios", date(2026, 11, 21), date(2026, 11, 22));
    EXPECT_EQ(figure(still, u"2.1.01.002"_qs, u"SALDO_INI"_qs), (withheld + Currency::parse(u"5")).toString());
    EXPECT_EQ(figure(still, u"2.1.01.002"_qs, u"SALDO_FINAL"_qs), (withheld + Currency::parse(u"5")).toString());
    EXPECT_EQ(figure(still, u"2.1.01.002"_qs, u"PROMEDIO"_qs), u"0");
}

INSTANTIATE_TEST_SUITE_P(Backends, LedgerTotalsProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace LedgerTotalsProvidersTests
