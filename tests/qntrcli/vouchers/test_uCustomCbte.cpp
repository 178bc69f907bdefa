#include "VoucherEngineFixture.h"
#include "vcl/WidgetTestSupport.h"

#include "common/CliError.h"
#include "midas/Field.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCustomCbte.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"

#include <gtest/gtest.h>

namespace CustomCbteTest {

// A voucher dialog over TMDC.tbCbte that records the after-save calls and
// lets the test open and save it without the modal loop.
class TdlgTestCbte : public TdlgCustomCbte
{
public:
    using TdlgCustomCbte::TdlgCustomCbte;
    using TdlgCustomCbte::ApplyData;
    using TdlgCustomCbte::BeforeShow;
    using TdlgCustomCbte::CheckTalonario;
    using TdlgCustomCbte::InitForm;
    using TdlgCustomCbte::PostData;
    using TdlgCustomCbte::ResumenText;
    using TdlgCustomCbte::SetParams;

    void open(int prcID)
    {
        SetDataSet(MDC().tbCbte);
        SetParams(Variant::arrayOf({int(dmInsert), 1, prcID}));
        InitForm();
        BeforeShow();
    }

    QStringList calls;
    Variant mailReply = Variant::arrayOf({true, QString(), QString()});

protected:
    void FormCreate() override { TdlgCustomCbte::FormCreate(); }
    Variant SendCbteMail(int) override
    {
        calls.append(u"mail"_qs);
        return mailReply;
    }
    void ShowFactElecResult(bool IsError, const QString& Descripcion, const QString& Mensaje) override
    {
        calls.append(u"cae error: "_qs + Descripcion + u" / "_qs + Mensaje);
    }
};

class CustomCbteFixture : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        mdc->tbCbte->Open();
        dialog = CreateForm<TdlgTestCbte>(nullptr);
    }
    void TearDown() override
    {
        delete dialog;
        VoucherEngineFixture::TearDown();
    }
    void set(const char* name, const Variant& value)
    {
        mdc->tbCbte->FieldByName(QLatin1String(name))->SetValue(value);
    }
    QString postError()
    {
        try {
            dialog->PostData();
        } catch (const ECliError& e) {
            return e.message();
        }
        return {};
    }

    RecordingMessageBoxes boxes;
    TdlgTestCbte* dialog = nullptr;
};

TEST_F(CustomCbteFixture, AProcessWithoutDefinitionDoesNotOpen)
{
    try {
        dialog->open(9999);
        FAIL() << "opened";
    } catch (const ECliError& e) {
        EXPECT_EQ(e.message(), u"No se encontró la definición del comprobante para el proceso 9999"_qs);
    }
}

TEST_F(CustomCbteFixture, ValidationRunsInItsFixedOrder)
{
    dialog->open(39);
    set("FEC_EMISION", TDateTime::encodeDate(2024, 3, 4));
    EXPECT_EQ(postError(), u"Debe ingresar la entidad a la cuál se emite el comprobante."_qs);

    dialog->EntidadID = 1;
    set("COND_VTA_ID", 1);
    set("IMPORTE", Currency());
    EXPECT_EQ(postError(), u"El importe total del comprobante no coincide\ncon el monto total de la forma de pago."_qs)
        << "a cash voucher takes values even for an amount of 0";

    set("COND_VTA_ID", 3);
    set("FEC_VENC", TDateTime::encodeDate(2024, 3, 1));
    EXPECT_EQ(postError(),
              u"La fecha de vencimiento del comprobante no puede ser menor que la fecha de emisión."_qs);
    EXPECT_EQ(mdc->tbCbte->State(), dsInsert) << "the clerk's data stays";
}

TEST_F(CustomCbteFixture, TheConfirmationNamesVoucherDateNumberAndBook)
{
    dialog->open(39);
    set("FEC_EMISION", TDateTime::encodeDate(2024, 3, 4));
    set("CBTE_PTOVTA", 3);
    set("CBTE_NRO", 77);
    set("CBTE_LETRA", u"A"_qs);
    QString text;
    dialog->ResumenText(text);
    const QString expected = u"Confirma la emisión de: "_qs + dialog->CbteDef->CbteDscr + u"\r\r\nFecha: "_qs +
                             mdc->tbCbte->FieldByName(u"FEC_EMISION"_qs)->AsString() +
                             u"\r\r\nNúmero: 3-77-A"_qs +
                             (dialog->HasTalonario() ? u"\r\r\nTalonario: "_qs + dialog->Talonario->Descripcion
                                                     : QString());
    EXPECT_EQ(text, expected);
    EXPECT_EQ(dialog->GetCantDec(), dialog->Talonario && dialog->Talonario->CantDec > 0 ? dialog->Talonario->CantDec : 2);
}

} // namespace CustomCbteTest
