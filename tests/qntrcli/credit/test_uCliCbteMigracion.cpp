#include "qntrcli/credit/uCliCbteMigracion.h"

#include "AidDialogFixture.h"
#include "common/FormatStrings.h"
#include "midas/Field.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QHeaderView>

#include <gtest/gtest.h>

namespace CliCbteMigracionTests {

constexpr int Process = 55;
constexpr int Definition = 7103;
constexpr int Line = 7102;

TDateTime date(int year, int month, int day) { return TDateTime::encodeDate(year, month, day); }

// The instalments left from the next one, without interest, the concepts
// spread evenly, due month by month from the first date (a missing day is
// the month's last, counted always from the first date).
TEST(CuotasMigracion, TheRemainingInstalments)
{
    const QList<TCuotaMigrada> rows =
        CuotasMigracion(24, 10, Currency::fromInt(1000), date(2024, 3, 31), Currency::fromInt(300));
    ASSERT_EQ(rows.size(), 15);
    EXPECT_EQ(rows.first().NroCuota, 10);
    EXPECT_EQ(rows.last().NroCuota, 24);
    EXPECT_EQ(rows[0].FecVenc, date(2024, 3, 31));
    EXPECT_EQ(rows[1].FecVenc, date(2024, 4, 30));
    EXPECT_EQ(rows[2].FecVenc, date(2024, 5, 31));
    Currency capital;
    for (const TCuotaMigrada& row : rows) {
        EXPECT_EQ(row.ImpGasto, Currency::fromInt(20));
        EXPECT_EQ(row.TotCuota, Currency::fromInt(1020));
        capital += row.ImpCap;
    }
    EXPECT_EQ(capital, Currency::fromInt(15000));
    // Spread at four decimals, ties to even.
    EXPECT_EQ(CuotasMigracion(3, 1, Currency::fromInt(100), date(2024, 1, 31), Currency::fromInt(100))[0].ImpGasto,
              Currency::parse(u"33.3333"_qs));
    EXPECT_TRUE(CuotasMigracion(5, 6, Currency::fromInt(100), date(2024, 1, 31), Currency()).isEmpty());
}

class CliCbteMigracionTest : public AidDialogFixture
{
protected:
    void SetUp() override
    {
        AidDialogFixture::SetUp();
        if (HasFatalFailure())
            return;
        dialog = CreateUnownedForm<OpenAid<TdlgCliCbteMigracion>>();
    }

    void TearDown() override
    {
        dialog.reset();
        AidDialogFixture::TearDown();
    }

public:
    // The member, the line, 24 instalments of which the 10th is next, of
    // 1,000.00, first due 2024-03-31, requested as Requested; Enter in the
    // instalments computes.
    void fill(const QString& requested)
    {
        dialog->frmCliente->SetCliID(member);
        pick(dialog->cbLineas, Line);
        MDC().tbCbte->FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(date(2024, 3, 1));
        MDC().tbCbte->FieldByName(u"FEC_VENC"_qs)->SetAsDateTime(date(2024, 3, 31));
        typeInto(dialog->edImpSolicitado, requested);
        QTest::keyClick(dialog->edImpSolicitado, Qt::Key_Tab);
        typeInto(dialog->edProxCuota, u"10"_qs);
        typeInto(dialog->edPCuota, u"1000"_qs);
        typeInto(dialog->edCuotas, u"24"_qs);
        QTest::keyClick(dialog->edCuotas, Qt::Key_Return);
    }

    TFormPtr<OpenAid<TdlgCliCbteMigracion>> dialog;
    // A refusal met before OK.
    QString refused;
};

// A loan of 24 instalments paid up to the 9th: 15 rows of 1,000.00 with
// 20.00 of the line's 300.00 of charges each; a requested amount below the
// capital is refused, the right one saves the loan in state 5 with its 15
// instalment vouchers adding up to it.
TEST_F(CliCbteMigracionTest, AMigratedLoanKeepsItsRemainingInstalments)
{
    dialog->open(Process);
    fill(u"14999,99"_qs);
    TFBClientDataSet& plan = *MDC().tbAyudasDet;
    ASSERT_EQ(plan.RecordCount(), 15);
    plan.First();
    EXPECT_EQ(plan.FieldByName(u"NRO_CUOTA"_qs)->AsInteger(), 10);
    EXPECT_EQ(plan.FieldByName(u"IMP_GASTO"_qs)->AsCurrency(), Currency::fromInt(20));
    EXPECT_EQ(plan.FieldByName(u"TOT_CUOTA"_qs)->AsCurrency(), Currency::fromInt(1020));
    plan.Next();
    EXPECT_EQ(plan.FieldByName(u"FEC_VENC"_qs)->AsDateTime(), date(2024, 4, 30));
    EXPECT_EQ(dialog->edDeudaFuturo->text(), u"$ 14.000,00"_qs);
    EXPECT_EQ(dialog->edAPagarMes->text(), u"$ 1.000,00"_qs);
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(15300));

    const int before = vouchers();
    EXPECT_EQ(pressOk(*dialog), u"El importe total del comprobante no puede ser mayor al importe solicitado original."_qs);
    EXPECT_EQ(vouchers(), before);
    EXPECT_TRUE(MDC().tbCbte->IsEditing());
    EXPECT_EQ(plan.RecordCount(), 15);

    typeInto(dialog->edImpSolicitado, u"15000"_qs);
    QTest::keyClick(dialog->edImpSolicitado, Qt::Key_Tab);
    pressOk(*dialog);
    const int loan = lastOf(Definition);
    ASSERT_GT(loan, 0) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(vouchers(), before + 16);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {loan}).toInt(), 5);
    EXPECT_EQ(setFigure(u"MIN(CBTE_NRO) || '-' || MAX(CBTE_NRO)"_qs, loan, 2).toString(), u"10-24"_qs);
    EXPECT_EQ(Currency::parse(setFigure(u"ROUND(SUM(IMPORTE), 2)"_qs, loan, 2).toString()), Currency::fromInt(15300));
    dialog->finish();
}

// On a 1366x768 screen the migrated instalments show several rows (they
// showed less than one): the footer rows stand beside the note.
TEST_F(CliCbteMigracionTest, ThePlanKeepsTheHeightOnALaptopScreen)
{
    dialog->open(Process);
    dialog->setWindowState(Qt::WindowNoState);
    dialog->resize(1366, 740);
    fill(u"15000"_qs);
    QApplication::processEvents();
    EXPECT_EQ(dialog->tvCbtePie->parentWidget(), dialog->pcCbteFooter()->parentWidget());
    const int rowHeight = dialog->tvCuotas->verticalHeader()->defaultSectionSize();
    EXPECT_GE(dialog->tvCuotas->viewport()->height(), 5 * rowHeight) << dialog->tvCuotas->viewport()->height();
    dialog->finish();
}

// Each refusal in its order, with nothing saved.
TEST_F(CliCbteMigracionTest, TheChecksRefuseInTheirOrder)
{
    const struct
    {
        const char* name;
        std::function<void(CliCbteMigracionTest&)> prepare;
        QString refusal;
    } cases[] = {
        {"sin importe solicitado",
         [](CliCbteMigracionTest& t) {
             t.dialog->frmCliente->SetCliID(t.member);
             pick(t.dialog->cbLineas, Line);
         },
         u"Debe ingresar el importe solicitado original."_qs},
        {"sin cuotas",
         [](CliCbteMigracionTest& t) {
             t.dialog->frmCliente->SetCliID(t.member);
             pick(t.dialog->cbLineas, Line);
             typeInto(t.dialog->edImpSolicitado, u"1000"_qs);
             QTest::keyClick(t.dialog->edImpSolicitado, Qt::Key_Tab);
         },
         u"Faltan ingresar datos requeridos"_qs},
        {"próxima cuota pasada",
         [](CliCbteMigracionTest& t) {
             t.dialog->frmCliente->SetCliID(t.member);
             typeInto(t.dialog->edProxCuota, u"30"_qs);
             typeInto(t.dialog->edCuotas, u"24"_qs);
             t.dialog->edCuotas->DataBinding()->UpdateRecord();
             try {
                 t.dialog->CuotasEnter();
             } catch (const Exception& refused) {
                 t.refused = refused.message();
             }
         },
         u"La próxima cuota no puede superar la cantidad de cuotas."_qs},
    };
    const int before = vouchers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->open(Process);
        refused.clear();
        c.prepare(*this);
        const QString refusal = refused.isEmpty() ? pressOk(*dialog) : refused;
        EXPECT_EQ(refusal, c.refusal);
        dialog->finish();
    }
    EXPECT_EQ(vouchers(), before);
}

} // namespace CliCbteMigracionTests
