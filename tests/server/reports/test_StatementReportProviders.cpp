/*
 * Checks the statement reports of one member's current account: balances at a date, the monthly
 * summary and its lines, and the paid and to-pay lists. The fixture creates the member, the
 * account, one debt and three receipts, in that order because each step uses the ids of the
 * earlier ones. Receipts are linked to the debt through CBTE_IMPUT only, while the debt's stored
 * SALDO stays at 1000. Lists that work out a balance by date therefore show the payments, and the
 * to-pay list shows the stored figure.
 */
#include "server/reports/StatementReportProviders.h"

#include "reports/ReportProvidersTest.h"

namespace StatementReportProvidersTests {

// A member's current account with a debt of 1000 issued on 1/2/2024 and due
// on 10/2, paid 300 on 5/2 and 200 on 20/2; a receipt of 100 on 15/2 was
// annulled.
class StatementReportProvidersTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the inserts would run on a database that may not be ready.
        if (HasFatalFailure())
            return;
        // A member of his own: the demo's members have vouchers of theirs.
        client = db().insertReturning(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI) SELECT MIN(PER_ID), 2, "
                                      "'RESUMEN' FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs,
                                      {}, u"CLI_ID"_qs)
                     .toInt();
        account = db().insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, "
                                       "NRO_CTA) VALUES (1, ?, 301, 'Cuenta corriente', 1, '2020-01-01', 'X9B')"_qs,
                                       {client}, u"CTA_ID"_qs)
                      .toInt();
        // The debt has to exist before pay() runs, because each imputation stores its id as the
        // cancelled voucher.
        debt = voucher(1, 1, u"2024-02-01"_qs, 1000, u"2024-02-10"_qs);
        pay(u"2024-02-05"_qs, 300, 1);
        pay(u"2024-02-20"_qs, 200, 1);
        pay(u"2024-02-15"_qs, 100, 0);
    }

    int voucher(int type, int state, const QString& issued, int amount, const QVariant& due = {})
    {
        // The definition is looked up from the type, so the two agree; a test that clears the
        // voucher's own type can still find it through the definition.
        const int definition =
            db().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 1 AND CBTETIPO_ID = ?"_qs, {type}).toInt();
        // SALDO starts equal to IMPORTE, for receipts as well as debts. Without a due date,
        // FEC_VENC is stored as null.
        return db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, "
                                    "FEC_IMPUT, FEC_VENC, IMPORTE, SALDO, CBTE_NRO, USR_ID) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1)"_qs,
                                    {definition, type, state, client, account, issued, issued, due, amount, amount},
                                    u"CBTE_ID"_qs)
            .toInt();
    }
    // Writes a receipt and the row that applies it to the debt, leaving the debt's SALDO
    // untouched. An annulled receipt (state 0) gets its imputation row too, so a provider has to
    // look at the receipt's state to leave it out.
    void pay(const QString& day, int amount, int state)
    {
        const int receipt = voucher(4, state, day, amount);
        db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, "
                  "FEC_EMISION) VALUES (?, ?, ?, ?, 1, ?, ?)"_qs,
                  {receipt, debt, receipt, amount, client, day});
    }

    int client = 0;
    int account = 0;
    int debt = 0;
};

// What the debt owed at each query date, and on its own due date.
TEST_P(StatementReportProvidersTest, TheBalancesAreWhatTheDebtOwedAtTheQueryDate)
{
    const struct
    {
        int month, day;
        // An empty list means that the debt is not listed at all, as on 31/1, the day before it
        // was issued; "0.00" means that it is listed with nothing paid.
        QStringList imputed, balance, dueDateBalance;
    } cases[] = {
        {1, 31, {}, {}, {}},
        {2, 4, {u"0.00"_qs}, {u"1000.00"_qs}, {u"1000.00"_qs}},
        {2, 15, {u"300.00"_qs}, {u"700.00"_qs}, {u"700.00"_qs}},
        {3, 31, {u"500.00"_qs}, {u"500.00"_qs}, {u"700.00"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.day).arg(c.month).toStdString());
        const DataPacket packet = read(u"rdmMDR"_qs, u"prCbtesSaldosFecVenc"_qs,
                                     {{"BZO_ID", 1},
                                      {"ID", client},
                                      {"FEC_INI", date(1990, 1, 1)},
                                      {"FEC_FIN", date(2024, 2, 29)},
                                      {"FEC_QUERY", date(2024, c.month, c.day)}},
                                     {Condition(u"CTA_TIPO_ID"_qs, VariantArray{301, 304}, 12)});
        // On 15/2 the annulled 100 of that same day is ignored, so 300 is imputed and 700 remains.
        // By 31/3 the 200 of 20/2 is added, giving 500 and 500.
        EXPECT_EQ(amounts(packet, u"MONTO_IMPUT"_qs), c.imputed);
        EXPECT_EQ(amounts(packet, u"SALDO"_qs), c.balance);
        EXPECT_EQ(amounts(packet, u"SALDO_FINAL"_qs), c.balance);
        // This balance stops at the due date, 10/2, or at the query date if that is earlier. On
        // 31/3 it is still 700, because the 200 came after the due date; on 4/2 it is 1000,
        // because the 300 had not been paid yet.
        EXPECT_EQ(amounts(packet, u"SALDO_FEC"_qs), c.dueDateBalance);
    }
    // Due outside the range, or on another account type, it is not listed.
    EXPECT_EQ(rows(read(u"rdmMDR"_qs, u"prCbtesSaldosFecVenc"_qs,
                        {{"BZO_ID", 1}, {"ID", client}, {"FEC_INI", date(2024, 3, 1)}, {"FEC_FIN", date(2024, 3, 31)},
                         {"FEC_QUERY", date(2024, 3, 31)}})),
              0);
    // The due date of 10/2 lies inside this range, so only the account type, 302 against the
    // account's 301, keeps the debt out.
    EXPECT_EQ(rows(read(u"rdmMDR"_qs, u"prCbtesSaldosFecVenc"_qs,
                        {{"BZO_ID", 1}, {"ID", client}, {"FEC_INI", date(2024, 2, 1)}, {"FEC_FIN", date(2024, 2, 29)},
                         {"FEC_QUERY", date(2024, 3, 31)}},
                        {Condition(u"CTA_TIPO_ID"_qs, VariantArray{302}, 12)})),
              0);
}

// The summary of February: nothing before, the debt and the live payments
// of the month; its lines one per voucher.
TEST_P(StatementReportProvidersTest, TheSummaryAddsTheMonthsDebtsAndPayments)
{
    const DataPacket summary = read(u"rdmMDR"_qs, u"prResumenCta"_qs,
                                    {{"CLI_ID", client}, {"FEC_INI", date(2024, 2, 1)}, {"SPERIODO", u"febrero de 2024"_qs}});
    ASSERT_EQ(rows(summary), 1);
    EXPECT_EQ(amounts(summary, u"DEBITOS"_qs), QStringList{u"1000.00"_qs});
    // 300 + 200; the annulled 100 would make it 600.
    EXPECT_EQ(amounts(summary, u"CREDITOS"_qs), QStringList{u"500.00"_qs});
    EXPECT_EQ(amounts(summary, u"SALDO"_qs), QStringList{u"500.00"_qs});
    // The period's text is not worked out from FEC_INI: it is the SPERIODO parameter handed back.
    EXPECT_EQ(ColumnTexts(summary, u"PERIODO"_qs), QStringList{u"febrero de 2024"_qs});
    const DataPacket march = read(u"rdmMDR"_qs, u"prResumenCta"_qs,
                                  {{"CLI_ID", client}, {"FEC_INI", date(2024, 3, 1)}, {"SPERIODO", u"marzo"_qs}});
    // March opens with what February closed with, 1000 - 500, and adds no debt of its own.
    EXPECT_EQ(amounts(march, u"SALDO_ANT"_qs), QStringList{u"500.00"_qs});
    EXPECT_EQ(amounts(march, u"DEBITOS"_qs), QStringList{u"0.00"_qs});
    const DataPacket lines =
        read(u"rdmMDR"_qs, u"prResumenCtaDet"_qs, {{"CLI_ID", client}, {"FEC_INI", date(2024, 2, 1)}});
    // Three lines in date order, the debt and the two live receipts. Each fills one side and has
    // 0.00 on the other, and the annulled receipt has no line.
    EXPECT_EQ(amounts(lines, u"DEBE"_qs).join(u' '), u"1000.00 0.00 0.00"_qs);
    EXPECT_EQ(amounts(lines, u"HABER"_qs).join(u' '), u"0.00 300.00 200.00"_qs);
}

// Vouchers stored without a type of their own, as instalments are, count
// by their definition's: the debt is owed and the payments pay it.
TEST_P(StatementReportProvidersTest, VouchersWithoutTheirOwnTypeCountByTheirDefinitions)
{
    // From here on the type can only be found through CBTEDEF_ID, so a provider that read the
    // voucher's own column alone would lose both the debt and the payments.
    db().exec(u"UPDATE CBTES SET CBTETIPO_ID = NULL WHERE ID = ?"_qs, {client});
    const DataPacket balances = read(u"rdmMDR"_qs, u"prCbtesSaldosFecVenc"_qs,
                                     {{"BZO_ID", 1},
                                      {"ID", client},
                                      {"FEC_INI", date(1990, 1, 1)},
                                      {"FEC_FIN", date(2024, 2, 29)},
                                      {"FEC_QUERY", date(2024, 2, 15)}},
                                     {Condition(u"CTA_TIPO_ID"_qs, VariantArray{301, 304}, 12)});
    // At 15/2 only the 300 counts, so 1000 - 300 = 700, the same as with the types in place.
    EXPECT_EQ(amounts(balances, u"SALDO_FINAL"_qs), QStringList{u"700.00"_qs});
    const DataPacket summary = read(u"rdmMDR"_qs, u"prResumenCta"_qs,
                                    {{"CLI_ID", client}, {"FEC_INI", date(2024, 2, 1)}, {"SPERIODO", u"febrero"_qs}});
    EXPECT_EQ(amounts(summary, u"DEBITOS"_qs), QStringList{u"1000.00"_qs});
    EXPECT_EQ(amounts(summary, u"CREDITOS"_qs), QStringList{u"500.00"_qs});
    const DataPacket lines =
        read(u"rdmMDR"_qs, u"prResumenCtaDet"_qs, {{"CLI_ID", client}, {"FEC_INI", date(2024, 2, 1)}});
    EXPECT_EQ(amounts(lines, u"DEBE"_qs).join(u' '), u"1000.00 0.00 0.00"_qs);
    const DataPacket toPay = read(u"rdmMDR"_qs, u"prCbtesCliPorPagar"_qs,
                                  {{"BZO_ID", 1}, {"ID", client}, {"FEC_INI", date(2024, 2, 1)}, {"FEC_FIN", date(2024, 2, 29)}});
    // The full 1000 and not 500: this list shows the stored SALDO, which pay() does not reduce.
    EXPECT_EQ(amounts(toPay, u"SALDO"_qs), QStringList{u"1000.00"_qs});
}

// What the payments of a period paid, and what is left to pay.
TEST_P(StatementReportProvidersTest, ThePaidAndToPayListsFollowThePayments)
{
    // The period covers the payment of 5/2 but not that of 20/2, so 300 is expected and not 500.
    const DataPacket paid = read(u"rdmMDR"_qs, u"prCbtesCliPagados"_qs,
                                 {{"BZO_ID", 1}, {"ID", client}, {"FEC_INI", date(2024, 2, 1)}, {"FEC_FIN", date(2024, 2, 10)}});
    EXPECT_EQ(amounts(paid, u"MONTO_IMPUT"_qs), QStringList{u"300.00"_qs});
    // CBTE_ID is the voucher that was paid, not the receipt that paid it.
    EXPECT_EQ(ColumnTexts(paid, u"CBTE_ID"_qs), QStringList{QString::number(debt)});
    // Only the presence of these columns is checked, not their values; the streamed name tells
    // which one is missing.
    for (const char* name : {"CBTE_APLIC_FEC_EMISION", "CBTE_APLIC_DSCR", "CBTE_APLIC_PTOVTA", "CBTE_APLIC_NRO",
                             "CBTE_APLIC_LETRA", "CBTE_PARENT_ID", "CBTE_PARENT_DSCR", "CBTE_DSCR"})
        EXPECT_TRUE(fieldNames(paid).contains(QString::fromLatin1(name))) << name;
    // The stored balance is set by hand to what the two live payments leave, since the fixture's
    // payments do not update it.
    db().exec(u"UPDATE CBTES SET SALDO = 500 WHERE CBTE_ID = ?"_qs, {debt});
    const DataPacket toPay = read(u"rdmMDR"_qs, u"prCbtesCliPorPagar"_qs,
                                  {{"BZO_ID", 1}, {"ID", client}, {"FEC_INI", date(2024, 2, 1)}, {"FEC_FIN", date(2024, 2, 29)}});
    EXPECT_EQ(amounts(toPay, u"SALDO"_qs), QStringList{u"500.00"_qs});
    for (const char* name : {"CBTE_CLASIF", "CBTE_PARENT_CLASIF", "CUOTAS", "CBTE_PARENT_NRO"})
        EXPECT_TRUE(fieldNames(toPay).contains(QString::fromLatin1(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Backends, StatementReportProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace StatementReportProvidersTests
