/*
 * Opens the services browser inside a test main form and works it through its own controls, from
 * searching and selecting members to billing a month and finding the resulting vouchers again.
 * SetUp gives three members a service under one voucher definition; a test then picks definition,
 * month, year, issue date and sale condition before generate presses the button. The vouchers made
 * that way feed the other tabs: issued vouchers, monthly totals and the general list. Message
 * boxes are recorded and answered from a queue. The last tests look at captions, box sizes and the
 * keyboard path.
 */
#include "qntrcli/services/uCliServicios.h"

#include "ClerkViewChecks.h"

#include "qntrcli/core/TestMainForm.h"
#include "qntrcli/core/uFrameOrderComboBox.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/GenerationFixture.h"
#include "qntrcli/datamodules/uMDR.h"
#include "report/uDBReport.h"
#include "common/Variables.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/GenVencConfig.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/ModalResult.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/CheckBoxes.h"
#include "vcl/PageControl.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "common/qnBitsMngr.h"
#include "qntrcli/core/qnSessions.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>

#include <QTest>

#include <optional>

namespace CliServiciosTests {

// The services browser as the menu opens it, over the demo's services
// definition and three members with a service of 100.00 each.
class CliServiciosTest : public GenerationFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the statements below need its database.
        GenerationFixture::SetUp();
        // Both registrations come before the window is looked up by name and opened.
        RegisterGenVencServices();
        RegisterServicesMenuActions();
        definition = scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 83"_qs).toInt();
        // The services run through the whole of 2024 at 100 each, so billing March 2024 gives one
        // voucher per member. The search for A00000 finds five members, hence the recurring pair
        // of five selected and three generated.
        for (const char* code : {"A000003", "A000004", "A000005"})
            exec(u"INSERT INTO CLI_SERVICIOS (CLI_ID, ART_ID, CBTEDEF_ID, PERIODO_ID, IMPORTE, FEC_INI, FEC_FIN) "
                 "SELECT ?, ART_ID, ?, 1, 100, '2024-01-01', '2024-12-31' FROM ARTICULOS WHERE COD_ART = 'CUOTASOC'"_qs,
                 {member(QString::fromLatin1(code)), definition});
        // A second cash condition besides "Contado".
        exec(u"INSERT INTO COND_VTA (COND_VTA_ID, COND_VTA, F_PAGO_ID, DIAS) VALUES (4, 'Contado efectivo', 1, 0)"_qs);
        // The main form has to exist before the browser can be shown as its MDI child.
        mainForm = CreateTestMainForm();
        grids.emplace();
        const TWindowClass* registered = FindWindowClass(u"TwndCliServicios"_qs);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use window
        // without checking it.
        ASSERT_NE(registered, nullptr);
        window = ShowMDIChild<TwndCliServicios>();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // The order mirrors SetUp: the form goes first, then the application's pointer to it is
        // cleared, then the grids folder is released, and the base fixture closes last.
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
        grids.reset();
        GenerationFixture::TearDown();
    }

    // The five members whose code holds "A00000", found with Enter, all selected.
    void selectMembers()
    {
        window->edSearch()->setFocus();
        window->edSearch()->setText(u"A00000"_qs);
        QTest::keyClick(window->edSearch(), Qt::Key_Return);
        // The selection follows directly on the Return key, so the search must have filled the
        // grid by the time keyClick returns.
        window->grdBrowser()->SelectAllRows();
    }
    void generate()
    {
        // The button follows the state of its action, and Qt ignores a click on a disabled button.
        // Without this refresh the click could be lost after a change of selection.
        window->UpdateActions();
        QTest::mouseClick(window->btnGenerar, Qt::LeftButton);
    }
    // Counts without regard to the voucher's state, so an annulled one is still included.
    int vouchers() const
    {
        return scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {definition}).toInt();
    }

    // The vouchers Enter on the grid's current row opens in their viewer.
    static QList<int> openedByEnter(GridTableView& Grid, const TClientDataSet& Rows)
    {
        // Not each list carries the definition's column; FindField gives null in that case and -1
        // is passed on instead.
        const TField* definition = Rows.FindField(u"CBTEDEF_ID"_qs);
        // The viewer is worked out from the current record, so Grid and Rows must stand on the
        // same voucher.
        const QString viewer = CbteViewClass(Rows.FieldByName(u"BZO_ID"_qs)->AsInteger(),
                                             Rows.FieldByName(u"CBTETIPO_ID"_qs)->AsInteger(),
                                             definition ? definition->AsInteger() : -1);
        EXPECT_FALSE(viewer.isEmpty());
        // A viewer registered beforehand would be replaced by the recorder and then removed by the
        // guard below.
        EXPECT_FALSE(HasCbteView(viewer)) << "a recorder in place of a real viewer";
        QList<int> opened;
        RegisterCbteView(viewer, [&opened](int id) { opened.append(id); });
        // The recorder writes into the local list, so it must be unregistered before that list
        // goes out of scope.
        const auto unregister = qScopeGuard([viewer] { UnregisterCbteView(viewer); });
        Grid.setFocus();
        QTest::keyClick(&Grid, Qt::Key_Return);
        // The callers compare the whole list with a single id, so a viewer opened twice by one
        // Enter fails too.
        return opened;
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& box : boxes.boxes)
            texts.append(box.text);
        return texts;
    }

    // Takes the place of the real message boxes. Entries in answers are given out in order; tests
    // that queue none rely on the default answer, which lets a generation proceed.
    RecordingMessageBoxes boxes;
    // The CBTEDEF_ID shared by the seeded services, the combo boxes and the voucher count.
    int definition = 0;
    TFormPtr<TForm> mainForm;
    // Optional so that its lifetime can be controlled: it starts before the window opens and ends
    // after the main form is gone.
    std::optional<TemporaryGridsFolder> grids;
    // A plain pointer, not deleted here; it must not be used after TearDown has reset mainForm.
    TwndCliServicios* window = nullptr;
};

// The checks come in their order, each a warning that generates nothing;
// a cash condition needs the cash box, whichever cash condition it is.
TEST_F(CliServiciosTest, TheChecksComeInOrder)
{
    EXPECT_EQ(window->windowTitle(), u"Administración de Servicios"_qs);
    QStringList reports;
    for (int index = 0; index < window->cbReportes->count(); ++index)
        reports.append(window->cbReportes->itemText(index));
    EXPECT_TRUE(reports.contains(u"Servicios adeudados"_qs)) << reports.join(u", "_qs).toStdString();
    EXPECT_TRUE(reports.contains(u"Servicios del período"_qs)) << reports.join(u", "_qs).toStdString();
    selectMembers();
    ASSERT_EQ(window->grdBrowser()->SelectedRowCount(), 5);
    // Each call to generate lacks one more thing than the next: first the voucher type, then the
    // sale condition, then the cash box.
    window->cbCbtesTipos->SetEditValue(Variant());
    generate();
    window->cbCbtesTipos->SetEditValue(definition);
    window->cbFPago->SetEditValue(Variant());
    generate();
    // Condition 4 is the extra one inserted in SetUp. It unlocks the cash box although it is not
    // \"Contado\" itself.
    window->cbFPago->SetEditValue(4);
    EXPECT_FALSE(window->frmCta->ReadOnly()) << "the box follows the payment form";
    // -1 leaves the frame without an account, which provokes the third warning.
    window->frmCta->SetCtaID(-1);
    generate();
    // Condition 2 is the 30-day current account, so the cash box is locked again.
    window->cbFPago->SetEditValue(2);
    EXPECT_TRUE(window->frmCta->ReadOnly());
    window->grdBrowser()->ClearRowSelection();
    window->UpdateActions();
    EXPECT_FALSE(window->acGenerar->Enabled()) << "nothing selected";
    // The list is compared as a whole: three attempts give three boxes in this order, and clearing
    // the selection adds none.
    EXPECT_EQ(boxTexts(), (QStringList{u"Primero debe seleccionar el comprobante a generar."_qs,
                                       u"Primero debe seleccionar la condición de venta."_qs,
                                       u"La condición de venta seleccionada requiere que elija una cuenta caja."_qs}));
    EXPECT_EQ(vouchers(), 0);
}

// Confirmed, the selected members' vouchers of the period are generated and
// the count comes back: five selected, three with services; the questions
// read as the clerk sees them.
TEST_F(CliServiciosTest, TheSelectedMembersVouchersAreGenerated)
{
    // The ampersand makes the digit the tab's Alt shortcut, which the last test uses.
    EXPECT_EQ(window->pcData()->tabText(0), u"&1. Socios"_qs);
    // isHidden tells whether the bar itself was hidden, whereas isVisible would also depend on its
    // parents being shown.
    EXPECT_TRUE(window->pgbGenerar->isHidden()) << "shown while a generation runs";
    selectMembers();
    window->cbCbtesTipos->SetEditValue(definition);
    // The list counts from 0, so index 2 is March, as the expected question confirms.
    window->cbMeses->setCurrentIndex(2);
    window->seAnos->setValue(2024);
    // The date is typed as day, month and two-digit year without separators, meaning 5 March 2024.
    window->edFecEmision->setText(u"050324"_qs);
    window->cbFPago->SetEditValue(2);
    // The first run is declined with No; the second takes Yes for the question and OK for the
    // closing summary.
    boxes.answers = {mrNo, mrYes, mrOk};
    generate();
    EXPECT_EQ(vouchers(), 0);
    generate();
    EXPECT_EQ(vouchers(), 3);
    const QString caption = window->cbCbtesTipos->currentText().toUpper();
    // Box 0 is the declined question, so the repeated one is at index 1. It speaks of 5 because it
    // counts the selected members, not those with something to bill. QStringList::value gives an
    // empty text if the box is missing, so the check fails instead of crashing.
    EXPECT_EQ(boxTexts().value(1),
              u"Se generarán 5 comprobante/s [%1] en CUENTA CORRIENTE 30 DÍAS para el período: MARZO DE 2024.\r\r\n"
              "¿Confirma?"_qs.arg(caption));
    // The summary separates the 5 members processed from the 3 vouchers made.
    EXPECT_EQ(boxTexts().value(2), u"Se procesaron 5 registros para generar comprobante/s [%1].\r\nSe generaron 3 "
                                   "comprobante/s.\r\nConsulte el archivo log para más información."_qs.arg(caption));
    // The panel must be usable again once the run has ended.
    EXPECT_TRUE(window->pnlGenerar->isEnabled());
}

// A cash condition other than "Contado" bills into the chosen cash box too.
TEST_F(CliServiciosTest, AnotherCashConditionBillsIntoTheCashBox)
{
    // The account is looked up by its type instead of being written as a fixed id.
    const int cashBox = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 101"_qs).toInt();
    selectMembers();
    window->cbCbtesTipos->SetEditValue(definition);
    window->cbMeses->setCurrentIndex(2);
    window->seAnos->setValue(2024);
    window->edFecEmision->setText(u"05/03/2024"_qs);
    window->cbFPago->SetEditValue(4);
    window->frmCta->SetCtaID(cashBox);
    // No answers are queued, so the default ones carry the run to its end.
    generate();
    ASSERT_EQ(vouchers(), 3) << boxTexts().join(u'\n').toStdString();
    // One text gathers five results: 3 movements, condition 4, a highest balance of 0.0, the
    // chosen cash account and a sum of 3 x 100 = 300.0. Taking the maximum balance shows that no
    // voucher was left with an amount due.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) || ' ' || MIN(c.COND_VTA_ID) || ' ' || MAX(c.SALDO) || ' ' || MIN(m.CTA_ID) || ' ' "
                     "|| SUM(m.IMPORTE) FROM CBTES c JOIN CTASMOV m ON m.CBTE_ID = c.CBTE_ID WHERE c.CBTEDEF_ID = ?"_qs,
                     {definition})
                  .toString(),
              u"3 4 0.0 %1 300.0"_qs.arg(cashBox));
}

// A report of the process runs over the selected members with the dates,
// the agreement and the order; without a report it does nothing, and
// without a selection it warns.
TEST_F(CliServiciosTest, TheChosenReportRunsOverTheSelectedMembers)
{
    std::unique_ptr<TMDR> mdr(CreateDataModule<TMDR>(nullptr));
    // Runs after the report module is created, so that the new module is there when the session is
    // handed out.
    md->SetSessionOnModules();
    // An empty output handler keeps the report from being shown or printed.
    mdr->ReportOutput = [](TDBReport&) {};
    int listed = 0;
    QHash<QString, Variant> variables;
    // The values are copied into the hash because given is only a reference for the length of the
    // call.
    mdr->OnRunSysReport = [&](int report, const TVariables& given) {
        listed = report;
        for (int i = 0; i < given.Count(); ++i)
            variables.insert(given.GetItem(i).Name, given.GetItem(i).Value);
    };
    // Triggered with no report chosen, this must stay silent; the single box expected at the end
    // proves it.
    window->acPrintList->trigger();
    ASSERT_GT(window->cbReportes->count(), 0);
    window->cbReportes->setCurrentIndex(0);
    const int report = window->cbReportes->EditValue().toInt();
    // Now a report is chosen but no member is, which gives the one warning.
    window->acPrintList->trigger();
    selectMembers();
    window->edDesde->setText(u"01/03/2024"_qs);
    window->edHasta->setText(u"31/03/2024"_qs);
    window->acPrintList->trigger();
    // Three triggers leave one box: nothing from the first, the warning from the second, and a
    // report run without questions from the third.
    EXPECT_EQ(boxTexts(), QStringList{u"Debe seleccionar al menos 1 registro."_qs});
    EXPECT_EQ(listed, report);
    EXPECT_EQ(variables.value(u"FEC_DESDE"_qs).toDateTime(), TDateTime::encodeDate(2024, 3, 1));
    EXPECT_EQ(variables.value(u"FEC_HASTA"_qs).toDateTime(), TDateTime::encodeDate(2024, 3, 31));
    // The order was never touched, so this is the one the window starts with.
    EXPECT_EQ(variables.value(u"FIELD_ORDER"_qs).toString(), u"FEC_PAGO"_qs);
    // The report receives the five selected members, including the two without a service.
    EXPECT_EQ(variables.value(u"CLIENTES"_qs).array().size(), 5);
    EXPECT_TRUE(window->pnlGenerar->isEnabled());
}

// The member's issued vouchers open with the tab; an annulled one is listed
// only when asked for; annulling is for the annulment group, on this tab.
TEST_F(CliServiciosTest, TheMembersIssuedVouchersAreListedAndAnnulled)
{
    selectMembers();
    window->cbCbtesTipos->SetEditValue(definition);
    window->cbFPago->SetEditValue(2);
    window->cbMeses->setCurrentIndex(2);
    window->seAnos->setValue(2024);
    window->edFecEmision->setText(u"05/03/2024"_qs);
    generate();
    ASSERT_EQ(vouchers(), 3);
    // With the start date empty, the voucher of March 2024 cannot fall before the range searched.
    window->edFecIni->clear();
    // The tab lists the vouchers of the member the cursor is on, so the row has to be found before
    // the tab is changed.
    ASSERT_TRUE(window->tbCliGenCuotas->Locate(u"COD_CLI"_qs, u"A000003"_qs));
    // Changing the tab is enough to run the search; the test presses no button for it.
    window->pcData()->setCurrentWidget(window->tsCbtesEmitidos);
    ASSERT_TRUE(window->tbCliCuotas->Active());
    // Three vouchers exist, but only the one of A000003 belongs here.
    ASSERT_EQ(window->tbCliCuotas->RecordCount(), 1);
    EXPECT_EQ(window->lbCodRzSoc->text(), u"A000003 - Socio 3"_qs);
    // The billed month, as the clerk reads it.
    const int period = window->tvCliServicios->ColumnByFieldName(u"FEC_IMPUT"_qs);
    EXPECT_EQ(window->tvCliServicios->model()->headerData(period, Qt::Horizontal).toString(), u"Período"_qs);
    // The column holds a date and displays only its month and year.
    EXPECT_EQ(window->tvCliServicios->model()->index(0, period).data().toString(), u"mar 2024"_qs);
    // Enter on the row opens the voucher, as a double click does.
    EXPECT_EQ(openedByEnter(*window->tvCliServicios, *window->tbCliCuotas),
              QList<int>{window->tbCliCuotas->FieldByName(u"CBTE_ID"_qs)->AsInteger()});
    // The session's groups are shared beyond this window, so the guard puts them back even if a
    // check ends the test early.
    const TGroupSet groups = UserSession().Grupos;
    const auto restore = qScopeGuard([groups] { UserSession().Grupos = groups; });
    UserSession().Grupos = {};
    window->UpdateActions();
    EXPECT_FALSE(window->acCbteAnular->Enabled()) << "outside the annulment group";
    // Bit 8 stands for the annulment group; with it set, the same row and tab enable the action.
    ActivateBit(8, UserSession().Grupos);
    window->UpdateActions();
    ASSERT_TRUE(window->acCbteAnular->Enabled());
    // The state is set to 0, annulled, directly in the table, so the list only notices at the next
    // search.
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {window->tbCliCuotas->FieldByName(u"CBTE_ID"_qs)->AsInteger()});
    window->acSearchCbtes->Execute();
    EXPECT_EQ(window->tbCliCuotas->RecordCount(), 0) << "annulled vouchers are left out";
    window->chkIncluirAnulados->setChecked(true);
    window->acSearchCbtes->Execute();
    EXPECT_EQ(window->tbCliCuotas->RecordCount(), 1);
    // The group is still active here, so the tab alone accounts for the action being disabled.
    window->pcData()->setCurrentWidget(window->tsData());
    window->UpdateActions();
    EXPECT_FALSE(window->acCbteAnular->Enabled()) << "only on the issued vouchers' tab";
}

// What the generation made, by month and member and by voucher or concept:
// March's vouchers show in March's columns and in a period search of March,
// a search by issue date takes the whole last day, annulled ones only when
// asked for.
TEST_F(CliServiciosTest, TheGeneratedVouchersAreTotalledByMonthAndListed)
{
    selectMembers();
    window->cbCbtesTipos->SetEditValue(definition);
    window->cbFPago->SetEditValue(2);
    window->cbMeses->setCurrentIndex(2);
    window->seAnos->setValue(2024);
    window->edFecEmision->setText(u"05/03/2024"_qs);
    generate();
    ASSERT_EQ(vouchers(), 3);

    window->cbCbtesTotMes->SetEditValue(Variant());
    window->UpdateActions();
    window->acSearchTotMes->trigger();
    // The generation already left its question and its summary at indexes 0 and 1, so this warning
    // is the third box.
    EXPECT_EQ(boxTexts().value(2), u"Primero debe seleccionar un comprobante."_qs);
    // The box was emptied above, and opening the tab fills it with the definition chosen in the
    // generation panel.
    window->pcData()->setCurrentWidget(window->tsTotalesPorMes);
    EXPECT_EQ(window->cbCbtesTotMes->EditValue().toInt(), definition) << "the generation panel's definition";
    window->seAnos2->setValue(2024);
    window->acSearchTotMes->trigger();
    TClientDataSet& totals = *window->tbCliCuotasPorMes;
    ASSERT_EQ(totals.RecordCount(), 3);
    ASSERT_TRUE(totals.Locate(u"COD_CLI"_qs, u"A000004"_qs));
    // Each service is 100 and only March was billed, so March and the yearly total both show 100
    // while February stays at zero.
    EXPECT_EQ(totals.FieldByName(u"I_MARZO"_qs)->AsCurrency(), Currency::fromInt(100));
    EXPECT_EQ(totals.FieldByName(u"S_MARZO"_qs)->AsCurrency(), Currency::fromInt(100));
    EXPECT_EQ(totals.FieldByName(u"I_FEBRERO"_qs)->AsCurrency(), Currency());
    EXPECT_EQ(totals.FieldByName(u"TOT_IMPORTE"_qs)->AsCurrency(), Currency::fromInt(100));
    const int march = window->tvCliCuotasPorMes->ColumnByFieldName(u"I_MARZO"_qs);
    EXPECT_EQ(window->tvCliCuotasPorMes->Columns()[march].caption, u"MARZO: Importe"_qs);

    window->pcData()->setCurrentWidget(window->tsCbtesAll);
    // An empty definition widens the search to the vouchers of the whole process.
    window->cbCbtesGen->SetEditValue(Variant());
    window->cbCbtesMesesIni->setCurrentIndex(2);
    window->cbCbtesMesesFin->setCurrentIndex(2);
    window->seCbtesAnosIni->setValue(2024);
    window->seCbtesAnosFin->setValue(2024);
    // The detail tab is brought to the front before the search, and its list is then checked along
    // with the vouchers' one.
    window->pcCbtesGen->setCurrentWidget(window->tsCbtesGenDet);
    window->acSearchCbtesGenAll->trigger();
    EXPECT_EQ(window->tbCbtesGen->RecordCount(), 3) << "every definition of the process";
    // Each voucher bills one service, so there are as many detail rows as vouchers.
    EXPECT_EQ(window->tbCbtesGenDet->RecordCount(), 3);
    EXPECT_EQ(openedByEnter(*window->tvCbtesGenDet, *window->tbCbtesGenDet),
              QList<int>{window->tbCbtesGenDet->FieldByName(u"CBTE_ID"_qs)->AsInteger()});
    // CBTES.ID holds the member's id, so this annuls the voucher of A000004 alone.
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE ID = ?"_qs, {member(u"A000004"_qs)});
    // Changes the search from the billed month to the issue date.
    window->rbFecEmision->setChecked(true);
    window->edCbtesFecIni->setText(u"010324"_qs);
    // The upper limit is the very day of issue, so the vouchers are found only if that day counts
    // in full. Three issued less one annulled leaves 2.
    window->edCbtesFecFin->setText(u"05/03/2024"_qs);
    window->acSearchCbtesGenAll->trigger();
    EXPECT_EQ(window->tbCbtesGen->RecordCount(), 2) << "the last day whole, the annulled one left out";
    EXPECT_EQ(window->tbCbtesGenDet->RecordCount(), 2);
    window->chkCbtesGenIncAnul->setChecked(true);
    // Annulled vouchers are included now, yet the limit is the day before the issue, so the date
    // alone brings the count to 0.
    window->edCbtesFecFin->setText(u"04032024"_qs);
    window->acSearchCbtesGenAll->trigger();
    EXPECT_EQ(window->tbCbtesGen->RecordCount(), 0);
}


// The members' columns read by their captions, not by their fields' names,
// and a long name shows whole.
TEST_F(CliServiciosTest, TheMembersColumnsHaveCaptions)
{
    // The name is changed before the search, since the grid shows what that search loads.
    exec(u"UPDATE PERSONAS SET RZ_SOC = 'Larrañaga Echeverría Luis Alberto Martín' WHERE PER_ID = "
         "(SELECT PER_ID FROM CLIENTES WHERE COD_CLI = 'A000003')"_qs);
    selectMembers();
    const GridTableView& members = *window->grdBrowser();
    for (const auto& [field, caption] : {std::pair{"COD_CLI", "Cód."}, {"DOMICILIO", "Domicilio"},
                                         {"NRO_TEL", "Teléfono"}, {"CTA_ID", "CtaCteID"}, {"FEC_ALTA", "Fec. Alta"}}) {
        const int column = members.ColumnByFieldName(QString::fromLatin1(field));
        // A field without a column would give a negative index, which must not reach headerData.
        ASSERT_GE(column, 0) << field;
        // The captions hold accented letters, so they are read as UTF-8, unlike the plain field
        // names.
        EXPECT_EQ(members.model()->headerData(column, Qt::Horizontal).toString(), QString::fromUtf8(caption));
    }
    // Names show whole, however long.
    const int name = members.ColumnByFieldName(u"RZ_SOC"_qs);
    // The column has to fit its longest name, so each row is measured in the grid's own font. The
    // width must exceed the text, as a cell also needs some margin.
    for (int row = 0; row < members.model()->rowCount(); ++row) {
        const QString shown = members.model()->index(row, name).data().toString();
        EXPECT_GT(members.columnWidth(name), members.fontMetrics().horizontalAdvance(shown)) << shown.toStdString();
    }
}

// Every tab's columns read by their captions once their lists hold rows, not
// by their fields' names.
TEST_F(CliServiciosTest, TheTabsColumnsHaveCaptions)
{
    selectMembers();
    window->cbCbtesTipos->SetEditValue(definition);
    window->cbFPago->SetEditValue(2);
    window->cbMeses->setCurrentIndex(2);
    window->seAnos->setValue(2024);
    window->edFecEmision->setText(u"05/03/2024"_qs);
    generate();
    ASSERT_EQ(vouchers(), 3);
    window->edFecIni->clear();
    ASSERT_TRUE(window->tbCliGenCuotas->Locate(u"COD_CLI"_qs, u"A000003"_qs));
    // The visit serves to load the issued vouchers of A000003; the grid keeps them after the tab
    // is left.
    window->pcData()->setCurrentWidget(window->tsCbtesEmitidos);
    window->pcData()->setCurrentWidget(window->tsTotalesPorMes);
    window->seAnos2->setValue(2024);
    window->acSearchTotMes->trigger();
    window->pcData()->setCurrentWidget(window->tsCbtesAll);
    // Start and end are both set to March 2024, the month that was billed.
    for (TComboBox* month : {window->cbCbtesMesesIni, window->cbCbtesMesesFin})
        month->setCurrentIndex(2);
    for (TSpinEdit* year : {window->seCbtesAnosIni, window->seCbtesAnosFin})
        year->setValue(2024);
    window->pcCbtesGen->setCurrentWidget(window->tsCbtesGenDet);
    window->acSearchCbtesGenAll->trigger();
    for (GridTableView* grid : {window->grdBrowser(), window->tvCliServicios, window->tvCliCuotasPorMes, window->tvCbtesGen, window->tvCbtesGenDet}) {
        // An empty grid would prove nothing about captions that have to hold once rows are loaded.
        ASSERT_GT(grid->model()->rowCount(), 0) << grid->objectName().toStdString();
        // The helper returns the headers that still read as a field name, so an empty list is the
        // goal and a failure names the columns.
        EXPECT_EQ(FieldNameHeaders(*grid), QStringList()) << grid->objectName().toStdString();
    }
}

// On a screen 1366x768 the lists' boxes of the navigation bar show whole,
// each below its label, none squeezed below its own height.
TEST_F(CliServiciosTest, TheListsBoxesShowWhole)
{
    // The form takes 740 of the screen's 768 pixels in height, which leaves 28 outside it.
    mainForm->resize(1366, 740);
    window->showMaximized();
    // Pending layout events have to be handled before the heights are read.
    QApplication::processEvents();
    for (QWidget* box : std::initializer_list<QWidget*>{window->edDesde, window->edHasta, window->frmOrderCombo,
                                                        window->cbConvenio, window->cbReportes}) {
        EXPECT_TRUE(box->isVisible()) << box->objectName().toStdString();
        // minimumSizeHint is the least height the widget itself asks for; a lower one means the
        // layout squeezed it.
        EXPECT_GE(box->height(), box->minimumSizeHint().height()) << box->objectName().toStdString();
    }
}

// On that screen every tab's "Comprobante :" box shows the definition's name
// whole.
TEST_F(CliServiciosTest, TheDefinitionBoxesShowWhole)
{
    mainForm->resize(1366, 740);
    window->showMaximized();
    const std::pair<TTabSheet*, TLookupComboBox*> boxes[] = {{window->tsData(), window->cbCbtesTipos},
                                                             {window->tsCbtesEmitidos, window->cbCbteDef},
                                                             {window->tsTotalesPorMes, window->cbCbtesTotMes},
                                                             {window->tsCbtesAll, window->cbCbtesGen}};
    for (const auto& [tab, box] : boxes) {
        // The box is measured with its own page in front and after the events below are handled,
        // so that its width is the laid-out one.
        window->pcData()->setCurrentWidget(tab);
        box->SetEditValue(definition);
        QApplication::processEvents();
        // An empty text would fit into a box of whatever width and make the next check worthless.
        ASSERT_FALSE(box->currentText().isEmpty()) << box->objectName().toStdString();
        EXPECT_TRUE(ShowsItsTextWhole(*box)) << box->objectName().toStdString() << ": " << box->currentText().toStdString()
                                             << " in " << box->width();
    }
}

// The clerk generates with the keyboard alone: the search's Enter lands on
// the members, Ctrl+A selects them, and Tab walks the generation panel to
// "Generar", which Enter runs.
TEST_F(CliServiciosTest, GenerarIsReachedByTabFromTheMembers)
{
    window->activateWindow();
    // Qt reports a focus widget only for the active window, so the keyboard steps wait for the
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->edSearch()->setFocus();
    window->edSearch()->setText(u"A00000"_qs);
    QTest::keyClick(window->edSearch(), Qt::Key_Return);
    // The Return key must move the focus by itself; the Ctrl+A below is meant for the grid.
    ASSERT_EQ(QApplication::focusWidget(), window->grdBrowser());
    QTest::keyClick(window->grdBrowser(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->grdBrowser()->SelectedRowCount(), 5);
    // Tab skips disabled widgets, so the button has to be enabled by the new selection before the
    // walk starts.
    window->UpdateActions();
    QStringList walked;
    // The limit of 20 steps ends the walk if the chain never reaches the button, and the names
    // collected then show where it went.
    for (int step = 0; step < 20 && QApplication::focusWidget() != window->btnGenerar; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget()->objectName());
    }
    ASSERT_EQ(QApplication::focusWidget(), window->btnGenerar) << walked.join(u' ').toStdString();
    // Declining the question is enough, as the test only has to show that Enter on the button
    // starts a generation.
    boxes.answers = {mrNo};
    QTest::keyClick(window->btnGenerar, Qt::Key_Return);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes.first().text.startsWith(u"Se generarán 5 comprobante/s"_qs)) << boxes.boxes.first().text.toStdString();
}

// The Alt digit of a tab takes the focus into its page, also from the side
// bar and the search box, and Tab walks each page and the side bar's fields
// in the order they show: row by row, left to right.
TEST_F(CliServiciosTest, TheTabsAndTheSideBarAreWalkedInTheOrderTheyShow)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Returns the names of the focused widgets joined by spaces, beginning with the one that has
    // the focus before the first Tab.
    const auto walk = [](int steps) {
        QStringList walked{QApplication::focusWidget()->objectName()};
        for (int step = 0; step < steps; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.append(QApplication::focusWidget()->objectName());
        }
        return walked.join(u' ');
    };
    // For each page: its Alt digit, a widget outside the page that has the focus beforehand, and
    // the names in the order Tab must visit them.
    const struct
    {
        int digit;
        QWidget* from;
        const char* walked;
    } pages[] = {
        {1, window->edDesde, "grdBrowser cbCbtesTipos cbCliConvenios cbCbteGrupos cbMeses seAnos edFecEmision cbFPago"},
        {2, window->edSearch(), "cbCbteDef edFecIni edFecFin chkIncluirAnulados btnSearchCbtes tvCliServicios"},
        {3, window->cbReportes, "seAnos2 cbCbtesTotMes btnSearchTotMes tvCliCuotasPorMes"},
        {4, window->edDesde,
         "cbCbtesGen chkCbtesGenIncAnul btnSearchCbtesGenAll rbPeriodo cbCbtesMesesIni seCbtesAnosIni "
         "cbCbtesMesesFin seCbtesAnosFin"},
    };
    for (const auto& page : pages) {
        page.from->setFocus();
        // Adding the digit to Key_0 gives the key code, for instance Key_2 for page 2. The key is
        // sent to the widget outside the page to show that the shortcut works from there.
        QTest::keyClick(page.from, Qt::Key(Qt::Key_0 + page.digit), Qt::AltModifier);
        EXPECT_EQ(window->pcData()->currentIndex(), page.digit - 1);
        const QString expected = QString::fromUtf8(page.walked);
        // The number of spaces equals the number of Tab presses: the 8 names of page 1 have 7
        // spaces, so 7 steps follow the starting widget.
        EXPECT_EQ(walk(int(expected.count(u' '))), expected);
    }
    window->edDesde->setFocus();
    // Four steps from edDesde cover the five fields of the side bar.
    EXPECT_EQ(walk(4), u"edDesde edHasta cbFieldsOrder cbConvenio cbReportes"_qs);
}

} // namespace CliServiciosTests
