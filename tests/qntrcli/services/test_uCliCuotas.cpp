#include "qntrcli/services/uCliCuotas.h"

#include "qntrcli/persons/PersonDialogsFixture.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/SpinEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QTest>

namespace CliCuotasTests {

// The fee dialog as the menu opens it, at a computer with the demo's books,
// the profile folder in a temporary folder.
class CliCuotasTest : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec(u"INSERT INTO PCS (PC_NOMBRE, DESCRIPCION) VALUES ('PC', 'Puesto de prueba')"_qs);
        exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT (SELECT PC_ID FROM PCS WHERE "
             "PC_NOMBRE = 'PC'), a.USR_ID, a.TAL_ID, a.CBTEDEF_ID, a.DEFECTO FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = "
             "a.PC_ID WHERE p.PC_NOMBRE = 'PC-CAJA-1'"_qs);
        exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI) SELECT 1, CLI_ID, 301, "
             "'Cta. Cte.', 1, '2024-01-02' FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs);
        UserSession().LoginInfo.ComputerName = u"PC"_qs;
        UserSession().ProfileDir = profile.path();
        UserSession().UsrName = u"admin"_qs;
        mda.reset(CreateDataModule<TMDA>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        mds.reset(CreateDataModule<TMDS>(nullptr));
        md->SetSessionOnModules();
        RegisterServicesMenuActions();
    }
    void TearDown() override
    {
        mds.reset();
        mdr.reset();
        mdq.reset();
        mdc.reset();
        mda.reset();
        PersonDialogsFixture::TearDown();
    }

    // Opens the dialog as the menu does and lets drive work on it; the modal result.
    int run(const std::function<void(TdlgCliCuotas&)>& drive)
    {
        const TWindowClass* registered = FindWindowClass(u"TdlgCliCuotas"_qs);
        EXPECT_NE(registered, nullptr);
        int result = -1;
        driveModal<TdlgCliCuotas>(
            [&] {
                std::unique_ptr<TCustomWinForm> form(registered->Create(nullptr));
                result = form->ShowNoParams();
            },
            drive);
        return result;
    }

    // Members whose code holds "A00000", found with Enter.
    static void searchMembers(TdlgCliCuotas& dialog)
    {
        EXPECT_EQ(dialog.cbSearch->currentText(), u"Código"_qs);
        typeInto(dialog.edSearch, u"A00000"_qs);
        QTest::keyClick(dialog.edSearch, Qt::Key_Return);
    }

    static void choosePeriod(TdlgCliCuotas& dialog, int month, int year)
    {
        dialog.cbMes->setCurrentIndex(month - 1);
        dialog.seAnio->setValue(year);
        dialog.edFecEmision->setText(u"05/%1/%2"_qs.arg(month, 2, 10, QChar(u'0')).arg(year));
    }

    int fees() const { return scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 9"_qs).toInt(); }

    QString logText(const QString& name) const
    {
        QFile file(profile.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir profile;
    std::unique_ptr<TMDA> mda;
    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
    std::unique_ptr<TMDS> mds;
};

// The clerk finds members, selects them, chooses March 2024 and presses F10:
// asked once, the fees are generated, the log says so and the dialog closes.
TEST_F(CliCuotasTest, TheSelectedMembersFeesOfThePeriodAreGenerated)
{
    const int result = run([&](TdlgCliCuotas& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Administración de Cuotas Sociales"_qs);
        EXPECT_FALSE(dialog.tbCliGenCuotas->Active()) << "empty until the first search";
        searchMembers(dialog);
        ASSERT_EQ(dialog.tbCliGenCuotas->RecordCount(), 2);
        dialog.grdSocios->SelectAllRows();
        choosePeriod(dialog, 3, 2024);
        QTest::keyClick(&dialog, Qt::Key_F10);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(boxTexts(),
              (QStringList{u"Se generarán 2 cuota/s  Cuenta corriente 30 días  para el período: Marzo de 2024\r\r\n"
                           "¿Confirma?"_qs,
                           u"Se procesaron 2 registros para generar cuotas sociales.\r\nConsulte el archivo log para mas "
                           "información"_qs}));
    EXPECT_EQ(fees(), 2);
    const TDateTime today = UserSession().GetWorkDate();
    EXPECT_EQ(logText(u"Cuotas_sociales_3-2024.log"_qs),
              u"-------------------------Log de Generación de Cuotas Sociales-----------\n"
              "-------------------------Período procesado: 3-2024---------------------\n"
              "-------------------------Usuario: admin---------------------------------\n"
              "-------------------------Fecha: %1-%2-%3------------------------------\n"
              "\n"
              "\n"
              "-------------------------Registros procesados: 2\n"
              "-------------------------Cuotas Generadas: 2\n"_qs.arg(today.day())
                  .arg(today.month())
                  .arg(today.year()));
}

// Answering No generates nothing and keeps the dialog and its selection;
// without a selection F10 only warns; F4 on the last search field goes back
// to the first.
TEST_F(CliCuotasTest, DecliningKeepsTheDialogOpen)
{
    boxes.answers = {mrOk, mrNo};
    const int result = run([&](TdlgCliCuotas& dialog) {
        dialog.acOk()->Update();
        EXPECT_FALSE(dialog.acOk()->Enabled()) << "no member selected";
        dialog.acGenerar->Execute();
        for (int field = 0; field < 4; ++field)
            QTest::keyClick(&dialog, Qt::Key_F4);
        searchMembers(dialog);
        dialog.grdSocios->SelectAllRows();
        QTest::keyClick(&dialog, Qt::Key_F10);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.grdSocios->SelectedRowCount(), 2);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(fees(), 0);
    EXPECT_EQ(boxTexts().value(0), u"Debe seleccionar al menos 1 cliente para generar cuotas."_qs);
    EXPECT_EQ(boxTexts().size(), 2);
}

} // namespace CliCuotasTests
