#include "LiquidationFixture.h"

#include "common/Conversions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/services/uCliCbtesLiqDebAut.h"
#include "qntrcli/services/uCliPagoService.h"
#include "server/vouchers/SimulatedDigitalPayment.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/MessageBoxes.h"
#include "vcl/TextEdits.h"

#include <gtest/gtest.h>

namespace CliCbtesLiqDebAutTests {

// A Friday with no holiday near it.
const TDateTime Friday = TDateTime::encodeDate(2030, 3, 15);

class CliCbtesLiqDebAutTest : public LiquidationFixture
{
protected:
    class OpenDebAut : public TdlgCliCbtesLiqDebAut
    {
    public:
        using TdlgCliCbtesLiqDebAut::TdlgCliCbtesLiqDebAut;

        void open(int Liquidation, bool Cancel, TDateTime Scheduled)
        {
            SetParams(Variant::arrayOf({Liquidation, Cancel, Scheduled}));
            InitForm();
            BeforeShow();
        }
    };

    void SetUp() override
    {
        LiquidationFixture::SetUp();
        SimulatedDigitalPayment::Configure(QString(), {});
        ParamSys().ApiPagoDigitalID = 2;
        debAut = CreateUnownedForm<OpenDebAut>();
    }
    void TearDown() override
    {
        debAut.reset();
        SimulatedDigitalPayment::Configure(QString(), {});
        ParamSys().ApiPagoDigitalID = -1;
        LiquidationFixture::TearDown();
    }

    // "Procesar" with the date typed as its digits alone; the last box's text.
    QString process(const TDateTime& Date)
    {
        if (debAut->edFecDeb->isEnabled())
            typeInto(debAut->edFecDeb, DateToStr(Date).remove(u'/').remove(4, 2));
        debAut->acProcessDeb->Execute();
        return boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text;
    }

    QString stored(int Liquidation, const char* Column) const
    {
        return scalar(u"SELECT %1 FROM DEBITOS_AUT_LOG WHERE CBTE_ID = ? ORDER BY DEBITO_LOG_ID DESC LIMIT 1"_qs.arg(
                          QLatin1String(Column)),
                      {Liquidation})
            .toString();
    }

    TFormPtr<OpenDebAut> debAut;
};

// Weekends and the calendar's holidays are refused before anything is sent;
// two accounts of three accepted give the partial warning, the outcome 2
// kept with the log, and the date fixed.
TEST_F(CliCbtesLiqDebAutTest, SchedulingOnABusinessDayKeepsTheOutcome)
{
    const int liquidation = insertLiquidation({u"A000091"_qs, u"A000092"_qs, u"A000093"_qs});
    SimulatedDigitalPayment::Configure(QString(), {cbu(u"A000093"_qs)});
    debAut->open(liquidation, false, TDateTime());
    EXPECT_EQ(debAut->windowTitle(), u"Agendar débitos automáticos"_qs);
    exec(u"INSERT INTO FERIADOS (FECHA, DESCRIPCION) VALUES ('2030-03-18', 'Feriado de prueba')"_qs);
    for (const TDateTime& refused : {Friday.addDays(1), Friday.addDays(3)}) {
        EXPECT_EQ(process(refused), u"Debe seleccionar un día hábil"_qs);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DEBITOS_AUT"_qs).toInt(), 0);
    }
    EXPECT_EQ(process(Friday), u"Se agendaron parcialmente los débitos automáticos"_qs);
    EXPECT_EQ(boxes.boxes.last().type, TMsgDlgType::mtWarning);
    EXPECT_EQ(stored(liquidation, "RESULTADO"), u"2"_qs);
    EXPECT_EQ(stored(liquidation, "RESUMEN"), u"Se agendaron parcialmente los débitos automáticos"_qs);
    EXPECT_EQ(stored(liquidation, "FECHA"), u"2030-03-15"_qs);
    EXPECT_TRUE(stored(liquidation, "LOG").contains(u" : Error = "_qs));
    EXPECT_EQ(debAut->meLog->toPlainText().split(u'\n').size(), 3);
    EXPECT_FALSE(debAut->edFecDeb->isEnabled());
    EXPECT_FALSE(debAut->Procesando());
    EXPECT_TRUE(debAut->acCancel()->Enabled());
}

// A liquidation with no debit rows has nothing to schedule or cancel: it is
// said so and no outcome is kept.
TEST_F(CliCbtesLiqDebAutTest, NoDebitRowsStoreNothing)
{
    const int liquidation = insertLiquidation({});
    debAut->open(liquidation, false, TDateTime());
    EXPECT_EQ(process(Friday), u"La liquidación no tiene débitos automáticos para agendar"_qs);
    debAut->FCancelar = true;
    EXPECT_EQ(process(Friday), u"La liquidación no tiene débitos automáticos para cancelar"_qs);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DEBITOS_AUT_LOG"_qs).toInt(), 0);
}

// Cancelling shows the scheduled date fixed; every debit cancelled keeps
// the outcome -1, one that could not be keeps 0.
TEST_F(CliCbtesLiqDebAutTest, CancellingKeepsMinusOneOnlyWhenEveryDebitWent)
{
    const int liquidation = insertLiquidation({u"A000091"_qs, u"A000092"_qs});
    Variant result;
    TCliPagoService(2, liquidation).AgendarDebitos(nullptr, nullptr, result, Friday);
    debAut->open(liquidation, true, Friday);
    EXPECT_EQ(debAut->windowTitle(), u"Cancelar débitos automáticos"_qs);
    EXPECT_FALSE(debAut->edFecDeb->isEnabled());
    EXPECT_EQ(debAut->edFecDeb->text(), DateToStr(Friday));
    EXPECT_EQ(process(Friday), u"Se cancelaron todos los débitos automáticos"_qs);
    EXPECT_EQ(stored(liquidation, "RESULTADO"), u"-1"_qs);
    EXPECT_EQ(process(Friday), u"No se pudo cancelar los débitos automáticos"_qs) << "nothing left to cancel";
    EXPECT_EQ(boxes.boxes.last().type, TMsgDlgType::mtError);
    EXPECT_EQ(stored(liquidation, "RESULTADO"), u"0"_qs);
}

// Without a scheduled date the proposal is three bank business days after
// today for provider 2, today for any other.
TEST_F(CliCbtesLiqDebAutTest, TheProposedDateFollowsTheProvider)
{
    const TDateTime today = MD().GetServerDate().datePart();
    debAut->open(1, false, TDateTime());
    EXPECT_EQ(debAut->FecDebito(), GetCbteService().AddDiasHabiles(today, 3));
    EXPECT_TRUE(debAut->edFecDeb->isEnabled());
    debAut.reset();
    ParamSys().ApiPagoDigitalID = 1;
    debAut = CreateUnownedForm<OpenDebAut>();
    debAut->open(1, false, TDateTime());
    EXPECT_EQ(debAut->FecDebito(), today);
}

} // namespace CliCbtesLiqDebAutTests
