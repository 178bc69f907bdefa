#include "CreditVouchersFixture.h"
#include "common/Exceptions.h"
#include "qntrcli/credit/uAyudaEconCalc.h"
#include "qntrcli/credit/uCbteAux.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/credit/uCbteConceptos.h"

#include <gmock/gmock.h>

#include <functional>

namespace CbteAuxTests {

// The loan of 3000 in three instalments of 1000 capital each, the concepts
// of line 2 loaded for it; tests add concepts of their own before loading.
class CbteAuxTest : public CreditVouchersFixture
{
protected:
    void load(Currency interest = Currency())
    {
        TFBClientDataSet& cbte = *mdc->tbCbte;
        cbte.FieldByName(u"CUOTAS"_qs)->SetAsInteger(3);
        cbte.FieldByName(u"IMP_SOLICITADO"_qs)->SetAsCurrency(amount(u"3000"));
        m_concepts.Conceptos = mdc->tbCbteDet;
        m_concepts.Impuestos = mdc->tbCbteDetImpto;
        m_concepts.LnCredID = LoanLine;
        m_concepts.Capital = amount(u"3000");
        m_concepts.Interes = interest;
        m_concepts.LoadConceptos();
        m_concepts.Recalc(Currency::fromInt(-1), Currency::fromInt(-1), Currency::fromInt(-1));
    }

    void plan(int instalments)
    {
        TFBClientDataSet& rows = *mdc->tbAyudasDet;
        rows.Close();
        rows.CreateDataSet();
        for (int k = 1; k <= instalments; ++k) {
            rows.Append();
            rows.FieldByName(u"NRO_CUOTA"_qs)->SetAsInteger(k);
            rows.FieldByName(u"FEC_VENC"_qs)->SetAsDateTime(TDateTime::encodeDate(2025, 3 + k, 10));
            rows.FieldByName(u"IMP_CAP_REAL"_qs)->SetAsCurrency(amount(u"1000"));
            rows.FieldByName(u"IMP_INT"_qs)->SetAsCurrency(amount(u"30"));
            rows.Post();
        }
    }

    TCbteAux generator()
    {
        TCbteAux aux;
        aux.Conceptos = mdc->tbCbteDet;
        aux.Impuestos = mdc->tbCbteDetImpto;
        aux.Cbte = mdc->tbCbte;
        aux.EntID = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
        aux.CDefCuotaID = 34;
        aux.NroCbte = 77;
        aux.CptosFinanciados = m_concepts.CptosFinanciados;
        return aux;
    }

    // The IMPORTE of the article's line in each generated voucher, in order.
    QList<Currency> linesOf(int articleId)
    {
        QList<Currency> found;
        TFBClientDataSet& set = *mdc->tbCbteAux;
        TFBClientDataSet& lines = *mdc->tbCbteAuxDet;
        for (set.First(); !set.Eof(); set.Next())
            for (lines.First(); !lines.Eof(); lines.Next())
                if (lines.FieldByName(u"ART_ID"_qs)->AsInteger() == articleId)
                    found.append(lines.FieldByName(u"IMPORTE"_qs)->AsCurrency());
        return found;
    }

    int instalmentVouchers()
    {
        int count = 0;
        TFBClientDataSet& set = *mdc->tbCbteAux;
        for (set.First(); !set.Eof(); set.Next())
            count += set.FieldByName(u"CBTEREL_CLASIF_ID"_qs)->AsInteger() == 2;
        return count;
    }

    TCbteConceptos m_concepts{5};
};

// The set saved with its loan. The session works at a computer that has the
// demo's books, so a concept issued as a receipt is numbered from book 3.
class CbteAuxSaveTest : public CbteAuxTest
{
protected:
    void SetUp() override
    {
        CbteAuxTest::SetUp();
        if (HasFatalFailure())
            return;
        // The line lends from 1000, so the small loan is within its limits.
        exec(u"UPDATE LINEAS_CREDITO SET CAP_MIN = 1000 WHERE LN_CRED_ID = ?"_qs, {LoanLine});
        exec(u"INSERT INTO PCS (PC_NOMBRE, DESCRIPCION) SELECT 'PC', 'Puesto de prueba' "
             "WHERE NOT EXISTS (SELECT 1 FROM PCS WHERE PC_NOMBRE = 'PC')"_qs);
        exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
             "SELECT (SELECT PC_ID FROM PCS WHERE PC_NOMBRE = 'PC'), a.USR_ID, a.TAL_ID, a.CBTEDEF_ID, a.DEFECTO "
             "FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID WHERE p.PC_NOMBRE = 'PC-CAJA-1' "
             "ORDER BY a.PC_USR_TAL_ID"_qs);
        UserSession().LoginInfo.ComputerName = u"PC"_qs;
    }

    // A loan of 3000 with 90 interest in three instalments, its stamp tax of
    // 50 issued on its own as a receipt; the set generated.
    int prepare()
    {
        const int stamp = addConcept(u"SELLADO"_qs, 3, 0, 5, 4, u"50"_qs);
        taxWith(stamp, u"IVA 21% sellado"_qs, u"21"_qs);
        load(amount(u"90"));
        plan(3);
        TCbteAux aux = generator();
        aux.Execute();
        return stamp;
    }

    // The loan's amount leaves out the concepts issued on their own.
    void save()
    {
        Currency total;
        TFBClientDataSet& lines = *mdc->tbCbteDet;
        for (lines.First(); !lines.Eof(); lines.Next())
            total += lines.FieldByName(u"IMPORTE"_qs)->AsCurrency();
        total -= SumBorrarItem(mdc->tbCbteDet, u"IMPORTE"_qs);
        TFBClientDataSet& cbte = *mdc->tbCbte;
        if (cbte.State() == dsBrowse)
            cbte.Edit();
        cbte.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(total);
        cbte.FieldByName(u"SALDO"_qs)->SetAsCurrency(total);
        cbte.Post();
        TCbteData data;
        data[3] = mdc->tbCbteAux->Data();
        mdc->SaveCbte({mdc->tbCbte}, data);
    }

    // Changes an amount of the set's last instalment: its header and its
    // capital line, so that the voucher still adds up.
    void shiftLastInstalment(Currency by)
    {
        TFBClientDataSet& set = *mdc->tbCbteAux;
        set.Last();
        set.Edit();
        set.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(set.FieldByName(u"IMPORTE"_qs)->AsCurrency() + by);
        set.Post();
        TFBClientDataSet& lines = *mdc->tbCbteAuxDet;
        ASSERT_TRUE(lines.Locate(u"ART_ID"_qs, Variant(article(u"CAPPERS"_qs))));
        lines.Edit();
        lines.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(lines.FieldByName(u"IMPORTE"_qs)->AsCurrency() + by);
        lines.Post();
    }

    int vouchers() const { return scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(); }
};

TEST_F(CbteAuxSaveTest, ASavedSetCreatesEachVoucherNumberedAndRelated)
{
    const int stamp = prepare();
    const int before = vouchers();
    save();
    const int loan = mdc->tbCbte->FieldByName(u"CBTE_ID"_qs)->AsInteger();
    ASSERT_GT(loan, 0);
    EXPECT_EQ(vouchers(), before + 5);

    // The receipt for the stamp tax: numbered from its book, owed whole.
    const QString receipt = u"SELECT c.CBTE_ID FROM CBTES c JOIN CBTE_CBTE r ON r.CBTE_ID = c.CBTE_ID "
                            "WHERE r.CBTE_REL_ID = ? AND r.CBTEREL_CLASIF_ID = 5"_qs;
    const int own = scalar(receipt, {loan}).toInt();
    ASSERT_GT(own, 0);
    const QString ownRow = u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs;
    EXPECT_EQ(scalar(ownRow.arg(u"TAL_ID"_qs), {own}).toInt(), 3);
    // The book numbers each year apart: the receipt follows the last of its year.
    const int lastBefore = scalar(u"SELECT COALESCE(MAX(CBTE_NRO), 0) FROM CBTES WHERE TAL_ID = 3 AND CBTE_ID <> ? "
                                  "AND NRO_PERIODO = (SELECT NRO_PERIODO FROM CBTES WHERE CBTE_ID = ?)"_qs,
                                  {own, own})
                               .toInt();
    EXPECT_EQ(scalar(ownRow.arg(u"CBTE_NRO"_qs), {own}).toInt(), lastBefore + 1);
    EXPECT_EQ(scalar(ownRow.arg(u"CBTE_LETRA"_qs), {own}).toString(), u"X"_qs);
    EXPECT_EQ(scalar(ownRow.arg(u"CBTEDEF_ID"_qs), {own}).toInt(), 4);
    EXPECT_EQ(Currency::parse(scalar(ownRow.arg(u"SALDO"_qs), {own}).toString()), amount(u"60.5"));
    EXPECT_EQ(scalar(u"SELECT ART_ID FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {own}).toInt(), stamp);
    EXPECT_EQ(Currency::parse(scalar(u"SELECT t.MONTO_IMPTO FROM CBTE_DET_IMPTO t JOIN CBTE_DET d "
                                     "ON d.CBTEDET_ID = t.CBTEDET_ID WHERE d.CBTE_ID = ?"_qs,
                                     {own})
                                  .toString()),
              amount(u"10.5"));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, {own}).toInt(), 2);

    // The instalments: numbered 1 to 3, each owing its amount, together the
    // loan's.
    const QString instalments = u"SELECT %1 FROM (SELECT c.* FROM CBTES c JOIN CBTE_CBTE r ON r.CBTE_ID = c.CBTE_ID "
                                "WHERE r.CBTE_REL_ID = ? AND r.CBTEREL_CLASIF_ID = 2 ORDER BY c.CBTE_NRO)"_qs;
    EXPECT_EQ(scalar(instalments.arg(u"GROUP_CONCAT(CBTE_NRO)"_qs), {loan}).toString(), u"1,2,3"_qs);
    EXPECT_EQ(scalar(instalments.arg(u"COUNT(*)"_qs) + u" WHERE SALDO <> IMPORTE OR CBTEDEF_ID <> 34"_qs, {loan}).toInt(),
              0);
    EXPECT_EQ(Currency::parse(scalar(instalments.arg(u"ROUND(SUM(SALDO), 2)"_qs), {loan}).toString()),
              mdc->tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency());
}

// A set the server would not have built is refused whole: nothing of the
// loan nor of its set is stored, and the loan stays pending in the dialog.
TEST_F(CbteAuxSaveTest, ASetThatDoesNotAddUpIsRefusedWhole)
{
    prepare();
    const int before = vouchers();
    const struct
    {
        const char* what;
        std::function<void()> tamper;
        const char* refusal;
    } cases[] = {
        {"a cent more than one per instalment", [&] { shiftLastInstalment(amount(u"-0.04")); },
         "la diferencia de -0,04 supera un centavo por cuota"},
        {"a negative line", [&] { shiftLastInstalment(amount(u"-2000")); }, "tiene un importe negativo"},
        {"an amount its lines do not make",
         [&] {
             mdc->tbCbteAux->First();
             mdc->tbCbteAux->Edit();
             mdc->tbCbteAux->FieldByName(u"IMPORTE"_qs)->SetAsCurrency(amount(u"1"));
             mdc->tbCbteAux->Post();
         },
         "declara un importe de 1,00 y sus líneas suman 60,50"},
        {"another entity's voucher",
         [&] {
             mdc->tbCbteAux->Last();
             mdc->tbCbteAux->Edit();
             mdc->tbCbteAux->FieldByName(u"ENT_ID"_qs)->SetAsInteger(
                 scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES"_qs).toInt());
             mdc->tbCbteAux->Post();
         },
         "no es de la entidad del comprobante que lo genera"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        generator().Execute();
        c.tamper();
        EXPECT_THAT([&] { save(); }, testing::ThrowsMessage<Exception>(testing::HasSubstr(c.refusal)));
        EXPECT_EQ(vouchers(), before);
        EXPECT_GT(mdc->tbCbte->ChangeCount(), 0);
    }
    // Rounding of up to a cent per instalment is the generator's own.
    generator().Execute();
    shiftLastInstalment(amount(u"-0.03"));
    save();
    EXPECT_EQ(vouchers(), before + 5);
}

TEST_F(CbteAuxTest, InstalmentLinesAddUpToEachConcept)
{
    const int fee = addConcept(u"CARGO100"_qs, 3, 1, QVariant(), QVariant(), u"100"_qs);
    exec(u"UPDATE EXT_FUNCTIONS SET FUNCION = REPLACE(FUNCION, '600', '60') WHERE DESCRIPCION = 'Gastos de otorgamiento'"_qs);
    load(amount(u"90"));
    plan(3);
    TCbteAux aux = generator();
    int completed = 0;
    aux.OnCbteCuota = [&] { ++completed; };
    aux.Execute();
    EXPECT_EQ(completed, 3);
    EXPECT_EQ(instalmentVouchers(), 3);
    EXPECT_THAT(linesOf(fee), testing::ElementsAre(amount(u"33.33"), amount(u"33.33"), amount(u"33.34")));
    // 60.00 financed spread by each instalment's share of the 3000 requested.
    EXPECT_THAT(linesOf(article(u"GTOTORG"_qs)), testing::ElementsAre(amount(u"20"), amount(u"20"), amount(u"20")));
    EXPECT_THAT(linesOf(article(u"CAPPERS"_qs)), testing::Each(amount(u"1000")));
    // Interest 30.00 taxed 21 %.
    EXPECT_THAT(linesOf(article(u"TASASERV"_qs)), testing::Each(amount(u"36.3")));
    // The membership dues are written in every instalment even at zero.
    EXPECT_THAT(linesOf(article(u"CUOTASOCAEC"_qs)), testing::ElementsAre(Currency(), Currency(), Currency()));

    TFBClientDataSet& set = *mdc->tbCbteAux;
    set.Last();
    EXPECT_EQ(set.FieldByName(u"CBTE_NRO"_qs)->AsInteger(), 3);
    EXPECT_EQ(set.FieldByName(u"CBTEDEF_ID"_qs)->AsInteger(), 34);
    EXPECT_EQ(set.FieldByName(u"NRO_CBTE"_qs)->AsString(), u"77"_qs);
    // 33.34 + 20 + 1000 + 36.30 + 120 (insurance) + 0
    EXPECT_EQ(set.FieldByName(u"IMPORTE"_qs)->AsCurrency(), amount(u"1209.64"));
    EXPECT_EQ(set.FieldByName(u"SALDO"_qs)->AsCurrency(), amount(u"1209.64"));
    EXPECT_EQ(set.FieldByName(u"FEC_VENC"_qs)->AsDateTime(), TDateTime::encodeDate(2025, 6, 10));
}

// Interest of 30.03, 30.03 and 30.04 taxed 21 %: the concept's tax is 18.92
// while each instalment's rounds to 6.31. The last instalment takes what is
// left of net and tax alike, so every line is still its net and taxes, its
// price is its amount, and the lines add up to the concept.
TEST_F(CbteAuxTest, TheLastInstalmentTakesTheRemaindersInEveryColumn)
{
    load(amount(u"90.10"));
    plan(3);
    TFBClientDataSet& rows = *mdc->tbAyudasDet;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const bool last = rows.FieldByName(u"NRO_CUOTA"_qs)->AsInteger() == 3;
        rows.Edit();
        rows.FieldByName(u"IMP_INT"_qs)->SetAsCurrency(amount(last ? u"30.04" : u"30.03"));
        rows.Post();
    }
    TCbteAux aux = generator();
    aux.Execute();

    const int interest = article(u"TASASERV"_qs);
    EXPECT_THAT(linesOf(interest), testing::ElementsAre(amount(u"36.34"), amount(u"36.34"), amount(u"36.34")));
    TFBClientDataSet& set = *mdc->tbCbteAux;
    TFBClientDataSet& lines = *mdc->tbCbteAuxDet;
    TFBClientDataSet& taxes = *mdc->tbCbteAuxDetImpto;
    Currency total;
    for (set.First(); !set.Eof(); set.Next()) {
        Currency voucher;
        for (lines.First(); !lines.Eof(); lines.Next()) {
            const QString where = u"cuota %1, artículo %2"_qs.arg(set.FieldByName(u"CBTE_NRO"_qs)->AsInteger())
                                      .arg(lines.FieldByName(u"ART_ID"_qs)->AsInteger());
            Currency lineTaxes;
            for (taxes.First(); !taxes.Eof(); taxes.Next())
                lineTaxes += taxes.FieldByName(u"MONTO_IMPTO"_qs)->AsCurrency();
            const Currency final = lines.FieldByName(u"PR_FINAL"_qs)->AsCurrency();
            EXPECT_EQ(final, lines.FieldByName(u"IMPORTE"_qs)->AsCurrency()) << where.toStdString();
            EXPECT_EQ(lines.FieldByName(u"PR_NETO"_qs)->AsCurrency() + lineTaxes, final) << where.toStdString();
            if (lines.FieldByName(u"ART_ID"_qs)->AsInteger() == interest)
                total += final;
            voucher += lines.FieldByName(u"IMPORTE"_qs)->AsCurrency();
        }
        EXPECT_EQ(set.FieldByName(u"IMPORTE"_qs)->AsCurrency(), voucher);
    }
    EXPECT_EQ(total, amount(u"109.02"));
}

// A documented capital of 104 342.34 for 100 000 requested: the plan's real
// capital is the documented one over the exact ratio, or its rows would add
// up to another capital than the one lent.
TEST(AyudaEconCalc, TheCapitalCoefficientIsTheExactRatio)
{
    EXPECT_DOUBLE_EQ(TAyudaEconCalc::CoefCapital(Currency::parse(u"104342.34"), Currency::fromInt(100000)),
                     1.0434234);
    EXPECT_DOUBLE_EQ(TAyudaEconCalc::CoefCapital(Currency::fromInt(100), Currency::fromInt(100)), 1.0);
}

TEST_F(CbteAuxTest, AConceptIssuedOnItsOwnGetsAVoucherWithItsTaxesAndFooter)
{
    const int stamp = addConcept(u"SELLADO"_qs, 3, 0, 5, 34, u"50"_qs);
    taxWith(stamp, u"IVA 21% sellado"_qs, u"21"_qs);
    load();
    plan(0);
    TCbteAux aux = generator();
    aux.Execute();
    TFBClientDataSet& set = *mdc->tbCbteAux;
    ASSERT_EQ(set.RecordCount(), 1);
    set.First();
    EXPECT_EQ(set.FieldByName(u"CBTEREL_CLASIF_ID"_qs)->AsInteger(), 5);
    EXPECT_EQ(set.FieldByName(u"IMPORTE"_qs)->AsCurrency(), amount(u"60.5"));
    EXPECT_THAT(linesOf(stamp), testing::ElementsAre(amount(u"60.5")));
    TFBClientDataSet& footer = *mdc->tbCbteAuxPie;
    ASSERT_EQ(footer.RecordCount(), 2);
    footer.First();
    EXPECT_EQ(footer.FieldByName(u"TEXTO"_qs)->AsString(), u"Subtotal"_qs);
    EXPECT_EQ(footer.FieldByName(u"IMPORTE"_qs)->AsCurrency(), amount(u"60.5"));
    footer.Next();
    EXPECT_EQ(footer.FieldByName(u"NRO_ORDEN"_qs)->AsInteger(), 100);
    EXPECT_EQ(footer.FieldByName(u"MONTO_IMPTO"_qs)->AsCurrency(), amount(u"10.5"));
}

TEST_F(CbteAuxTest, AMissingDefinitionStopsTheRunWithItsNumber)
{
    addConcept(u"SINDEF"_qs, 3, 0, 5, 999, u"10"_qs);
    load();
    plan(3);
    TCbteAux aux = generator();
    bool ended = false;
    aux.OnEnd = [&] { ended = true; };
    EXPECT_THAT([&] { aux.Execute(); },
                testing::ThrowsMessage<Exception>(testing::StrEq("No se pudo hallar la definición de comprobante [999]")));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(mdc->tbCbteDet->ControlsDisabled());
}

TEST_F(CbteAuxTest, TheLastInstalmentNeverGoesBelowZero)
{
    exec(u"UPDATE EXT_FUNCTIONS SET FUNCION = REPLACE(FUNCION, '600', '60') WHERE DESCRIPCION = 'Gastos de otorgamiento'"_qs);
    load();
    plan(3);
    // Rows of 1000 against 1500 requested: each takes two thirds of the
    // 60.00 financed, and the third would have to give back 20.00.
    mdc->tbCbte->FieldByName(u"IMP_SOLICITADO"_qs)->SetAsCurrency(amount(u"1500"));
    TCbteAux aux = generator();
    aux.Execute();
    EXPECT_THAT(linesOf(article(u"GTOTORG"_qs)), testing::ElementsAre(amount(u"40"), amount(u"40"), Currency()));
}

} // namespace CbteAuxTests
