#include "qntrcli/services/uPlan.h"

#include "ClientNeighboursFixture.h"
#include "common/Currency.h"
#include "qntrcli/core/TestMainForm.h"
#include "vcl/Application.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "qntrcli/services/uPlanDet.h"
#include "qntrcli/services/uPlanServ.h"
#include "qntrcli/services/uPlanes.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"

#include <QTabWidget>
#include <QTest>

#include <optional>

namespace PlanTest {

class PlanTest : public ClientNeighboursFixture
{
protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        if (HasFatalFailure())
            return;
        mainForm = CreateTestMainForm();
        grids.emplace();
    }

    void TearDown() override
    {
        // Open browsers save their layouts into the grids folder as they close.
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
        grids.reset();
        ClientNeighboursFixture::TearDown();
    }

    TFBClientDataSet& ranges() const { return *mdg->tbPlanDet; }
    TFBClientDataSet& services() const { return *mdg->tbPlanServ; }

    static void setRange(TFBClientDataSet& rows, TDateTime Start, TDateTime End, double Amount)
    {
        rows.FieldByName(u"FEC_INI"_qs)->SetAsDateTime(Start);
        rows.FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(End);
        rows.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromDouble(Amount));
    }

    static TDateTime day(int Year, int Month, int Day) { return TDateTime::encodeDate(Year, Month, Day); }

    // OK on Dialog: refused with Message (the dialog stays open) or, with an
    // empty Message, accepted.
    template <class Dialog>
    void ok(Dialog& dialog, const QString& Message)
    {
        boxes.boxes.clear();
        dialog.acOk()->Execute();
        if (Message.isEmpty()) {
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        } else {
            EXPECT_TRUE(dialog.isVisible()) << Message.toStdString();
            EXPECT_EQ(boxTexts(), QStringList{Message});
        }
    }

    // Adds a fee range through the range dialog; Message as in ok().
    void addRange(TdlgPlan& plan, TDateTime Start, TDateTime End, double Amount, const QString& Message = {})
    {
        plan.pcPlanes->setCurrentWidget(plan.tsPlanDet);
        driveModal<TdlgPlanDet>([&] { plan.acInsert->Execute(); }, [&](TdlgPlanDet& dialog) {
            setRange(ranges(), Start, End, Amount);
            ok(dialog, Message);
            if (dialog.isVisible())
                dialog.acCancel()->Execute();
        });
    }

    static void typeConcept(TdlgPlanServ& dialog, const QString& code)
    {
        auto* concept_ = dialog.findChild<TfrmArticulo*>();
        ASSERT_NE(concept_, nullptr);
        concept_->edCodArt->setFocus();
        concept_->edCodArt->setText(code);
        QTest::keyClick(concept_->edCodArt, Qt::Key_Return);
    }

    // A function of the services' category to price default services.
    int serviceFunction()
    {
        const QVariant found = scalar(u"SELECT MIN(EXT_FUNC_ID) FROM EXT_FUNCTIONS WHERE EXT_FUNC_CATEG_ID = 4"_qs);
        if (!found.isNull())
            return found.toInt();
        exec(u"INSERT INTO EXT_FUNCTIONS (EXT_FUNC_ID, EXT_FUNC_CATEG_ID, DESCRIPCION, FUNCION) "
             "VALUES (90, 4, 'Cuota por edad', 'Result := 100;')"_qs);
        return 90;
    }

    TFormPtr<TForm> mainForm;
    std::optional<TemporaryGridsFolder> grids;
};

// Both days of a range count: a range touching another on one day, or
// holding it whole, is refused; the day after is free. A range is checked
// against the others only, never its own old dates; the category with its
// ranges is saved in one apply and the browser shows it.
TEST_F(PlanTest, FeeRangesMayNotShareADayAndAreSavedWithTheCategory)
{
    RegisterServicesMenuActions();
    EXPECT_NE(FindWindowClass(u"TwndPlanes"_qs), nullptr);
    TwndPlanes* window = ShowMDIChild<TwndPlanes>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Categorías"_qs);
    window->DoSearch(true);
    EXPECT_TRUE(window->tbPlanes->Locate(u"NOMBRE"_qs, Variant(u"Adherente"_qs)));

    driveModal<TdlgPlan>([&] { window->acInsert()->Execute(); }, [&](TdlgPlan& plan) {
        EXPECT_EQ(plan.windowTitle(), u"Categoría"_qs);
        EXPECT_EQ(plan.pcPlanes->currentWidget(), plan.tsPlanDet);
        // An empty category is refused naming its fields as the clerk reads them.
        ok(plan, u"Se han producido 3 errores. \r1- El campo \"Categoría\" es obligatorio.\r2- El campo \"Talonario\" "
                 "es obligatorio.\r3- El campo \"Tipo Clientes\" es obligatorio."_qs);
        mdg->tbPlan->FieldByName(u"ABREV"_qs)->SetAsString(u"JUB"_qs);
        mdg->tbPlan->FieldByName(u"NOMBRE"_qs)->SetAsString(u"Jubilado"_qs);
        mdg->tbPlan->FieldByName(u"PLANTAL_ID"_qs)->SetAsInteger(1);
        mdg->tbPlan->FieldByName(u"CLI_TIPO_ID"_qs)->SetAsInteger(2);
        addRange(plan, day(2026, 1, 1), day(2026, 1, 31), 1000);
        addRange(plan, day(2026, 1, 31), day(2026, 2, 28), 1100, u"El rango de fechas se superpone con otro."_qs);
        addRange(plan, day(2025, 12, 1), day(2026, 12, 31), 1100, u"El rango de fechas se superpone con otro."_qs);
        addRange(plan, day(2026, 2, 1), day(2026, 2, 28), -1, u"El importe debe ser mayor o igual que 0"_qs);
        addRange(plan, day(2026, 2, 28), day(2026, 2, 1), 1100,
                 u"La Fecha Inicio no puede ser mayor que la Fecha Fin."_qs);
        addRange(plan, day(2026, 2, 1), day(2026, 2, 1), 1100);
        ASSERT_EQ(ranges().RecordCount(), 2);
        // Moving the one-day range's end keeps clear of its own old dates.
        ASSERT_TRUE(ranges().Locate(u"FEC_INI"_qs, Variant(day(2026, 2, 1))));
        driveModal<TdlgPlanDet>([&] { plan.acEdit->Execute(); }, [&](TdlgPlanDet& dialog) {
            ranges().FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(day(2026, 2, 28));
            ok(dialog, {});
        });
        ok(plan, {});
    });
    const int planID = scalar(u"SELECT PLAN_ID FROM PLANES WHERE NOMBRE = 'Jubilado'"_qs).toInt();
    ASSERT_GT(planID, 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PLANESDET WHERE PLAN_ID = ?"_qs, {planID}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PLANESDET WHERE PLAN_ID = ? AND FEC_FIN = '2026-02-28'"_qs, {planID})
                  .toInt(),
              1);
    EXPECT_TRUE(window->tbPlanes->Locate(u"NOMBRE"_qs, Variant(u"Jubilado"_qs)));
}

// A category some member has keeps its client kind; its name may change.
TEST_F(PlanTest, ACategoryInUseKeepsItsClientKind)
{
    ASSERT_GT(newMember(u"30444111"_qs, u"Paz"_qs), 0);
    driveModal<TdlgPlan>([] { RunPlan(1, dmEdit); }, [&](TdlgPlan& plan) {
        mdg->tbPlan->FieldByName(u"CLI_TIPO_ID"_qs)->SetAsInteger(1);
        ok(plan, u"No es posible cambiar Tipo Clientes.\r\nLa categoría ya esta siendo utilizada."_qs);
        EXPECT_EQ(mdg->tbPlan->FieldByName(u"CLI_TIPO_ID"_qs)->AsInteger(), 2);
        mdg->tbPlan->FieldByName(u"NOMBRE"_qs)->SetAsString(u"Activo pleno"_qs);
        ok(plan, {});
    });
    EXPECT_EQ(scalar(u"SELECT NOMBRE FROM PLANES WHERE PLAN_ID = 1"_qs).toString(), u"Activo pleno"_qs);
    EXPECT_EQ(scalar(u"SELECT CLI_TIPO_ID FROM PLANES WHERE PLAN_ID = 1"_qs).toInt(), 2);
}

// Default services of one voucher definition share its period: a second
// one with another period asks once and gives the first one its period.
// A service is priced by a function; it is saved with the category and
// given, named, to the category's new members.
TEST_F(PlanTest, DefaultServicesOfOneVoucherShareItsPeriod)
{
    const int function = serviceFunction();
    exec(u"DELETE FROM PLANES_SERV WHERE PLAN_ID = 2"_qs);
    driveModal<TdlgPlan>([] { RunPlan(2, dmEdit); }, [&](TdlgPlan& plan) {
        plan.pcPlanes->setCurrentWidget(plan.tsServicios);
        driveModal<TdlgPlanServ>([&] { plan.acInsert->Execute(); }, [&](TdlgPlanServ& dialog) {
            EXPECT_FALSE(dialog.cbCbteDef->EditValue().isEmptyOrNull());
            ok(dialog, u"Debe seleccionar un concepto."_qs);
            typeConcept(dialog, u"CUOTASOC"_qs);
            ok(dialog, u"Debe seleccionar una función."_qs);
            services().FieldByName(u"EXT_FUNC_ID"_qs)->SetAsInteger(function);
            ok(dialog, {});
        });
        driveModal<TdlgPlanServ>([&] { plan.acInsert->Execute(); }, [&](TdlgPlanServ& dialog) {
            typeConcept(dialog, u"GTOADM"_qs);
            services().FieldByName(u"EXT_FUNC_ID"_qs)->SetAsInteger(function);
            services().FieldByName(u"PERIODO_ID"_qs)->SetAsInteger(3);
            boxes.answers = {mrNo};
            boxes.boxes.clear();
            dialog.acOk()->Execute();
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(boxes.boxes.size(), 1);
            EXPECT_TRUE(boxTexts().first().startsWith(u"Todos los conceptos asociados al comprobante ["_qs));
            EXPECT_TRUE(boxTexts().first().contains(u"se establecerá el período [Trimestral]"_qs));
            ok(dialog, {});
        });
        ASSERT_EQ(services().RecordCount(), 2);
        for (services().First(); !services().Eof(); services().Next()) {
            EXPECT_EQ(services().FieldByName(u"PERIODO_ID"_qs)->AsInteger(), 3);
            EXPECT_EQ(services().FieldByName(u"PERIODO_DSCR"_qs)->AsString(), u"Trimestral"_qs);
        }
        ok(plan, {});
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PLANES_SERV WHERE PLAN_ID = 2 AND PERIODO_ID = 3"_qs).toInt(), 2);

    // A member of the category receives them with their names.
    mdp->tbCliServicios->Close();
    ParamSys().AfiPlanID = 2;
    const int cliID = newMember(u"30444222"_qs, u"Luna"_qs);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_SERVICIOS WHERE CLI_ID = ? AND PERIODO_ID = 3 "
                     "AND TEXTO = (SELECT DESCRIPCION FROM ARTICULOS WHERE COD_ART = 'CUOTASOC')"_qs,
                     {cliID})
                  .toInt(),
              1);
}

} // namespace PlanTest
