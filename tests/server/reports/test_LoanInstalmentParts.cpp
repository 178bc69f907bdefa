#include "ReportProvidersTest.h"

namespace LoanInstalmentPartsTests {

// An aid of three instalments stored as a save leaves them: the first with
// capital, a service rate taxed 21 % and an expense; the second, the last of
// its set, with amounts the rounding correction moved away from net plus
// tax, a fixed-term stimulus line and a zero concept of every instalment;
// the third without lines.
class LoanInstalmentPartsTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        loan = voucher(33, 0, 3057.00);
        first = instalment(1, 1031.00);
        line(first, 1, 900.00, 900.00);
        tax(line(first, 2, 100.00, 121.00), 21.00);
        line(first, 3, 10.00, 10.00);
        second = instalment(2, 1026.00);
        line(second, 1, 900.00, 900.01);
        tax(line(second, 2, 100.00, 120.99), 21.00);
        line(second, 8, 5.00, 5.00);
        line(second, 16, 0.00, 0.00);
        third = instalment(3, 1000.00);
    }

    int voucher(int definition, int number, double amount)
    {
        return db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, CBTE_NRO, "
                                    "IMPORTE, SALDO, CUOTAS, USR_ID) SELECT ?, 1, MIN(CL.CLI_ID), '2026-11-02', "
                                    "'2026-12-10', ?, ?, ?, 3, (SELECT MIN(USR_ID) FROM USUARIOS) FROM CLIENTES CL"_qs,
                                    {definition, number, amount, amount}, u"CBTE_ID"_qs)
            .toInt();
    }

    int instalment(int number, double amount)
    {
        const int id = voucher(34, number, amount);
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs, {id, loan});
        return id;
    }

    // A line of the given article, the catalogue's first without one.
    int line(int voucher, int articleClass, double net, double amount, const QVariant& article = {})
    {
        return db().insertReturning(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, "
                                    "PR_FINAL, IMPORTE, SALDO, ART_CLASIF_ID) SELECT ?, COALESCE(?, MIN(ART_ID)), 'X', "
                                    "'Concepto', 1, ?, ?, ?, ?, ? FROM ARTICULOS"_qs,
                                    {voucher, article, net, amount, amount, amount, articleClass}, u"CBTEDET_ID"_qs)
            .toInt();
    }

    void tax(int line, double amount)
    {
        db().exec(u"INSERT INTO CBTE_DET_IMPTO (CBTEDET_ID, IMPTO_ID, ALICUOTA, BASE_IMPONIBLE, MONTO_IMPTO) "
                  "VALUES (?, 1, 21, 100, ?)"_qs,
                  {line, amount});
    }

    DataPacket viewer() { return read(u"rdmMDQ"_qs, u"prCuotasAEC"_qs, {{"CBTE_ID", loan}}); }

    DataPacket schedule()
    {
        return read(u"rdmMDR"_qs, u"prAECCuotasDet"_qs, {},
                    {Condition(u"CBTE_CBTE.CBTE_ID"_qs, loan, 1), Condition(u"CBTE_CBTE.CBTEREL_CLASIF_ID"_qs, 2, 1)},
                    {OrderItem(u"Q.CBTE_NRO"_qs)});
    }

    int loan = 0, first = 0, second = 0, third = 0;
};

// Capital is class 1, interest classes 2 and 8, every other class an
// expense, each net of its taxes: a row adds up to its instalment, and an
// instalment without lines shows no breakdown rather than a false one.
TEST_P(LoanInstalmentPartsTest, TheViewerBreaksEachInstalmentDownAsItsLinesAreStored)
{
    const DataPacket rows = viewer();
    ASSERT_EQ(ColumnTexts(rows, u"CBTE_ID"_qs),
              (QStringList{QString::number(first), QString::number(second), QString::number(third)}));
    EXPECT_EQ(amounts(rows, u"CAPITAL"_qs), (QStringList{u"900.00"_qs, u"900.01"_qs, u"-"_qs}));
    EXPECT_EQ(amounts(rows, u"TASA_SERVICIO"_qs), (QStringList{u"100.00"_qs, u"104.99"_qs, u"-"_qs}));
    EXPECT_EQ(amounts(rows, u"GASTOS"_qs), (QStringList{u"10.00"_qs, u"0.00"_qs, u"-"_qs}));
    EXPECT_EQ(amounts(rows, u"IMPUESTOS"_qs), (QStringList{u"21.00"_qs, u"21.00"_qs, u"-"_qs}));
    EXPECT_EQ(amounts(rows, u"TOTAL"_qs), (QStringList{u"1031.00"_qs, u"1026.00"_qs, u"1000.00"_qs}));

    const RecordStore& store = rows.levels[0].store;
    for (int row = 0; row < 2; ++row) {
        Currency sum;
        for (const char16_t* part : {u"CAPITAL", u"TASA_SERVICIO", u"GASTOS", u"IMPUESTOS"})
            sum += store.value(RecordStore::RowId(row), store.indexOf(QString::fromUtf16(part))).toCurrency();
        EXPECT_EQ(sum, store.value(RecordStore::RowId(row), store.indexOf(u"TOTAL"_qs)).toCurrency()) << row;
    }
}

// The printed schedule reads the same parts as the viewer.
TEST_P(LoanInstalmentPartsTest, TheScheduleAgreesWithTheViewer)
{
    const DataPacket shown = viewer();
    const DataPacket printed = schedule();
    EXPECT_EQ(amounts(printed, u"CAPITAL"_qs), amounts(shown, u"CAPITAL"_qs));
    EXPECT_EQ(amounts(printed, u"INTERES"_qs), amounts(shown, u"TASA_SERVICIO"_qs));
    EXPECT_EQ(amounts(printed, u"GASTOS"_qs), amounts(shown, u"GASTOS"_qs));
    EXPECT_EQ(amounts(printed, u"IMPUESTOS"_qs), amounts(shown, u"IMPUESTOS"_qs));
    EXPECT_EQ(amounts(printed, u"TOTAL"_qs), amounts(shown, u"TOTAL"_qs));
}

// The loans browser breaks a loan down by the same rule from the loan's own
// lines (an expense of any class, interest net of its tax), and the
// instalment balances at a date break each instalment down as the viewer.
TEST_P(LoanInstalmentPartsTest, TheLoansBrowserAndTheBalancesAtADateAgreeWithTheViewer)
{
    line(loan, 1, 2700.00, 2700.00);
    tax(line(loan, 2, 200.00, 242.00), 42.00);
    line(loan, 5, 15.00, 15.00);
    line(loan, 8, 5.00, 5.00);
    const DataPacket loans = read(u"rdmMDQ"_qs, u"prCbteAEC"_qs, {}, {Condition(u"C.CBTE_ID"_qs, loan, 1)});
    ASSERT_EQ(ColumnTexts(loans, u"CBTE_ID"_qs), QStringList{QString::number(loan)});
    EXPECT_EQ(amounts(loans, u"TASA_SERVICIO"_qs), QStringList{u"205.00"_qs});
    EXPECT_EQ(amounts(loans, u"GASTOS"_qs), QStringList{u"15.00"_qs});
    EXPECT_EQ(amounts(loans, u"IMPUESTOS"_qs), QStringList{u"42.00"_qs});

    const Variant day(TDateTime::encodeDate(2026, 12, 1));
    const DataPacket balances = read(u"rdmMDQ"_qs, u"prCuotasAECSaldos"_qs,
                                     {{"FEC_CONS", day}, {"DESDE", day}, {"HASTA", TDateTime::encodeDate(2050, 1, 1)}},
                                     {Condition(u"CBTE_ID"_qs, Variant::arrayOf({first, second, third}), 12)},
                                     {OrderItem(u"Q.CBTE_NRO"_qs)});
    const DataPacket shown = viewer();
    ASSERT_EQ(ColumnTexts(balances, u"CBTE_ID"_qs), ColumnTexts(shown, u"CBTE_ID"_qs));
    for (const char16_t* part : {u"CAPITAL", u"TASA_SERVICIO", u"GASTOS", u"IMPUESTOS"})
        EXPECT_EQ(amounts(balances, QString::fromUtf16(part)), amounts(shown, QString::fromUtf16(part)))
            << QString::fromUtf16(part).toStdString();
}

// A payment on account splits over the parts the instalment owes, each
// with its own taxes, so that together they are the whole instalment.
TEST_P(LoanInstalmentPartsTest, APaymentOnAccountSplitsOverThePartsWithTheirTaxes)
{
    const int receipt = voucher(4, 7, 500.00);
    db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, SALDO, IMP_RGO, IMP_DTO, MONTO_IMPUT) "
              "VALUES (?, ?, ?, 1031, 0, 0, 500)"_qs,
              {receipt, first, receipt});
    const DataPacket payments = read(u"rdmMDR"_qs, u"prAECPagosACta"_qs, {});
    ASSERT_EQ(ColumnTexts(payments, u"CBTE_CANCEL_ID"_qs), QStringList{QString::number(first)});
    EXPECT_EQ(amounts(payments, u"IMP_CAP"_qs), QStringList{u"900.00"_qs});
    EXPECT_EQ(amounts(payments, u"IMP_INT"_qs), QStringList{u"121.00"_qs});
    EXPECT_EQ(amounts(payments, u"IMP_GASTO"_qs), QStringList{u"10.00"_qs});
}

// The demo's first instalment of 100,000.00 in 12 on the line with a life
// insurance charged by instalment and a granting fee financed with the
// capital: its viewer, its schedule, the balances at a date and the loans
// query show the capital with the fee's share, 7,088.49, and the insurance
// alone as expenses, as the aid's plan did; a payment still splits the fee's
// share as an expense.
TEST_P(LoanInstalmentPartsTest, AFinancedConceptsShareShowsWithTheCapitalAsThePlanShowedIt)
{
    const QVariant creditLine = db().scalar(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO "
                                            "WHERE LN_DESCRIPCION = 'Préstamo personal con seguro'"_qs);
    const auto article = [this](const char* code) {
        return db().scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {QString::fromLatin1(code)});
    };
    const int loan = voucher(33, 0, 10770.27);
    const int instalment = voucher(34, 1, 10770.27);
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs, {instalment, loan});
    db().exec(u"UPDATE CBTES SET LN_CRED_ID = ? WHERE CBTE_ID IN (?, ?)"_qs, {creditLine, loan, instalment});
    line(instalment, 1, 7046.21, 7046.21, article("CAPPERS"));
    tax(line(instalment, 2, 3018.00, 3651.78, article("TASASERV")), 633.78);
    line(instalment, 3, 30.00, 30.00, article("SEGVIDA"));
    line(instalment, 3, 42.28, 42.28, article("GTOTORG"));
    line(instalment, 16, 0.00, 0.00, article("CUOTASOCAEC"));

    const DataPacket shown = read(u"rdmMDQ"_qs, u"prCuotasAEC"_qs, {{"CBTE_ID", loan}});
    EXPECT_EQ(amounts(shown, u"CAPITAL"_qs), QStringList{u"7088.49"_qs});
    EXPECT_EQ(amounts(shown, u"TASA_SERVICIO"_qs), QStringList{u"3018.00"_qs});
    EXPECT_EQ(amounts(shown, u"GASTOS"_qs), QStringList{u"30.00"_qs});
    EXPECT_EQ(amounts(shown, u"IMPUESTOS"_qs), QStringList{u"633.78"_qs});
    EXPECT_EQ(amounts(shown, u"TOTAL"_qs), QStringList{u"10770.27"_qs});
    const DataPacket printed =
        read(u"rdmMDR"_qs, u"prAECCuotasDet"_qs, {}, {Condition(u"CBTE_CBTE.CBTE_ID"_qs, loan, 1)});
    EXPECT_EQ(amounts(printed, u"CAPITAL"_qs), amounts(shown, u"CAPITAL"_qs));
    EXPECT_EQ(amounts(printed, u"GASTOS"_qs), amounts(shown, u"GASTOS"_qs));
    const Variant day(TDateTime::encodeDate(2026, 12, 1));
    const DataPacket balances = read(u"rdmMDQ"_qs, u"prCuotasAECSaldos"_qs,
                                     {{"FEC_CONS", day}, {"DESDE", day}, {"HASTA", TDateTime::encodeDate(2050, 1, 1)}},
                                     {Condition(u"CBTE_ID"_qs, instalment, 1)});
    EXPECT_EQ(amounts(balances, u"CAPITAL"_qs), amounts(shown, u"CAPITAL"_qs));
    EXPECT_EQ(amounts(balances, u"GASTOS"_qs), amounts(shown, u"GASTOS"_qs));
    line(loan, 1, 84554.52, 84554.52, article("CAPPERS"));
    line(loan, 3, 360.00, 360.00, article("SEGVIDA"));
    line(loan, 3, 507.36, 507.36, article("GTOTORG"));
    const DataPacket loans = read(u"rdmMDQ"_qs, u"prCbteAEC"_qs, {}, {Condition(u"C.CBTE_ID"_qs, loan, 1)});
    EXPECT_EQ(amounts(loans, u"GASTOS"_qs), QStringList{u"360.00"_qs});

    const int receipt = voucher(4, 8, 10770.27);
    db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, SALDO, IMP_RGO, IMP_DTO, MONTO_IMPUT) "
              "VALUES (?, ?, ?, 10770.27, 0, 0, 5000)"_qs,
              {receipt, instalment, receipt});
    const DataPacket payments = read(u"rdmMDR"_qs, u"prAECPagosACta"_qs, {});
    const qsizetype paid = ColumnTexts(payments, u"CBTE_CANCEL_ID"_qs).indexOf(QString::number(instalment));
    ASSERT_GE(paid, 0);
    EXPECT_EQ(amounts(payments, u"IMP_CAP"_qs).at(paid), u"7046.21"_qs);
    EXPECT_EQ(amounts(payments, u"IMP_GASTO"_qs).at(paid), u"72.28"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, LoanInstalmentPartsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace LoanInstalmentPartsTests
