#include "qntrcli/fiscal/uFactElecTest.h"

#include "qntrcli/datamodules/InProcessServerFixture.h"
#include "qntrcli/datamodules/uMDC.h"
#include "server/fiscal/SimulatedTaxAuthority.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Memos.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QLabel>

#include <functional>

#include <gtest/gtest.h>

namespace FactElecTestTests {

// The test window against the in-process server's simulated authority: the
// demo has one web service, with books of point of sale 8.
class FactElecTestTest : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        SimulatedTaxAuthority::SetRefusedPointsOfSale({});
        mdc.reset();
        InProcessServerFixture::TearDown();
    }

    void run(int mode, const std::function<void(TdlgFactElecTest&)>& drive)
    {
        bool seen = false;
        DriveModal([mode] { ShowFactElecTest(mode); },
                   [](QWidget* w) { return qobject_cast<TdlgFactElecTest*>(w) != nullptr; },
                   [&](QWidget* w) {
                       auto& dialog = *qobject_cast<TdlgFactElecTest*>(w);
                       seen = true;
                       dialog.UpdateActions();
                       drive(dialog);
                       dialog.acClose()->trigger();
                   });
        EXPECT_TRUE(seen);
    }

    static QStringList pointsOfSale(const TdlgFactElecTest& dialog)
    {
        QStringList items;
        for (int i = 0; i < dialog.cbPtoVta()->count(); ++i)
            items.append(dialog.cbPtoVta()->itemText(i));
        return items;
    }

    static void choose(TdlgFactElecTest& dialog, int afipType, const QString& pointOfSale)
    {
        dialog.cbAfipCbteTipos()->SetEditValue(afipType);
        dialog.cbPtoVta()->setCurrentIndex(dialog.cbPtoVta()->findText(pointOfSale));
        dialog.UpdateActions();
    }

    std::unique_ptr<TMDC> mdc;
    RecordingMessageBoxes boxes;
};

// Each point of sale of a web service's books once, in order; a book of no
// web service adds none. The only web service is chosen, so "Conectar" works
// at once, and its answer fills the result area until it is cleared.
TEST_F(FactElecTestTest, ConnectsWithTheOnlyWebServiceAndListsEachPointOfSaleOnce)
{
    const QString insertBook = u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, WEB_SERV_ID) "
                               "VALUES ('Prueba', ?, 'A', 1, ?)"_qs;
    for (const auto& [pointOfSale, webService] : {std::pair{3, 1}, {3, 1}, {5, 1}, {4, 0}})
        exec(insertBook, {pointOfSale, webService});
    run(1, [&](TdlgFactElecTest& dialog) {
        // 6, 8, 84 and 85 are the demo's electronic books (84 the rent
        // invoices', 85 the service invoices').
        EXPECT_EQ(pointsOfSale(dialog), (QStringList{u"3"_qs, u"5"_qs, u"6"_qs, u"8"_qs, u"84"_qs, u"85"_qs}));
        EXPECT_EQ(dialog.windowTitle(), u"Testear conexión"_qs);
        EXPECT_FALSE(dialog.pnlOpciones()->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.cbWebServices()->EditValue().toInt(), 1);
        ASSERT_TRUE(dialog.acTestConnect()->Enabled());
        EXPECT_FALSE(dialog.acClearResult()->Enabled());
        dialog.acTestConnect()->trigger();
        EXPECT_FALSE(dialog.IsError);
        EXPECT_EQ(dialog.lbResultTitle()->text(), u" La conexión se pudo efectuar correctamente."_qs);
        EXPECT_TRUE(dialog.meResultMsg()->toPlainText().contains(u"simulada"_qs));
        EXPECT_TRUE(dialog.imgOk()->isVisibleTo(&dialog));
        dialog.UpdateActions();
        ASSERT_TRUE(dialog.acClearResult()->Enabled());
        dialog.acClearResult()->trigger();
        EXPECT_EQ(dialog.lbResultTitle()->text(), u" Resultado"_qs);
        EXPECT_EQ(dialog.meResultMsg()->toPlainText(), QString());
        EXPECT_FALSE(dialog.pnlResultBtns()->isVisibleTo(&dialog));
    });
}

// The last number asked of a point of sale the authority refuses shows its
// reason with the error picture and the focus on the message; one it serves
// answers 0 before any authorisation.
TEST_F(FactElecTestTest, TheLastAuthorisedNumberShowsTheAuthoritysAnswer)
{
    run(2, [&](TdlgFactElecTest& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Consultar último comprobante autorizado"_qs);
        EXPECT_FALSE(dialog.edCbteNro()->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.acCbteConsultar()->Enabled()) << "no type or point of sale yet";
        choose(dialog, 6, u"8"_qs); // the demo has an invoice A authorised there, none of B
        ASSERT_TRUE(dialog.acCbteConsultar()->Enabled());
        dialog.acCbteConsultar()->trigger();
        EXPECT_FALSE(dialog.IsError);
        EXPECT_EQ(dialog.lbResultTitle()->text(), u" Último comprobante autorizado: Nº 0"_qs);

        SimulatedTaxAuthority::SetRefusedPointsOfSale({8});
        dialog.acCbteConsultar()->trigger();
        EXPECT_TRUE(dialog.IsError);
        EXPECT_EQ(dialog.lbResultTitle()->text(), u" No se pudo obtener el último comprobante autorizado."_qs);
        EXPECT_TRUE(dialog.meResultMsg()->toPlainText().contains(u"punto de venta 8"_qs));
        EXPECT_TRUE(dialog.imgError()->isVisibleTo(&dialog));
        EXPECT_EQ(QApplication::focusWidget() == dialog.meResultMsg() || dialog.focusWidget() == dialog.meResultMsg(),
                  true);
    });
}

// A query needs a number first; a voucher never authorised is an error answer.
TEST_F(FactElecTestTest, AVoucherQueryNeedsANumber)
{
    run(3, [&](TdlgFactElecTest& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Consultar comprobante"_qs);
        EXPECT_TRUE(dialog.edCbteNro()->isVisibleTo(&dialog));
        choose(dialog, 1, u"8"_qs);
        dialog.acCbteConsultar()->trigger();
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, u"Antes de ingresar el número de comprobante a consultar."_qs);
        EXPECT_FALSE(dialog.pnlResultBtns()->isVisibleTo(&dialog)) << "nothing was asked";
        dialog.edCbteNro()->setValue(12);
        dialog.acCbteConsultar()->trigger();
        EXPECT_TRUE(dialog.IsError);
        EXPECT_EQ(dialog.lbResultTitle()->text(), u" No se pudo consultar el comprobante."_qs);
        EXPECT_TRUE(dialog.pnlResultBtns()->isVisibleTo(&dialog));
    });
}

} // namespace FactElecTestTests
