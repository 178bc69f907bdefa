#include "ReceiptDialogFixture.h"
#include "qntrcli/vouchers/RecordingServer.h"

#include "common/CliError.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/uCliReciboRef.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace CliReciboRefTests {

// Ties the article row served in SetUp to the receipt line that the tests look up by ART_ID.
constexpr int ConceptArticle = 901;

class CliReciboRef : public ReceiptDialogFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because the steps below already go through mdc.
        ReceiptDialogFixture::SetUp();
        ParamSys().RecImputAutomatic = true;
        // The process's concept article, as the refinancing's line.
        concepts = std::make_unique<RecordingServer>(&mdc->shcMDC());
        // Only the concept article's provider gets rows; a request for another provider is
        // answered with an empty Variant.
        concepts->Packets = [](const QString& provider, const Variant&) -> Variant {
            if (provider != u"prArtCptoTotal")
                return {};
            return PacketOf({{u"ART_ID"_qs, ftInteger}, {u"COD_ART"_qs, ftString}, {u"DESCRIPCION"_qs, ftString},
                             {u"ART_CLASIF_ID"_qs, ftInteger}},
                            {{ConceptArticle, u"REFIN"_qs, u"Refinanciación"_qs, 1}});
        };
        mdc->tbArtCptoTotal->SetRemoteServer(concepts.get());
    }

    void run(const std::function<void(TdlgCliReciboRef&)>& act) { drive<TdlgCliReciboRef>(58, act); }

    // The member's owed vouchers (balance, surcharge, least to pay): 100 with
    // a surcharge of 10, down to 85 with every discount; 200, down to 180.
    void pickWithOwedVouchers(TdlgCliReciboRef& dialog)
    {
        // Picking the client fills the owed list from the demo data, so the list is emptied
        // afterwards and the two vouchers added last. The second figure of a line is its discount
        // as a percentage: 100% of the surcharge of 10, 15% of 100 and 10% of 200 give 10 + 15 +
        // 20 = 45, the gap between the maximum 310 and the minimum 265.
        setFecEmision(date(2024, 5, 2));
        dialog.frmCliente->SetCliID(client);
        emptyOwedList();
        owedVoucher(1001, date(2024, 4, 1), {{"10", "100", true}, {"100", "15"}});
        owedVoucher(1002, date(2024, 4, 20), {{"200", "10"}});
    }
    static void refinance(TdlgCliReciboRef& dialog, const QString& amount)
    {
        dialog.edMontoRefinanc->setText(amount);
        dialog.ImputAutomatic();
    }
    // Returns the message of the ECliError thrown by the step, or an empty string if it went
    // through, so comparing with a message also fails when the amount was accepted. Other
    // exceptions pass on to the caller.
    static QString refused(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const ECliError& error) {
            return error.message();
        }
        return {};
    }
    Currency lineDiscount(int cbteID, bool surcharge)
    {
        // The amount returned is dropped: the call is there to bring the voucher's lines into
        // tbCbteImputDet, as the loop below does not filter by voucher.
        imputed(cbteID);
        TFBClientDataSet& lines = *mdc->tbCbteImputDet;
        for (lines.First(); !lines.Eof(); lines.Next())
            if ((lines.FieldByName(u"ART_DTO_RGO_ID"_qs)->AsInteger() == 2) == surcharge)
                return lines.FieldByName(u"IMP_DTO_RGO"_qs)->AsCurrency();
        // No discount is negative, so -1 keeps a missing line from passing as a discount of 0.
        return Currency::fromInt(-1);
    }
    Currency receipt(const char* name) { return mdc->tbRecibo->FieldByName(QLatin1String(name))->AsCurrency(); }
    QString lastBox() const { return boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text; }

    // Owned here because tbArtCptoTotal is handed only the raw pointer and needs the server while
    // the dialog runs.
    std::unique_ptr<RecordingServer> concepts;
};

// Both limits are inclusive: with 265 and 310 as limits those two amounts pass, while 264,99 and
// 320 get this message.
const QString RangeError = u"El total a refinanciar debe ser mayor o igual al importe mínimo y menor o igual al "
                           "importe máximo de los cbtes. seleccionados."_qs;

// The amount is reached exactly: the maximum pays everything without
// discount, the minimum takes every largest discount, and an amount between
// gives back the surcharge's discount before any other.
TEST_F(CliReciboRef, TheAmountToRefinanceIsReachedThroughDiscountsSurchargesFirst)
{
    // After the amount come what each voucher is paid and the discounts left on the first one. For
    // 280, 15 above the minimum of 265, the surcharge's discount of 10 is given back first and the
    // other 5 lowers the line's discount from 15 to 10, so the first voucher pays 100 and the
    // second stays at 180.
    const struct
    {
        const char* amount;
        const char* first;
        const char* second;
        const char* surchargeDiscount;
        const char* lineDiscount;
    } cases[] = {
        {"310", "110", "200", "0", "0"},
        {"265", "85", "180", "10", "15"},
        {"270", "90", "180", "5", "15"},
        {"280", "100", "180", "0", "10"},
    };
    run([&](TdlgCliReciboRef& dialog) {
        pickWithOwedVouchers(dialog);
        dialog.SelecAll(true);
        EXPECT_EQ(dialog.GetMinimoSelec(), money("265"));
        EXPECT_EQ(dialog.GetMaximoSelec(), money("310"));
        EXPECT_EQ(shown(dialog.edMinimo), u"265,00"_qs);
        EXPECT_EQ(shown(dialog.edMaximo), u"310,00"_qs);
        // The cases share one open dialog, so each imputation must replace the one before; the
        // count of one concept line would catch a leftover.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.amount);
            refinance(dialog, QString::fromLatin1(c.amount));
            EXPECT_EQ(imputed(1001), money(c.first));
            EXPECT_EQ(imputed(1002), money(c.second));
            EXPECT_EQ(lineDiscount(1001, true), money(c.surchargeDiscount));
            EXPECT_EQ(lineDiscount(1001, false), money(c.lineDiscount));
            // The concept line holds what is refinanced; nothing is left unimputed.
            ASSERT_TRUE(mdc->tbRecDet->Locate(u"ART_ID"_qs, ConceptArticle));
            EXPECT_EQ(mdc->tbRecDet->RecordCount(), 1);
            EXPECT_EQ(mdc->tbRecDet->FieldByName(u"IMPORTE"_qs)->AsCurrency(), money(c.amount));
            EXPECT_EQ(receipt("IMPORTE"), money(c.amount));
            EXPECT_EQ(receipt("SALDO"), Currency());
            EXPECT_EQ(shown(dialog.edAPagar), FormatCurr(u",0.00;-,0.00"_qs, money(c.amount)));
        }
        EXPECT_EQ(refused([&] { refinance(dialog, u"320"_qs); }), RangeError);
        EXPECT_EQ(refused([&] { refinance(dialog, u"264,99"_qs); }), RangeError);
        // A negative amount is also below the minimum, yet it gets its own message, not the range
        // one.
        EXPECT_EQ(refused([&] { refinance(dialog, u"-5"_qs); }),
                  u"El total a refinanciar debe ser mayor o igual a cero."_qs);
    });
}

// With nothing selected both limits are 0: any amount is refused, and a
// receipt that imputes nothing is not saved empty.
TEST_F(CliReciboRef, NothingSelectedRefusesAnyAmountAndAnEmptyReceipt)
{
    run([&](TdlgCliReciboRef& dialog) {
        // Without a client the amount is refused for that reason, before its range matters.
        EXPECT_EQ(refused([&] { refinance(dialog, u"10"_qs); }), u"Primero debe seleccionar un Socio."_qs);
        pickWithOwedVouchers(dialog);
        dialog.SelecAll(true);
        dialog.SelecAll(false);
        EXPECT_EQ(dialog.GetMinimoSelec(), Currency());
        EXPECT_EQ(dialog.GetMaximoSelec(), Currency());
        for (const QString& amount : {u"0,01"_qs, u"10"_qs, u"310"_qs}) {
            SCOPED_TRACE(amount.toStdString());
            EXPECT_EQ(refused([&] { refinance(dialog, amount); }), RangeError);
        }
        // Zero lies within limits of 0 and 0, so this imputation is accepted and it is OK that
        // refuses the receipt.
        refinance(dialog, u"0"_qs);
        EXPECT_EQ(dialog.GetTotalImput(), Currency());
        dialog.acOk()->Execute();
        EXPECT_EQ(lastBox(), u"Realice imputaciones o cargue un concepto."_qs);
        EXPECT_TRUE(dialog.isVisible());
    });
}

// An amount typed again after the automatic imputation must be imputed again.
TEST_F(CliReciboRef, ADifferentAmountAfterTheImputationIsRefusedOnOk)
{
    run([&](TdlgCliReciboRef& dialog) {
        pickWithOwedVouchers(dialog);
        dialog.SelecAll(true);
        refinance(dialog, u"300"_qs);
        // Only the text changes here, so the imputation of 300 still stands: 35 above the minimum,
        // of which 25 bring the first voucher to 110 and 10 bring the second to 190.
        dialog.edMontoRefinanc->setText(u"290"_qs);
        dialog.acOk()->Execute();
        EXPECT_EQ(lastBox(), u"Debe realizar nuevamente la imputación automática."_qs);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(imputed(1001), money("110"));
        EXPECT_EQ(imputed(1002), money("190"));
    });
}

// By hand, plus imputes the focused voucher whole and goes to the next one,
// minus clears it; the concept line follows. In automatic mode the keys do
// nothing.
TEST_F(CliReciboRef, PlusAndMinusImputeByHandOnlyInManualMode)
{
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        ParamSys().RecImputAutomatic = automatic;
        run([&](TdlgCliReciboRef& dialog) {
            pickWithOwedVouchers(dialog);
            mdc->tbCbteSaldos->First();
            QTest::keyClick(dialog.tvCbtes, Qt::Key_Plus);
            // Imputed by hand, the voucher is paid without discounts: 100 plus its surcharge of
            // 10.
            const Currency expected = automatic ? Currency() : money("110");
            EXPECT_EQ(dialog.GetTotalImput(), expected);
            EXPECT_EQ(receipt("IMPORTE"), expected);
            if (automatic)
                return;
            EXPECT_EQ(mdc->tbCbteSaldos->FieldByName(u"CBTE_ID"_qs)->AsInteger(), 1002);
            // Plus has moved the focus to 1002, so the cursor goes back for minus to act on 1001.
            mdc->tbCbteSaldos->First();
            QTest::keyClick(dialog.tvCbtes, Qt::Key_Minus);
            EXPECT_EQ(imputed(1001), Currency());
            EXPECT_EQ(receipt("IMPORTE"), Currency());
        });
    }
}

// The tick column and the automatic panel belong to the automatic mode;
// changing the mode clears the amount.
TEST_F(CliReciboRef, TheTickColumnShowsOnlyInAutomaticMode)
{
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        ParamSys().RecImputAutomatic = automatic;
        run([&](TdlgCliReciboRef& dialog) {
            const int tick = dialog.tvCbtes->ColumnByFieldName(u"SELEC"_qs);
            EXPECT_EQ(dialog.IsAutomatic(), automatic);
            EXPECT_EQ(!dialog.tvCbtes->isColumnHidden(tick), automatic);
            EXPECT_EQ(dialog.pnlAutomatic->isVisibleTo(&dialog), automatic);
            dialog.edMontoRefinanc->setText(u"50"_qs);
            // Switching in both directions shows that the amount of 50 is cleared whichever mode
            // is left. The column is hidden, not removed, so the index in tick still holds.
            dialog.SetAutomatic(!automatic);
            EXPECT_EQ(!dialog.tvCbtes->isColumnHidden(tick), !automatic);
            EXPECT_EQ(dialog.GetMontoRefinanc(), Currency());
        });
    }
}

} // namespace CliReciboRefTests
