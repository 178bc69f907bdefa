#include "CreditVouchersFixture.h"
#include "common/Exceptions.h"
#include "qntrcli/credit/uCbteAux.h"
#include "qntrcli/credit/uCbteConceptos.h"

#include <gmock/gmock.h>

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
