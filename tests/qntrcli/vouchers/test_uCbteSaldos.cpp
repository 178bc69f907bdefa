/*
 * Checks how pending balances are worked out for a query date and how a payment is spread over
 * them. Most tests fill the voucher module's client data sets by hand: the fake server supplies
 * concept articles, credit line articles and rate periods as packets, addBalance() writes a row
 * with its article line, and Calculate() then puts surcharges, interest and discounts on the row
 * and its lines. Packets have to be in place before the call that reads them, and checks on a row
 * read whichever record is current. The last two tests work on the voucher engine fixture with its
 * demo data instead.
 */
#include "qntrcli/datamodules/uMDCTestFixture.h"
#include "VoucherEngineFixture.h"

#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/vouchers/uCbteSaldos.h"

#include <gtest/gtest.h>

namespace {

TDateTime march(int day) { return TDateTime::encodeDate(2024, 3, day); }

// A packet of rows; a field named "NAME:a" is a currency, ":i" an integer,
// ":d" a date, anything else text.
Variant rowsOf(const QStringList& fields, const QList<VariantArray>& rows)
{
    TClientDataSet rowsSet;
    for (const QString& field : fields) {
        // A name without a colon gives an empty type here and so ends up as text.
        const QString type = field.section(u':', 1);
        if (type == u"a")
            rowsSet.AddField(field.section(u':', 0, 0), ftCurrency, 0);
        else
            rowsSet.AddField(field.section(u':', 0, 0),
                             type == u"i" ? ftInteger : type == u"d" ? ftDate : ftString, 150);
    }
    rowsSet.CreateDataSet();
    for (const VariantArray& row : rows) {
        rowsSet.Append();
        // Values go in by position, so a row may be shorter than the field list but must not be
        // longer, and its order has to match the field names.
        for (int i = 0; i < row.size(); ++i)
            rowsSet.Fields(i)->SetValue(row[i]);
        rowsSet.Post();
    }
    // The packet carries the field definitions even with no rows, which is what lets a case such
    // as "no periods" be answered with an empty but well-formed table.
    return rowsSet.Data();
}

// One pending balance as the server sends it; the engine's inputs that a
// case changes are the members.
struct Balance
{
    const char* saldo = "1000";
    TDateTime fecVenc = march(10);
    TDateTime vencVigente = march(20);
    const char* impRgoVto = "50";
    TDateTime iniMora = march(11);
    const char* compensatorio = "S";
    const char* porcInteres = "36";
    // 0 stands for no punitive rate: the cases that set it get no punitive line, although
    // punitPorc keeps its 12.
    int punitTasaID = 2;
    const char* punitPorc = "12";
    int lnCredID = 0;
    int cuotaDto = 0;
    const char* aplicDtos = "N";
    int parentDefID = 1;
};

} // namespace

// The balance engine on the voucher module, with the process's concept
// articles (surcharge 10, compensatory 4, punitive 5), a credit line and
// rate periods answered by the fake module.
class CbteSaldosEngine : public MDCFixture
{
protected:
    void SetUp() override
    {
        MDCFixture::SetUp();
        keptDecimals = ParamSys().CurrencyDecimals;
        // Expected amounts are in cents: 10.356 of compensatory interest has to come out as 10.36
        // on the row.
        ParamSys().CurrencyDecimals = 2;
        for (TFBClientDataSet* dataSet : {mdc->tbArtCptos, mdc->tbTasasPeriodo, mdc->tbArtLinea})
            dataSet->SetRemoteServer(&fake);
        concepts({10, 4, 5});
        // Article 8 is the one addBalance() puts on each row, so this 10 is the discount
        // percentage the credit line test gets.
        fake.packets.insert(u"prArtLinea"_qs,
                            rowsOf({u"ART_ID:i"_qs, u"PORC_MAX_DTO:a"_qs}, {{8, Currency::fromInt(10)}}));
        mdc->tbCbteSaldos->SetNegativeKeys(false);
        createEmpty(mdc->tbCbteSaldos);
    }
    void TearDown() override
    {
        ParamSys().CurrencyDecimals = keptDecimals;
        MDCFixture::TearDown();
    }

    // Article IDs are 100 plus the class, so class 10 is article 110, class 4 is 104 and class 5
    // is 105; the tests look lines up by those numbers. A later call replaces the packet made in
    // SetUp, which is how a test takes a concept away.
    void concepts(std::initializer_list<int> classes)
    {
        QList<VariantArray> rows;
        for (int articleClass : classes)
            rows.append({100 + articleClass, u"C%1"_qs.arg(articleClass), u"Concepto %1"_qs.arg(articleClass),
                         articleClass});
        fake.packets.insert(u"prArtCptos"_qs, rowsOf({u"ART_ID:i"_qs, u"COD_ART"_qs, u"DESCRIPCION"_qs,
                                                      u"ART_CLASIF_ID:i"_qs},
                                                     rows));
    }

    void addBalance(int id, const Balance& b)
    {
        TClientDataSet* row = mdc->tbCbteSaldos;
        row->Append();
        setField(row, "CBTE_ID", id);
        setField(row, "CTA_ID", 1);
        setField(row, "CBTETIPO_ID", 1);
        setField(row, "SALDO", money(b.saldo));
        // The final balance starts out equal to the balance and nothing is imputed yet;
        // Calculate() adds surcharges or takes off the discount from there.
        setField(row, "SALDO_FINAL", money(b.saldo));
        setField(row, "MONTO_IMPUT", Currency());
        setField(row, "FEC_EMISION", march(1));
        setField(row, "FEC_VENC", b.fecVenc);
        setField(row, "CBTE_VENC_FECHA", b.vencVigente);
        setField(row, "IMP_RGO_VTO", money(b.impRgoVto));
        setField(row, "FEC_INI_MORA", b.iniMora);
        setField(row, "APLICA_COMPENSATORIO", QString::fromLatin1(b.compensatorio));
        setField(row, "TASA_INT_ID", 1);
        // With both rates marked as not variable, the percentages on the row itself are used and
        // no rate periods are needed.
        setField(row, "TASA_INT_VAR", u"N"_qs);
        setField(row, "PORC_INTERES", money(b.porcInteres));
        setField(row, "PUNIT_TASA_ID", b.punitTasaID);
        setField(row, "PUNIT_TASA_VAR", u"N"_qs);
        setField(row, "PUNIT_TASA_PORC", money(b.punitPorc));
        setField(row, "SAVE_NEW_VENC", u"S"_qs);
        setField(row, "LN_CRED_ID", b.lnCredID);
        setField(row, "CUOTA_DTO", b.cuotaDto);
        setField(row, "APLIC_DTOS_LINEA", QString::fromLatin1(b.aplicDtos));
        setField(row, "CBTE_PARENT_DEF_ID", b.parentDefID);
        row->Post();
        // The row has to be posted and current by now, because the line is added to the current
        // balance. One line of article 8 carries the whole balance, so lines and row agree.
        addLine(8, b.saldo);
    }

    // A line of the current balance: an article, or a surcharge when asked.
    void addLine(int artID, const char* saldo, bool surcharge = false)
    {
        TClientDataSet* line = mdc->tbCbteImputDet;
        line->Append();
        setField(line, "ART_ID", artID);
        setField(line, "IMPORTE", money(saldo));
        setField(line, "SALDO", money(saldo));
        // 2 marks a surcharge line and -1 a plain article; the tests count surcharge lines by this
        // 2.
        setField(line, "ART_DTO_RGO_ID", surcharge ? 2 : -1);
        line->Post();
    }

    // Reads the current record only, so a test has to position the data set first.
    Currency value(const char* name) { return fieldOf(mdc->tbCbteSaldos, name)->AsCurrency(); }

    int keptDecimals = 0;
};

// The worked row: 1000.00 due on the 10th, second due date the 20th with a
// 50.00 surcharge, arrears from the 11th, fixed 36 % compensatory and 12 %
// punitive interest, both on the balance plus the surcharge.
TEST_F(CbteSaldosEngine, ARowIsWorkedOutForTheQueryDate)
{
    const struct
    {
        const char* label;
        Balance balance;
        TDateTime fecha;
        const char *impRgo, *saldoFinal, *porcDr, *vencImporte;
        int surchargeLines;
        bool overdue;
    } cases[] = {
        {"overdue", {}, march(20), "63.81", "1063.81", "6.381", "1063.81", 3, true},
        {"due on the query date", {}, march(10), "0", "1000", "0", "1000", 0, false},
        {"punitive without compensatory", {.compensatorio = "N"}, march(20), "53.45", "1053.45", "5.345",
         "1053.45", 2, true},
        {"36 % on 1000 for 10 days", {.impRgoVto = "0", .punitTasaID = 0}, march(20), "9.86", "1009.86", "0.986",
         "1009.86", 1, true},
        {"arrears start after the query date", {.iniMora = march(21)}, march(20), "50", "1050", "5", "1050", 1,
         true},
        {"a balance of 0", {.saldo = "0", .porcInteres = "0", .punitTasaID = 0}, march(20), "50", "50", "0", "50",
         1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Calculate() writes its results into the row and adds lines, so each case starts from an
        // empty table.
        createEmpty(mdc->tbCbteSaldos);
        addBalance(1, c.balance);
        TCbteSaldos saldos(1);
        saldos.Fecha = c.fecha;
        saldos.Calculate();
        mdc->tbCbteSaldos->First();
        EXPECT_EQ(value("IMP_RGO"), money(c.impRgo));
        EXPECT_EQ(value("SALDO_FINAL"), money(c.saldoFinal));
        EXPECT_EQ(value("MONTO_DR"), money(c.impRgo));
        EXPECT_EQ(value("PORC_DR"), money(c.porcDr));
        EXPECT_EQ(value("VENC_IMPORTE"), money(c.vencImporte));
        // The overdue and not overdue totals add up the plain balance, 1000.00 here, while
        // GetTotalSaldo() below includes the surcharges, 1063.81.
        EXPECT_EQ(c.overdue ? saldos.TotVencido : saldos.TotNoVencido, money(c.balance.saldo));
        // Lines are counted by their mark, since the article line of the balance is there as well
        // and must not be counted.
        int surcharges = 0;
        for (mdc->tbCbteImputDet->First(); !mdc->tbCbteImputDet->Eof(); mdc->tbCbteImputDet->Next())
            surcharges += fieldOf(mdc->tbCbteImputDet, "ART_DTO_RGO_ID")->AsInteger() == 2;
        EXPECT_EQ(surcharges, c.surchargeLines);
        EXPECT_EQ(saldos.GetTotalSaldo(), money(c.saldoFinal));
    }
}

// One record is kept per surcharge or interest. The fixed surcharge is expressed as a percentage
// of the bare balance, 50.00 on 1000.00 being 5 %, while both interests have 1050.00 as their
// base: the compensatory interest is not part of the base of the punitive one.
TEST_F(CbteSaldosEngine, TheWorkedRowKeepsEachStretchInItsNewDueDate)
{
    addBalance(1, {});
    TCbteSaldos saldos(1);
    saldos.Fecha = march(20);
    saldos.Calculate();
    const struct
    {
        int art;
        TDateTime from, to;
        int days;
        const char *base, *percent, *interest;
    } stretches[] = {
        {110, march(11), march(20), 10, "1000", "5", "50"},
        {104, march(11), march(20), 10, "1050", "36", "10.36"},
        {105, march(11), march(20), 10, "1050", "12", "3.45"},
    };
    TClientDataSet* venc = mdc->tbCbteImputVencDet;
    ASSERT_EQ(venc->RecordCount(), 3);
    // The records are compared in the order they were written, surcharge, compensatory, punitive,
    // so a change in the order of calculation shows up here.
    venc->First();
    for (const auto& s : stretches) {
        EXPECT_EQ(fieldOf(venc, "ART_ID")->AsInteger(), s.art);
        EXPECT_EQ(fieldOf(venc, "FEC_INI")->AsDateTime().value(), s.from.value());
        EXPECT_EQ(fieldOf(venc, "FEC_FIN")->AsDateTime().value(), s.to.value());
        EXPECT_EQ(fieldOf(venc, "DIAS_VENC")->AsInteger(), s.days);
        EXPECT_EQ(fieldOf(venc, "IMP_NETO")->AsCurrency(), money(s.base));
        EXPECT_EQ(fieldOf(venc, "PORC_TASA")->AsCurrency(), money(s.percent));
        EXPECT_EQ(fieldOf(venc, "IMP_TASA")->AsCurrency(), money(s.interest));
        venc->Next();
    }
    EXPECT_EQ(fieldOf(mdc->tbCbteSaldos, "VENC_DIAS")->AsInteger(), 10);
}

// The server's line of a concept article is overwritten; a class the process
// has no concept for is skipped silently.
TEST_F(CbteSaldosEngine, SurchargeLinesOverwriteTheServersLineAndNeedTheirConcept)
{
    concepts({10, 5});
    addBalance(1, {});
    addLine(110, "7");
    TCbteSaldos saldos(1);
    saldos.Fecha = march(20);
    saldos.Calculate();
    EXPECT_EQ(mdc->tbCbteImputDet->RecordCount(), 3);
    // Locate() also makes the line current, which the next check relies on.
    ASSERT_TRUE(mdc->tbCbteImputDet->Locate(u"ART_ID"_qs, 110));
    EXPECT_EQ(fieldOf(mdc->tbCbteImputDet, "SALDO")->AsCurrency(), money("50"));
    EXPECT_FALSE(mdc->tbCbteImputDet->Locate(u"ART_ID"_qs, 104));
    EXPECT_EQ(value("IMP_RGO"), money("53.45"));
}

// Variable rates: the first period counts from the start of arrears, later
// ones from their own start; each stretch keeps four decimals.
TEST_F(CbteSaldosEngine, VariableRatesRunOverTheirPeriods)
{
    const struct
    {
        const char* label;
        QList<VariantArray> periods;
        const char* interest;
    } cases[] = {
        {"two halves of the month",
         {{march(1), march(15), Currency::fromInt(36)}, {march(16), march(31), Currency::fromInt(48)}},
         "12.4931"},
        {"a gap earns nothing",
         {{march(1), march(12), Currency::fromInt(36)}, {march(16), march(31), Currency::fromInt(48)}},
         "9.5342"},
        {"no periods", {}, "0"},
    };
    addBalance(1, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fake.packets.insert(u"prTasasPeriodo"_qs,
                            rowsOf({u"FEC_INI:d"_qs, u"FEC_FIN:d"_qs, u"PORC_TASA:a"_qs}, c.periods));
        TCbteSaldos saldos(1);
        EXPECT_EQ(saldos.CalcInteres(3, 104, u"Interés"_qs, Currency::fromInt(1000), march(10), march(20), false),
                  money(c.interest));
        // The periods are closed again after use, so the next call cannot work with those of an
        // earlier rate or range.
        EXPECT_FALSE(mdc->tbTasasPeriodo->Active());
    }
}

// The credit line's discount needs a row not overdue and due more than
// CUOTA_DTO blocks of 30 days ahead.
TEST_F(CbteSaldosEngine, TheEarlyPaymentDiscountNeedsTheRowFarEnoughAhead)
{
    const struct
    {
        int cuotaDto;
        const char *dto, *saldoFinal, *applied;
    } cases[] = {{2, "100", "900", "S"}, {3, "0", "1000", "N"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cuotaDto);
        createEmpty(mdc->tbCbteSaldos);
        addBalance(1, {.fecVenc = TDateTime(march(1).value() + 61), .lnCredID = 5, .cuotaDto = c.cuotaDto,
                       .aplicDtos = "S"});
        TCbteSaldos saldos(1);
        saldos.Fecha = march(1);
        saldos.Calculate();
        EXPECT_EQ(value("IMP_DTO"), money(c.dto));
        EXPECT_EQ(value("SALDO_FINAL"), money(c.saldoFinal));
        EXPECT_EQ(fieldOf(mdc->tbCbteSaldos, "APLIC_DTOS_LINEA")->AsString(), QString::fromLatin1(c.applied));
        // The line gets the article's maximum percentage in both cases, even when the row earns no
        // discount.
        EXPECT_EQ(fieldOf(mdc->tbCbteImputDet, "PORC_MAX_DTO")->AsCurrency(), Currency::fromInt(10));
    }
}

// Process 3 drops the rows whose parent is a cheque-backed aid before any
// total: the definition its process (38) issues, asked once, not a number
// another definition may carry.
TEST_F(CbteSaldosEngine, TheProcessExclusionDropsRowsBeforeTheTotals)
{
    constexpr int ChequeBackedAid = 7101;
    constexpr int EconomicAid = 33;
    fake.Answer = [](int dispId, VariantArray& args) -> Variant {
        // Process 38 alone is given a definition; other calls and other processes get an empty
        // Variant.
        return dispId == csGetPrcCbteDefID && args.value(1).toInt() == 38 ? Variant(ChequeBackedAid) : Variant();
    };
    addBalance(1, {.parentDefID = ChequeBackedAid});
    addBalance(2, {.saldo = "300"});
    addBalance(3, {.saldo = "200", .parentDefID = ChequeBackedAid});
    // Has a parent of its own too, but one that is not the excluded definition, so it must stay.
    addBalance(4, {.saldo = "400", .parentDefID = EconomicAid});
    TCbteSaldos saldos(3);
    // 5 March is before the common due date of the 10th, so the rows left are all not overdue:
    // 300.00 + 400.00 = 700.00. The dropped rows would have added 1200.00.
    saldos.Fecha = march(5);
    saldos.ExcluirPorPrc = true;
    saldos.Calculate();
    EXPECT_EQ(mdc->tbCbteSaldos->RecordCount(), 2);
    EXPECT_FALSE(mdc->tbCbteSaldos->Locate(u"CBTE_ID"_qs, 1));
    EXPECT_FALSE(mdc->tbCbteSaldos->Locate(u"CBTE_ID"_qs, 3));
    EXPECT_EQ(saldos.TotNoVencido, money("700"));
    EXPECT_EQ(saldos.TotVencido, Currency());
    EXPECT_EQ(fake.calls.count(csGetPrcCbteDefID), 1) << "asked once, not per row";
}

// Automatic imputation pays rows in order; the last one reached is paid in
// part only when the rest covers its surcharges.
TEST_F(CbteSaldosEngine, AutomaticImputationPaysRowsInOrder)
{
    const struct
    {
        const char* label;
        const char* amount;
        const char* secondSurcharge;
        const char *first, *second, *third;
    } cases[] = {
        {"part of the second", "100", "", "60", "40", "0"},
        {"the rest misses the surcharges", "100", "50", "60", "0", "0"},
        {"the rest covers the surcharges", "120", "50", "60", "60", "0"},
        {"two rows exactly", "140", "", "60", "80", "0"},
        {"nothing", "0", "", "0", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        createEmpty(mdc->tbCbteSaldos);
        mdc->tbCbteSaldos->Append();
        for (const auto& [id, saldo] : {std::pair{1, "60"}, {2, "80"}, {3, "70"}}) {
            if (id > 1)
                mdc->tbCbteSaldos->Append();
            setField(mdc->tbCbteSaldos, "CBTE_ID", id);
            setField(mdc->tbCbteSaldos, "CTA_ID", 1);
            setField(mdc->tbCbteSaldos, "CBTETIPO_ID", 1);
            setField(mdc->tbCbteSaldos, "SALDO", money(saldo));
            setField(mdc->tbCbteSaldos, "SALDO_FINAL", money(saldo));
            setField(mdc->tbCbteSaldos, "MONTO_IMPUT", Currency());
            mdc->tbCbteSaldos->Post();
            // The second row's 80.00 is split into 30.00 of article and 50.00 of surcharge, so its
            // lines still add up to the balance.
            if (id == 2 && *c.secondSurcharge) {
                addLine(8, "30");
                addLine(110, c.secondSurcharge, true);
            } else {
                addLine(8, saldo);
            }
        }
        ImputarSaldosAuto(money(c.amount));
        const char* expected[] = {c.first, c.second, c.third};
        int i = 0;
        for (mdc->tbCbteSaldos->First(); !mdc->tbCbteSaldos->Eof(); mdc->tbCbteSaldos->Next())
            EXPECT_EQ(value("MONTO_IMPUT"), money(expected[i++])) << i;
    }
}

// A part payment goes to the surcharges first, then the credit line's
// articles in their order, then the other lines.
TEST_F(CbteSaldosEngine, APartPaymentFollowsTheDetailWaterfall)
{
    fake.packets.insert(u"prArtLinea"_qs, rowsOf({u"ART_ID:i"_qs}, {{9}, {8}}));
    addBalance(1, {.saldo = "100"});
    // addBalance() has already added a line of article 8 for the whole 100.00; it would take part
    // in the spread if it stayed.
    mdc->tbCbteImputDet->DeleteAll();
    addLine(7, "40");
    addLine(8, "30");
    addLine(9, "30");
    addLine(110, "10", true);
    ImputarDetalle(5, money("55"));
    const struct
    {
        int art;
        const char* imputed;
    } lines[] = {{7, "0"}, {8, "15"}, {9, "30"}, {110, "10"}};
    for (const auto& l : lines) {
        ASSERT_TRUE(mdc->tbCbteImputDet->Locate(u"ART_ID"_qs, l.art));
        EXPECT_EQ(fieldOf(mdc->tbCbteImputDet, "IMP_IMPUT")->AsCurrency(), money(l.imputed)) << l.art;
    }
    EXPECT_EQ(SumImputDetImpRgo(), money("10"));
    // Clears what was imputed to the plain lines and keeps the surcharge's 10.00.
    ResetImputDet(true);
    EXPECT_EQ(mdc->tbCbteImputDet->SumField(u"IMP_IMPUT"_qs), money("10"));
    // Removes the surcharge line itself, leaving the three article lines.
    DeleteImputDetRgo();
    EXPECT_EQ(mdc->tbCbteImputDet->RecordCount(), 3);
}

TEST(CbteSaldosRoutines, DaysInPeriodCountsBothEnds)
{
    // The end of the period comes first in the arguments. A start one day after the end gives 0
    // days, so no interest runs before arrears begin.
    EXPECT_EQ(DaysInPeriod(march(20), march(11)), 10);
    EXPECT_EQ(DaysInPeriod(march(20), march(20)), 1);
    EXPECT_EQ(DaysInPeriod(march(20), march(21)), 0);
    EXPECT_EQ(PercentOfBalance(money("50"), Currency()), Currency());
}

// The demo rate table runs at 48 % through 2024 and at 36 % since 2025 with
// no end: the server sends the periods that overlap the range.
TEST_F(VoucherEngineFixture, VariableInterestRunsOverTheServersRatePeriods)
{
    const struct
    {
        TDateTime from, to;
        const char* interest;
    } cases[] = {
        {date(2024, 12, 27), date(2025, 1, 5), "11.5068"}, // 5 days at 48 %, 5 at 36 %
        {date(2026, 3, 1), date(2026, 3, 10), "9.8630"},
        {date(2023, 3, 1), date(2023, 3, 10), "0"},
    };
    for (const auto& c : cases) {
        TCbteSaldos saldos(1);
        EXPECT_EQ(saldos.CalcInteres(1, 0, QString(), Currency::fromInt(1000), c.from, c.to, false),
                  Currency::parse(QString::fromLatin1(c.interest)))
            << c.interest;
    }
}

// A definition that does not accept overdue imputations refuses one paid
// after its due date; no due date, no definition, or one that accepts them
// pass.
TEST_F(VoucherEngineFixture, AnOverdueImputationNeedsADefinitionThatAcceptsIt)
{
    // A value that may already be there is removed first, so that the N inserted next is the only
    // one.
    exec(u"DELETE FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND BZOPROP_ID = 29 AND ID = 2"_qs);
    exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) VALUES (6, 29, 2, 'N')"_qs);
    const QString refused = u"Este tipo de comprobante no acepta imputaciones estando vencido."_qs;
    const struct
    {
        int definition;
        TDateTime fecha, fecVenc;
        QString message;
    } cases[] = {
        {2, date(2024, 3, 11), date(2024, 3, 10), refused},
        {2, date(2024, 3, 10), date(2024, 3, 10), QString()},
        {2, date(2024, 3, 11), TDateTime(), QString()},
        {1, date(2024, 3, 11), date(2024, 3, 10), QString()},
        {0, date(2024, 3, 11), date(2024, 3, 10), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cliErrorOf([&c] { CheckImputVencido(c.definition, c.fecha, c.fecVenc); }), c.message)
            << c.definition;
}
