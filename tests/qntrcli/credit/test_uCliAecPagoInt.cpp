#include "qntrcli/credit/uCliAecPagoInt.h"

#include "AidDialogFixture.h"
#include "common/FormatStrings.h"
#include "midas/Field.h"
#include "qntrcli/persons/uFrameBanco.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/treasury/uFPCheque.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace CliAecPagoIntTests {

constexpr int Process = 38;
constexpr int Definition = 7101;
constexpr int Line = 7101;

class CliAecPagoIntTest : public AidDialogFixture
{
protected:
    void SetUp() override
    {
        AidDialogFixture::SetUp();
        if (HasFatalFailure())
            return;
        dialog = CreateUnownedForm<OpenAid<TdlgCliAecPagoInt>>();
    }

    void TearDown() override
    {
        dialog.reset();
        AidDialogFixture::TearDown();
    }

public:
    // The line's service rate and minimum days to crediting.
    void setLine(const char* rate, int minimumDays)
    {
        exec(u"UPDATE TASAS_INT_DET SET PORC_TASA = ? WHERE TASAS_INT_ID IN "
             "(SELECT TASAS_INT_ID FROM LINEA_TASAS WHERE LN_CRED_ID = ?)"_qs,
             {QString::fromLatin1(rate), Line});
        exec(u"UPDATE LINEAS_CREDITO SET DIAS_MIN_VENC = ? WHERE LN_CRED_ID = ?"_qs, {minimumDays, Line});
    }

    // The member and the line chosen, then a cheque of Amount typed in,
    // collected Days after the aid's issue.
    void fill(const QString& amount, int days)
    {
        dialog->frmCliente->SetCliID(member);
        pick(dialog->cbLineas, Line);
        addCheque(amount, days);
    }

    void addCheque(const QString& amount, int days)
    {
        const int bank = scalar(u"SELECT MIN(BCO_ID) FROM BANCOS"_qs).toInt();
        const int box = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 1"_qs).toInt();
        const TDateTime issued = MDC().tbCbte->FieldByName(u"FEC_EMISION"_qs)->AsDateTime();
        driveModal<TdlgFPCheque>([&] { dialog->acInsChq->Execute(); }, [&](TdlgFPCheque& cheque) {
            TFBClientDataSet& value = *cheque.DataSet();
            value.FieldByName(u"CTA_ID"_qs)->SetAsInteger(box);
            cheque.frmBanco->SetBcoID(bank);
            value.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(amount));
            value.FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(issued);
            value.FieldByName(u"FEC_CD"_qs)->SetAsDateTime(issued.addDays(days));
            value.FieldByName(u"CP"_qs)->SetAsString(u"2000"_qs);
            typeInto(cheque.edNroChq, u"44556677"_qs);
            typeInto(cheque.edNroCta, u"555"_qs);
            cheque.acOk()->Execute();
            EXPECT_FALSE(cheque.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
    }

    Currency footerAmount(const QString& text) const
    {
        TClientDataSet rows;
        rows.CloneCursor(MDC().tbCbtePie, true);
        return rows.Locate(u"TEXTO"_qs, text) ? rows.FieldByName(u"IMPORTE"_qs)->AsCurrency() : Currency();
    }

    TFormPtr<OpenAid<TdlgCliAecPagoInt>> dialog;
};

// A cheque of 10,000.00 credited 30 days after issue at 36.5: amount-days
// 300,000, a charge of 9,000.00, 30 average days and 1,095 as average rate;
// with the line's 100 of expenses and 21 % taxes the net is negative and OK
// is refused with the cheque and the figures kept. A line counting at least
// 45 days charges the same cheque for 45.
TEST_F(CliAecPagoIntTest, TheChargeFollowsTheChequesAmountDays)
{
    const struct
    {
        const char* name;
        int minimumDays;
        int days;
        const char* amountDays;
        const char* charge;
        const char* promDias;
    } cases[] = {
        {"30 días", 0, 30, "300000", "9000", "30"},
        {"mínimo de 45 días", 45, 45, "450000", "13500", "45"},
    };
    const int before = vouchers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLine("36.5", c.minimumDays);
        dialog->open(Process);
        fill(u"10000"_qs, 30);
        const TFBClientDataSet& cheque = *MDC().tbFPValores;
        EXPECT_EQ(cheque.FieldByName(u"DIAS_ACRED"_qs)->AsInteger(), c.days);
        EXPECT_EQ(cheque.FieldByName(u"COEF"_qs)->AsCurrency(), Currency::parse(QString::fromLatin1(c.amountDays)));
        EXPECT_EQ(footerAmount(u"Total cheques"_qs), Currency::fromInt(10000));
        EXPECT_EQ(footerAmount(u"Tasa servicio"_qs), Currency::parse(QString::fromLatin1(c.charge)));
        EXPECT_EQ(footerAmount(u"Gastos admin."_qs), Currency::fromInt(100));
        EXPECT_EQ(dialog->edPromDias->text(), QString::fromLatin1(c.promDias));
        EXPECT_LT(footerAmount(u"Neto acreditar"_qs), Currency());
        EXPECT_EQ(pressOk(*dialog), u"El neto a acreditar debe ser mayor que 0."_qs);
        EXPECT_TRUE(MDC().tbCbte->IsEditing());
        EXPECT_EQ(MDC().tbFPValores->RecordCount(), 1);
        dialog->finish();
    }
    EXPECT_EQ(dialog->Calculo().TasaProm, Currency::fromInt(1642) + Currency::parse(u"0.5"_qs));
    EXPECT_EQ(vouchers(), before);
}

// The demo line charges 3 over at least 45 days: the aid is saved approved
// with its cheque in the portfolio and one instalment, due the day the
// cheque is credited, owing the cheque's amount; a second cheque is refused.
TEST_F(CliAecPagoIntTest, AnAidIsSavedWithItsChequeAndOneInstalment)
{
    dialog->open(Process);
    fill(u"10000"_qs, 30);
    boxes.boxes.clear();
    dialog->acInsChq->Execute();
    EXPECT_EQ(boxTexts(), QStringList{u"Solo se puede registrar un cheque por operación."_qs});
    EXPECT_EQ(MDC().tbFPValores->RecordCount(), 1);
    EXPECT_EQ(footerAmount(u"Tasa servicio"_qs), Currency::parse(u"1109.59"_qs));
    EXPECT_EQ(footerAmount(u"Neto acreditar"_qs), Currency::parse(u"8536.4"_qs));
    const TDateTime credited = MDC().tbFPValores->FieldByName(u"FECHA"_qs)->AsDateTime();

    const int before = vouchers();
    pressOk(*dialog);
    const int aid = lastOf(Definition);
    ASSERT_GT(aid, 0) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(vouchers(), before + 2);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {aid}).toInt(), 8);
    EXPECT_EQ(Currency::parse(scalar(u"SELECT IMP_SOLICITADO FROM CBTES WHERE CBTE_ID = ?"_qs, {aid}).toString()),
              Currency::parse(u"8536.4"_qs));
    EXPECT_EQ(setFigure(u"COUNT(*)"_qs, aid, 2).toInt(), 1);
    EXPECT_EQ(Currency::parse(setFigure(u"SUM(IMPORTE)"_qs, aid, 2).toString()), Currency::fromInt(10000));
    EXPECT_EQ(setFigure(u"MIN(FEC_VENC)"_qs, aid, 2).toString().left(10), FormatDateTime(u"yyyy-mm-dd"_qs, credited));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE CBTE_ID = ?"_qs, {aid}).toInt(), 1);
    dialog->finish();
}

} // namespace CliAecPagoIntTests
