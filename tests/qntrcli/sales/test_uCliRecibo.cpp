/*
 * Drives the client receipt dialog against the fixture's database, from loading a client's
 * vouchers to saving and printing. Tests insert invoices and credit notes by SQL, call start() to
 * open a receipt for the shop, impute vouchers with key presses, add cash or concepts, and then
 * call ok(). Results are read from the dialog's totals, from the datasets in mdc and from the
 * saved rows. Vouchers have to exist before start(), because picking the client there is what
 * loads the lists. Message boxes are recorded and answered by the boxes member.
 */
#include "qntrcli/sales/uCliRecibo.h"

#include "qntrcli/vouchers/VoucherEngineFixture.h"
#include "vcl/WidgetTestSupport.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "midas/Field.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uReportServices.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/persons/uFramePersonal.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "qntrcli/vouchers/uCbteImput.h"
#include "qntrcli/vouchers/uCbteImputDto.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace CliReciboTests {

// The report module: what it was asked to print; it fails when told to.
class PrintRecorder : public IReportServices
{
public:
    // The request is recorded before the failure is thrown, so a failed print still counts as
    // asked for.
    bool PrintCbteReports(int CbteId, bool AllowFiscal) override
    {
        printed.append({CbteId, AllowFiscal});
        if (fail)
            throw Exception(u"La impresora no responde."_qs);
        return true;
    }
    void PrintCbteSysReport(int, int, int, int) override {}
    void PrintOrdenPagoRetenciones(int, bool) override {}
    // The remaining calls give neutral answers, since the receipt tests look at PrintCbteReports
    // alone.
    int GetCbteDefId(int) override { return -1; }
    int GetCbteDefRepSysId(int) override { return -1; }
    int GetCbteImprFiscalId(int) override { return -1; }
    TCbteVencState GetCbteVencState(int) override { return {}; }
    bool IsTasasActualizadas(int, TDateTime) override { return true; }

    QList<std::pair<int, bool>> printed;
    bool fail = false;
};

// The receipt driven without its modal loop: OK is the close query that the
// modal loop runs after the clerk confirmed the summary.
class TdlgTestRecibo : public TdlgCliRecibo
{
public:
    using TdlgCliRecibo::TdlgCliRecibo;

    // Follows the steps of showing the form, in this order: parameters, initialisation, then the
    // work done before it appears. The parameters are the insert mode, 1 and the process.
    void open(int prcID)
    {
        SetParams(Variant::arrayOf({int(dmInsert), 1, prcID}));
        InitForm();
        BeforeShow();
    }
    // A saved receipt also gives false here, because insertion goes on with a new one. Success
    // therefore has to be read from the database, not from this result.
    bool ok() { return CloseQueryData(mrOk); }
    bool modified() { return IsDataModified(); }
    // Runs the form's closing step; start() and TearDown call it before deleting the dialog.
    void close() { AfterShow(); }
};

// Holds one receipt dialog at a time plus the helpers that prepare its data. The dialog is a plain
// pointer owned by the fixture: start() replaces it and TearDown deletes it.
class ClientReceipt : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        RegisterTreasuryServices();
        // Ids are looked up by code or name, so the tests do not depend on the numbers the
        // database gave them.
        shop = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000001'"_qs).toInt();
        shopAccount = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE COD_CTA = 'CC-000001'"_qs).toInt();
        cashBox = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE CUENTA = 'Caja principal'"_qs).toInt();
        // A process-wide setting, reset here and in TearDown so that the filter test cannot affect
        // its neighbours.
        ParamSys().CancelVencFilterActive = false;
        // Both receipts are paid cash and take the clients' current accounts.
        for (int cbteDefID : {4, 6})
            setProperty(cbteDefID, "COND_VTA_ID", "1");
        // Adds item 301 to list 11 of both processes unless the process already has such a list,
        // so existing configuration is neither duplicated nor replaced.
        for (int process : {3, 35})
            exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) SELECT ?, 11, 301 "
                 "WHERE NOT EXISTS (SELECT 1 FROM PRC_CONFIG_IDS WHERE PRC_ID = ? AND LIST_KIND = 11)"_qs,
                 {process, process});
    }
    void TearDown() override
    {
        // Null when a test ended before calling start(); the delete below accepts that as well.
        if (dialog)
            dialog->close();
        delete dialog;
        // The services are taken away after the dialog is gone, so it can still reach them while
        // it closes.
        SetBzoCtaServices(nullptr);
        SetValoresFrameServices(nullptr);
        ParamSys().CancelVencFilterActive = false;
        VoucherEngineFixture::TearDown();
    }

    // A voucher of the shop's current account with its balance: an invoice
    // (definition 1) owes, a credit note (definition 3) is in its favour.
    int voucher(int cbteDefID, const QString& saldo, const QString& fecVenc, int number)
    {
        // The same amount is bound to IMPORTE and SALDO, so the voucher starts wholly unpaid.
        // Point of sale 9 sets these rows apart, and one test deletes them by it.
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, ID, CTA_ID, CBTE_EST_ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, COND_VTA_ID, "
             "IMPORTE, SALDO, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, USR_ID) "
             "VALUES (?, ?, ?, 1, '2026-11-01', '2026-11-01', ?, 2, ?, ?, 9, ?, 'A', 1)"_qs,
             {cbteDefID, shop, shopAccount, fecVenc, saldo, saldo, number});
        // Gives the id of the row just inserted, which relies on ids growing with each insert.
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }
    // Two invoices of 500.00 and 300.00, due after the receipt's date.
    void oweEightHundred()
    {
        // Two different amounts, so a total of 300, 500 or 800 tells which invoices are imputed.
        voucher(1, u"500"_qs, u"2026-12-20"_qs, 9001);
        voucher(1, u"300"_qs, u"2026-12-28"_qs, 9002);
    }
    void setProperty(int cbteDefID, int propID, const char* value)
    {
        // Deleting first leaves a single value per property, whether or not the database had one.
        // Mind the order of the arguments: the delete binds the definition before the property,
        // the insert the other way round.
        exec(u"DELETE FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND ID = ? AND BZOPROP_ID = ?"_qs, {cbteDefID, propID});
        exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) VALUES (6, ?, ?, ?)"_qs,
             {propID, cbteDefID, QString::fromLatin1(value)});
    }
    void setProperty(int cbteDefID, const char* name, const char* value)
    {
        // Resolves the property's name to its id and passes on to the overload above.
        setProperty(cbteDefID,
                    scalar(u"SELECT BZOPROP_ID FROM BZO_PROPS WHERE PROP_NAME = ?"_qs, {QString::fromLatin1(name)}).toInt(),
                    value);
    }

    // A receipt of the process for the shop issued on the date, its lists loaded.
    // Each receipt dialog runs once, as the menu opens it.
    void start(int prcID, TDateTime fecha = date(2026, 12, 10))
    {
        if (dialog) {
            dialog->close();
            delete dialog;
        }
        dialog = CreateForm<TdlgTestRecibo>(nullptr);
        dialog->open(prcID);
        // The date is set before the client: picking the client loads the lists, and both the
        // due-date filter and overdue status depend on the issue date.
        mdc->tbRecibo->FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(fecha);
        dialog->frmCliente->SetCliID(shop);
    }
    // "+" on both invoices of oweEightHundred, from either keyboard.
    void imputeAll()
    {
        for (const int number : {9001, 9002}) {
            ASSERT_TRUE(mdc->tbCbteSaldos->Locate(u"CBTE_NRO"_qs, number));
            // The first invoice uses the keypad's plus and the second the main keyboard's, so both
            // keys are covered wherever this helper is called.
            QTest::keyClick(dialog->tvCbtes, Qt::Key_Plus, number == 9001 ? Qt::KeypadModifier : Qt::NoModifier);
        }
    }
    // A value as the values frame leaves it: cash at the issue date.
    void addCash(const char* amount)
    {
        // Writes straight to the dataset, without the values frame, so the totals have to be
        // recalculated explicitly at the end.
        TFBClientDataSet& values = *mdc->tbFPValores;
        values.Append();
        values.FieldByName(u"VAL_TIPO_ID"_qs)->SetAsInteger(1);
        values.FieldByName(u"CTA_ID"_qs)->SetAsInteger(cashBox);
        values.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(money(amount));
        // The value carries the receipt's own issue date, whatever date start() was given.
        values.FieldByName(u"FECHA"_qs)->SetAsDateTime(mdc->tbRecibo->FieldByName(u"FEC_EMISION"_qs)->AsDateTime());
        values.Post();
        dialog->RecalcTotales();
    }
    void addConcept(const char* amount)
    {
        // Fills in just what the totals need. A test that saves the line has to add its article
        // code and classification, as the concept test does.
        TFBClientDataSet& lines = *mdc->tbRecDet;
        lines.Append();
        lines.FieldByName(u"ART_ID"_qs)->SetAsInteger(1);
        lines.FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Gastos administrativos"_qs);
        lines.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(money(amount));
        lines.Post();
        dialog->RecalcTotales();
    }
    // Returns the text of an ECliError, or an empty string when none was thrown. Exceptions of
    // other types pass through and fail the test.
    QString okError()
    {
        try {
            dialog->ok();
        } catch (const ECliError& e) {
            return e.message();
        }
        return {};
    }
    Currency receipt(const char* name) const { return mdc->tbRecibo->FieldByName(QLatin1String(name))->AsCurrency(); }
    static Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }
    // Counts receipts of definition 4. Tests compare it with the count taken before OK, so
    // receipts already in the database do not matter.
    int savedReceipts() const { return scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 4"_qs).toInt(); }

    RecordingMessageBoxes boxes;
    TdlgTestRecibo* dialog = nullptr;
    int shop = 0;
    int shopAccount = 0;
    int cashBox = 0;
};

TEST_F(ClientReceipt, PickingTheClientLoadsItsOwedVouchersAndThePlusKeysImputeThem)
{
    oweEightHundred();
    start(3);
    EXPECT_EQ(dialog->pcImput->tabText(0), u"&A. Comprobantes adeudados"_qs);
    EXPECT_EQ(dialog->pcImput->tabText(1), u"&B. Conceptos"_qs);
    EXPECT_EQ(dialog->pcCbteFooter()->tabText(0), u"&1. Valores"_qs);
    EXPECT_EQ(dialog->pcCbteFooter()->tabText(1), u"&2. Comprobantes a favor"_qs);
    EXPECT_EQ(dialog->frmPersonal->lbPersonal()->text(), u"Cobrador :"_qs);
    EXPECT_FALSE(dialog->edFecVencimiento->isEnabled());
    ASSERT_TRUE(mdc->tbCbteSaldos->Active());
    ASSERT_EQ(mdc->tbCbteSaldos->RecordCount(), 2);
    // 500.00 + 300.00 = 800.00. The minus key below then clears the first row, the 500.00 invoice,
    // and 300.00 remains.
    imputeAll();
    EXPECT_EQ(dialog->GetTotalImput(), money("800"));
    EXPECT_EQ(dialog->edAPagar->text(), u"800,00"_qs);
    mdc->tbCbteSaldos->First();
    QTest::keyClick(dialog->tvCbtes, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(dialog->GetTotalImput(), money("300")) << "minus clears the focused row";
    EXPECT_TRUE(dialog->modified());
}

// An invoice of its own reads as itself, its letter after its number, and
// its group row names the column instead of a parent it does not have.
TEST_F(ClientReceipt, AnOwnVoucherReadsAsItselfInTheOwedGrid)
{
    voucher(1, u"500"_qs, u"2026-12-20"_qs, 9001);
    start(3);
    ASSERT_EQ(mdc->tbCbteSaldos->RecordCount(), 1);
    QAbstractItemModel& grid = *dialog->tvCbtes->model();
    // Row 0 is the group row and row 1 the voucher itself. The voucher's text is built from point
    // of sale 9, number 9001 and letter A.
    EXPECT_EQ(grid.index(0, 0).data().toString(), u"Comprobante Principal : "_qs);
    EXPECT_EQ(grid.index(1, 0).data().toString(), u"Factura 9-9001/A"_qs);
}

// The owed grid heads its columns with their captions, not the columns' names.
TEST_F(ClientReceipt, TheOwedGridHeadsItsColumnsWithTheirCaptions)
{
    voucher(1, u"500"_qs, u"2026-12-20"_qs, 9001);
    start(3);
    const QAbstractItemModel& grid = *dialog->tvCbtes->model();
    // Hidden columns are skipped, so the list fixes both the visible set and its order.
    QStringList headers;
    for (int column = 0; column < grid.columnCount(); ++column)
        if (!dialog->tvCbtes->isColumnHidden(column))
            headers.append(grid.headerData(column, Qt::Horizontal).toString());
    EXPECT_EQ(headers, (QStringList{u"Comprobante"_qs, u"Fec. Emisión"_qs, u"Periodo"_qs, u"Fec. Venc."_qs,
                                    u"Importe"_qs, u"Saldo Neto"_qs, u"Recargo"_qs, u"Descuento"_qs,
                                    u"Saldo Final"_qs, u"Monto Imput."_qs}));
}

// Values beyond what is paid leave the client a credit, after the question.
TEST_F(ClientReceipt, ValuesAboveTheImputationsAskBeforeSavingTheCredit)
{
    // "No" comes first because it must save nothing; the "Yes" pass then repeats the same steps up
    // to a saved receipt.
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        oweEightHundred();
        start(3);
        imputeAll();
        addCash("1000");
        // The receipt's amount is the cash received, and its balance what the invoices do not
        // take: 1,000 - 800 = 200, shown in red.
        EXPECT_EQ(receipt("IMPORTE"), money("1000"));
        EXPECT_EQ(receipt("SALDO"), money("200"));
        EXPECT_EQ(dialog->edSaldo->text(), u"200,00"_qs);
        EXPECT_EQ(dialog->edSaldo->palette().color(QPalette::Text), QColor(Qt::red));
        // Emptied so that the first box recorded from here on is the question OK asks.
        boxes.boxes.clear();
        boxes.answers = {answer};
        const int before = savedReceipts();
        if (answer == mrNo) {
            // Refusing the question aborts quietly with EAbort rather than with an error for the
            // clerk, and the entries stay.
            EXPECT_THROW(dialog->ok(), EAbort);
            EXPECT_EQ(savedReceipts(), before);
            EXPECT_EQ(dialog->GetTotalImput(), money("800")) << "No keeps the receipt as it was";
            EXPECT_EQ(dialog->GetFPValoresTotal(), money("1000"));
        } else {
            EXPECT_FALSE(dialog->ok()) << "insertion continues with a new receipt";
            ASSERT_EQ(savedReceipts(), before + 1);
            // The newest receipt comes first, and its 200.00 is the credit the client keeps. The
            // next query expects one imputation row for each invoice.
            EXPECT_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTEDEF_ID = 4 ORDER BY CBTE_ID DESC"_qs).toDouble(),
                      200.0);
            EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_ID = "
                             "(SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 4)"_qs)
                          .toInt(),
                      2);
        }
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.first().text, u"El Recibo tiene saldo sin imputar.\r\n"
                                            "Se generará una Nota de Crédito a favor del Socio.\r\n"
                                            "¿Desea continuar con la operación?"_qs);
        // After "No" both invoices are still owed. Left in place, they would be listed beside the
        // second pass's pair with the same numbers.
        if (answer == mrNo)
            exec(u"DELETE FROM CBTES WHERE CBTE_PTOVTA = 9 AND CBTE_NRO IN (9001, 9002) AND ID = ?"_qs, {shop});
    }
}

// An overdue invoice is paid with the surcharge the receipt works out for
// it: the saved receipt records the surcharge against that invoice.
TEST_F(ClientReceipt, AnOverdueInvoicePaidWithItsSurchargeSaves)
{
    // Due in June against a receipt dated 10 December, so the interest set on the next line
    // applies.
    const int overdue = voucher(1, u"500"_qs, u"2026-06-01"_qs, 9001);
    exec(u"UPDATE CBTES SET PUNIT_TASA_ID = 1, PUNIT_TASA_PORC = 12 WHERE CBTE_ID = ?"_qs, {overdue});
    start(3);
    ASSERT_TRUE(mdc->tbCbteSaldos->Locate(u"CBTE_NRO"_qs, 9001));
    // The surcharge is taken from the loaded row, so the test does not repeat the interest
    // formula. It checks that the amount offered is the amount saved.
    const Currency surcharge = mdc->tbCbteSaldos->FieldByName(u"IMP_RGO"_qs)->AsCurrency();
    // Without this, a surcharge of zero would let the test pass with nothing to record.
    ASSERT_GT(surcharge, Currency());
    QTest::keyClick(dialog->tvCbtes, Qt::Key_Plus);
    // The cash covers the invoice and its surcharge exactly; any excess would bring up the credit
    // question.
    addCash(qPrintable((money("500") + surcharge).toString()));
    const int before = savedReceipts();
    EXPECT_EQ(okError(), QString());
    ASSERT_EQ(savedReceipts(), before + 1);
    // Looked up by the invoice's id, not the receipt's, because the surcharge is recorded against
    // the voucher that caused it.
    EXPECT_EQ(scalar(u"SELECT MONTO_DTO_RGO FROM IMPUT_DTO_RGO WHERE CBTE_ID = ? AND ART_DTO_RGO_ID = 2"_qs,
                     {overdue})
                  .toDouble(),
              surcharge.toDouble());
}

// A concept line travels without a balance of its own; the receipt that
// charges it with its imputations saves whole.
TEST_F(ClientReceipt, AReceiptWithAConceptLineSaves)
{
    oweEightHundred();
    start(3);
    imputeAll();
    addConcept("50");
    TFBClientDataSet& conceptLine = *mdc->tbRecDet;
    // Reopens the line to add the article code and classification that addConcept leaves out.
    conceptLine.Edit();
    conceptLine.FieldByName(u"COD_ART"_qs)->SetAsString(u"GTOADM"_qs);
    conceptLine.FieldByName(u"ART_CLASIF_ID"_qs)->SetAsInteger(0);
    conceptLine.Post();
    // 800.00 of invoices plus the 50.00 concept, so the receipt is saved with a balance of 0.
    addCash("850");
    const int before = savedReceipts();
    EXPECT_FALSE(dialog->ok()) << "insertion continues with a new receipt";
    ASSERT_EQ(savedReceipts(), before + 1);
    const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 4"_qs).toInt();
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 50.0);
    EXPECT_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 0.0);
    // These boxes already belong to the next receipt, as a successful OK clears the form for it.
    EXPECT_EQ(dialog->edTotal->text(), u"0,00"_qs) << "the next receipt starts from nothing";
    EXPECT_EQ(dialog->edSaldo->text(), u"0,00"_qs);
    EXPECT_EQ(dialog->edAPagar->text(), u"0,00"_qs);
}

// What OK refuses, by process; the refused receipt keeps its imputations,
// concepts and values.
TEST_F(ClientReceipt, TheTotalsCheckOfEachProcess)
{
    const int favour = voucher(3, u"100"_qs, u"2026-11-01"_qs, 9100);
    // Process 3 refuses an excess when a favour voucher is used: 1,000 + 100 against 800. It also
    // refuses a shortfall: 700 against 800 + 50. Process 35 wants an exact match, so one cent less
    // is enough: 799.99 against 800, or 849.99 against 850.
    const struct
    {
        int prcID;
        const char* cash;
        const char* conceptLine;
        bool useFavour;
        QString refusal;
    } cases[] = {
        {3, "1000", nullptr, true, u"El Recibo puede tener Saldo sólo si se cargan Valores."_qs},
        {3, "700", "50", false,
         u"El total de imputaciones y conceptos es mayor que la suma de valores y comprobantes a favor."_qs},
        {35, "799.99", nullptr, false, u"El importe del Recibo no coincide con el total a pagar."_qs},
        {35, "849.99", "50", false, u"El importe del Recibo no coincide con el total a pagar."_qs},
    };
    // One pair of invoices serves the four cases, because a refused receipt saves nothing and
    // leaves them owed.
    oweEightHundred();
    for (const auto& c : cases) {
        SCOPED_TRACE((QString::number(c.prcID) + u' ' + c.refusal).toStdString());
        start(c.prcID);
        imputeAll();
        if (c.conceptLine)
            addConcept(c.conceptLine);
        addCash(c.cash);
        if (c.useFavour) {
            ASSERT_TRUE(mdc->tbCbteSaldosImput->Locate(u"CBTE_ID"_qs, favour));
            // Imputed through the dataset on purpose. The plus key takes no more than what is
            // missing, and with 1,000 in cash nothing is missing.
            mdc->tbCbteSaldosImput->Edit();
            mdc->tbCbteSaldosImput->FieldByName(u"MONTO_IMPUT"_qs)->SetAsCurrency(money("100"));
            mdc->tbCbteSaldosImput->Post();
            dialog->RecalcTotales();
        }
        const int before = savedReceipts();
        EXPECT_EQ(okError(), c.refusal);
        EXPECT_EQ(savedReceipts(), before);
        // Invoices, values and concepts are each checked after the refusal, so an OK that cleared
        // one of them would show.
        EXPECT_EQ(dialog->GetTotalImput(), money("800"));
        EXPECT_EQ(dialog->GetFPValoresTotal(), money(c.cash));
        EXPECT_EQ(mdc->tbRecDet->RecordCount(), c.conceptLine ? 1 : 0);
        EXPECT_EQ(dialog->tsCbtesFavor->TabVisible(), c.prcID == 3);
        EXPECT_EQ(mdc->tbCbteSaldosImput->Active(), c.prcID == 3) << "process 35 takes no favour vouchers";
    }
}

// An invoice paid by another receipt meanwhile: the server refuses the save
// and the clerk keeps everything entered.
TEST_F(ClientReceipt, AReceiptTheServerRefusesKeepsItsImputationsConceptsAndValues)
{
    oweEightHundred();
    start(3);
    imputeAll();
    addConcept("50");
    addCash("850");
    // Done after the lists were loaded, so the dialog still believes that 500.00 is owed and its
    // own totals check passes. The refusal has to come from the save.
    exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_NRO = 9001"_qs);
    const int before = savedReceipts();
    QString refusal;
    try {
        dialog->ok();
    } catch (const Exception& e) {
        refusal = e.message();
    }
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(savedReceipts(), before);
    EXPECT_EQ(dialog->GetTotalImput(), money("800"));
    EXPECT_EQ(dialog->GetTotalConceptos(), money("50"));
    EXPECT_EQ(dialog->GetFPValoresTotal(), money("850"));
}

// The saved receipt is printed, the fiscal printer allowed; a failed print is
// shown and the receipt stays saved.
TEST_F(ClientReceipt, TheSavedReceiptPrintsAndAFailedPrintLeavesItSaved)
{
    PrintRecorder reports;
    IReportServices* kept = SetReportServices(&reports);
    // The recorder lives on this test's stack. The guard puts the previous service back even when
    // an ASSERT leaves the test early, before the recorder is destroyed.
    const auto restore = qScopeGuard([kept] { SetReportServices(kept); });
    // Without an accounting module the online entry would add its own box.
    setProperty(4, "GEN_ASI_ONLINE", "N");
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        reports.fail = fail;
        reports.printed.clear();
        boxes.boxes.clear();
        // The first pass pays its pair of invoices, so the second needs new ones; the paid pair
        // has no balance left to be listed.
        oweEightHundred();
        start(3);
        imputeAll();
        addCash("800");
        dialog->memNota()->setPlainText(u"Pagó en ventanilla"_qs);
        // False in both passes: after a failed print the receipt is already saved and insertion
        // goes on just the same.
        EXPECT_FALSE(dialog->ok());
        const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 4"_qs).toInt();
        EXPECT_EQ(scalar(u"SELECT NOTA FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toString(), u"Pagó en ventanilla"_qs);
        ASSERT_EQ(reports.printed.size(), 1);
        // The id asked for is that of the receipt just saved, and true is the permission to use
        // the fiscal printer.
        EXPECT_EQ(reports.printed.first(), std::make_pair(saved, true));
        // A box appears exactly when the print fails; the other text is there to show an
        // unexpected one.
        EXPECT_EQ(boxes.boxes.isEmpty(), !fail) << (boxes.boxes.isEmpty() ? QString() : boxes.boxes.first().text).toStdString();
        if (fail) {
            EXPECT_EQ(boxes.boxes.last().text, u"La impresora no responde."_qs);
        }
        EXPECT_TRUE(dialog->memNota()->toPlainText().isEmpty()) << "the next receipt starts without notes";
    }
}

TEST_F(ClientReceipt, PlusOnAFavourVoucherCoversOnlyWhatIsMissing)
{
    voucher(3, u"100"_qs, u"2026-11-01"_qs, 9100);
    oweEightHundred();
    start(3);
    ASSERT_EQ(mdc->tbCbteSaldosImput->RecordCount(), 1);
    EXPECT_EQ(mdc->tbCbteSaldos->RecordCount(), 2) << "the credit note is not owed";
    EXPECT_EQ(dialog->edTotFavor->text(), u"100,00"_qs);
    EXPECT_EQ(dialog->edTotFavor->palette().color(QPalette::Text), QColor(Qt::darkGreen));
    imputeAll();
    // 800 - 750 leaves 50 to cover, so the plus key takes 50 of the credit note's 100.
    addCash("750");
    QTest::keyClick(dialog->tvCbtesFavor, Qt::Key_Plus);
    EXPECT_EQ(dialog->GetTotalImputFavor(), money("50"));
    EXPECT_EQ(receipt("SALDO"), Currency());
    mdc->tbCbteSaldosImput->First();
    // The second payment brings the cash to 800. The 50 taken before is now too much, so it is
    // cleared with minus, and a new plus has to take nothing.
    addCash("50");
    mdc->tbCbteSaldosImput->First();
    QTest::keyClick(dialog->tvCbtesFavor, Qt::Key_Minus);
    QTest::keyClick(dialog->tvCbtesFavor, Qt::Key_Plus);
    EXPECT_EQ(dialog->GetTotalImputFavor(), Currency()) << "nothing is missing any more";
}

// Concepts come from group 3 and group 1 through the concept dialog; a deleted
// one goes without a question.
TEST_F(ClientReceipt, ConceptLinesAreAddedThroughTheConceptDialogAndTotalled)
{
    // The concept dialog's article frame needs these services, which the fixture's SetUp does not
    // register.
    RegisterArticleFrameServices();
    constexpr int GastosAdm = 3;
    start(3);
    dialog->pcImput->SetActivePage(dialog->tsConceptos);
    DriveModal([&] { dialog->acInsConcepto->Execute(); },
               [](QWidget* window) { return qobject_cast<TdlgCbteDetCptos*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& shown = *qobject_cast<TdlgCbteDetCptos*>(window);
                   EXPECT_TRUE(shown.IncluirGrupo1);
                   EXPECT_EQ(shown.GrupoFilter, 3);
                   shown.frmArticulo().SetArtID(GastosAdm);
                   mdc->tbRecDet->FieldByName(u"CANT"_qs)->SetAsCurrency(money("2"));
                   mdc->tbRecDet->FieldByName(u"PR_NETO"_qs)->SetAsCurrency(money("25"));
                   // Quantity and price were set in the dataset, so the exit rule is called by
                   // hand to work out the line: 2 x 25.00 = 50.00.
                   shown.edCantExit();
                   shown.acOk()->Execute();
               });
    ASSERT_EQ(mdc->tbRecDet->RecordCount(), 1);
    EXPECT_EQ(dialog->GetTotalConceptos(), money("50"));
    EXPECT_EQ(dialog->edAPagar->text(), u"50,00"_qs);
    // The number of boxes so far; the same number after the deletion proves that no question came
    // up.
    const qsizetype shown = boxes.boxes.size();
    dialog->acDelConcepto->Execute();
    EXPECT_EQ(mdc->tbRecDet->RecordCount(), 0);
    EXPECT_EQ(dialog->edAPagar->text(), u"0,00"_qs);
    EXPECT_EQ(boxes.boxes.size(), shown) << "deleting a concept asks nothing";
}

TEST_F(ClientReceipt, ChangingTheIssueDateReloadsTheListsAndDropsTheValues)
{
    oweEightHundred();
    start(3);
    imputeAll();
    addCash("1000");
    // The signal stands for leaving the date box. With the same date it must be harmless, or
    // merely tabbing through the form would lose the clerk's work.
    emit dialog->edFecEmision->editingFinished();
    EXPECT_EQ(dialog->GetFPValoresTotal(), money("1000")) << "leaving the date unchanged keeps everything";
    EXPECT_EQ(dialog->GetTotalImput(), money("800"));
    // The date as its editor leaves it in the receipt.
    mdc->tbRecibo->FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(date(2026, 12, 15));
    emit dialog->edFecEmision->editingFinished();
    EXPECT_EQ(mdc->tbRecibo->FieldByName(u"FEC_EMISION"_qs)->AsDateTime(), date(2026, 12, 15));
    // The values were dated with the old issue date, as addCash does, and are not carried over to
    // the new one.
    EXPECT_EQ(dialog->GetFPValoresTotal(), Currency()) << "the values are gone";
    EXPECT_EQ(dialog->GetTotalImput(), Currency()) << "the list was loaded again";
    // Both invoices are back on the list with nothing imputed, so it was reloaded and not just
    // emptied.
    EXPECT_EQ(mdc->tbCbteSaldos->RecordCount(), 2);
    EXPECT_EQ(receipt("IMPORTE"), Currency());
    EXPECT_EQ(dialog->edTotal->text(), u"0,00"_qs);
    EXPECT_NE(dialog->edSaldo->palette().color(QPalette::Text), QColor(Qt::red));
}

// Ctrl+F shows only what fell due by the issue date; the parameter turns it on.
TEST_F(ClientReceipt, TheDueDateFilterFollowsTheParameterAndCtrlF)
{
    // Due on 1 December, before the receipt's 10 December, while the other two fall due later. The
    // filter therefore leaves 1 of the 3.
    voucher(1, u"200"_qs, u"2026-12-01"_qs, 9003);
    oweEightHundred();
    for (const bool active : {false, true}) {
        // Set before start(), because the dialog takes its initial filter state from the parameter
        // when it opens.
        ParamSys().CancelVencFilterActive = active;
        start(3);
        EXPECT_EQ(dialog->VencFilterActive(), active);
        EXPECT_EQ(mdc->tbCbteSaldos->RecordCount(), active ? 1 : 3);
        // The action toggles, so each pass ends in the opposite state: 3 rows become 1, or 1
        // becomes 3.
        dialog->acSetFilter->Execute();
        EXPECT_EQ(mdc->tbCbteSaldos->RecordCount(), active ? 3 : 1);
    }
}

// A filter set or taken off in either voucher grid sends the owed grid back
// to its first row, however far down the clerk was.
TEST_F(ClientReceipt, AColumnFilterOfEitherGridFocusesTheFirstOwedRow)
{
    voucher(3, u"100"_qs, u"2026-11-01"_qs, 9100);
    oweEightHundred();
    start(3);
    TFBClientDataSet& owed = *mdc->tbCbteSaldos;
    owed.First();
    // The first row is remembered by its id, to be compared after each filter change.
    const int first = owed.FieldByName(u"CBTE_ID"_qs)->AsInteger();
    for (GridTableView* grid : {dialog->tvCbtes, dialog->tvCbtesFavor}) {
        SCOPED_TRACE(grid == dialog->tvCbtes ? "owed grid" : "favour grid");
        const int issued = grid->ColumnByFieldName(u"FEC_EMISION"_qs);
        ASSERT_GE(issued, 0);
        for (const bool set : {true, false}) {
            // Moves away from the first row before each change; the check on RecNo makes sure
            // there is something to come back from.
            owed.Last();
            ASSERT_GT(owed.RecNo(), 1);
            // The column's filter list: "(Todos)" and the one issue date of every voucher.
            QMenu* values = grid->PopupColumnFilter(issued, QPoint(10, 10));
            // The first entry clears the filter and the last is the date. The vouchers share one
            // issue date, so filtering by it hides none of them, and a move to the first row
            // cannot come from rows disappearing.
            ASSERT_EQ(values->actions().size(), 3);
            (set ? values->actions().last() : values->actions().first())->trigger();
            values->close();
            EXPECT_EQ(grid->FilterCriteria().size(), set ? 1 : 0);
            EXPECT_EQ(owed.FieldByName(u"CBTE_ID"_qs)->AsInteger(), first) << (set ? "filter set" : "filter cleared");
        }
    }
}

// F7 opens the early-payment discount only for a voucher not yet due.
TEST_F(ClientReceipt, F7OnAnOverdueRowDoesNothing)
{
    setProperty(1, 27, "S"); // imputed line by line
    setProperty(1, 29, "S"); // accepts imputations when overdue
    // Against the issue date of 10 December, 9003 is overdue and 9004 is not.
    voucher(1, u"200"_qs, u"2026-12-01"_qs, 9003);
    voucher(1, u"300"_qs, u"2026-12-28"_qs, 9004);
    start(3);
    ASSERT_EQ(mdc->tbCbteSaldos->RecordCount(), 2);
    int dialogs = 0;
    QTimer watch;
    // A modal dialog would block this test inside Execute(). The timer still fires in the dialog's
    // event loop, counts it and cancels it so that the call returns. It also copes with no dialog
    // opening, which is what the first voucher expects.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* shown = qobject_cast<TdlgCbteImputDto*>(QApplication::activeModalWidget())) {
            ++dialogs;
            shown->acCancel()->Execute();
        }
    });
    watch.start(10);
    ASSERT_TRUE(mdc->tbCbteSaldos->Locate(u"CBTE_NRO"_qs, 9003));
    dialog->acLoadDto->Execute();
    EXPECT_EQ(dialogs, 0) << "the overdue voucher earns no discount";
    ASSERT_TRUE(mdc->tbCbteSaldos->Locate(u"CBTE_NRO"_qs, 9004));
    dialog->acLoadDto->Execute();
    EXPECT_EQ(dialogs, 1);
}

// F8 on a voucher imputed whole opens the imputation dialog; what it accepts
// is what the receipt pays.
TEST_F(ClientReceipt, F8ImputesThroughTheImputationDialog)
{
    // Set explicitly, because the F7 test above gives the same property "S", for imputing line by
    // line.
    setProperty(1, 27, "N");
    voucher(1, u"500"_qs, u"2026-12-20"_qs, 9001);
    start(3);
    ASSERT_EQ(mdc->tbCbteSaldos->RecordCount(), 1);
    DriveModal([&] { dialog->acEditImput->Execute(); },
               [](QWidget* window) { return qobject_cast<TdlgCbteImput*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& shown = *qobject_cast<TdlgCbteImput*>(window);
                   shown.activateWindow();
                   // No amount is typed: after Ctrl+A in the amount box and OK, the receipt pays
                   // the voucher's whole 500.00.
                   QTest::keyClick(shown.edMontoImput, Qt::Key_A, Qt::ControlModifier);
                   shown.acOk()->Execute();
               });
    EXPECT_EQ(dialog->GetTotalImput(), money("500"));
    EXPECT_EQ(dialog->edAPagar->text(), u"500,00"_qs);
}

TEST_F(ClientReceipt, AnOverdueRowOfADefinitionThatRefusesItIsNotImputed)
{
    // The opposite of the F7 test, where this property lets an overdue voucher be imputed.
    setProperty(1, 29, "N");
    voucher(1, u"200"_qs, u"2026-12-01"_qs, 9003);
    start(3);
    // The plus key leaves the total at zero and tells the clerk why in a box, rather than ignoring
    // the key silently.
    QTest::keyClick(dialog->tvCbtes, Qt::Key_Plus);
    EXPECT_EQ(dialog->GetTotalImput(), Currency());
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_EQ(boxes.boxes.last().text, u"Este tipo de comprobante no acepta imputaciones estando vencido."_qs);
}

} // namespace CliReciboTests
