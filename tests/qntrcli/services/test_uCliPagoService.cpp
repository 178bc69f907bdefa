#include "LiquidationFixture.h"
#include "common/Conversions.h"

#include "qntrcli/files/uFileSection.h"
#include "qntrcli/services/uCliPagoService.h"
#include "server/vouchers/SimulatedDigitalPayment.h"
#include "vcl/Memos.h"

#include <QProgressBar>

#include <gtest/gtest.h>

namespace CliPagoServiceTests {

const TDateTime DebitDay = TDateTime::encodeDate(2030, 3, 15);

class CliPagoServiceTest : public LiquidationFixture
{
protected:
    void SetUp() override
    {
        LiquidationFixture::SetUp();
        SimulatedDigitalPayment::Configure(QString(), {});
    }
    void TearDown() override
    {
        SimulatedDigitalPayment::Configure(QString(), {});
        LiquidationFixture::TearDown();
    }

    int debits(int Liquidation, const QString& State) const
    {
        return scalar(u"SELECT COUNT(*) FROM DEBITOS_AUT WHERE CBTE_ID = ? AND ESTADO = ?"_qs, {Liquidation, State}).toInt();
    }
};

// The lines the provider's people read back: every field named, the concept
// the liquidation, a hyphen, the CUIT and the date, with nothing between.
TEST_F(CliPagoServiceTest, DetailLinesAreByteForByte)
{
    const TCliPagoService service(2, 812);
    const TDebitoAut debit{u"Pérez Juan"_qs, u"20123456789"_qs, u"0110599520000001234561"_qs,
                           Currency::parse(u"1234.50")};
    const TDateTime day = TDateTime::encodeDate(2024, 3, 15);
    const QString head = u"[ApiID: 2, RzSoc: Pérez Juan, Cuit: 20123456789, Email: %1, Cbu: 0110599520000001234561, "
                         "Importe: %2, Fecha: %3, Concepto: 812-2012345678920240315"_qs;
    const QString amount = CurrToStr(debit.Importe);
    EXPECT_EQ(service.FormatLogAgendar(debit, QString(), day, 1, u"mensual"_qs, QString()),
              head.arg(QString(), amount, u"2024-03-15"_qs) + u", Cuotas: 1, Modalidad_cuotas: mensual, Referencia: ]"_qs);
    EXPECT_EQ(service.FormatLogCancelar(debit, u"nn"_qs, day), head.arg(u"nn"_qs, amount, u"20240315"_qs) + u']');
}

// The provider's report read back as a payments file: the account key,
// the amount with a point and the word of a collected debit, tab apart.
TEST_F(CliPagoServiceTest, TheResultSectionReadsTheProvidersReport)
{
    TFileSection section;
    TCliPagoService::GetArchSecDebitos(section);
    TFileLineData line;
    CutLineData(u"0110599520000001234561\t5000.25\tCOBRADO"_qs, section, line);
    EXPECT_EQ(line.Clave, u"0110599520000001234561"_qs);
    EXPECT_EQ(ParseImporte(line.Monto, section.DecSepChar, section.MontoImputDec), Currency::parse(u"5000.25"));
    EXPECT_EQ(line.CodRech, section.CodAceptado);
    EXPECT_TRUE(MatchLineMasks(section, line));
    CutLineData(u"01105995200000012345\t5000.25\tRECHAZADO"_qs, section, line);
    EXPECT_FALSE(MatchLineMasks(section, line)) << "a key that is not 22 digits";
}

// The provider refuses one account of three: the run goes on and answers
// [3, 2, log]; the log has each row's screen and detail lines, then an
// empty line. A server error midway still answers what was reached.
TEST_F(CliPagoServiceTest, AScheduleRunAnswersRowsSuccessesAndLog)
{
    const int liquidation = insertLiquidation({u"A000091"_qs, u"A000092"_qs, u"A000093"_qs});
    SimulatedDigitalPayment::Configure(QString(), {cbu(u"A000092"_qs)});
    TMemo memo;
    QProgressBar bar;
    Variant result;
    TCliPagoService(2, liquidation).AgendarDebitos(&memo, &bar, result, DebitDay);
    ASSERT_TRUE(result.isArray());
    EXPECT_EQ(result[0].toInt(), 3);
    EXPECT_EQ(result[1].toInt(), 2);
    const QStringList log = result[2].toString().split(u"\r\n"_qs);
    ASSERT_EQ(log.size(), 10) << result[2].toString().toStdString();
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(log[row * 3].contains(u" CUIT: "_qs) && log[row * 3].contains(u" = agendar débito automático : "_qs))
            << log[row * 3].toStdString();
        EXPECT_TRUE(log[row * 3 + 1].startsWith(u"[ApiID: 2, "_qs)) << log[row * 3 + 1].toStdString();
        EXPECT_TRUE(log[row * 3 + 2].isEmpty());
    }
    EXPECT_EQ(log.filter(u" : Error = Proveedor de prueba"_qs).size(), 1);
    EXPECT_EQ(memo.toPlainText().split(u'\n').size(), 3);
    EXPECT_EQ(bar.value(), 3);
    EXPECT_EQ(debits(liquidation, u"Agendado"_qs), 2);

    // Annulled meanwhile: the server refuses the first row.
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {liquidation});
    result = Variant();
    EXPECT_THROW(TCliPagoService(2, liquidation).AgendarDebitos(&memo, &bar, result, DebitDay.addDays(1)), Exception);
    ASSERT_TRUE(result.isArray());
    EXPECT_EQ(result[0].toInt(), 3);
    EXPECT_EQ(result[1].toInt(), 0);
}

// Without debits scheduled nothing is called or kept; with them each is
// cancelled and the outcome kept as 0 with its summary; one collected
// meanwhile makes it a failure.
TEST_F(CliPagoServiceTest, CancellingALiquidationsDebitsKeepsTheOutcome)
{
    const int liquidation = insertLiquidation({u"A000091"_qs, u"A000092"_qs, u"A000093"_qs});
    const auto logRows = [&] {
        return scalar(u"SELECT COUNT(*) FROM DEBITOS_AUT_LOG WHERE CBTE_ID = ?"_qs, {liquidation}).toInt();
    };
    TCliPagoService(2, liquidation).CancelarDebitosLiquidacion();
    EXPECT_EQ(logRows(), 0);

    Variant result;
    TCliPagoService(2, liquidation).AgendarDebitos(nullptr, nullptr, result, DebitDay);
    TCliPagoService(2, liquidation).CancelarDebitosLiquidacion();
    EXPECT_EQ(debits(liquidation, u"Cancelado"_qs), 3);
    EXPECT_EQ(scalar(u"SELECT RESULTADO || ' ' || RESUMEN FROM DEBITOS_AUT_LOG WHERE CBTE_ID = ?"_qs, {liquidation})
                  .toString(),
              u"0 Se cancelaron todos los débitos automáticos"_qs);
    EXPECT_TRUE(scalar(u"SELECT LOG FROM DEBITOS_AUT_LOG WHERE CBTE_ID = ?"_qs, {liquidation})
                    .toString()
                    .contains(u"Concepto: %1-20289112219%2]"_qs.arg(liquidation).arg(u"20300315"_qs)));

    TCliPagoService(2, liquidation).AgendarDebitos(nullptr, nullptr, result, DebitDay.addDays(1));
    {
        Database database(DatabaseSettings::sqlite(databaseFile));
        SimulatedDigitalPayment::Settle(database, liquidation, cbu(u"A000093"_qs), true);
    }
    TCliPagoService(2, liquidation).CancelarDebitosLiquidacion();
    EXPECT_EQ(scalar(u"SELECT RESUMEN FROM DEBITOS_AUT_LOG WHERE CBTE_ID = ? ORDER BY DEBITO_LOG_ID DESC LIMIT 1"_qs,
                     {liquidation})
                  .toString(),
              u"No se pudo cancelar los débitos automáticos"_qs);
}

} // namespace CliPagoServiceTests
