/*
 * Runs TCbteConceptos against the fixture's database and checks the concept lines it writes for a
 * loan. The tests share the data sets mdc->tbCbteDet and mdc->tbCbteDetImpto: LoadConceptos fills
 * the first, Recalc reprices it once an interest is set, and the results are read back by article
 * id. Concepts, tax rates and formulas must be stored before the load that should see them. The
 * footer test does without the class and hands lines it appended itself to AddImptosPie.
 */
#include "CreditVouchersFixture.h"
#include "common/Exceptions.h"
#include "common/ToolBox.h"
#include "qntrcli/credit/uCbteConceptos.h"

#include <gmock/gmock.h>

namespace CbteConceptosTests {

class CbteConceptosTest : public CreditVouchersFixture
{
protected:
    // The returned object still points at the data sets in mdc, so a test may drop it and read the
    // lines from there, as the own-vouchers test does. Capital and interest are set before the
    // load and default to an empty amount.
    TCbteConceptos loaded(Currency capital = Currency(), Currency interest = Currency())
    {
        TCbteConceptos concepts(5);
        concepts.Conceptos = mdc->tbCbteDet;
        concepts.Impuestos = mdc->tbCbteDetImpto;
        concepts.LnCredID = LoanLine;
        concepts.Capital = capital;
        concepts.Interes = interest;
        concepts.LoadConceptos();
        return concepts;
    }
};

TEST_F(CbteConceptosTest, TheLinesConceptsArePricedAndSummed)
{
    TCbteConceptos concepts = loaded(amount(u"10000"));
    EXPECT_EQ(mdc->tbCbteDet->RecordCount(), 5);
    EXPECT_EQ(lineAmount(article(u"SEGVIDA"_qs), u"PR_NETO"), amount(u"360"));
    EXPECT_EQ(lineAmount(article(u"GTOTORG"_qs), u"PR_NETO"), amount(u"600"));
    // An article whose amount comes out as zero still gets its line and is one of the five counted
    // above.
    EXPECT_EQ(lineAmount(article(u"CUOTASOCAEC"_qs), u"IMPORTE"), Currency());
    EXPECT_EQ(concepts.CptosCuota, amount(u"360"));
    EXPECT_EQ(concepts.CptosFinanciados, amount(u"600"));
    // Only the financed concept joins the capital: 10000 + 600 = 10600. The 360 charged with the
    // instalments stays out.
    EXPECT_EQ(concepts.CapitalDocumentado, amount(u"10600"));
    EXPECT_DOUBLE_EQ(concepts.PorcImptosInteres, 21.0);
    for (const char* code : {"CAPPERS", "TASASERV", "SEGVIDA", "GTOTORG", "CUOTASOCAEC"})
        EXPECT_EQ(lineText(article(QString::fromLatin1(code)), u"BORRAR_ITEM"), u"N"_qs) << code;

    // Loading again updates the same lines.
    concepts.LoadConceptos();
    EXPECT_EQ(mdc->tbCbteDet->RecordCount(), 5);

    // A capital of 10000 and an interest of 1200 taxed 21 %.
    concepts.Interes = amount(u"1200");
    // With -1 for all three arguments the interest comes from the object's own field: 1200 * 21 /
    // 100 = 252 of tax, so 1452 in the end.
    concepts.Recalc(Currency::fromInt(-1), Currency::fromInt(-1), Currency::fromInt(-1));
    const int service = article(u"TASASERV"_qs);
    EXPECT_EQ(lineAmount(service, u"TOT_IMPTOS"), amount(u"252"));
    EXPECT_EQ(lineAmount(service, u"PR_FINAL"), amount(u"1452"));
    EXPECT_EQ(lineAmount(service, u"IMPORTE"), amount(u"1452"));
    EXPECT_EQ(lineAmount(article(u"CAPPERS"_qs), u"PR_FINAL"), amount(u"10000"));
    EXPECT_EQ(lineAmount(article(u"SEGVIDA"_qs), u"PR_NETO"), amount(u"360"));
    // The tax set shows just the rows of the line under the cursor, so the line has to be located
    // before its taxes are counted.
    ASSERT_TRUE(locate(service));
    EXPECT_EQ(mdc->tbCbteDetImpto->RecordCount(), 1);
    EXPECT_EQ(mdc->tbCbteDetImpto->FieldByName(u"MONTO_IMPTO"_qs)->AsCurrency(), amount(u"252"));
    // A financed concept carries no tax rows.
    ASSERT_TRUE(locate(article(u"GTOTORG"_qs)));
    EXPECT_EQ(mdc->tbCbteDetImpto->RecordCount(), 0);
}

TEST_F(CbteConceptosTest, OwnVouchersAreLeftOutOfTheLoanUnlessTheyTravelWithTheInstalments)
{
    // With action 0 only relation 2 keeps the line in the loan; with action 1 relation 5 keeps it
    // too. An empty QVariant stands for no relation.
    const struct
    {
        const char* code;
        int action;
        QVariant relation;
        const char16_t* borrarItem;
    } cases[] = {
        {"OWNNONE", 0, QVariant(), u"S"},
        {"OWNREL5", 0, 5, u"S"},
        {"OWNREL2", 0, 2, u"N"},
        {"INSTREL5", 1, 5, u"N"},
    };
    for (const auto& c : cases)
        addConcept(QString::fromLatin1(c.code), 3, c.action, c.relation, QVariant(), u"10"_qs);
    // This concept and the article disabled below get no line at all, unlike the cases marked S,
    // whose lines exist but are flagged.
    const int withheld = addConcept(u"RETENC"_qs, 6, 3);
    exec(u"UPDATE LINEA_ART SET ENABLED = 'N' WHERE ART_ID = ?"_qs, {article(u"CUOTASOCAEC"_qs)});
    loaded();
    for (const auto& c : cases)
        EXPECT_EQ(lineText(article(QString::fromLatin1(c.code)), u"BORRAR_ITEM"), QString::fromUtf16(c.borrarItem))
            << c.code;
    EXPECT_FALSE(locate(withheld));
    EXPECT_FALSE(locate(article(u"CUOTASOCAEC"_qs)));
    // Lines flagged S are skipped, which leaves OWNREL2 and INSTREL5 at 10 each. The fixture's own
    // concepts add nothing because the capital is empty.
    EXPECT_EQ(SumBorrarItem(mdc->tbCbteDet, u"IMPORTE"_qs), amount(u"20"));
}

// Each interest line is taxed at its own rates; the plan charges the sum.
TEST_F(CbteConceptosTest, ASecondInterestLineIsTaxedAtItsOwnRates)
{
    const int second = addConcept(u"TASASERV2"_qs, 2, 1);
    taxWith(second, u"IVA 10,5%"_qs, u"10.5"_qs);
    TCbteConceptos concepts = loaded(amount(u"1000"), amount(u"1000"));
    concepts.Recalc(Currency::fromInt(-1), Currency::fromInt(-1), Currency::fromInt(-1));
    // Each interest line carries the whole 1000 instead of a share: 21 % gives 210 here, 10.5 %
    // gives 105 on the second, and the plan's rate is 21 + 10.5 = 31.5.
    EXPECT_EQ(lineAmount(article(u"TASASERV"_qs), u"TOT_IMPTOS"), amount(u"210"));
    EXPECT_EQ(lineAmount(second, u"TOT_IMPTOS"), amount(u"105"));
    EXPECT_EQ(lineAmount(second, u"PR_FINAL"), amount(u"1105"));
    EXPECT_DOUBLE_EQ(concepts.PorcImptosInteres, 31.5);

    // A negative stored interest leaves the interest lines alone.
    concepts.Interes = Currency::fromInt(-1);
    // The 5000 passed here would show up in PR_NETO if it were applied.
    concepts.Recalc(Currency::fromInt(-1), amount(u"5000"), Currency::fromInt(-1));
    EXPECT_EQ(lineAmount(second, u"PR_NETO"), amount(u"1000"));
}

TEST_F(CbteConceptosTest, AFormulaThatNeverEndsStopsAtTheStepLimit)
{
    const int looping = addConcept(u"LOOPING"_qs, 3, 1);
    exec(u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED) VALUES (?, 'vuelta', 1, 'S')"_qs,
         {u"var\n  Importe: Currency;\nbegin\n  Importe := 0;\n  while True do\n    Importe := Importe + 1;\nend."_qs});
    // The highest id is that of the formula just inserted, so no other formula may be added
    // between the two statements.
    exec(u"UPDATE LINEA_ART SET EXT_FUNC_ID = (SELECT MAX(EXT_FUNC_ID) FROM EXT_FUNCTIONS) WHERE ART_ID = ?"_qs,
         {looping});
    TCbteConceptos concepts(5);
    concepts.Conceptos = mdc->tbCbteDet;
    concepts.Impuestos = mdc->tbCbteDetImpto;
    concepts.LnCredID = LoanLine;
    EXPECT_THAT([&] { concepts.LoadConceptos(); },
                testing::ThrowsMessage<Exception>(testing::HasSubstr("superó el límite")));
    // The exception must not leave the lines with their controls disabled or the concept query
    // open.
    EXPECT_FALSE(mdc->tbCbteDet->ControlsDisabled());
    EXPECT_FALSE(mdc->tbLineaCptos->Active());
}

TEST_F(CbteConceptosTest, AFormulaCannotReachFilesOrProcesses)
{
    const int reading = addConcept(u"READING"_qs, 3, 1);
    exec(u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED) VALUES (?, 'archivo', 1, 'S')"_qs,
         {u"var\n  Importe: Currency;\n  F: TextFile;\nbegin\n  AssignFile(F, '/etc/passwd');\n  Reset(F);\n"
          "  ShellExecute(0, 'open', 'sh', '', '', 0);\n  Importe := 1;\nend."_qs});
    exec(u"UPDATE LINEA_ART SET EXT_FUNC_ID = (SELECT MAX(EXT_FUNC_ID) FROM EXT_FUNCTIONS) WHERE ART_ID = ?"_qs,
         {reading});
    TCbteConceptos concepts(5);
    concepts.LnCredID = LoanLine;
    Currency result;
    bool refused = false;
    // Either an exception or a message box counts as a refusal. In both cases the amount must stay
    // empty, although the formula's last statement sets it to 1.
    try {
        result = concepts.GetImporteFuncion(reading);
    } catch (const Exception&) {
        refused = true;
    }
    // The evaluator knows no file or process routine: it refuses the formula.
    EXPECT_TRUE(refused || !boxes.boxes.isEmpty());
    EXPECT_EQ(result, Currency());
}

TEST_F(CbteConceptosTest, FooterTaxesComeFromTheAccumulatedBase)
{
    TFBClientDataSet& lines = *mdc->tbCbteDet;
    TFBClientDataSet& taxes = *mdc->tbCbteDetImpto;
    // Two lines of base 0.07 tell the two ways of adding apart: 21 % of 0.07 is 0.0147, stored as
    // 0.01, so adding the stored taxes gives 0.02, while 21 % of the joint base 0.14 is 0.0294,
    // which rounds to 0.03.
    for (int i = 0; i < 2; ++i) {
        lines.Append();
        lines.FieldByName(u"CBTE_ID"_qs)->SetValue(mdc->tbCbte->FieldByName(u"CBTE_ID"_qs)->Value());
        lines.FieldByName(u"ART_ID"_qs)->SetAsInteger(article(u"SEGVIDA"_qs));
        lines.FieldByName(u"COD_ART"_qs)->SetAsString(u"SEGVIDA"_qs);
        lines.FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Seguro"_qs);
        lines.FieldByName(u"ART_CLASIF_ID"_qs)->SetAsInteger(3);
        lines.Post();
        // The tax row goes in after its line is posted, while that line is still the current one.
        taxes.Append();
        taxes.FieldByName(u"IMPTO_ID"_qs)->SetAsInteger(1);
        taxes.FieldByName(u"IMPUESTO"_qs)->SetAsString(u"IVA 21%"_qs);
        taxes.FieldByName(u"ALICUOTA"_qs)->SetAsCurrency(amount(u"21"));
        taxes.FieldByName(u"BASE_IMPONIBLE"_qs)->SetAsCurrency(amount(u"0.07"));
        taxes.FieldByName(u"MONTO_IMPTO"_qs)->SetAsCurrency(RoundDecimals(2, PercentOf(amount(u"21"), amount(u"0.07"))));
        taxes.Post();
        EXPECT_EQ(taxes.FieldByName(u"MONTO_IMPTO"_qs)->AsCurrency(), amount(u"0.01"));
    }
    TFBClientDataSet& footer = *mdc->tbCbtePie;
    AddImptosPie(lines, taxes, footer, true, 2);
    // Both lines carry the same tax, so they share one footer row.
    ASSERT_EQ(footer.RecordCount(), 1);
    footer.First();
    EXPECT_EQ(footer.FieldByName(u"NRO_ORDEN"_qs)->AsInteger(), 100);
    EXPECT_EQ(footer.FieldByName(u"BASE_IMPONIBLE"_qs)->AsCurrency(), amount(u"0.14"));
    EXPECT_EQ(footer.FieldByName(u"MONTO_IMPTO"_qs)->AsCurrency(), amount(u"0.03"));
    EXPECT_EQ(SumBorrarItem(&lines, u"IMPORTE"_qs), Currency());
}

} // namespace CbteConceptosTests
