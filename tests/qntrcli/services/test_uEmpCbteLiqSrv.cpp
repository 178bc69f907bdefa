#include "RentSettlementFixture.h"
#include "ClerkViewChecks.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/Field.h"
#include "qntrcli/core/TestMainForm.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "qntrcli/services/uAlquileres.h"
#include "qntrcli/services/uEmpCbteLiqSrv.h"
#include "qntrcli/services/uEmpCbteLiqSrvDet.h"
#include "qntrcli/services/uEmpCbteLiqSrvDetNew.h"
#include "qntrcli/services/uEmpCbteLiqSrvEdit.h"
#include "qntrcli/services/uEmpCbteLiqSrvInsert.h"
#include "report/Report.h"
#include "report/ReportFixture.h"
#include "report/uDBReport.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QDate>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace EmpCbteLiqSrvTests {

constexpr int ServiceInvoice = 8500;
// The tax agency's class the VAT rates' classes hang from, and the root the
// other taxes' classes (national, provincial, municipal) hang from.
constexpr int VatClass = 2;
constexpr int OtherTaxesClass = 1;

class EmpCbteLiqSrvTest : public RentSettlementFixture
{
protected:
    void SetUp() override
    {
        RentSettlementFixture::SetUp();
        if (HasFatalFailure())
            return;
        today = md->FetchServerDate();
        mainForm = CreateTestMainForm();
        RegisterServicesMenuActions();
    }
    void TearDown() override
    {
        if (window)
            window->close();
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
        RentSettlementFixture::TearDown();
    }

    // A liquidation of last month in state, with a line of amount for each
    // of the demo's services (already invoiced when billed).
    int settlement(int state, const char* amount, bool billed = false)
    {
        const QDate lastMonth = QDate(today.year(), today.month(), 1).addMonths(-1);
        const QString period = lastMonth.toString(u"yyyy-MM-dd"_qs);
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, IMPORTE, USR_ID) "
             "SELECT MIN(CBTEDEF_ID), 21, ?, 1, ?, ?, 0, 1 FROM CBTE_DEF WHERE PRC_ID = 120"_qs,
             {state, period, period});
        const int id = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        exec(u"INSERT INTO CBTE_LIQ_SERV (CBTE_ID, CLI_ID, ART_ID, TEXTO, IMPORTE, CBTEDEF_ID, CLI_SERV_ID) "
             "SELECT ?, CLI_ID, ART_ID, 'Servicio', ?, CBTEDEF_ID, CLI_SERV_ID FROM CLI_SERVICIOS WHERE CBTEDEF_ID = ?"_qs,
             {id, QString::fromLatin1(amount), ServiceInvoice});
        if (billed)
            exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, USR_ID) "
                 "SELECT ?, 1, 1, MIN(CLI_ID), ?, 1, 1 FROM CBTE_LIQ_SERV WHERE CBTE_ID = ?"_qs,
                 {ServiceInvoice, period, id});
        return id;
    }

    void open()
    {
        ASSERT_NE(FindWindowClass(u"TwndEmpCbteLiqSrv"_qs), nullptr);
        window = ShowMDIChild<TwndEmpCbteLiqSrv>();
        ASSERT_NE(window, nullptr);
        window->edFecDesde->clear();
        window->edFecHasta->clear();
        window->UpdateActions();
        window->acConsultar->trigger();
    }

    TDateTime today;
    TFormPtr<TForm> mainForm;
    TwndEmpCbteLiqSrv* window = nullptr;
};

// "Generar" refuses in its order, each before any question: a draft; no
// point of sale; a due date before the issue date; nothing left to invoice.
TEST_F(EmpCbteLiqSrvTest, InvoicingIsRefusedInTheChecksOrderAndRunsAfterItsQuestion)
{
    const int draft = settlement(11, "100.00");
    const int final = settlement(12, "100.00");
    const int nothing = settlement(12, "0.00");
    open();
    EXPECT_EQ(window->windowTitle(), u"Liquidación de servicios"_qs);
    EXPECT_EQ(FieldNameHeaders(*window->grdBrowser()), QStringList());
    ASSERT_EQ(window->cbPtoVta->currentText(), u"85"_qs) << "the one point of sale is chosen";
    const auto select = [&](int id) { ASSERT_TRUE(window->tbCbtesLiq->Locate(u"CBTE_ID"_qs, id)); };
    const struct
    {
        const char* step;
        std::function<void()> setUp;
        QString refusal;
    } steps[] = {
        {"a draft", [&] { select(draft); }, u"Solo puede facturar liquidaciones en estado Definitivo."_qs},
        {"no point of sale",
         [&] {
             select(final);
             window->cbPtoVta->setCurrentIndex(-1);
         },
         u"Antes debe seleccionar el punto de venta."_qs},
        {"due before issue",
         [&] {
             window->cbPtoVta->setCurrentIndex(0);
             window->edFecEmision->setText(DateToStr(today));
             window->edFecVenc->setText(DateToStr(today.addDays(-1)));
             EXPECT_EQ(window->lbFecVenc->toolTip(),
                       u"Advertencia: la fecha de primer vencimiento es menor que la fecha de emisión."_qs);
         },
         u"La fecha de vencimiento no puede ser menor a la fecha de emisión."_qs},
        {"nothing pending",
         [&] {
             select(nothing);
             window->edFecEmision->setText(DateToStr(today.addDays(-40)));
             window->edFecVenc->setText(DateToStr(today.addDays(-40)));
             EXPECT_TRUE(window->lbFecVenc->toolTip().isEmpty()) << "a past issue date is no refusal";
         },
         u"La Liquidación seleccionada no presenta servicios pendientes de facturar."_qs},
    };
    for (const auto& step : steps) {
        boxes.boxes.clear();
        step.setUp();
        window->acFacturarExecute();
        ASSERT_EQ(boxes.boxes.size(), 1) << step.step;
        EXPECT_EQ(boxes.boxes[0].text, step.refusal) << step.step;
    }

    // The final one runs after its question and closes with the clients' count;
    // the clerk pressed "Generar" with another window open, and stays here.
    boxes.boxes.clear();
    boxes.answers = {mrYes};
    select(final);
    window->edFecVenc->setText(DateToStr(today.addDays(10)));
    ASSERT_NE(ShowMDIChild<TwndAlquileres>(), nullptr);
    ShowMDIChild<TwndEmpCbteLiqSrv>();
    ASSERT_EQ(mainForm->ActiveMDIChild(), window);
    window->UpdateActions();
    auto* generate = window->findChild<QWidget*>(u"btnFacturar"_qs);
    ASSERT_NE(generate, nullptr);
    mainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainForm.get()));
    generate->setFocus();
    ASSERT_TRUE(generate->hasFocus());
    QTest::keyClick(generate, Qt::Key_Space);
    // Focus lost here would go, when the main window is next activated, to
    // the first window open; the clerk is back on "Generar".
    EXPECT_EQ(QApplication::focusWidget(), generate);
    EXPECT_EQ(mainForm->ActiveMDIChild(), window);
    ASSERT_EQ(boxes.boxes.size(), 2) << boxTexts().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(u"El proceso de facturación se realizará"_qs));
    EXPECT_TRUE(boxes.boxes[0].text.contains(u"- Fec. Emisión Comprobantes: "_qs));
    EXPECT_EQ(boxes.boxes[1].text,
              u"Se procesaron 3 servicios para generar comprobante/s [FACTURA DE SERVICIOS LIQUIDADOS].\r\nConsulte el "
              "log del proceso para más información."_qs);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_CBTE WHERE CBTE_REL_ID = ?"_qs, {final}), 3);
}

// Invoiced again after one of its three clients' invoices was annulled, a
// liquidation walks its three clients, two of them logged as invoiced
// already: the bar steps once for each of them, and the closing message and
// the log count the same three.
TEST_F(EmpCbteLiqSrvTest, TheCountAndTheBarFollowEveryClientTheRunWalks)
{
    const int final = settlement(12, "100.00");
    open();
    ASSERT_TRUE(window->tbCbtesLiq->Locate(u"CBTE_ID"_qs, final));
    window->edFecVenc->setText(DateToStr(today.addDays(10)));
    boxes.answers = {mrYes};
    window->acFacturarExecute();
    ASSERT_EQ(count(u"SELECT COUNT(*) FROM CBTE_CBTE WHERE CBTE_REL_ID = ?"_qs, {final}), 3);
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = (SELECT MIN(CBTE_ID) FROM CBTE_CBTE WHERE CBTE_REL_ID = ?)"_qs,
         {final});

    QList<int> steps;
    int maximum = -1;
    QObject::connect(window->pbFacturar, &QProgressBar::valueChanged, window, [&](int value) {
        steps.append(value);
        maximum = window->pbFacturar->maximum();
    });
    boxes.boxes.clear();
    boxes.answers = {mrYes};
    window->acFacturarExecute();
    ASSERT_EQ(boxes.boxes.size(), 2) << boxTexts().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.boxes[1].text.startsWith(u"Se procesaron 3 servicios"_qs)) << boxes.boxes[1].text.toStdString();
    EXPECT_EQ(maximum, 3);
    // Each client done moves the bar to its count plus one, full before the last.
    EXPECT_EQ(steps, (QList<int>{2, 3, 0}));
    const QString log = scalar(u"SELECT LOG_MSG FROM PRCLOGS WHERE PRC_ID = 121 AND ID = ? ORDER BY PRC_LOG_ID DESC"_qs,
                               {final})
                            .toString();
    EXPECT_TRUE(log.contains(u"Registros procesados: 3"_qs)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"Comprobantes generados: 1"_qs)) << log.toStdString();
}

// A due or issue date that does not exist is refused as such, neither as a
// due date before the issue nor as an issue today, and nothing is asked; the
// box keeps the focus with its text selected, so the date typed next replaces it.
TEST_F(EmpCbteLiqSrvTest, AnImpossibleDateIsRefusedAndTypedAgain)
{
    const int final = settlement(12, "100.00");
    open();
    ASSERT_TRUE(window->tbCbtesLiq->Locate(u"CBTE_ID"_qs, final));
    mainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainForm.get()));
    const QString validDue = window->edFecVenc->text();
    for (TDateEdit* box : {window->edFecVenc, window->edFecEmision}) {
        SCOPED_TRACE(box->objectName().toStdString());
        window->edFecVenc->setText(validDue);
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, u"31/02/2026"_qs);
        boxes.boxes.clear();
        window->UpdateActions();
        auto* generate = window->findChild<QWidget*>(u"btnFacturar"_qs);
        ASSERT_NE(generate, nullptr);
        generate->setFocus();
        QTest::keyClick(generate, Qt::Key_Space);
        EXPECT_EQ(boxTexts(), QStringList{u"'31/02/2026' no es una fecha válida"_qs});
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->selectedText(), u"31/02/2026"_qs);
        QTest::keyClicks(box, u"28/02/2026"_qs);
        EXPECT_EQ(box->text(), u"28/02/2026"_qs);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_CBTE WHERE CBTE_REL_ID = ?"_qs, {final}), 0);
    }
}

// A draft opened again keeps its footer's total and its note on numbered
// tabs; the note typed there is saved with the liquidation.
TEST_F(EmpCbteLiqSrvTest, TheEditKeepsTheNoteBesideTheTotals)
{
    const int draft = settlement(11, "100.00");
    auto edit = CreateUnownedForm<Open<TdlgEmpCbteLiqSrvEdit>>();
    edit->open(Variant::arrayOf({int(dmEdit), 1, draft}));
    QStringList tabs;
    for (int i = 0; i < edit->pcFooter->count(); ++i)
        tabs.append(edit->pcFooter->tabText(i));
    EXPECT_EQ(tabs, (QStringList{u"&1. Totales"_qs, u"&2. Nota"_qs}));
    edit->pcFooter->setCurrentIndex(1);
    edit->mmNota->setFocus();
    QTest::keyClicks(edit->mmNota, u"Revisada por el tesorero"_qs);
    boxes.answers = {mrYes};
    EXPECT_EQ(edit->ok(), QString());
    EXPECT_EQ(scalar(u"SELECT NOTA FROM CBTES WHERE CBTE_ID = ?"_qs, {draft}).toString(), u"Revisada por el tesorero"_qs);
    edit->finish();
}

// Esc on a draft opened and left untouched closes it without a question,
// though each line's taxes were rebuilt on opening.
TEST_F(EmpCbteLiqSrvTest, EscOnAnUntouchedEditAsksNothing)
{
    const int draft = settlement(11, "100.00");
    exec(u"INSERT INTO CBTE_LIQ_SERV_IMPTO (CBTE_LIQ_SERV_ID, IMPTO_ID, ALICUOTA, MONTO_FIJO, BASE_IMPONIBLE, IMPORTE) "
         "SELECT CBTE_LIQ_SERV_ID, 1, 21, 0, 100, 21 FROM CBTE_LIQ_SERV WHERE CBTE_ID = ?"_qs,
         {draft});
    bool closed = false;
    DriveModal([&] { TdlgEmpCbteLiqSrvEdit::EditCbte(draft); },
               [](QWidget* shown) { return qobject_cast<TdlgEmpCbteLiqSrvEdit*>(shown) != nullptr; },
               [&](QWidget* shown) {
                   QTest::keyClick(shown, Qt::Key_Escape);
                   closed = !shown->isVisible();
               });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.value(0).text.toStdString();
}

// The concept dialogs' checks on OK, on a line of 1000.00 with its tax rows.
class ConceptDialogTest : public RentSettlementFixture
{
protected:
    template <class Dialog>
    struct Probe : Dialog
    {
        using Dialog::CheckImpuestos;
        using Dialog::Dialog;
    };

    void line(const QList<std::tuple<int, const char*, const char*, const char*>>& taxes)
    {
        TFBClientDataSet& lines = *mdc->tbCbteLiqSrv;
        TFBClientDataSet& rows = *mdc->tbCbteLiqSrvImpto;
        mdc->ReopenEmpty(lines);
        lines.Append();
        lines.FieldByName(u"CBTE_ID"_qs)->SetAsInteger(-1);
        lines.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(1000));
        lines.Post();
        for (const auto& [tax, rate, base, amount] : taxes) {
            rows.Append();
            rows.FieldByName(u"IMPTO_ID"_qs)->SetAsInteger(tax);
            rows.FieldByName(u"AFIP_PARENT_ID"_qs)->SetAsInteger(VatClass);
            rows.FieldByName(u"ALICUOTA"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(rate)));
            rows.FieldByName(u"BASE_IMPONIBLE"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(base)));
            rows.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(amount)));
            rows.Post();
        }
        lines.First();
    }

    template <class Dialog> QString check()
    {
        auto dialog = CreateForm<Probe<Dialog>>(nullptr);
        try {
            dialog->CheckImpuestos();
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }
};

TEST_F(ConceptDialogTest, TheVatChecksOfBothDialogs)
{
    // Automatic VAT: 21 % on 1000 makes 1210; a second VAT is refused.
    line({{1, "21", "1000", "0"}});
    TdlgEmpCbteLiqSrvDet::RecalcImpuestos();
    mdc->CalcLiqSrvImptos(true);
    EXPECT_EQ(mdc->tbCbteLiqSrv->FieldByName(u"IMPORTE_TOTAL"_qs)->AsCurrency(), Currency::fromInt(1210));
    EXPECT_EQ(check<TdlgEmpCbteLiqSrvDet>(), u""_qs);
    line({{1, "21", "1000", "210"}, {2, "10.5", "1000", "105"}});
    EXPECT_EQ(check<TdlgEmpCbteLiqSrvDet>(), u"- No debe cargar mas de un impuesto de IVA."_qs);

    // Manual VAT: the bases the typed amounts imply must make the net.
    const struct
    {
        const char* second;
        QString refusal;
    } cases[] = {
        {"500", QString()},
        {"476.1905", u"La suma de las bases imponibles de los IVA no coincide con el importe neto."_qs},
        {"499.99", QString()},
    };
    for (const auto& test : cases) {
        line({{1, "21", "500", "105"}, {2, "10.5", test.second, "52.5"}});
        EXPECT_EQ(check<TdlgEmpCbteLiqSrvDetNew>(), test.refusal) << test.second;
    }
    mdc->tbCbteLiqSrv->CancelUpdates();
}

// A tax the line already has is refused with its name, and the line keeps its taxes.
TEST_F(ConceptDialogTest, ATaxPickedTwiceIsRefused)
{
    line({{1, "21", "1000", "210"}});
    auto dialog = CreateForm<TdlgEmpCbteLiqSrvDet>(nullptr);
    const Variant picked = Variant::arrayOf({1, u"IVA 21%"_qs, Currency::fromInt(21), Currency(), 2, 1, VatClass});
    try {
        dialog->AddImpuesto(picked);
        ADD_FAILURE() << "refused";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"El Impuesto [IVA 21%] ya ha sido asignado anteriormente."_qs);
    }
    EXPECT_EQ(mdc->tbCbteLiqSrvImpto->RecordCount(), 1);
    mdc->tbCbteLiqSrv->CancelUpdates();
}

} // namespace EmpCbteLiqSrvTests

namespace EmpCbteLiqSrvTests {

// A typed VAT amount implies its base: 50.00 at 10.5 % is 476.1905.
TEST_F(ConceptDialogTest, AManualVatAmountImpliesItsBase)
{
    struct Exposed : TdlgEmpCbteLiqSrvDetNew
    {
        using TdlgEmpCbteLiqSrvDetNew::ImpuestoEdited;
        using TdlgEmpCbteLiqSrvDetNew::TdlgEmpCbteLiqSrvDetNew;
    };
    line({{2, "10.5", "0", "50"}});
    auto dialog = CreateForm<Exposed>(nullptr);
    dialog->ImpuestoEdited(*mdc->tbCbteLiqSrvImpto);
    EXPECT_EQ(mdc->tbCbteLiqSrvImpto->FieldByName(u"BASE_IMPONIBLE"_qs)->AsCurrency(),
              Currency::parse(u"476.1905"));
    mdc->tbCbteLiqSrv->CancelUpdates();
}

// November's pending services of the demo's definition: a line's text names
// its service number when it has one; a stored function's amount comes
// before the service's price list, and a price list missing the article
// makes the amount 0, over the service's own amount.
class EmpCbteLiqSrvInsertTest : public RentSettlementFixture
{
protected:
    TFormPtr<Open<TdlgEmpCbteLiqSrv>> dialog;
};

TEST_F(EmpCbteLiqSrvInsertTest, LinesNameTheirServiceAndTakeTheirAmountInOrder)
{
    exec(u"UPDATE CLI_SERVICIOS SET LST_PR_ID = (SELECT MIN(LST_PR_ID) FROM LST_PRECIOS) WHERE NRO_SERVICIO = 'AGUA-8503'"_qs);
    exec(u"INSERT INTO EXT_FUNCTIONS (EXT_FUNC_ID, EXT_FUNC_CATEG_ID, DESCRIPCION, FUNCION) "
         "VALUES (8590, 4, 'Abono por velocidad', ?)"_qs,
         {u"var Importe: Currency;\nbegin\n  Importe := 1500;\nend."_qs});
    exec(u"UPDATE CLI_SERVICIOS SET EXT_FUNC_ID = 8590, LST_PR_ID = (SELECT MIN(LST_PR_ID) FROM LST_PRECIOS) "
         "WHERE NRO_SERVICIO = 'INET-8502'"_qs);
    dialog = CreateUnownedForm<Open<TdlgEmpCbteLiqSrv>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 0, 120}));
    dialog->cbCbteDef->SetEditValue(ServiceInvoice);
    dialog->GetConceptosPeriodo();
    QStringList lines;
    TFBClientDataSet& rows = *MDC().tbCbteLiqSrv;
    for (rows.First(); !rows.Eof(); rows.Next())
        lines.append(u"%1 = %2 + %3"_qs.arg(rows.FieldByName(u"TEXTO"_qs)->AsString(),
                                           rows.FieldByName(u"IMPORTE"_qs)->AsCurrency().toString(),
                                           rows.FieldByName(u"MONTO_IMPTOS"_qs)->AsCurrency().toString()));
    EXPECT_EQ(lines, (QStringList{u"Servicio de internet (INET-8501) 11/2026 = 1000 + 210"_qs,
                                  u"Tasa de servicios 11/2026 = 100 + 171"_qs,
                                  u"Servicio de agua 11/2026 = 33.33 + 3.5"_qs,
                                  u"Servicio de internet (INET-8502) 11/2026 = 1500 + 315"_qs,
                                  u"Servicio de agua (AGUA-8503) 11/2026 = 0 + 0"_qs}));
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"3332.83"));
    // The taxes and the total read as money, as the net amount does.
    const GridTableView& grid = *dialog->tvCbtesLiqSrv;
    const auto shown = [&](const char* field) {
        return grid.model()->index(2, grid.ColumnByFieldName(QString::fromLatin1(field))).data().toString();
    };
    EXPECT_EQ(QStringList({shown("IMPORTE"), shown("MONTO_IMPTOS"), shown("IMPORTE_TOTAL")}),
              QStringList({u"$ 33,33"_qs, u"$ 3,50"_qs, u"$ 36,83"_qs}));

    // On the demo's tax classes the fee's VAT is a VAT row and its fixed tax is not.
    ASSERT_TRUE(rows.Locate(u"TEXTO"_qs, u"Tasa de servicios 11/2026"_qs));
    QStringList taxes;
    TFBClientDataSet& taxRows = *MDC().tbCbteLiqSrvImpto;
    for (taxRows.First(); !taxRows.Eof(); taxRows.Next())
        taxes.append(u"%1 %2"_qs.arg(taxRows.FieldByName(u"ALICUOTA"_qs)->AsCurrency().toString(),
                                    TdlgEmpCbteLiqSrvDetBase::IsIva(taxRows) ? u"IVA"_qs : u"otro"_qs));
    taxes.sort();
    EXPECT_EQ(taxes, (QStringList{u"0 otro"_qs, u"21 IVA"_qs}));
    dialog->finish();
}

// The saved liquidation prints from the demo's book each line with its
// client, net, taxes and total, and the liquidation's total.
TEST_F(EmpCbteLiqSrvInsertTest, TheSavedLiquidationPrintsItsLinesAndTotal)
{
    dialog = CreateUnownedForm<Open<TdlgEmpCbteLiqSrv>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 0, 120}));
    dialog->cbCbteDef->SetEditValue(ServiceInvoice);
    dialog->GetConceptosPeriodo();
    boxes.answers = {mrYes, mrYes};
    ASSERT_EQ(dialog->ok(), QString());
    dialog->finish();
    const int saved = count(u"SELECT MAX(c.CBTE_ID) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                            "WHERE d.PRC_ID = 120"_qs);
    QString printout;
    mdr->TemplateOutput = [&printout](TDBReport& report, int, bool) {
        printout = ReportFixture::PdfText(report.Report().PdfBytes()).simplified();
    };
    // The desk prints the book as the demo's cash desk does.
    exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, MAIL_OPC_ID) "
         "SELECT r.REP_SYS_ID, c.PC_USR_TAL_ID, r.NRO_ORDEN, r.OPC_IMP_ID, r.CANT_COPIAS, r.MAIL_OPC_ID "
         "FROM PC_USR_TAL c JOIN PCS p ON p.PC_ID = c.PC_ID AND p.PC_NOMBRE = 'PC' "
         "JOIN PC_USR_TAL a ON a.USR_ID = c.USR_ID AND a.TAL_ID = c.TAL_ID AND a.CBTEDEF_ID = c.CBTEDEF_ID "
         "JOIN PCS q ON q.PC_ID = a.PC_ID AND q.PC_NOMBRE = 'PC-CAJA-1' "
         "JOIN PCUSRTAL_REPSYS r ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID WHERE c.TAL_ID = "
         "(SELECT TAL_ID FROM CBTES WHERE CBTE_ID = ?)"_qs,
         {saved});
    EXPECT_TRUE(mdr->PrintCbteReports(saved, false));
    for (const QString& expected :
         {u"LIQUIDACIÓN DE SERVICIOS"_qs, u"Período: Noviembre de 2026"_qs,
          u"Ferretería El Tornillo S.R.L. Servicio de agua 11/2026 33,33 3,50 36,83"_qs, u"Total $ 4.490,33"_qs})
        EXPECT_TRUE(printout.contains(expected)) << expected.toStdString() << "\n" << printout.toStdString();
}

// The month a new liquidation is imputed to is written after the voucher's
// own defaults, and is no change of the clerk's either: Esc on it untouched
// closes it; a due date typed is a change and Esc asks.
TEST_F(EmpCbteLiqSrvInsertTest, EscAsksOnlyAfterTheClerkTypedSomething)
{
    const auto isLiquidation = [](QWidget* window) { return qobject_cast<TdlgEmpCbteLiqSrv*>(window) != nullptr; };
    for (const bool typed : {false, true}) {
        boxes.boxes.clear();
        boxes.answers = {mrYes};
        int modal = -1;
        DriveModal([&] { modal = TdlgEmpCbteLiqSrv::NewCbte(120); }, isLiquidation, [&](QWidget* window) {
            auto& shown = *qobject_cast<TdlgEmpCbteLiqSrv*>(window);
            if (typed) {
                shown.edFecVenc->setFocus();
                shown.edFecVenc->selectAll();
                QTest::keyClicks(shown.edFecVenc, u"15/12/2026"_qs);
            }
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &shown, Qt::Key_Escape);
        });
        EXPECT_EQ(modal, mrCancel);
        EXPECT_EQ(boxes.boxes.size(), typed ? 1 : 0) << typed;
        if (typed && !boxes.boxes.isEmpty()) {
            EXPECT_TRUE(boxes.boxes.first().text.contains(u"¿CANCELA LAS MODIFICACIONES?"_qs));
        }
    }
}

// The fetch leaves the clerk on the first line's amount: typed, Enter takes
// its taxes along and goes to the next line's; from the last line to the first.
TEST_F(EmpCbteLiqSrvInsertTest, EnterTypesTheAmountsLineAfterLine)
{
    dialog = CreateUnownedForm<Open<TdlgEmpCbteLiqSrv>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 0, 120}));
    dialog->cbCbteDef->SetEditValue(ServiceInvoice);
    dialog->GetConceptosPeriodo();
    GridTableView& grid = *dialog->tvCbtesLiqSrv;
    const int amount = grid.ColumnByFieldName(u"IMPORTE"_qs);
    TFBClientDataSet& lines = *MDC().tbCbteLiqSrv;
    const auto text = [&] { return lines.FieldByName(u"TEXTO"_qs)->AsString(); };
    ASSERT_TRUE(grid.hasFocus());
    ASSERT_EQ(text(), u"Servicio de internet (INET-8501) 11/2026"_qs);
    ASSERT_EQ(grid.currentIndex().column(), amount);
    EXPECT_EQ(columnsOutOfSight(grid), QStringList()) << "amounts and totals whole at 1366x768";

    QTest::keyClick(&grid, Qt::Key_2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, u"000"_qs);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text() == u"Tasa de servicios 11/2026"_qs; }));
    EXPECT_EQ(grid.currentIndex().column(), amount);
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"5700.33"))
        << "2000 with its VAT of 420 in place of 1000 and 210";

    grid.setCurrentIndex(grid.model()->index(grid.model()->rowCount() - 1, amount));
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text() == u"Servicio de internet (INET-8501) 11/2026"_qs; }));
    dialog->finish();
}

// Tab from the chosen definition walks its row and the period's to the fetch
// button, which Enter presses.
TEST_F(EmpCbteLiqSrvInsertTest, TabReachesTheFetchAfterTheDefinition)
{
    dialog = CreateUnownedForm<Open<TdlgEmpCbteLiqSrv>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 0, 120}));
    dialog->cbCbteDef->setFocus();
    dialog->cbCbteDef->SetEditValue(ServiceInvoice);
    dialog->UpdateActions();
    QStringList walked;
    for (int step = 0; step < 4 && QApplication::focusWidget() != dialog->btnQuery; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget()->objectName());
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->btnQuery) << walked.join(u' ').toStdString();
    EXPECT_EQ(dialog->btnQuery->text(), u"..."_qs);
    QTest::keyClick(dialog->btnQuery, Qt::Key_Return);
    EXPECT_EQ(MDC().tbCbteLiqSrv->RecordCount(), 5);
    EXPECT_EQ(dialog->btnQuery->text(), u"..."_qs);
    dialog->finish();
}

// "abc" in an amount is refused where it was typed, while its message is
// open too: the clerk stays on that line, in its one editor, with the text.
TEST_F(EmpCbteLiqSrvInsertTest, ARefusedAmountKeepsTheClerkInItsCell)
{
    boxes.runsEventLoop = true;
    dialog = CreateUnownedForm<Open<TdlgEmpCbteLiqSrv>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 0, 120}));
    dialog->cbCbteDef->SetEditValue(ServiceInvoice);
    dialog->GetConceptosPeriodo();
    GridTableView& grid = *dialog->tvCbtesLiqSrv;
    const int amount = grid.ColumnByFieldName(u"IMPORTE"_qs);
    ASSERT_TRUE(grid.hasFocus());
    const QModelIndex typed = grid.currentIndex();

    QTest::keyClick(&grid, Qt::Key_A);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid);
    QTest::keyClicks(editor, u"bc"_qs);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.isEmpty(); }));
    // Whatever the walk had queued has run by the time the focus is back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == editor; }));
    QCoreApplication::processEvents();

    EXPECT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(grid.currentIndex().row(), typed.row());
    QStringList openEditors;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        if (grid.indexWidget(grid.model()->index(row, amount)))
            openEditors.append(QString::number(row));
    EXPECT_EQ(openEditors, QStringList{QString::number(typed.row())});
    EXPECT_EQ(editor->property("text").toString(), u"abc"_qs);
    dialog->finish();
}

// Enter in the search box edits the line of the service number typed, or
// tells the clerk there is none.
TEST_F(EmpCbteLiqSrvInsertTest, EnterInTheSearchBoxEditsTheServicesLine)
{
    dialog = CreateUnownedForm<Open<TdlgEmpCbteLiqSrv>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 0, 120}));
    dialog->cbCbteDef->SetEditValue(ServiceInvoice);
    dialog->GetConceptosPeriodo();
    dialog->UpdateActions();
    QLineEdit& search = *dialog->edBuscar;
    search.setFocus();
    QTest::keyClicks(&search, u"AGUA-8503"_qs);
    QString edited;
    driveModal<TdlgEmpCbteLiqSrvDet>([&] { QTest::keyClick(&search, Qt::Key_Return); },
                                     [&](TdlgEmpCbteLiqSrvDet& editing) {
                                         edited = editing.edTexto->text();
                                         editing.acCancel()->trigger();
                                     });
    EXPECT_EQ(edited, u"Servicio de agua (AGUA-8503) 11/2026"_qs);

    search.clear();
    QTest::keyClicks(&search, u"AGUA-9999"_qs);
    QTest::keyClick(&search, Qt::Key_Return);
    EXPECT_EQ(boxTexts(), QStringList{u"El número de servicio no ha sido encontrado."_qs});
    boxes.boxes.clear();
    dialog->finish();
}


// F2 over an amount the clerk clicked into opens that line as typed, its
// taxes following; left as it was, closing it again asks nothing.
TEST_F(EmpCbteLiqSrvInsertTest, F2OverAClickedAmountEditsThatLine)
{
    dialog = CreateUnownedForm<Open<TdlgEmpCbteLiqSrv>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 0, 120}));
    dialog->cbCbteDef->SetEditValue(ServiceInvoice);
    dialog->GetConceptosPeriodo();
    dialog->UpdateActions();
    GridTableView& grid = *dialog->tvCbtesLiqSrv;
    const auto clickThirdLine = [&] {
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        const QModelIndex cuit = grid.model()->index(2, grid.ColumnByFieldName(u"CUIT"_qs));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cuit).center());
        QWidget* editor = QApplication::focusWidget();
        EXPECT_TRUE(grid.isAncestorOf(editor)) << "a click edits the line's amount";
        return editor;
    };
    QStringList shown;
    const auto f2 = [&](QWidget* editor, bool typeAmount) {
        if (typeAmount) {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, u"100"_qs);
        }
        driveModal<TdlgEmpCbteLiqSrvDet>([&] { QTest::keyClick(editor, Qt::Key_F2); },
                                         [&](TdlgEmpCbteLiqSrvDet& editing) {
                                             shown = {editing.edTexto->text(), editing.edMontoImptos->text()};
                                             QTest::keyClick(&editing, Qt::Key_Escape);
                                         });
    };

    f2(clickThirdLine(), false);
    EXPECT_EQ(shown, (QStringList{u"Servicio de agua 11/2026"_qs, u"$ 3,5000"_qs}));
    EXPECT_EQ(boxTexts(), QStringList());

    f2(clickThirdLine(), true);
    EXPECT_EQ(shown, (QStringList{u"Servicio de agua 11/2026"_qs, u"$ 10,5000"_qs}));
    dialog->finish();
}

} // namespace EmpCbteLiqSrvTests

#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"

namespace EmpCbteLiqSrvTests {

// The client dialog asks before deleting a saved service: free until a
// liquidation line names it.
TEST_F(EmpCbteLiqSrvTest, AServiceIsKnownLiquidatedOnceALiquidationUsesIt)
{
    const int service =
        scalar(u"SELECT MIN(CLI_SERV_ID) FROM CLI_SERVICIOS WHERE CBTEDEF_ID = ?"_qs, {ServiceInvoice}).toInt();
    EXPECT_FALSE(PersonsModules::MDP().IsCliServLiquidado(service));
    settlement(11, "100.00");
    EXPECT_TRUE(PersonsModules::MDP().IsCliServLiquidado(service));
}

} // namespace EmpCbteLiqSrvTests

#include "common/FormatSettings.h"
#include "vcl/DBTextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>

namespace EmpCbteLiqSrvTests {

// The concept dialogs as the clerk types in them: Enter walks the tax rows.
class ConceptKeysTest : public ConceptDialogTest
{
protected:
    // The line's tax rows named in order; those not named VAT are other taxes.
    void name(const QStringList& names, const QStringList& vat)
    {
        TClientDataSet& taxes = *mdc->tbCbteLiqSrvImpto;
        int at = 0;
        for (taxes.First(); !taxes.Eof(); taxes.Next(), ++at) {
            taxes.Edit();
            taxes.FieldByName(u"IMPUESTO"_qs)->SetAsString(names[at]);
            taxes.FieldByName(u"AFIP_PARENT_ID"_qs)->SetAsInteger(vat.contains(names[at]) ? VatClass : OtherTaxesClass);
            taxes.Post();
        }
        taxes.First();
    }
    QString current() const { return mdc->tbCbteLiqSrvImpto->FieldByName(u"IMPUESTO"_qs)->AsString(); }
    static int columnOf(const GridTableView& grid) { return grid.currentIndex().column(); }
    // Types Text over the cell in edit and presses Enter there.
    static void type(const QString& text)
    {
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    static QString decimal(const char* whole, const char* fraction)
    {
        return QString::fromLatin1(whole) + formatSettings().decimalSeparator + QString::fromLatin1(fraction);
    }
};

// Automatic VAT: from the text box Enter goes on to the first tax the
// clerk may type; Enter goes down in the column being typed, past the VAT
// rows, from the last row back to the first.
TEST_F(ConceptKeysTest, EnterWalksTheTaxesPastTheVatRows)
{
    line({{1, "21", "1000", "210"}, {2, "0", "1000", "0"}, {3, "0", "1000", "0"}});
    name({u"IVA 21%"_qs, u"Tasa A"_qs, u"Tasa B"_qs}, {u"IVA 21%"_qs});
    auto dialog = CreateUnownedForm<Open<TdlgEmpCbteLiqSrvDet>>();
    dialog->open(Variant::arrayOf({int(dmEdit), 0}));
    GridTableView& grid = *dialog->tvImptos;
    const int amount = grid.ColumnByFieldName(u"IMPORTE"_qs);
    const int base = grid.ColumnByFieldName(u"BASE_IMPONIBLE"_qs);

    dialog->edTexto->setFocus();
    QTest::keyClick(dialog->edTexto, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }));
    EXPECT_EQ(current(), u"Tasa A"_qs);
    EXPECT_EQ(columnOf(grid), amount);

    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return current() == u"Tasa B"_qs; }));
    type(u"15"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return current() == u"Tasa A"_qs; })) << "past the VAT row";
    EXPECT_EQ(columnOf(grid), amount);
    EXPECT_EQ(mdc->tbCbteLiqSrvImpto->SumField(u"IMPORTE"_qs), Currency::fromInt(225)) << "Tasa B's typed amount kept";
    EXPECT_EQ(dialog->edTotal->text(), FormatCurr(u"$ ,0.0000;$-,0.0000"_qs, Currency::fromInt(1225)));

    grid.setCurrentIndex(grid.model()->index(grid.currentIndex().row(), base));
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return current() == u"Tasa B"_qs; }));
    EXPECT_EQ(columnOf(grid), base) << "the column being typed stays";
    dialog->finish();
    mdc->tbCbteLiqSrv->CancelUpdates();
}

// Manual VAT: the grid lists the taxes by name; the clerk types each VAT
// amount down the column; the footer adds the bases those amounts imply over
// the VAT rows only, and OK holds them to the net of 1000.00.
TEST_F(ConceptKeysTest, TypedVatAmountsFootTheirBasesAgainstTheNet)
{
    line({{1, "21", "0", "0"}, {2, "10.5", "0", "0"}, {3, "0", "1000", "20"}});
    name({u"IVA 21%"_qs, u"IVA 10.5%"_qs, u"Tasa municipal"_qs}, {u"IVA 21%"_qs, u"IVA 10.5%"_qs});
    auto dialog = CreateUnownedForm<Open<TdlgEmpCbteLiqSrvDetNew>>();
    dialog->open(Variant::arrayOf({int(dmEdit), 0}));
    GridTableView& grid = *dialog->tvImptos;
    const int base = grid.ColumnByFieldName(u"BASE_IMPONIBLE"_qs);
    const int tax = grid.ColumnByFieldName(u"IMPUESTO"_qs);
    const auto footer = [&] { return grid.FooterSummaryValue(base).toCurrency(); };
    QStringList listed;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        listed.append(grid.model()->index(row, tax).data().toString());
    EXPECT_EQ(listed, (QStringList{u"IVA 10.5%"_qs, u"IVA 21%"_qs, u"Tasa municipal"_qs}));

    grid.setFocus(Qt::TabFocusReason);
    ASSERT_EQ(current(), u"IVA 10.5%"_qs);
    ASSERT_EQ(columnOf(grid), grid.ColumnByFieldName(u"IMPORTE"_qs));
    QTest::keyClick(&grid, Qt::Key_5);
    type(u"0"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return current() == u"IVA 21%"_qs; }));
    type(u"105"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return current() == u"Tasa municipal"_qs; }));
    EXPECT_EQ(footer(), Currency::parse(u"976.1905")) << "476.1905 and 500, not the other tax's 1000";
    EXPECT_EQ(dialog->ok(), u"La suma de las bases imponibles de los IVA no coincide con el importe neto."_qs);

    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, grid.ColumnByFieldName(u"IMPORTE"_qs)));
    QTest::keyClick(&grid, Qt::Key_5);
    type(decimal("2", "5"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return footer() == Currency::fromInt(1000); }));
    EXPECT_EQ(dialog->ok(), u""_qs);
    dialog->finish();
    mdc->tbCbteLiqSrv->CancelUpdates();
}

} // namespace EmpCbteLiqSrvTests
