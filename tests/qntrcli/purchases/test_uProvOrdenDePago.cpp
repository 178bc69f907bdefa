/*
 * Runs the provider payment order dialog against a SQLite demo database, from picking vouchers to
 * the rows a save leaves behind. A test inserts vouchers with SQL, opens the dialog through
 * start(), imputes them and adds cash, presses OK or calls PostData, and then queries the tables.
 * Dialog and tests share the datasets reached through MDC(), so a helper that moves a cursor or
 * posts a row there changes what the dialog works on. The withholding flag and the report services
 * are global: SetUp replaces them before the dialog is created and TearDown puts them back. A
 * derived fixture repeats the setup with withholdings switched on.
 */
#include "ProvFacturaFixture.h"

#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uReportServices.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/purchases/PurchasesWindowClasses.h"
#include "qntrcli/purchases/uProvOrdenDePago.h"
#include "qntrcli/vouchers/uSelectPcUsrTal.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QScopeGuard>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ProvOrdenDePagoTests {

using OpenOrdenDePago = OpenProvCbte<TdlgProvOrdenDePago>;

// What the order asked the report module to print, in order.
class PrintRecorder : public IReportServices
{
public:
    bool PrintCbteReports(int CbteId, bool) override
    {
        // Only the voucher id is kept, so a test can compare what was printed and in which order,
        // but not the flag that came with the request.
        printed << u"orden %1"_qs.arg(CbteId);
        return true;
    }
    // Leaves no trace in printed, so a request for a system report would go unnoticed by the tests
    // that compare that list.
    void PrintCbteSysReport(int, int, int, int) override {}
    void PrintOrdenPagoRetenciones(int CbteId, bool Ask) override
    {
        // The Ask flag becomes part of the text, which lets a test tell a print that asks the
        // clerk first from one that does not.
        printed << u"retenciones %1 %2"_qs.arg(CbteId).arg(Ask ? u"preguntando"_qs : u"sin preguntar"_qs);
    }
    int GetCbteDefId(int) override { return -1; }
    int GetCbteDefRepSysId(int) override { return -1; }
    int GetCbteImprFiscalId(int) override { return -1; }
    TCbteVencState GetCbteVencState(int) override { return {}; }
    bool IsTasasActualizadas(int, TDateTime) override { return true; }

    // Starts empty in each test, because googletest builds a new fixture object, and with it a new
    // recorder, for every test.
    QStringList printed;
};

// Keeps one dialog per test, with withholdings off, and offers helpers that act as the clerk
// (start, impute, imputeFavor, addCash, saveError) or look at the results (rows, pieRows,
// savedOrder). The vouchers belong to the provider donTito, the same one start() selects.
class ProvOrdenDePagoTest : public ProvFacturaFixture
{
protected:
    static constexpr int PrcOrdenPago = 52;

    void SetUp() override
    {
        ProvFacturaFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // checked here before building on it.
        if (HasFatalFailure())
            return;
        keptAgenteRet = ParamSys().AgenteRetEnabled;
        // Must come before the dialog is created: whether it has a withholdings page depends on
        // this flag at that moment, as the test of the page captions shows.
        ParamSys().AgenteRetEnabled = false;
        // The call hands back the services installed until now, which TearDown needs in order to
        // reinstall them.
        keptReports = SetReportServices(&reports);
        order = CreateUnownedForm<OpenOrdenDePago>();
    }
    void TearDown() override
    {
        // The dialog goes first, while the recorder is still installed. The recorder is a member
        // of this fixture, so the global pointer to it has to be replaced before the fixture is
        // destroyed.
        order.reset();
        SetReportServices(keptReports);
        ParamSys().AgenteRetEnabled = keptAgenteRet;
        ProvFacturaFixture::TearDown();
    }

    // A voucher of Don Tito's current account with its balance whole: an
    // invoice owes, a credit note (type 3) is in the provider's favour.
    int providerVoucher(int cbteDefID, int type, int number, std::initializer_list<const char*> lines)
    {
        // The header's amount is the sum of the lines, and it is stored as both IMPORTE and SALDO.
        // Lines of 300 and 100 give a voucher of 400 with 400 still open.
        Currency total;
        for (const char* line : lines)
            total += money(line);
        const QVariant account = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 2 AND ID = ?"_qs, {donTito});
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, CTA_ID, ID, FEC_EMISION, FEC_IMPUT, "
             "FEC_VENC, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, COND_VTA_ID, DISCRIMINA_IVA, USR_ID) "
             "VALUES (?, 1, ?, ?, ?, '2024-04-01', '2024-04-01', '2024-04-30', 1, ?, 'C', ?, ?, 2, 'N', "
             "(SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
             {cbteDefID, type, account, donTito, number, total.toString(), total.toString()});
        // The insert gives no CBTE_ID, so the new voucher is found as the highest one. This holds
        // as long as nothing else inserts vouchers in between.
        const int cbte = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        // Each amount becomes a line of one unit of the same article, so unit price, amount and
        // open balance are the same figure. Being an INSERT from a SELECT, it would add no line at
        // all if the article did not exist.
        for (const char* line : lines)
            exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, "
                 "IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, '1', ?, ?, ?, ?, ART_CLASIF_ID "
                 "FROM ARTICULOS WHERE ART_ID = ?"_qs,
                 {cbte, QString::fromLatin1(line), QString::fromLatin1(line), QString::fromLatin1(line),
                  QString::fromLatin1(line), Yerba});
        return cbte;
    }
    // Returns the CBTE_ID, while impute() looks vouchers up by the number passed here, so a test
    // that checks the stored rows has to keep the result.
    int invoice(int number, std::initializer_list<const char*> lines) { return providerVoucher(116, 1, number, lines); }
    int creditNote(int number, std::initializer_list<const char*> lines)
    {
        return providerVoucher(160, 3, number, lines);
    }

    // Vouchers have to be inserted before this call, since impute() looks for them among the
    // balances the dialog holds once the provider is set. The fixed date lies after the vouchers'
    // issue and due dates, and the test that changes the date expects to get exactly this one
    // back.
    void start()
    {
        order->open(PrcOrdenPago);
        field(MDC().tbRecibo, "FEC_EMISION")->SetAsDateTime(TDateTime::encodeDate(2024, 5, 10));
        order->frmProveedor->SetProvID(donTito);
    }
    void impute(int number)
    {
        // Moves the dataset to the voucher so that the plus key, sent to the grid, acts on it. A
        // failed assertion leaves only this helper, and the test goes on with nothing imputed.
        ASSERT_TRUE(MDC().tbCbteSaldos->Locate(u"CBTE_NRO"_qs, number));
        QTest::keyClick(order->tvCbtes, Qt::Key_Plus);
    }
    void imputeFavor(int number)
    {
        // The amount taken from the credit is not given here: it follows from what the invoices
        // and values already entered leave uncovered. Call it after impute() and addCash().
        ASSERT_TRUE(MDC().tbCbteSaldosImput->Locate(u"CBTE_NRO"_qs, number));
        QTest::keyClick(order->tvCbtesFavor, Qt::Key_Plus);
    }
    // Cash as the values frame leaves it.
    void addCash(const char* amount)
    {
        TFBClientDataSet& values = *MDC().tbFPValores;
        // Takes the lowest account of the type, so the tests do not depend on a particular account
        // id in the demo data.
        const int cashBox = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 101"_qs).toInt();
        values.Append();
        values.FieldByName(u"VAL_TIPO_ID"_qs)->SetAsInteger(1);
        values.FieldByName(u"CTA_ID"_qs)->SetAsInteger(cashBox);
        values.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(money(amount));
        values.FieldByName(u"FECHA"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 5, 10));
        values.Post();
        // The row was posted straight to the dataset, so the totals are refreshed explicitly
        // before a test reads them or saves.
        order->UpdateTotales();
    }
    // OK confirmed: the refusal, empty when only the confirmation was shown.
    QString saveError()
    {
        // A successful save also shows a text, the confirmation question. It is recognised by its
        // opening words and turned into an empty string; whatever else was shown is returned as
        // the refusal.
        const QString shown = pressOk(*order);
        return shown.startsWith(u"Confirma la emisión de:"_qs) ? QString() : shown;
    }
    // Calls PostData directly instead of pressing OK, so a failed check arrives as an exception
    // and its message can be compared exactly. An empty result means nothing was thrown.
    QString okError()
    {
        try {
            order->PostData();
        } catch (const Exception& error) {
            return error.message();
        }
        return {};
    }
    // Reads the database file through a Database object of its own, so the result is what was
    // stored and not what the dialog holds. Each row becomes one string with its columns joined by
    // a bar, such as "0|Total|1000"; columns must not exceed the number the query selects.
    QStringList rows(const QString& sql, const QVariantList& binds, int columns) const
    {
        QStringList found;
        Database database(DatabaseSettings::sqlite(databaseFile));
        database.select(sql, binds, [&](const QSqlQuery& row) {
            QStringList values;
            for (int c = 0; c < columns; ++c)
                values << row.value(c).toString();
            found << values.join(u'|');
        });
        return found;
    }
    static QStringList pieRows()
    {
        QStringList shown;
        TClientDataSet copy;
        // Walks a clone so that the cursor of the dialog's own footer dataset stays where it was.
        copy.CloneCursor(MDC().tbRecPie, true);
        for (copy.First(); !copy.Eof(); copy.Next())
            shown << u"%1 %2 %3"_qs.arg(copy.FieldByName(u"NRO_ORDEN"_qs)->AsInteger())
                         .arg(copy.FieldByName(u"TEXTO"_qs)->AsString())
                         .arg(copy.FieldByName(u"IMPORTE"_qs)->AsCurrency().toString());
        return shown;
    }
    int savedOrder() const
    {
        // The value -1 stands for no saved order, which is what the tests of refused saves expect.
        // With several orders stored it gives the one with the highest id.
        return scalar(u"SELECT COALESCE(MAX(CBTE_ID), -1) FROM CBTES WHERE CBTEDEF_ID = 8201"_qs).toInt();
    }

    PrintRecorder reports;
    // Holds the previous services only to give them back; the fixture does not own them.
    IReportServices* keptReports = nullptr;
    bool keptAgenteRet = false;
    TFormPtr<OpenOrdenDePago> order;
};

// Calls the footer builder with fixed amounts, without vouchers or a save. The amount to withhold
// includes the other debits, so 50 with 20 of other debits reads as 30 of withholdings plus 20.
// With 50 and 0 the debits row is still there, showing 0, and with nothing to withhold only the
// total remains.
TEST_F(ProvOrdenDePagoTest, TheFooterShowsWithholdingsAndOtherDebitsOnlyWhenThereAreWithholdings)
{
    order->open(PrcOrdenPago);
    // Closes the dialog on every way out of the test, including a fatal assertion, which returns
    // from the body at once.
    const auto finish = qScopeGuard([this] { order->finish(); });
    const struct
    {
        const char *imput, *retener, *otros, *pagar;
        QStringList rows;
    } cases[] = {
        {"1000", "50", "20", "950",
         {u"0 Total 1000"_qs, u"1 Retenciones 30"_qs, u"2 OTROS DÉBITOS 20"_qs, u"3 A Pagar 950"_qs}},
        {"1000", "50", "0", "950",
         {u"0 Total 1000"_qs, u"1 Retenciones 50"_qs, u"2 OTROS DÉBITOS 0"_qs, u"3 A Pagar 950"_qs}},
        {"1000", "0", "0", "1000", {u"0 Total 1000"_qs}},
    };
    for (const auto& c : cases) {
        // The cases reuse one dataset, so each comparison also shows that the builder replaces the
        // rows of the case before instead of adding to them.
        BuildOrdenPagoPie(*MDC().tbRecPie, money(c.imput), money(c.retener), money(c.otros), money(c.pagar));
        EXPECT_EQ(pieRows(), c.rows) << c.retener << " " << c.otros;
    }
}

// The footer's pages are numbered once, in the order the clerk sees them
// (they read "1. 1. Totales" and "4. 2. Nota"), with or without the
// withholdings; the balances are grouped under a caption, not a field name.
TEST_F(ProvOrdenDePagoTest, ThePagesAreNumberedOnceAndTheGroupsAreCaptioned)
{
    // Hidden pages are left out because the numbering has to run without gaps over the pages the
    // clerk sees.
    const auto captions = [](OpenOrdenDePago& shown) {
        QStringList visible;
        for (TTabSheet* page : shown.pcCbteFooter()->Pages())
            if (page->TabVisible())
                visible << page->Caption();
        return visible;
    };
    EXPECT_EQ(captions(*order), (QStringList{u"&1. Totales"_qs, u"&2. Comprobantes a favor"_qs, u"&3. Nota"_qs}));
    ParamSys().AgenteRetEnabled = true;
    // A second dialog is needed because the existing one was created with the flag off. It is
    // destroyed before the flag is switched back and the first dialog is opened.
    auto withholding = CreateUnownedForm<OpenOrdenDePago>();
    EXPECT_EQ(captions(*withholding), (QStringList{u"&1. Totales"_qs, u"&2. Retenciones"_qs,
                                                   u"&3. Comprobantes a favor"_qs, u"&4. Nota"_qs}));
    withholding.reset();
    ParamSys().AgenteRetEnabled = false;

    invoice(7011, {"100"});
    start();
    const QAbstractItemModel& rows = *order->tvCbtes->model();
    QStringList groups;
    // Group rows are told apart from voucher rows by the " : " between caption and value, read as
    // the grid's model gives the text.
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString shown = rows.index(row, 0).data().toString();
        if (shown.contains(u" : "_qs))
            groups << shown;
    }
    // Without this check an empty list would pass the loop below, which would then have compared
    // nothing.
    ASSERT_FALSE(groups.isEmpty());
    for (const QString& group : groups)
        EXPECT_TRUE(group.startsWith(u"Cbte. Principal : "_qs)) << group.toStdString();
    // The columns are headed in words, the credits' dates and state filled.
    EXPECT_EQ(visibleHeaders(*order->tvCbtes),
              (QStringList{u"Comprobante"_qs, u"Fec. Emisión"_qs, u"Fec. Venc."_qs, u"Importe"_qs, u"Saldo Neto"_qs,
                           u"Recargo"_qs, u"Descuento"_qs, u"Saldo Final"_qs, u"Monto Imput."_qs}));
    EXPECT_EQ(visibleHeaders(*order->tvCbtesFavor),
              (QStringList{u"CID"_qs, u"Comprobante"_qs, u"Fec. Emisión"_qs, u"Fec. Imput."_qs, u"Fec. Venc."_qs,
                           u"Estado"_qs, u"Importe"_qs, u"Saldo"_qs, u"Monto Imput."_qs, u"Saldo Actual"_qs}));
    order->finish();
}

// Pays two invoices whole, 600 and 300 + 100, with 1000 in cash. It then checks each table the
// save touches: one detail line, one footer row, one imputation per invoice, the balances and the
// print requests.
TEST_F(ProvOrdenDePagoTest, AnOrderPaidInCashSavesItsLineFooterAndImputationsAndPrints)
{
    RegisterPurchasesWindowClasses();
    ASSERT_NE(FindWindowClass(u"TdlgProvOrdenDePago"_qs), nullptr);
    const int first = invoice(7001, {"600"});
    const int second = invoice(7002, {"300", "100"});
    start();
    impute(7001);
    impute(7002);
    EXPECT_EQ(order->edTotImput->text(), u"1.000,00"_qs);
    EXPECT_EQ(order->edARetener->text(), u"0,00"_qs);
    EXPECT_EQ(order->edAPagar->text(), u"1.000,00"_qs);
    EXPECT_FALSE(order->tsRetenciones->TabVisible());
    addCash("1000");
    EXPECT_EQ(saveError(), QString());
    // Ends what open() began before the database is examined.
    order->finish();

    const int saved = savedOrder();
    ASSERT_GT(saved, 0);
    const QString rzSoc = scalar(u"SELECT p.RZ_SOC FROM PROVEEDORES v JOIN PERSONAS p ON p.PER_ID = v.PER_ID "
                                 "WHERE v.PROV_ID = ?"_qs,
                                 {donTito})
                              .toString();
    EXPECT_EQ(rows(u"SELECT DESCRIPCION, CANT, IMPORTE FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {saved}, 3),
              QStringList{u"Pago a proveedores: %1|1|1000"_qs.arg(rzSoc)});
    EXPECT_EQ(rows(u"SELECT NRO_ORDEN, TEXTO, IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, {saved}, 3),
              QStringList{u"0|Total|1000"_qs});
    // The second invoice has two lines, yet it gets a single imputation of 400: here these rows
    // are kept per voucher, not per line.
    EXPECT_EQ(rows(u"SELECT CBTE_CANCEL_ID, MONTO_IMPUT FROM CBTE_IMPUT WHERE CBTE_ID = ? ORDER BY CBTE_CANCEL_ID"_qs,
                   {saved}, 2),
              (QStringList{u"%1|600"_qs.arg(first), u"%1|400"_qs.arg(second)}));
    EXPECT_EQ(rows(u"SELECT SALDO FROM CBTES WHERE CBTE_ID IN (?, ?)"_qs, {first, second}, 1),
              (QStringList{u"0"_qs, u"0"_qs}));
    // The withholdings are requested after the order, and even though this order has none. Leaving
    // them out is not the dialog's decision.
    EXPECT_EQ(reports.printed,
              (QStringList{u"orden %1"_qs.arg(saved), u"retenciones %1 preguntando"_qs.arg(saved)}));
}

// From the keyboard: Enter from the date reaches the provider's balances,
// where the plus key imputes the voucher in sight.
TEST_F(ProvOrdenDePagoTest, EnterFromTheDateReachesTheBalancesWhereThePlusKeyImputes)
{
    invoice(7031, {"1000"});
    start();
    const auto finish = qScopeGuard([this] { order->finish(); });
    // Qt reports a focus widget only for the active window, so without this the focus check could
    // find none.
    QApplication::setActiveWindow(order.get());
    order->edFecEmision->setFocus();
    QTest::keyClick(order->edFecEmision, Qt::Key_Return);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, order->tvCbtes) << (focused ? focused->objectName().toStdString() : std::string());
    QTest::keyClick(focused, Qt::Key_Plus);
    EXPECT_EQ(order->edTotImput->text(), u"1.000,00"_qs);
    // The imputed voucher, drawn bold, still shows its whole number.
    expectWholeTexts(*order->tvCbtes, "CbteDscr");
}

// The first attempt has nothing imputed. The second imputes 1000 against 650 in cash with no
// credit to cover the other 350, so the sums differ.
TEST_F(ProvOrdenDePagoTest, TheChecksRefuseAnOrderThatPaysNothingOrWhoseValuesDoNotAddUp)
{
    invoice(7011, {"1000"});
    start();
    const auto finish = qScopeGuard([this] { order->finish(); });
    EXPECT_EQ(okError(), u"La orden de pago tiene saldo sin imputar.\r\r\nRealice imputaciones."_qs);
    impute(7011);
    addCash("650");
    EXPECT_EQ(okError(), u"El total a pagar no coincide con la suma de los valores cargados y/o comprobantes a "
                         "favor imputados."_qs);
    // The refusal keeps what the clerk entered.
    EXPECT_EQ(order->GetTotalImput(), money("1000"));
    EXPECT_EQ(order->GetFPValoresTotal(), money("650"));
    // Neither refused attempt may have left an order in the database.
    EXPECT_EQ(savedOrder(), -1);
}

// The server judges what an order pays from the stored balance: an invoice
// paid in part by someone else meanwhile refuses the whole order, and the
// clerk keeps the imputation and the values to load the balances again.
TEST_F(ProvOrdenDePagoTest, PayingMoreThanTheInvoiceStillOwesRefusesTheWholeOrder)
{
    const int paid = invoice(7041, {"1000"});
    start();
    const auto finish = qScopeGuard([this] { order->finish(); });
    impute(7041);
    addCash("1000");
    // Done after the dialog loaded its balances, so the screen still offers 1000. Header and line
    // are both lowered to 400 to keep the stored invoice consistent.
    exec(u"UPDATE CBTES SET SALDO = 400 WHERE CBTE_ID = ?"_qs, {paid});
    exec(u"UPDATE CBTE_DET SET SALDO = 400 WHERE CBTE_ID = ?"_qs, {paid});
    const QString refusal = saveError();
    EXPECT_TRUE(refusal.contains(u"ya no tiene saldo para esta imputación"_qs)) << refusal.toStdString();
    EXPECT_EQ(savedOrder(), -1);
    // The balance is still the 400 set above: the refused order took nothing from it, not even the
    // part that would have fitted.
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {paid}).toDouble(), 400);
    EXPECT_EQ(order->GetTotalImput(), money("1000"));
    EXPECT_EQ(order->GetFPValoresTotal(), money("1000"));
}

// The invoice of 1000 has 650 in cash, so 350 must come from a credit of 500 with lines of 300 and
// 200. The first line is used up, the second gives 50, and the credit keeps a balance of 150.
TEST_F(ProvOrdenDePagoTest, ACreditCoversWhatTheValuesLeaveLineByLineUpToItsBalance)
{
    invoice(7021, {"1000"});
    const int credit = creditNote(7022, {"300", "200"});
    start();
    ASSERT_TRUE(order->UsaCbtesFavor());
    EXPECT_EQ(order->edTotFavor->text(), u"500,00"_qs);
    ASSERT_TRUE(MDC().tbCbteSaldosImput->Locate(u"CBTE_ID"_qs, credit));
    EXPECT_EQ(field(MDC().tbCbteSaldosImput, "FEC_IMPUT")->AsDateTime(), TDateTime::encodeDate(2024, 4, 1));
    EXPECT_EQ(field(MDC().tbCbteSaldosImput, "CBTE_ESTADO")->AsString(),
              scalar(u"SELECT CBTE_ESTADO FROM CBTE_ESTADOS WHERE CBTE_EST_ID = 1"_qs).toString());
    impute(7021);
    // The cash goes in before the credit is imputed because the credit fills only the remainder.
    // With no cash yet there would be 1000 to cover instead of 350.
    addCash("650");
    imputeFavor(7022);
    EXPECT_EQ(order->GetTotalFavorImput(), money("350"));
    QStringList lines;
    TFBClientDataSet& detail = *MDC().tbCbteSaldosImputDet;
    for (detail.First(); !detail.Eof(); detail.Next())
        lines << detail.FieldByName(u"IMP_IMPUT"_qs)->AsCurrency().toString();
    EXPECT_EQ(lines, (QStringList{u"300"_qs, u"50"_qs}));
    EXPECT_EQ(saveError(), QString());
    order->finish();
    const int saved = savedOrder();
    ASSERT_GT(saved, 0);
    // The row names the credit in CBTE_APLIC_ID and carries the 350 as one amount, although it was
    // spread over two lines on screen.
    EXPECT_EQ(rows(u"SELECT MONTO_IMPUT FROM CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_APLIC_ID = ?"_qs, {saved, credit}, 1),
              QStringList{u"350"_qs});
    EXPECT_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {credit}).toString(), u"150"_qs);
}

// The dialog stays open between the two attempts, so whatever the first one prepared is still in
// its datasets. The counts of one at the end fail if the second OK adds to those rows instead of
// rebuilding them.
TEST_F(ProvOrdenDePagoTest, OkAgainAfterAFailedSaveRebuildsTheLineFooterAndImputationsOnce)
{
    const int owed = invoice(7031, {"800"});
    start();
    impute(7031);
    addCash("800");
    // Another order paid the invoice meanwhile: the server refuses this one.
    exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {owed});
    EXPECT_NE(saveError(), QString());
    EXPECT_EQ(savedOrder(), -1);
    // Gives the balance back so that the second attempt differs from the first only in what is
    // stored; the dialog's own data is not touched.
    exec(u"UPDATE CBTES SET SALDO = 800 WHERE CBTE_ID = ?"_qs, {owed});
    EXPECT_EQ(saveError(), QString());
    order->finish();
    const int saved = savedOrder();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 1);
}

TEST_F(ProvOrdenDePagoTest, ChangingTheDateAsksBeforeDroppingImputationsAndNoKeepsTheDate)
{
    invoice(7041, {"500"});
    start();
    const auto finish = qScopeGuard([this] { order->finish(); });
    impute(7041);
    TField* fecha = field(MDC().tbRecibo, "FEC_EMISION");
    // Sets the reply for the question to come, so it has to be in place before FecEmisionChange()
    // runs.
    boxes.answers = {mrNo};
    fecha->SetAsDateTime(TDateTime::encodeDate(2024, 5, 20));
    // Called by hand, since assigning the field here stands for the clerk's edit. On No it has to
    // undo a value already in the dataset and return to the 10th.
    order->FecEmisionChange();
    EXPECT_EQ(fecha->AsDateTime(), TDateTime::encodeDate(2024, 5, 10));
    EXPECT_EQ(order->GetTotalImput(), money("500"));
    boxes.answers = {mrYes};
    fecha->SetAsDateTime(TDateTime::encodeDate(2024, 5, 20));
    order->FecEmisionChange();
    EXPECT_EQ(order->GetTotalImput(), Currency());
    // One question per change: putting the old date back after the No must not raise a further
    // one.
    EXPECT_EQ(boxes.boxes.size(), 2);
}

// A perception typed on the invoice's footer belongs to no line: the order
// pays the invoice whole, and annulling the order gives both back.
TEST_F(ProvOrdenDePagoTest, AnInvoiceWithATypedPerceptionIsPaidWholeAndOwedAgainOnceTheOrderIsAnnulled)
{
    const int owed = invoice(7071, {"1000"});
    // Only the header is raised, so it owes 1030 while its single line still adds up to 1000. The
    // 30 between them stands for the perception.
    exec(u"UPDATE CBTES SET IMPORTE = 1030, SALDO = 1030 WHERE CBTE_ID = ?"_qs, {owed});
    start();
    impute(7071);
    EXPECT_EQ(order->edTotImput->text(), u"1.030,00"_qs);
    addCash("1030");
    EXPECT_EQ(saveError(), QString());
    order->finish();
    const int saved = savedOrder();
    ASSERT_GT(saved, 0);
    const QString balances = u"SELECT c.SALDO, d.SALDO FROM CBTES c JOIN CBTE_DET d ON d.CBTE_ID = c.CBTE_ID "
                             "WHERE c.CBTE_ID = ?"_qs;
    EXPECT_EQ(rows(balances, {owed}, 2), QStringList{u"0|0"_qs});
    Database database(DatabaseSettings::sqlite(databaseFile));
    // The answer's first element is true when the annulment failed, and the second then carries
    // the message.
    const Variant answer = AnnulVoucher(database, scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt(), saved);
    ASSERT_FALSE(answer[0].toBool()) << answer[1].toString().toStdString();
    // Header and line return to their own former balances. The extra 30 goes back to the header
    // only and is not pushed into the line.
    EXPECT_EQ(rows(balances, {owed}, 2), QStringList{u"1030|1000"_qs});
}

// The book button shows only with another book to choose, and choosing one
// numbers the order from it; "Ret. Autom." stays hidden, as designed.
TEST_F(ProvOrdenDePagoTest, TheBookButtonOffersTheOtherBooksAndNumbersFromTheChosenOne)
{
    start();
    // Visibility is asked relative to the dialog, so the answer concerns the button's own state
    // and not whether the dialog is on screen.
    EXPECT_FALSE(order->btnTalonario->isVisibleTo(order.get()));
    EXPECT_FALSE(order->btnRetAutom->isVisibleTo(order.get()));
    // The dialog is closed and later opened again, so that the second opening finds the book
    // inserted in between.
    order->finish();

    const QVariant book = scalar(u"SELECT MAX(TAL_ID) + 1 FROM TALONARIOS"_qs);
    // Point of sale 83 and next number 41 are what the final checks look for, so an order still
    // numbered from the former book would show.
    exec(u"INSERT INTO TALONARIOS (TAL_ID, DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
         "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES (?, 'Órdenes de pago - sucursal', 83, 'X', 7, 'S', 41, 0, 2, 1)"_qs,
         {book});
    exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, 8201)"_qs, {book});
    // Makes the book available to the admin user on this computer for payment orders. It is not
    // marked as the default, so the dialog has to get it through the picker.
    exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT PC_ID, "
         "(SELECT MIN(USR_ID) FROM USUARIOS WHERE USR_NAME = 'admin'), ?, 8201, 'N' FROM PCS WHERE PC_NOMBRE = 'PC'"_qs,
         {book});
    start();
    const auto finish = qScopeGuard([this] { order->finish(); });
    EXPECT_TRUE(order->btnTalonario->isVisibleTo(order.get()));
    // Execute() does not return while the picker is open, so the choice is made from the callback,
    // which runs once a window of that type appears.
    DriveModal([&] { order->acTalonario->Execute(); },
               [](QWidget* window) { return qobject_cast<TdlgSelectPcUsrTal*>(window) != nullptr; },
               [](QWidget* window) {
                   auto& picker = *qobject_cast<TdlgSelectPcUsrTal*>(window);
                   ASSERT_TRUE(picker.tbTalonarios->Locate(u"PTO_VTA"_qs, 83));
                   picker.acSelect()->Execute();
               });
    EXPECT_EQ(field(MDC().tbRecibo, "CBTE_PTOVTA")->AsInteger(), 83);
    EXPECT_EQ(field(MDC().tbRecibo, "CBTE_NRO")->AsInteger(), 41);
    EXPECT_EQ(field(MDC().tbRecibo, "CBTE_LETRA")->AsString(), u"X"_qs);
}

// Don Tito's withholdings of the demo: 3 % of gross income and a 2 %
// administrative debit (type 5) on what the order pays him.
class ProvOrdenDePagoRetencionesTest : public ProvOrdenDePagoTest
{
protected:
    void SetUp() override
    {
        ProvOrdenDePagoTest::SetUp();
        if (HasFatalFailure())
            return;
        // The base SetUp has already created a dialog without the withholdings page. It is
        // replaced by one created after the flag is on; the base TearDown restores the flag,
        // having kept its value from before both changes.
        order.reset();
        ParamSys().AgenteRetEnabled = true;
        order = CreateUnownedForm<OpenOrdenDePago>();
    }
    // Changes a field of the withholding of the demo code, as a client could.
    static void tamper(const char* code, const char* name, const Variant& value)
    {
        // Writes straight to the dataset that goes with the order, past the dialog's own
        // calculation. The withholding must already be there, so an invoice has to be imputed
        // first.
        TFBClientDataSet& rows = *MDC().tbCbteRet;
        ASSERT_TRUE(rows.Locate(u"COD_RET"_qs, QString::fromLatin1(code)));
        rows.Edit();
        rows.FieldByName(QString::fromLatin1(name))->SetValue(value);
        rows.Post();
    }
};

// On 1000 imputed, 3 % gives 30 and 2 % gives 20, so 50 is withheld and 950 paid. Saving stores
// both withholdings with a voucher each, and annulling the order must annul those vouchers too.
TEST_F(ProvOrdenDePagoRetencionesTest, TheWithholdingsAreStoredWithTheirCertificatesAndGoWithTheOrder)
{
    const int owed = invoice(7051, {"1000"});
    start();
    impute(7051);
    EXPECT_TRUE(order->tsRetenciones->TabVisible());
    EXPECT_EQ(order->edTotImput->text(), u"1.000,00"_qs);
    EXPECT_EQ(order->edARetener->text(), u"50,00"_qs);
    EXPECT_EQ(order->edAPagar->text(), u"950,00"_qs);
    addCash("950");
    EXPECT_EQ(saveError(), QString());
    order->finish();

    const int saved = savedOrder();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(rows(u"SELECT NRO_ORDEN, TEXTO, IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ? ORDER BY NRO_ORDEN"_qs, {saved}, 3),
              (QStringList{u"0|Total|1000"_qs, u"1|Retenciones|30"_qs, u"2|OTROS DÉBITOS|20"_qs, u"3|A Pagar|950"_qs}));
    // The detail line carries the 950 paid out, while the footer starts from the 1000 imputed.
    EXPECT_EQ(rows(u"SELECT IMPORTE FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {saved}, 1), QStringList{u"950"_qs});
    // The join reaches the certificate of each withholding: a voucher of its own in the provider's
    // name, for the amount withheld, numbered 1 and 2 in this save. The last column is its state,
    // 1 while valid.
    EXPECT_EQ(rows(u"SELECT r.COD_RET, r.CBTE_ORG_ID, r.BI_TOTAL, r.ALICUOTA, r.IMPORTE_RET, c.CBTETIPO_ID, c.ID, "
                   "c.IMPORTE, c.CBTE_NRO, c.CBTE_EST_ID FROM CBTE_RETENCIONES r JOIN CBTES c ON c.CBTE_ID = "
                   "r.CBTE_RET_ID WHERE r.CBTE_ID = ? ORDER BY r.COD_RET"_qs,
                   {saved}, 10),
              (QStringList{u"RET8201|%1|1000|3|30|29|%2|30|1|1"_qs.arg(owed).arg(donTito),
                           u"RET8202|%1|1000|2|20|29|%2|20|2|1"_qs.arg(owed).arg(donTito)}));
    EXPECT_EQ(reports.printed,
              (QStringList{u"orden %1"_qs.arg(saved), u"retenciones %1 preguntando"_qs.arg(saved)}));

    // The report module finds them by the order and asks before printing.
    std::unique_ptr<TMDR> mdr(CreateDataModule<TMDR>(nullptr));
    md->SetSessionOnModules();
    // Earlier steps may already have shown message boxes, so the checks below count from here.
    const qsizetype shown = boxes.boxes.size();
    boxes.answers = {mrNo};
    mdr->PrintOrdenPagoRetenciones(saved, true);
    ASSERT_EQ(boxes.boxes.size(), shown + 1);
    EXPECT_EQ(boxes.boxes.last().text, u"¿Desea imprimir las retenciones asociadas a la orden de pago?"_qs);

    Database database(DatabaseSettings::sqlite(databaseFile));
    const Variant answer = AnnulVoucher(database, scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt(), saved);
    ASSERT_FALSE(answer[0].toBool()) << answer[1].toString().toStdString();
    // State 0 on both certificates shows that the annulment reached them through the order.
    EXPECT_EQ(rows(u"SELECT c.CBTE_EST_ID FROM CBTE_RETENCIONES r JOIN CBTES c ON c.CBTE_ID = r.CBTE_RET_ID "
                   "WHERE r.CBTE_ID = ?"_qs,
                   {saved}, 1),
              (QStringList{u"0"_qs, u"0"_qs}));
    // Annulled certificates are not offered again.
    mdr->PrintOrdenPagoRetenciones(saved, true);
    EXPECT_EQ(boxes.boxes.size(), shown + 1);
}

// A withholding on the net withholds on what the invoice's footer says its
// net is, in the share the order pays; the other one on the total imputed.
TEST_F(ProvOrdenDePagoRetencionesTest, AWithholdingOnTheNetTakesTheInvoicesNetWithoutItsVat)
{
    // Changes only RET8201; RET8202 keeps its base, so the two can be told apart within one order.
    // It is done before the dialog opens and works out the withholdings.
    exec(u"UPDATE RETENCIONES SET BASE_CALC_ID = 1 WHERE ART_ID = (SELECT ART_ID FROM ARTICULOS "
         "WHERE COD_ART = 'RET8201')"_qs);
    const int owed = invoice(7081, {"1210"});
    // Gives the invoice a footer in which 1000 is the net and 210 the tax of its 1210. The
    // vouchers the helper inserts have no footer, so the net would otherwise not be stored.
    exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
         "VALUES (?, 0, 'Total', 0, 1000, 210, 1210)"_qs,
         {owed});
    start();
    impute(7081);
    EXPECT_EQ(order->edARetener->text(), u"54,20"_qs) << "3 % of 1.000 and 2 % of 1.210";
    // 30 and 24.20 make 54.20 withheld, and 1210 less 54.20 leaves 1155.80 to pay.
    EXPECT_EQ(order->edAPagar->text(), u"1.155,80"_qs);
    addCash("1155.80");
    EXPECT_EQ(saveError(), QString());
    order->finish();
    EXPECT_EQ(rows(u"SELECT COD_RET, BI_NETO, IMPORTE_RET FROM CBTE_RETENCIONES WHERE CBTE_ID = ? ORDER BY COD_RET"_qs,
                   {savedOrder()}, 3),
              (QStringList{u"RET8201|1000|30"_qs, u"RET8202|1000|24.2"_qs}));
}

// What a client sends of its withholdings is the server's to judge: the
// figures it derives from the stored rows are its own, and the rest must
// hold against what the order pays. Each refused save leaves the order as it
// was, and the next OK saves it once.
TEST_F(ProvOrdenDePagoRetencionesTest, TheServerJudgesTheWithholdingsAClientSends)
{
    invoice(7061, {"1000"});
    // Belongs to the same provider but is never imputed, which makes it a voucher that exists and
    // that this order does not pay.
    const int other = invoice(7062, {"500"});
    start();
    impute(7061);
    addCash("950");
    const struct
    {
        const char* name;
        Variant sent;
        QString refusal;
    } cases[] = {
        {"CBTE_ORG_ID", Variant(other), u"que la orden de pago no paga"_qs},
        {"PAGOS_SUJ_RET", Variant(money("1500")), u"y la orden de pago paga"_qs},
        {"RET_ANT", Variant(money("-5")), u"no puede tener importes negativos (RET_ANT)"_qs},
        {"RET_ID", Variant(999999), u"La retención 999999 no existe."_qs},
    };
    for (const auto& c : cases) {
        // Remembers the field's value so that it can be put back after the refusal. Each case then
        // sends exactly one wrong field, and the last save starts from the figures the dialog
        // worked out.
        const Variant kept = MDC().tbCbteRet->Locate(u"COD_RET"_qs, u"RET8201"_qs)
                                 ? MDC().tbCbteRet->FieldByName(QString::fromLatin1(c.name))->Value()
                                 : Variant();
        tamper("RET8201", c.name, c.sent);
        EXPECT_THAT(saveError().toStdString(), testing::HasSubstr(c.refusal.toStdString())) << c.name;
        EXPECT_EQ(savedOrder(), -1);
        tamper("RET8201", c.name, kept);
    }
    // Figures the stored rows give are stored as they give them.
    tamper("RET8201", "RZ_SOC", Variant(u"Otro"_qs));
    // None of these three is refused: the save goes through and stores the provider's name, the 3
    // % and the base of 1000 in place of the values sent.
    tamper("RET8201", "ALICUOTA", Variant(money("50")));
    tamper("RET8201", "BI_TOTAL", Variant(money("5")));
    EXPECT_EQ(saveError(), QString());
    order->finish();
    const int saved = savedOrder();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(rows(u"SELECT r.RZ_SOC, r.ALICUOTA, r.BI_TOTAL FROM CBTE_RETENCIONES r WHERE r.CBTE_ID = ? "
                   "AND r.COD_RET = 'RET8201'"_qs,
                   {saved}, 3),
              QStringList{u"Almacén Don Tito|3|1000"_qs});
    // Total, withholdings, other debits and amount to pay make four rows. More would mean that the
    // refused attempts had left footer rows behind in the dialog.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 4);
}

} // namespace ProvOrdenDePagoTests
