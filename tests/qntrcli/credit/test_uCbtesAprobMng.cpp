#include "AyudaEconFixture.h"

#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/credit/uCbtesAprobMng.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace CbtesAprobMngTests {

class CbtesAprobMngTest : public AyudaEconFixture
{
protected:
    QList<int> listed(TwndCbtesAprobMng& trays)
    {
        QList<int> numbers;
        TFBClientDataSet& rows = *trays.tbCbtes;
        for (rows.First(); !rows.Eof(); rows.Next())
            if (const int number = rows.FieldByName(u"CBTE_NRO"_qs)->AsInteger(); number > 9000 && number < 9100)
                numbers.append(number);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
};

// Each tray lists the demo aids of its state; without approval vouchers one
// aid is approved at a time, after the question, and leaves the tray.
TEST_F(CbtesAprobMngTest, TraysListByStateAndApproveOneByOne)
{
    ParamSys().UsaCbteAprobacion = false;
    auto trays = CreateUnownedForm<TwndCbtesAprobMng>();
    EXPECT_EQ(trays->windowTitle(), u"Bandejas de Gestión de Comprobantes"_qs);
    EXPECT_EQ(trays->lbBandeja->text(), u" Comprobantes"_qs);
    const struct
    {
        int tray;
        QList<int> numbers;
        const char* heading;
    } cases[] = {
        {TwndCbtesAprobMng::AecConfeccionadas, {9001, 9002}, "[Clientes] - Comprobantes Pendientes de Aprobar"},
        {TwndCbtesAprobMng::AecAprobadas, {9003}, "[Clientes] - Comprobantes Aprobados"},
        {TwndCbtesAprobMng::AecPendientesPago, {9005}, "[Clientes] - Comprobantes Pendientes de Pagar"},
        {TwndCbtesAprobMng::AecRechazadas, {9004}, "[Clientes] - Comprobantes Rechazados"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        trays->Bandejas[c.tray]->Execute();
        EXPECT_EQ(listed(*trays), c.numbers);
        EXPECT_EQ(trays->lbBandeja->text(), QString::fromUtf8(c.heading));
    }
    trays->Bandejas[TwndCbtesAprobMng::AecConfeccionadas]->Execute();
    ASSERT_TRUE(trays->tbCbtes->Locate(u"CBTE_NRO"_qs, 9001));
    trays->UpdateActions();
    ASSERT_TRUE(trays->acAprobar->Enabled());
    boxes.answers = {mrYes};
    trays->acAprobar->Execute();
    EXPECT_EQ(listed(*trays), QList<int>{9002});
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTEDEF_ID = 33 AND CBTE_NRO = 9001"_qs).toInt(), 8);
}

// Marks add up what they select; an order for no marked aid is refused.
TEST_F(CbtesAprobMngTest, MarksAddUpAndAnOrderNeedsOne)
{
    auto trays = CreateUnownedForm<TwndCbtesAprobMng>();
    trays->Bandejas[TwndCbtesAprobMng::AecConfeccionadas]->Execute();
    for (const int number : {9001, 9002}) {
        ASSERT_TRUE(trays->tbCbtes->Locate(u"CBTE_NRO"_qs, number));
        trays->ToggleSelec();
    }
    EXPECT_EQ(trays->GetTotalSelec(), Currency::fromInt(130000));
    trays->Bandejas[TwndCbtesAprobMng::AecAprobadas]->Execute();
    trays->UpdateActions();
    QString refusal;
    try {
        trays->NuevaOrdenPago();
    } catch (const Exception& error) {
        refusal = error.message();
    }
    EXPECT_EQ(refusal, u"Debe seleccionar al menos un comprobante !!"_qs);
}

} // namespace CbtesAprobMngTests
