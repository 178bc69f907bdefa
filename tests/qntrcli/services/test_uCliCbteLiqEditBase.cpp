#include "DemoFiles.h"
#include "LiqEditFixture.h"

#include "qntrcli/services/uCliCbteLiqEditBase.h"
#include "vcl/ComboBoxes.h"

#include <gtest/gtest.h>

namespace CliCbteLiqEditBaseTests {

// The demo's agreement imputing voucher by voucher, its first member's fees
// asked for 100 and 50 (both of loan request 777, instalments 1 and 2) and
// 5,000.
class CliCbteLiqEditBaseTest : public LiqEditFixture
{
protected:
    void SetUp() override
    {
        LiqEditFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec(u"UPDATE CONVENIOS SET PAGO_DIGITAL = 'N', IMPUT_AGRUPADA = 'N' WHERE CONV_ID = ?"_qs, {agreement});
        liquidation = insertLiquidation({u"A000091"_qs});
        const QList<int> rows = keys();
        exec(u"UPDATE CBTE_LIQ SET IMPORTE = 100, NRO_SOLIC = '777', NRO_CUOTA = 1 WHERE CBTE_LIQ_ID = ?"_qs, {rows[0]});
        exec(u"UPDATE CBTE_LIQ SET IMPORTE = 50, NRO_SOLIC = '777', NRO_CUOTA = 2 WHERE CBTE_LIQ_ID = ?"_qs, {rows[1]});
    }

    QList<int> keys() const
    {
        QList<int> found;
        const int count = scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ?"_qs, {liquidation}).toInt();
        for (int i = 0; i < count; ++i)
            found.append(scalar(u"SELECT CBTE_LIQ_ID FROM CBTE_LIQ WHERE CBTE_ID = ? ORDER BY CBTE_LIQ_ID LIMIT 1 "
                                "OFFSET ?"_qs,
                                {liquidation, i})
                             .toInt());
        return found;
    }

    // Loads Lines in the format, accepting the preview.
    void load(const QByteArray& Lines)
    {
        editBase->edArchivo->setText(writeFile(Lines));
        editBase->UpdateActions();
        ASSERT_TRUE(editBase->acImportar->isEnabled());
        throughPreview([&] { editBase->acImportar->trigger(); }, [](TdlgArchPreview&) { return true; });
    }

    void openBase()
    {
        editBase = CreateUnownedForm<OpenEditBase>();
        editBase->open(liquidation);
    }

    int liquidation = 0;
};

// A file by loan request spreads each payment over that request's
// instalments beyond what they hold; with the instalment as second key it
// pays only that one; by voucher it adds to exactly one row, beyond what
// was asked; a single format is chosen at opening.
TEST_F(CliCbteLiqEditBaseTest, FileRowsFindTheirVouchers)
{
    inputFormat(u"NRO_SOLIC"_qs);
    openBase();
    EXPECT_EQ(editBase->cbArchEntrada->EditValue().toInt(), MDS().tbConv_Arch->FieldByName(u"ARCH_ID"_qs)->AsInteger());
    load("777;120,00;OK\r\n");
    EXPECT_EQ(imputations("A000091"), (QList<Currency>{money(100), money(20), money(0)}));
    load("777;30,00;OK\r\n");
    EXPECT_EQ(imputations("A000091"), (QList<Currency>{money(100), money(50), money(0)}));
    editBase->finish();

    const int byInstalment = inputFormat(u"NRO_SOLIC"_qs, u"NRO_CUOTA"_qs);
    const int byVoucher = inputFormat(u"CBTE_ID"_qs);
    openBase();
    EXPECT_TRUE(editBase->cbArchEntrada->EditValue().isEmptyOrNull()) << "three formats: none chosen";
    editBase->edArchivo->setText(writeFile("x"));
    editBase->UpdateActions();
    EXPECT_FALSE(editBase->acImportar->isEnabled());
    editBase->cbArchEntrada->SetEditValue(byInstalment);
    load("777;2;10,00;OK\r\n");
    EXPECT_EQ(imputations("A000091"), (QList<Currency>{money(0), money(10), money(0)}));
    editBase->cbArchEntrada->SetEditValue(byVoucher);
    const int third = scalar(u"SELECT CBTE_CANCEL_ID FROM CBTE_LIQ WHERE CBTE_LIQ_ID = ?"_qs, {keys()[2]}).toInt();
    load(u"%1;7000,00;OK\r\n"_qs.arg(third).toLatin1());
    EXPECT_EQ(imputations("A000091"), (QList<Currency>{money(0), money(10), money(7000)}));
}

// "-" keeps a row's saved imputation but still moves on; "Desimputar todo"
// clears it; once a partial close applied some rows, deleting every saved
// imputation is offered no more, and would spare those rows; their vouchers
// are not removed either.
TEST_F(CliCbteLiqEditBaseTest, KeysAndActionsKeepWhatWasSavedOrApplied)
{
    const QList<int> rows = keys();
    exec(u"UPDATE CBTE_LIQ SET MONTO_IMPUT = 40, IMPUT_GUARDADA = 40 WHERE CBTE_LIQ_ID = ?"_qs, {rows[0]});
    exec(u"UPDATE CBTE_LIQ SET MONTO_IMPUT = 30, IMPUT_GUARDADA = 30, MONTO_APLIC = 30 WHERE CBTE_LIQ_ID = ?"_qs,
         {rows[1]});
    openBase();
    TClientDataSet& list = *MDC().tbCbteLiquidacion;
    list.First();
    editBase->ImputKey(-1);
    EXPECT_EQ(imputations("A000091").value(0), money(40));
    EXPECT_EQ(list.FieldByName(u"IMPORTE"_qs)->AsCurrency(), money(50)) << "moved to the next row";
    editBase->UpdateActions();
    editBase->acDeleteCbte->trigger();
    EXPECT_TRUE(boxTexts().contains(u"No se puede excluir este comprobante de la liquidación. Tiene el menos un cierre "
                                    "parcial asociado."_qs));
    EXPECT_EQ(list.RecordCount(), 3);
    EXPECT_TRUE(editBase->FLiqAcumulada) << "a partial close applied some of it";
    EXPECT_FALSE(editBase->acDelImputGuardAll->isEnabled());
    editBase->acDelImputGuardAllExecute();
    TClientDataSet clone;
    clone.CloneCursor(&list, true);
    clone.Locate(u"IMPORTE"_qs, Variant(money(50)));
    EXPECT_EQ(clone.FieldByName(u"IMPUT_GUARDADA"_qs)->AsCurrency(), money(30));
    clone.Locate(u"IMPORTE"_qs, Variant(money(100)));
    EXPECT_EQ(clone.FieldByName(u"IMPUT_GUARDADA"_qs)->AsCurrency(), Currency());
    editBase->acUnImputAll->trigger();
    EXPECT_EQ(editBase->GetTotalImput(), Currency());
}

} // namespace CliCbteLiqEditBaseTests

namespace CliCbteLiqEditBaseTests {

// The checks of loading, in order: the agreement's input files, a format
// chosen, a section in it.
TEST_F(CliCbteLiqEditBaseTest, LoadingChecksTheFormat)
{
    const auto refusal = [&] {
        try {
            editBase->acImportarExecute();
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    };
    openBase();
    EXPECT_EQ(refusal(), u"No se encontraron archivos de entrada asociados al convenio."_qs);
    editBase->finish();
    inputFormat(u"NRO_SOLIC"_qs);
    const int empty = inputFormat(u"NRO_SOLIC"_qs);
    exec(u"DELETE FROM ARCH_SEC WHERE ARCH_ID = ?"_qs, {empty});
    openBase();
    EXPECT_EQ(refusal(), u"Antes debe seleccionar el archivo de entrada."_qs);
    editBase->cbArchEntrada->SetEditValue(empty);
    EXPECT_EQ(refusal(), u"No se encontraron secciones asociadas al archivo."_qs);
}

using DemoReturnTest = LiqEditFixture;

// The demo's hospital imputes voucher by voucher: it offers the bank's
// voucher-keyed format and its own by file number, whose sample pays one
// member's two fees and is rejected for the other. Lines that fail the
// format are named by their number before the preview, which leaves them out.
TEST_F(DemoReturnTest, TheDemoHospitalReturnPaysVoucherByVoucher)
{
    agreement = scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_DSCR = 'Hospital Centenario - Planilla por comprobante'"_qs)
                    .toInt();
    ASSERT_GT(agreement, 0);
    editBase = CreateUnownedForm<OpenEditBase>();
    editBase->open(liquidateAgreement());
    EXPECT_TRUE(MDS().tbConv_Arch->Locate(u"ARCH_DSCR"_qs, u"Rendición de débitos (banco)"_qs));
    ASSERT_TRUE(MDS().tbConv_Arch->Locate(u"ARCH_DSCR"_qs, u"Rendición de descuentos por legajo"_qs));
    editBase->cbArchEntrada->SetEditValue(MDS().tbConv_Arch->FieldByName(u"ARCH_ID"_qs)->Value());
    editBase->edArchivo->setText(DemoFile("rendicion-hospital.txt"));
    editBase->UpdateActions();
    ASSERT_TRUE(editBase->acImportar->isEnabled());
    throughPreview([&] { editBase->acImportar->trigger(); }, [](TdlgArchPreview&) { return true; });
    EXPECT_TRUE(editBase->LineErrors.isEmpty()) << editBase->LineErrors.join(u'|').toStdString();
    EXPECT_EQ(imputations("A000096"), (QList<Currency>{money(4500), money(4500)}));
    EXPECT_EQ(imputations("A000097"), (QList<Currency>{money(0), money(0)}));

    editBase->edArchivo->setText(writeFile("RENDICION\r\n2007\r\n2007420000001000005X\r\n\r\n20074200000010000000\r\n"));
    throughPreview([&] { editBase->acImportar->trigger(); }, [](TdlgArchPreview&) {
        EXPECT_EQ(MDS().tbArchPreview->RecordCount(), 1);
        return true;
    });
    EXPECT_EQ(editBase->LineErrors,
              (QStringList{u"Línea 2: no cumple con el formato requerido según configuración de archivo."_qs,
                           u"Línea 3: no cumple con el formato requerido según configuración de archivo."_qs}));
    EXPECT_TRUE(boxTexts().join(u'|').contains(u"No se pudieron leer 2 líneas del archivo:"_qs))
        << boxTexts().join(u'|').toStdString();
    EXPECT_EQ(imputations("A000097"), (QList<Currency>{money(1000), money(0)}));
}

} // namespace CliCbteLiqEditBaseTests
