#include "qntrcli/services/uCliCuotas.h"
#include "qntrcli/persons/uCliFiltro.h"

#include "qntrcli/persons/PersonDialogsFixture.h"
#include "common/Variables.h"
#include "midas/ClientDataSet.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "report/uDBReport.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/uCliFiltro.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/SpinEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QProgressBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <utility>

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
        // What the printing and the list report hand the report module.
        mdr->ReportOutput = [this](TDBReport& report) {
            QStringList members;
            TClientDataSet& rows = *mdr->tbCuotas;
            for (rows.First(); !rows.Eof(); rows.Next())
                if (!members.contains(rows.FieldByName(u"COD_CLI"_qs)->AsString()))
                    members.append(rows.FieldByName(u"COD_CLI"_qs)->AsString());
            members.sort();
            printed.append(u"%1:%2"_qs.arg(report.ReportID()).arg(members.join(u' ')));
            // The demo's own template lays the fees out: printing must not fail for want of one.
            report.Report().PrepareReport();
            for (const TPreparedPage& page : report.Report().PreparedPages().pages)
                for (const TPreparedItem& item : page.items)
                    printout.append(item.text);
        };
        mdr->OnRunSysReport = [this](int report, const TVariables& variables) {
            listed = report;
            for (int i = 0; i < variables.Count(); ++i)
                listVariables.insert(variables.GetItem(i).Name, variables.GetItem(i).Value);
        };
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

    // The fees generated here: the demo's members of the liquidation agreements owe their own.
    int fees() const
    {
        return scalar(u"SELECT COUNT(*) FROM CBTES C JOIN CLIENTES L ON L.CLI_ID = C.ID WHERE C.CBTEDEF_ID = 9 "
                      "AND L.COD_CLI NOT IN ('A000091', 'A000092', 'A000093', 'A000094', 'A000095', 'A000096', "
                      "'A000097')"_qs)
            .toInt();
    }
    int member(const QString& code) const
    {
        return scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?"_qs, {code}).toInt();
    }
    qint64 fee(const QString& code, int month) const
    {
        return scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 9 AND ID = ? AND FEC_IMPUT = ?"_qs,
                      {member(code), u"2024-%1-01"_qs.arg(month, 2, 10, QChar(u'0'))})
            .toLongLong();
    }
    // The fees of both members for the months given, on current account.
    void issueFees(const QList<int>& months)
    {
        for (int month : months)
            ASSERT_EQ(mdc->GenerateCuotasSociales(-1, 2, 2, date(2024, month, 1), date(2024, month, 5),
                                                  Variant(VariantArray{member(u"A000001"_qs), member(u"A000002"_qs)})),
                      2);
    }
    static TDateTime date(int year, int month, int day) { return TDateTime::encodeDate(year, month, day); }

    // A click on the grid's row, as the clerk selects one member or fee.
    static void clickRow(GridTableView& grid, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers,
                          grid.visualRect(grid.model()->index(row, 1)).center());
    }
    // The grid's row showing the member's code.
    static int rowOf(TdlgCliCuotas& dialog, const QString& code)
    {
        QAbstractItemModel& model = *dialog.grdSocios->model();
        const int column = dialog.grdSocios->ColumnByFieldName(u"COD_CLI"_qs);
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, column).data().toString() == code)
                return row;
        return -1;
    }
    // "Imprimir" as the clerk presses it once the idle pass enabled it.
    static void print(TdlgCliCuotas& dialog)
    {
        dialog.UpdateActions();
        QTest::mouseClick(dialog.btnImprimir, Qt::LeftButton);
    }
    static void showTab(TdlgCliCuotas& dialog, int index)
    {
        QTabBar* tabs = dialog.pcCuotas->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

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
    QStringList printed;
    QStringList printout;
    int listed = 0;
    QHash<QString, Variant> listVariables;
};

// The clerk finds members, selects them, chooses March 2024 and presses F10:
// asked once, the fees are generated, the log says so and the dialog closes.
TEST_F(CliCuotasTest, TheSelectedMembersFeesOfThePeriodAreGenerated)
{
    const int result = run([&](TdlgCliCuotas& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Administración de Cuotas Sociales"_qs);
        // The generation row shows its whole date and condition at the dialog's size.
        EXPECT_GE(dialog.edFecEmision->width(), dialog.edFecEmision->fontMetrics().horizontalAdvance(dialog.edFecEmision->text()));
        EXPECT_GE(dialog.cbCondVta->width(),
                  dialog.cbCondVta->fontMetrics().horizontalAdvance(dialog.cbCondVta->currentText()));
        EXPECT_EQ(dialog.cbCondVta->currentText(), u"Cuenta corriente 30 días"_qs);
        EXPECT_EQ(dialog.btnImprimir->parentWidget(), dialog.btnOk()->parentWidget()) << "on the buttons' row";
        // Nor is the month cut, or the cash account's name squeezed away.
        for (QWidget* box : std::initializer_list<QWidget*>{dialog.cbMes, dialog.frmCaja})
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->objectName().toStdString();
        EXPECT_FALSE(dialog.tbCliGenCuotas->Active()) << "empty until the first search";
        searchMembers(dialog);
        ASSERT_EQ(dialog.tbCliGenCuotas->RecordCount(), 2);
        // The members' columns are headed in words, never by their fields' names.
        QStringList raw;
        for (const GridColumn& column : dialog.grdSocios->Columns()) {
            const int index = dialog.grdSocios->ColumnByFieldName(column.fieldName);
            if (column.visible && dialog.grdSocios->model()->headerData(index, Qt::Horizontal).toString() == column.fieldName)
                raw.append(column.fieldName);
        }
        EXPECT_TRUE(raw.isEmpty()) << raw.join(u' ').toStdString();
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

// "Opciones" lists the members its conditions name; cancelled, the list
// stays as it was.
TEST_F(CliCuotasTest, TheCustomSearchListsTheMembersItsConditionsName)
{
    run([&](TdlgCliCuotas& dialog) {
        const auto ids = [&dialog] {
            QList<int> listed;
            TFBClientDataSet& rows = *dialog.tbCliGenCuotas;
            for (rows.First(); !rows.Eof(); rows.Next())
                listed.append(rows.FieldByName(u"CLI_ID"_qs)->AsInteger());
            std::sort(listed.begin(), listed.end());
            return listed;
        };
        driveModal<TdlgCliFiltro>([&] { dialog.acCustomSearch->Execute(); }, [](TdlgCliFiltro& filter) {
            filter.cbSexo->SetEditValue(3);
            filter.acOk()->Execute();
        });
        ASSERT_TRUE(dialog.tbCliGenCuotas->Active());
        const QList<int> women = ids();
        ASSERT_FALSE(women.isEmpty());
        for (const int id : women)
            EXPECT_EQ(scalar(u"SELECT p.SEXO_ID FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                             "WHERE c.CLI_ID = ?"_qs,
                             {id})
                          .toInt(),
                      3)
                << id;
        driveModal<TdlgCliFiltro>([&] { dialog.acCustomSearch->Execute(); }, [](TdlgCliFiltro& filter) {
            filter.cbSexo->SetEditValue(2);
            filter.acCancel()->Execute();
        });
        EXPECT_EQ(ids(), women);
        dialog.acCancel()->Execute();
    });
}

// The bar fills once the only member selected is done.
TEST_F(CliCuotasTest, OneMembersFeeFillsTheProgressBar)
{
    int shown = -1;
    run([&](TdlgCliCuotas& dialog) {
        searchMembers(dialog);
        clickRow(*dialog.grdSocios, rowOf(dialog, u"A000002"_qs));
        choosePeriod(dialog, 3, 2024);
        QObject::connect(dialog.pbGenerar, &QProgressBar::valueChanged, [&](int value) { shown = value; });
        QTest::keyClick(&dialog, Qt::Key_F10);
    });
    EXPECT_EQ(fees(), 1);
    EXPECT_EQ(shown, 1);
}

// Esc while the run goes on stops it after the member in hand: that fee
// stays, the log says the run was stopped, the dialog answers the clerk.
TEST_F(CliCuotasTest, EscDuringARunStopsItAfterTheFeeInHand)
{
    run([&](TdlgCliCuotas& dialog) {
        searchMembers(dialog);
        dialog.grdSocios->SelectAllRows();
        choosePeriod(dialog, 3, 2024);
        bool pressed = false;
        QObject::connect(dialog.pbGenerar, &QProgressBar::valueChanged, [&](int done) {
            if (done > 0 && !std::exchange(pressed, true))
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QTest::keyClick(&dialog, Qt::Key_F10);
    });
    EXPECT_EQ(fees(), 1);
    EXPECT_TRUE(logText(u"Cuotas_sociales_3-2024.log"_qs).contains(u"Generación detenida por el usuario.\n"
                                                                   "-------------------------Registros procesados: 1\n"_qs))
        << logText(u"Cuotas_sociales_3-2024.log"_qs).toStdString();
    EXPECT_EQ(boxTexts().value(1).left(15), u"Se procesaron 2"_qs);
}

// Any cash condition, not only "Contado", pays the fee into the cash box the
// clerk chooses.
TEST_F(CliCuotasTest, AnotherCashConditionPaysIntoTheChosenCashBox)
{
    exec(u"INSERT INTO COND_VTA (COND_VTA_ID, COND_VTA, F_PAGO_ID, DIAS) VALUES (4, 'Contado efectivo', 1, 0)"_qs);
    const int cashBox = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 101"_qs).toInt();
    run([&](TdlgCliCuotas& dialog) {
        searchMembers(dialog);
        clickRow(*dialog.grdSocios, rowOf(dialog, u"A000001"_qs));
        choosePeriod(dialog, 3, 2024);
        dialog.cbCondVta->SetEditValue(4);
        EXPECT_FALSE(dialog.frmCaja->ReadOnly());
        dialog.frmCaja->SetCtaID(cashBox);
        QTest::keyClick(&dialog, Qt::Key_F10);
    });
    EXPECT_EQ(scalar(u"SELECT c.COND_VTA_ID || ' ' || c.SALDO || ' ' || m.CTA_ID FROM CBTES c JOIN CTASMOV m ON "
                     "m.CBTE_ID = c.CBTE_ID WHERE c.CBTE_ID = ?"_qs,
                     {fee(u"A000001"_qs, 3)})
                  .toString(),
              u"4 0.0 %1"_qs.arg(cashBox));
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

// Printing from the members tab checks whether one member's fee of the
// period is paid, says so and still prints; two members, or the fees tab,
// print without the check.
TEST_F(CliCuotasTest, PrintingOnePaidFeeSaysItIsPaidAndStillPrints)
{
    issueFees({3});
    exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {fee(u"A000001"_qs, 3)});
    run([&](TdlgCliCuotas& dialog) {
        searchMembers(dialog);
        choosePeriod(dialog, 3, 2024);
        clickRow(*dialog.grdSocios, rowOf(dialog, u"A000001"_qs));
        print(dialog);
        clickRow(*dialog.grdSocios, rowOf(dialog, u"A000002"_qs));
        print(dialog);
        clickRow(*dialog.grdSocios, rowOf(dialog, u"A000001"_qs), Qt::ControlModifier);
        print(dialog);

        clickRow(*dialog.grdSocios, rowOf(dialog, u"A000001"_qs));
        showTab(dialog, 1);
        ASSERT_EQ(dialog.tbCliCuotas->RecordCount(), 1);
        // Amounts read as amounts, with thousands and two decimals.
        const QAbstractItemModel& fees = *dialog.grdCuotas->model();
        for (const char* amount : {"IMPORTE", "SALDO"})
            EXPECT_TRUE(QRegularExpression(u"^\\d{1,3}(\\.\\d{3})*,\\d\\d$"_qs).match(
                            fees.index(0, dialog.grdCuotas->ColumnByFieldName(QString::fromLatin1(amount))).data().toString())
                            .hasMatch())
                << amount;
        clickRow(*dialog.grdCuotas, 0);
        print(dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(boxTexts(), QStringList{u"La cuota que intenta imprimir ya ha sido PAGADA."_qs});
    EXPECT_EQ(printed, (QStringList{u"3:A000001"_qs, u"3:A000002"_qs, u"3:A000001 A000002"_qs, u"3:A000001"_qs}));
    EXPECT_TRUE(printout.contains(u"Cuotas emitidas"_qs));
    EXPECT_TRUE(printout.contains(u"A000002"_qs));
}

// The list report runs the chosen report over the selected members with the
// dates, the agreement and the order; without a report it does nothing, and
// without a selection it warns.
TEST_F(CliCuotasTest, TheListReportRunsOverTheSelectedMembers)
{
    run([&](TdlgCliCuotas& dialog) {
        // The demo's member and fee lists.
        QStringList offered;
        for (int index = 0; index < dialog.cbReporte->count(); ++index)
            offered.append(dialog.cbReporte->itemText(index));
        EXPECT_TRUE(offered.contains(u"Cuotas adeudadas"_qs)) << offered.join(u", "_qs).toStdString();
        EXPECT_TRUE(offered.contains(u"Socios activos"_qs)) << offered.join(u", "_qs).toStdString();
        QTest::mouseClick(dialog.btnVistaPrevia, Qt::LeftButton);
        dialog.cbReporte->SetEditValue(7);
        QTest::mouseClick(dialog.btnVistaPrevia, Qt::LeftButton);
        searchMembers(dialog);
        dialog.grdSocios->SelectAllRows();
        dialog.cbConvenio->SetEditValue(0);
        dialog.edDesde->setText(u"01/03/2024"_qs);
        dialog.edHasta->setText(u"31/03/2024"_qs);
        QTest::mouseClick(dialog.btnVistaPrevia, Qt::LeftButton);
        EXPECT_TRUE(dialog.pnlGenerar->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(boxTexts(), QStringList{u"Debe seleccionar al menos 1 registro."_qs});
    EXPECT_EQ(listed, 7);
    EXPECT_EQ(listVariables.value(u"FEC_DESDE"_qs).toDateTime(), date(2024, 3, 1));
    EXPECT_EQ(listVariables.value(u"FEC_HASTA"_qs).toDateTime(), date(2024, 3, 31));
    EXPECT_EQ(listVariables.value(u"CONV_CLI_ID"_qs).toInt(), 0);
    EXPECT_EQ(listVariables.value(u"FIELD_ORDER"_qs).toString(), u"FEC_PAGO"_qs);
    QList<int> members;
    for (const Variant& id : listVariables.value(u"CLIENTES"_qs).array())
        members.append(id.toInt());
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (QList<int>{member(u"A000001"_qs), member(u"A000002"_qs)}));
}

// A receipt for each selected fee with a balance, asked fee by fee: two fees
// of one member, one of them partly paid, are both settled in cash.
TEST_F(CliCuotasTest, TheReceiptActionPaysEachSelectedFee)
{
    issueFees({2, 3});
    exec(u"UPDATE CBTES SET SALDO = 700 WHERE CBTE_ID = ?"_qs, {fee(u"A000001"_qs, 3)});
    exec(u"UPDATE CBTE_DET SET SALDO = CASE WHEN IMPORTE = 1500 THEN 300 ELSE 400 END WHERE CBTE_ID = ?"_qs,
         {fee(u"A000001"_qs, 3)});
    run([&](TdlgCliCuotas& dialog) {
        dialog.acRecibo->Execute();
        searchMembers(dialog);
        clickRow(*dialog.grdSocios, rowOf(dialog, u"A000001"_qs));
        showTab(dialog, 1);
        ASSERT_EQ(dialog.tbCliCuotas->RecordCount(), 2);
        EXPECT_FALSE(dialog.btnRecibo->isVisible());
        dialog.grdCuotas->SelectAllRows();
        dialog.edFecEmision->clear();
        QTest::keyClicks(dialog.edFecEmision, u"200324"_qs);
        dialog.acRecibo->Execute();
        EXPECT_EQ(dialog.tbCliCuotas->RecordCount(), 2);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    const QString question = u"Se generará un recibo de pago para la cuota seleccionada. ¿Confirma?"_qs;
    EXPECT_EQ(boxTexts(), (QStringList{u"Debe seleccionar al menos 1 cliente para generar cuotas."_qs, question, question}));
    EXPECT_EQ(scalar(u"SELECT SUM(SALDO) FROM CBTES WHERE CBTE_ID IN (?, ?)"_qs,
                     {fee(u"A000001"_qs, 2), fee(u"A000001"_qs, 3)})
                  .toDouble(),
              0);
    EXPECT_EQ(scalar(u"SELECT GROUP_CONCAT(IMPORTE, ' ') FROM (SELECT IMPORTE FROM CBTES WHERE CBTEDEF_ID IN "
                     "(SELECT CBTEDEF_ID FROM CBTE_DEF WHERE PRC_ID = 3) AND FEC_EMISION = '2024-03-20' ORDER BY CBTE_ID)"_qs)
                  .toString(),
              u"%1 700.0"_qs.arg(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {fee(u"A000001"_qs, 2)})
                                     .toDouble(),
                              0, 'f', 1));
}

} // namespace CliCuotasTests
