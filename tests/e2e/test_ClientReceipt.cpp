#include "ClientInvoiceFixture.h"
#include "DroppingRelay.h"

#include "qntrcli/core/uBaseDialog.h"
#include "qntrcli/core/uLogin.h"
#include "qntrcli/core/uMD.h"
#include "midas/RemoteConnection.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/sales/uCliRecibo.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "report/ReportPreview.h"
#include "server/CoreSchema.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QDate>
#include <QScopeGuard>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTest>

#include <utility>

namespace ClientReceiptTest {

// A registered client buys on current account; the receipt pays it.
const QString Client = u"000001"_qs;
constexpr int CurrentAccount = 2;
constexpr int Cash = 1;
// The definition the receipts of process 3 save.
constexpr int ReceiptDefinition = 4;
// The demo's concept of group 3.
constexpr int AdministrativeExpenses = 3;
// What the second clerk's process is given.
constexpr char InvoiceIdVariable[] = "QNTR_E2E_INVOICE_ID";
constexpr char InvoiceAmountVariable[] = "QNTR_E2E_INVOICE_AMOUNT";

class ClientReceiptRoad : public ClientInvoiceFixture
{
protected:
    void SetUp() override
    {
        ClientInvoiceFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* action : {"acCliFactura", "acCliRecibo"})
            if (!menuOffers(QLatin1String(action)))
                GTEST_SKIP() << "the demo clerk's menu does not offer " << action;
    }

    // The demo's invoices on current account take values and the client's
    // account is near its limit: here the client owes the invoice whole.
    void adjustDemo(Database& database) const override
    {
        database.exec(u"UPDATE BZO_PROP_DEF SET VALOR = 'N' WHERE BZO_ID = 6 AND ID IN (1, 8) AND BZOPROP_ID = "
                      "(SELECT BZOPROP_ID FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = 'TIENE_VALORES')"_qs);
        database.exec(u"UPDATE CUENTAS SET SALDO_MAX = 0, LIMITE_MENSUAL = 0 WHERE BZO_ID = 1 AND ID = "
                      "(SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?)"_qs,
                      {Client});
    }

    // An invoice the client owes whole.
    Saved oweAnInvoice()
    {
        const Saved invoice = issue({Client, CurrentAccount, {{u"MATE01"_qs, 1, {}}, {u"YERBA1"_qs, 1, {}}}, QString(), false});
        EXPECT_EQ(invoice.saldo, invoice.importe);
        return invoice;
    }

    // An invoice of 1210.00 on the client's current account, one line, owed
    // whole, as the invoice leaves it on the server.
    Saved seededInvoice()
    {
        Database& database = serverDatabase();
        const QVariant client = database.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?"_qs, {Client});
        const QVariant account = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client});
        Saved invoice;
        invoice.importe = invoice.saldo = Currency::parse(u"1210"_qs);
        invoice.letter = u"A"_qs;
        invoice.pointOfSale = 3;
        invoice.number = 7701;
        invoice.cbteId =
            database
                .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, PRC_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, "
                                 "FEC_VENC, COND_VTA_ID, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) "
                                 "VALUES (1, 39, 1, ?, ?, date('now', 'localtime'), date('now', 'localtime'), "
                                 "date('now', 'localtime', '+30 days'), ?, ?, ?, 'A', 1210, 1210, "
                                 "(SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
                                 {client, account, CurrentAccount, invoice.pointOfSale, invoice.number}, u"CBTE_ID"_qs)
                .toInt();
        database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, "
                      "IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, 1000, 1210, 1210, 1210, "
                      "ART_CLASIF_ID FROM ARTICULOS WHERE COD_ART = 'MATE01'"_qs,
                      {invoice.cbteId});
        return invoice;
    }

    // In an open receipt: the client is picked and the invoice imputed whole
    // with "+" on its owed row.
    void imputeWhole(TdlgCliRecibo& dialog, const Saved& invoice)
    {
        // The receipt opens without an issue date: the clerk types today's
        // and leaves the box (Enter would confirm the receipt).
        if (MDC().tbRecibo->FieldByName(u"FEC_EMISION"_qs)->IsNull()) {
            typeInto(dialog.edFecEmision, QDate::currentDate().toString(u"dd/MM/yyyy"_qs));
            Q_EMIT dialog.edFecEmision->editingFinished();
        }
        ASSERT_NO_FATAL_FAILURE(pickClient(dialog, Client));
        // The receipt is paid at once whatever condition the client buys on.
        if (dialog.cbCondVta->EditValue().toInt() != Cash) {
            ASSERT_NO_FATAL_FAILURE(chooseSaleCondition(dialog, Cash));
        }
        TFBClientDataSet& owed = *MDC().tbCbteSaldos;
        ASSERT_TRUE(waitUntil([&] { return owed.Active() && owed.Locate(u"CBTE_ID"_qs, invoice.cbteId); }))
            << "the invoice is not among the client's owed vouchers";
        dialog.tvCbtes->setFocus();
        QTest::keyClick(dialog.tvCbtes, Qt::Key_Plus);
        ASSERT_EQ(dialog.GetTotalImput(), invoice.importe);
    }

    // A concept line of the administrative expenses through the concept dialog.
    void addConcept(TdlgCliRecibo& dialog, const Currency& importe)
    {
        dialog.pcImput->SetActivePage(dialog.tsConceptos);
        driveModal([&] { dialog.acInsConcepto->Execute(); },
                   [](QWidget* widget) { return qobject_cast<TdlgCbteDetCptos*>(widget) != nullptr; },
                   [&](QWidget* widget) {
                       auto& conceptDialog = *static_cast<TdlgCbteDetCptos*>(widget);
                       conceptDialog.frmArticulo().SetArtID(AdministrativeExpenses);
                       MDC().tbRecDet->FieldByName(u"CANT"_qs)->SetAsCurrency(Currency::parse(u"1"_qs));
                       MDC().tbRecDet->FieldByName(u"PR_NETO"_qs)->SetAsCurrency(importe);
                       conceptDialog.edCantExit();
                       conceptDialog.acOk()->Execute();
                   });
        ASSERT_EQ(dialog.GetTotalConceptos(), importe);
    }

    // Ctrl+Shift+Ins: cash for all the receipt pays.
    void payCash(TdlgCliRecibo& dialog)
    {
        dialog.acInsEfvo->Update();
        ASSERT_TRUE(dialog.acInsEfvo->isEnabled()) << "cash is not offered";
        QTest::keyClick(&dialog, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(dialog.GetFPValoresTotal(), dialog.GetTotalAPagar());
    }

    // From the menu, a receipt of process 3 that imputes the invoice whole and
    // takes cash is confirmed; the preview of its print is closed, then the
    // empty receipt the series goes on with. False when nothing was printed.
    bool payWholeInCash(const Saved& invoice)
    {
        bool previewed = false;
        driveModal([&] { menuAction(u"acCliRecibo"_qs)->Execute(); }, isReceipt, [&](QWidget* widget) {
            auto& dialog = *static_cast<TdlgCliRecibo*>(widget);
            ASSERT_NO_FATAL_FAILURE(imputeWhole(dialog, invoice));
            ASSERT_NO_FATAL_FAILURE(payCash(dialog));
            driveModal([&] { dialog.acOk()->Execute(); }, isPreview, [&](QWidget* shown) {
                previewed = true;
                shown->close();
            });
            if (auto* close = dialog.findChild<TAction*>(u"acClose"_qs))
                close->Execute();
        });
        for (const RecordingMessageBoxes::Box& box : messageBoxes().boxes)
            EXPECT_NE(box.type, TMsgDlgType::mtError) << box.text.toStdString();
        return previewed;
    }

    // The receipts saved after the given voucher id.
    QList<int> receiptsAfter(int lastBefore)
    {
        QList<int> ids;
        serverDatabase().select(u"SELECT CBTE_ID FROM CBTES WHERE CBTE_ID > ? AND CBTEDEF_ID = ? ORDER BY CBTE_ID"_qs,
                                {lastBefore, ReceiptDefinition},
                                [&](const QSqlQuery& row) { ids.append(row.value(0).toInt()); });
        return ids;
    }
    int lastVoucher() { return scalarInt(u"SELECT COALESCE(MAX(CBTE_ID), 0) FROM CBTES"_qs); }

    // From the menu, the receipt of process 3 imputes the invoice whole and
    // takes cash; then the server holds what it settled, booked and printed.
    void payWholeInCashAndCheck(const Saved& invoice)
    {
        messageBoxes().boxes.clear();
        const QMap<int, Currency> cashBefore = cashBoxBalances();
        const int lastBefore = lastVoucher();

        EXPECT_TRUE(payWholeInCash(invoice)) << "the receipt was not printed";

        const QList<int> receipts = receiptsAfter(lastBefore);
        ASSERT_EQ(receipts.size(), 1);
        const QVariantList receipt{receipts.first()};

        // The invoice and each of its lines owe nothing.
        EXPECT_EQ(scalarAmount(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {invoice.cbteId}), Currency());
        EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ? AND SALDO <> 0"_qs, {invoice.cbteId}), 0);
        EXPECT_GT(scalarInt(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {invoice.cbteId}), 0);

        // The receipt imputes the invoice whole, line by line, and its footer is its total.
        EXPECT_EQ(scalarAmount(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, receipt), invoice.importe);
        EXPECT_EQ(scalarAmount(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, receipt), Currency());
        EXPECT_EQ(scalarAmount(u"SELECT COALESCE(SUM(MONTO_IMPUT), 0) FROM CBTE_IMPUT WHERE CBTE_ID = ? "
                               "AND CBTE_CANCEL_ID = ?"_qs,
                               {receipts.first(), invoice.cbteId}),
                  invoice.importe);
        EXPECT_EQ(scalarAmount(u"SELECT COALESCE(SUM(d.MONTO_IMPUT), 0) FROM CBTE_IMPUT_DET d "
                               "JOIN CBTE_IMPUT i ON i.CBTEIMPUT_ID = d.CBTEIMPUT_ID WHERE i.CBTE_ID = ?"_qs,
                               receipt),
                  invoice.importe);
        EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, receipt), 1);
        EXPECT_EQ(serverDatabase().scalar(u"SELECT TEXTO FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, receipt).toString(),
                  u"Total"_qs);
        EXPECT_EQ(scalarAmount(u"SELECT IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, receipt), invoice.importe);

        // The clerk's cash box took the payment, and no other account moved.
        const QMap<int, Currency> cashAfter = cashBoxBalances();
        QList<int> moved;
        for (auto account = cashAfter.cbegin(); account != cashAfter.cend(); ++account)
            if (account.value() != cashBefore.value(account.key()))
                moved.append(account.key());
        ASSERT_EQ(moved.size(), 1);
        EXPECT_EQ(cashAfter.value(moved.first()) - cashBefore.value(moved.first()), invoice.importe);

        // A balanced journal entry books the receipt.
        const QString entry = u"FROM CBL_ASIENTOS_DET d JOIN CBL_ASI_CBTES c ON c.CBL_ASI_ID = d.CBL_ASI_ID "
                              "WHERE c.CBTE_ID = ?"_qs;
        const Currency debit = scalarAmount(u"SELECT COALESCE(SUM(d.IMP_DEBE), 0) "_qs + entry, receipt);
        EXPECT_EQ(debit, invoice.importe) << "no journal entry";
        EXPECT_EQ(scalarAmount(u"SELECT COALESCE(SUM(d.IMP_HABER), 0) "_qs + entry, receipt), debit);
    }

    static bool isReceipt(QWidget* widget) { return qobject_cast<TdlgCliRecibo*>(widget) != nullptr; }
    static bool isPreview(QWidget* widget) { return qobject_cast<TReportPreviewWindow*>(widget) != nullptr; }
};

// An invoice the demo owes: the receipt's road alone.
TEST_F(ClientReceiptRoad, ACashReceiptPaysAnOwedInvoiceBooksItAndPrints)
{
    payWholeInCashAndCheck(seededInvoice());
}

// Two clerks take a receipt for the same invoice at once. The second clerk, a
// client of its own in another process, saves first; this clerk's save is
// then refused naming the invoice, nothing more is saved and the receipt
// stays open with its imputation, its concept and its cash.
TEST_F(ClientReceiptRoad, OfTwoClerksPayingOneInvoiceAtOnceTheLaterIsRefusedAndKeepsItsData)
{
    const Saved invoice = seededInvoice();
    const Currency expenses = Currency::parse(u"50"_qs);
    messageBoxes().boxes.clear();
    const int lastBefore = lastVoucher();
    driveModal([&] { menuAction(u"acCliRecibo"_qs)->Execute(); }, isReceipt, [&](QWidget* widget) {
        auto& dialog = *static_cast<TdlgCliRecibo*>(widget);
        ASSERT_NO_FATAL_FAILURE(imputeWhole(dialog, invoice));
        ASSERT_NO_FATAL_FAILURE(addConcept(dialog, expenses));
        ASSERT_NO_FATAL_FAILURE(payCash(dialog));

        QProcessEnvironment given;
        given.insert(QString::fromLatin1(InvoiceIdVariable), QString::number(invoice.cbteId));
        given.insert(QString::fromLatin1(InvoiceAmountVariable), invoice.importe.toString());
        ASSERT_NO_FATAL_FAILURE(runSecondClerk(u"ClientReceiptRoad.DISABLED_SecondClerkPaysTheInvoiceItIsGiven"_qs, given));
        ASSERT_EQ(receiptsAfter(lastBefore).size(), 1);
        ASSERT_EQ(scalarAmount(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {invoice.cbteId}), Currency());

        dialog.acOk()->Execute();
        ASSERT_TRUE(waitUntil([&] {
            return !messageBoxes().boxes.isEmpty() && messageBoxes().boxes.last().type == TMsgDlgType::mtError;
        }));
        const QString refusal = messageBoxes().boxes.last().text;
        EXPECT_TRUE(refusal.contains(u"ya no tiene saldo"_qs)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QString::number(invoice.number))) << refusal.toStdString();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.GetTotalImput(), invoice.importe);
        EXPECT_EQ(MDC().tbRecDet->RecordCount(), 1);
        EXPECT_EQ(dialog.GetTotalConceptos(), expenses);
        EXPECT_EQ(dialog.GetFPValoresTotal(), invoice.importe + expenses);
        messageBoxes().answers = {mrYes};
        dialog.close();
    });
    EXPECT_EQ(receiptsAfter(lastBefore).size(), 1) << "only the second clerk's receipt is saved";
}

// The second clerk of the test above, in a process of its own that the test
// starts: the demo administrator pays the invoice it is given in cash.
TEST_F(ClientReceiptRoad, DISABLED_SecondClerkPaysTheInvoiceItIsGiven)
{
    ASSERT_TRUE(IsSecondClerk()) << "run by OfTwoClerksPayingOneInvoiceAtOnceTheLaterIsRefusedAndKeepsItsData";
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    Saved invoice;
    invoice.cbteId = environment.value(QString::fromLatin1(InvoiceIdVariable)).toInt();
    invoice.importe = Currency::parse(environment.value(QString::fromLatin1(InvoiceAmountVariable)));
    ASSERT_GT(invoice.cbteId, 0);
    EXPECT_TRUE(payWholeInCash(invoice)) << "the second clerk's receipt was not printed";
}

// Off until the invoice on current account saves end to end: it reaches the
// server without its book, and the authority refuses it.
TEST_F(ClientReceiptRoad, ACashReceiptPaysAnIssuedInvoiceBooksItAndPrints)
{
    const Saved invoice = oweAnInvoice();
    if (HasFatalFailure() || invoice.cbteId == 0)
        return;
    messageBoxes().boxes.clear();
    payWholeInCashAndCheck(invoice);
}

// The clerk's receipt loses its connection in the middle of its save: the
// client reaches the server through a relay that can cut it.
class ReceiptWithoutReply : public ClientReceiptRoad
{
protected:
    int portForClient(int serverPort) override
    {
        m_relay = std::make_unique<DroppingRelay>(quint16(serverPort));
        return m_relay->port();
    }

    DroppingRelay& relay() { return *m_relay; }

    static bool isLogin(QWidget* widget) { return qobject_cast<TdlgLogin*>(widget) != nullptr; }

    // Once ready holds, the next time the dataset's event runs the relay cuts
    // the reply of the request that follows it; once only. The event is given
    // back when the returned guard goes.
    auto cutWhen(TClientDataSet& dataSet, TClientDataSet::RemoteEvent TClientDataSet::*on, std::function<bool()> ready)
    {
        TClientDataSet::RemoteEvent& event = dataSet.*on;
        const TClientDataSet::RemoteEvent envelope = event;
        event = [this, envelope, ready](TClientDataSet& set, Variant& ownerData) {
            if (envelope)
                envelope(set, ownerData);
            if (!relay().replyDropped() && ready())
                relay().dropNextReply();
        };
        return qScopeGuard([&event, envelope] { event = envelope; });
    }

    // The receipt is confirmed and loses its session; the clerk is told, logs in
    // again over the receipt, and the receipt goes on until settled holds: by
    // default, until it said what became of it.
    void saveLosingTheSession(TdlgCliRecibo& dialog, const std::function<bool()>& settled = {})
    {
        messageBoxes().boxes.clear();
        driveModal(
            [&] {
                // As the application's loop does with what escapes a key's handler.
                try {
                    dialog.acOk()->Execute();
                } catch (...) {
                    HandleException(std::current_exception());
                }
                waitUntil([&] {
                    return mainWindow().SessionOpen() && (settled ? settled() : !outcome().isEmpty());
                });
            },
            isLogin,
            [&](QWidget* widget) {
                relay().serverIsBack();
                auto* login = static_cast<TdlgLogin*>(widget);
                typeInto(login->edUsrName(), QString::fromUtf16(DemoClerkUser));
                typeInto(login->edUsrPsw(), QntrsvrProcess::ClerkPassword);
                login->acOk()->Execute();
            });
    }

    // What the clerk was told when the session was lost.
    QString loss()
    {
        for (const RecordingMessageBoxes::Box& box : messageBoxes().boxes)
            if (box.type == TMsgDlgType::mtError)
                return box.text;
        return {};
    }

    // What the receipt said once the session was back.
    QString outcome()
    {
        for (const RecordingMessageBoxes::Box& box : messageBoxes().boxes)
            if (box.text.startsWith(u"El comprobante"_qs))
                return box.text;
        return {};
    }

    // The receipt keeps what the clerk entered.
    void expectKept(TdlgCliRecibo& dialog, const Saved& invoice, const Variant& issued)
    {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(MDC().tbRecibo->FieldByName(u"FEC_EMISION"_qs)->Value(), issued);
        EXPECT_EQ(dialog.GetTotalImput(), invoice.importe);
        EXPECT_EQ(dialog.GetFPValoresTotal(), invoice.importe);
    }

    // Confirmed once more: the receipt is printed and the series goes on.
    void saveAgain(TdlgCliRecibo& dialog)
    {
        messageBoxes().boxes.clear();
        driveModal([&] { dialog.acOk()->Execute(); }, isPreview, [](QWidget* shown) { shown->close(); });
        for (const RecordingMessageBoxes::Box& box : messageBoxes().boxes)
            EXPECT_NE(box.type, TMsgDlgType::mtError) << box.text.toStdString();
        if (auto* close = dialog.findChild<TAction*>(u"acClose"_qs))
            close->Execute();
    }

    // The receipt has been saved on the server.
    static bool receiptSaved()
    {
        const TFBClientDataSet& receipt = *MDC().tbRecibo;
        return receipt.Active() && receipt.FieldByName(u"CBTE_ID"_qs)->AsInteger() > 0;
    }

    // Where the connection is cut: the reply of the request sent next once
    // the event of the dataset runs, the first time, or the first time after
    // the receipt was saved.
    struct Cut
    {
        TFBClientDataSet* const TMDC::*dataSet;
        TClientDataSet::RemoteEvent TClientDataSet::*event;
        bool afterTheSave;
    };

    // The relay lets the server in again at the login. The receipt is sent
    // again only when its save's answer was lost.
    void expectSavedOnceAfterLosingTheReply(const Cut& cut, int sends)
    {
        const Saved invoice = seededInvoice();
        const int lastBefore = lastVoucher();
        driveModal([&] { menuAction(u"acCliRecibo"_qs)->Execute(); }, isReceipt, [&](QWidget* widget) {
            auto& dialog = *static_cast<TdlgCliRecibo*>(widget);
            ASSERT_NO_FATAL_FAILURE(imputeWhole(dialog, invoice));
            ASSERT_NO_FATAL_FAILURE(payCash(dialog));

            const auto armed = cutWhen(*(MDC().*cut.dataSet), cut.event, [&] { return !cut.afterTheSave || receiptSaved(); });
            int sent = 0;
            TClientDataSet::RemoteEvent& sending = MDC().tbRecibo->BeforeApplyUpdates;
            const TClientDataSet::RemoteEvent beforeSend = sending;
            sending = [&](TClientDataSet& receipts, Variant& ownerData) {
                ++sent;
                if (beforeSend)
                    beforeSend(receipts, ownerData);
            };
            bool printed = false;
            driveModal([&] { saveLosingTheSession(dialog); }, isPreview, [&](QWidget* shown) {
                printed = true;
                shown->close();
            });
            sending = beforeSend;
            ASSERT_TRUE(relay().replyDropped());
            EXPECT_EQ(sent, sends);
            EXPECT_TRUE(loss().startsWith(u"Se perdió la conexión"_qs)) << loss().toStdString();

            const QList<int> saved = receiptsAfter(lastBefore);
            ASSERT_EQ(saved.size(), 1);
            const int number = scalarInt(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved.first()});
            EXPECT_TRUE(outcome().contains(u"-%1"_qs.arg(number, 8, 10, QChar(u'0')))) << outcome().toStdString();
            EXPECT_TRUE(outcome().endsWith(u" se grabó."_qs)) << outcome().toStdString();
            EXPECT_TRUE(printed) << "the saved receipt prints as after any save";
            // Told once: no step after the save warns of the loss on its own.
            for (const RecordingMessageBoxes::Box& box : messageBoxes().boxes)
                if (box.text != loss()) {
                    EXPECT_NE(box.type, TMsgDlgType::mtError) << box.text.toStdString();
                    EXPECT_NE(box.type, TMsgDlgType::mtWarning) << box.text.toStdString();
                }
            EXPECT_TRUE(dialog.isVisible()) << "the series goes on";
            EXPECT_EQ(dialog.GetTotalImput(), Currency()) << "with a new receipt";
            EXPECT_TRUE(MDC().tbRecibo->FieldByName(u"CLAVE_GRAB"_qs)->AsString().isEmpty());
            if (auto* close = dialog.findChild<TAction*>(u"acClose"_qs))
                close->Execute();
        });
        const QList<int> receipts = receiptsAfter(lastBefore);
        ASSERT_EQ(receipts.size(), 1);
        EXPECT_EQ(scalarAmount(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {invoice.cbteId}), Currency());
        EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM CBL_ASI_CBTES WHERE CBTE_ID = ?"_qs, {receipts.first()}), 1)
            << "the receipt is booked once";
    }

private:
    std::unique_ptr<DroppingRelay> m_relay;
};

// The server saved the receipt and went away, either before the save's answer
// arrived or in a step that follows the save (mail, entry, print): the clerk
// is told once, logs in again over the receipt and is told it was saved, and
// the receipt goes on as after any save: it is booked, prints and the series
// starts the next one, so nothing is left to change on the receipt already
// saved; no second receipt is issued and the first is booked once.
TEST_F(ReceiptWithoutReply, ASavedReceiptWhoseAnswerIsLostIsToldSavedAfterTheLoginAndGoesOnAsSaved)
{
    expectSavedOnceAfterLosingTheReply({&TMDC::tbRecibo, &TClientDataSet::BeforeApplyUpdates, false}, 2);
}

TEST_F(ReceiptWithoutReply, AReceiptWhoseConnectionIsLostAfterItsSaveIsToldSavedAfterTheLoginAndGoesOnAsSaved)
{
    expectSavedOnceAfterLosingTheReply({&TMDC::tbRecibo, &TClientDataSet::AfterApplyUpdates, false}, 1);
}

// Cut while its journal entry is being made: the entry is made after the login.
TEST_F(ReceiptWithoutReply, AReceiptWhoseConnectionIsLostWhileItsEntryIsMadeIsToldSavedAndBookedOnceAfterTheLogin)
{
    expectSavedOnceAfterLosingTheReply({&TMDC::tbPrcLogs, &TClientDataSet::BeforeGetRecords, true}, 1);
}

// The receipt was saved, booked and printed, and the connection is lost while
// the dialog prepares the next one: the clerk is told once and logs in, with no
// word about the receipt saved, and the next receipt is prepared again, ready
// to be entered and saved.
TEST_F(ReceiptWithoutReply, AConnectionLostWhileTheNextReceiptIsPreparedEndsInTheLoginAndTheNextReceiptIsReady)
{
    const Saved invoice = seededInvoice();
    const int lastBefore = lastVoucher();
    driveModal([&] { menuAction(u"acCliRecibo"_qs)->Execute(); }, isReceipt, [&](QWidget* widget) {
        auto& dialog = *static_cast<TdlgCliRecibo*>(widget);
        ASSERT_NO_FATAL_FAILURE(imputeWhole(dialog, invoice));
        ASSERT_NO_FATAL_FAILURE(payCash(dialog));

        // The printed receipt is the last step of its save: the next request
        // that reads receipts prepares the new one.
        bool printed = false;
        const auto armed = cutWhen(*MDC().tbRecibo, &TClientDataSet::BeforeGetRecords, [&] { return printed; });
        TFBClientDataSet& receipt = *MDC().tbRecibo;
        driveModal(
            [&] {
                saveLosingTheSession(dialog, [&] { return receipt.Active() && receipt.State() == dsInsert; });
            },
            isPreview,
            [&](QWidget* shown) {
                printed = true;
                shown->close();
            });
        ASSERT_TRUE(relay().replyDropped());
        EXPECT_TRUE(loss().startsWith(u"Se perdió la conexión"_qs)) << loss().toStdString();
        EXPECT_EQ(outcome(), QString()) << "nothing is asked or told about the receipt saved";
        for (const RecordingMessageBoxes::Box& box : messageBoxes().boxes)
            if (box.text != loss()) {
                EXPECT_NE(box.type, TMsgDlgType::mtError) << box.text.toStdString();
                EXPECT_NE(box.type, TMsgDlgType::mtWarning) << box.text.toStdString();
            }
        ASSERT_TRUE(dialog.isVisible());
        ASSERT_TRUE(receipt.Active());
        EXPECT_EQ(receipt.State(), dsInsert);
        EXPECT_EQ(dialog.GetTotalImput(), Currency());
        EXPECT_TRUE(receipt.FieldByName(u"CLAVE_GRAB"_qs)->AsString().isEmpty());
        EXPECT_EQ(receiptsAfter(lastBefore).size(), 1);

        // The next receipt takes a concept paid in cash and is saved.
        if (receipt.FieldByName(u"FEC_EMISION"_qs)->IsNull()) {
            typeInto(dialog.edFecEmision, QDate::currentDate().toString(u"dd/MM/yyyy"_qs));
            Q_EMIT dialog.edFecEmision->editingFinished();
        }
        ASSERT_NO_FATAL_FAILURE(pickClient(dialog, Client));
        ASSERT_NO_FATAL_FAILURE(addConcept(dialog, Currency::parse(u"50"_qs)));
        ASSERT_NO_FATAL_FAILURE(payCash(dialog));
        saveAgain(dialog);
    });
    const QList<int> receipts = receiptsAfter(lastBefore);
    ASSERT_EQ(receipts.size(), 2);
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM CBL_ASI_CBTES WHERE CBTE_ID = ?"_qs, {receipts.first()}), 1)
        << "the first receipt is booked once";
    EXPECT_EQ(scalarAmount(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {receipts.last()}),
              Currency::parse(u"50"_qs));
}

// A receipt whose values pass what it pays asks before leaving the balance
// unimputed. The clerk answered before the save; the save loses the
// connection, and once he has logged in again and been told the receipt was
// saved, it is not asked again.
class ReceiptWithBalanceWithoutReply : public ReceiptWithoutReply
{
protected:
    void expectAskedOnce(TClientDataSet::RemoteEvent TClientDataSet::*cutOn)
    {
        const Saved invoice = seededInvoice();
        const int lastBefore = lastVoucher();
        const Currency surplus = Currency::parse(u"50"_qs);
        driveModal([&] { menuAction(u"acCliRecibo"_qs)->Execute(); }, isReceipt, [&](QWidget* widget) {
            auto& dialog = *static_cast<TdlgCliRecibo*>(widget);
            ASSERT_NO_FATAL_FAILURE(imputeWhole(dialog, invoice));
            // Cash for a concept that is then taken off again.
            ASSERT_NO_FATAL_FAILURE(addConcept(dialog, surplus));
            ASSERT_NO_FATAL_FAILURE(payCash(dialog));
            dialog.acDelConcepto->Execute();
            ASSERT_EQ(dialog.GetTotalDisponible() - dialog.GetTotalAPagar(), surplus);

            const auto armed = cutWhen(*MDC().tbRecibo, cutOn, [] { return true; });
            driveModal([&] { saveLosingTheSession(dialog); }, isPreview, [](QWidget* shown) { shown->close(); });
            ASSERT_TRUE(relay().replyDropped());
            EXPECT_TRUE(outcome().endsWith(u" se grabó."_qs)) << outcome().toStdString();
            if (auto* close = dialog.findChild<TAction*>(u"acClose"_qs))
                close->Execute();
        });
        int asked = 0;
        for (const RecordingMessageBoxes::Box& box : messageBoxes().boxes)
            asked += box.text.startsWith(u"El Recibo tiene saldo sin imputar."_qs) ? 1 : 0;
        EXPECT_EQ(asked, 1);
        const QList<int> receipts = receiptsAfter(lastBefore);
        ASSERT_EQ(receipts.size(), 1);
        EXPECT_EQ(scalarAmount(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {receipts.first()}), surplus);
    }
};

TEST_F(ReceiptWithBalanceWithoutReply, AReceiptWhoseAnswerIsLostAsksAboutItsBalanceOnce)
{
    expectAskedOnce(&TClientDataSet::BeforeApplyUpdates);
}

TEST_F(ReceiptWithBalanceWithoutReply, AReceiptWhoseConnectionIsLostAfterItsSaveAsksAboutItsBalanceOnce)
{
    expectAskedOnce(&TClientDataSet::AfterApplyUpdates);
}

// The server no longer knows the clerk's session when the receipt is saved:
// the clerk logs in again over it, is told it was not saved, and saves it.
TEST_F(ReceiptWithoutReply, AReceiptTheServerHasNoSessionForIsToldNotSavedAfterTheLoginAndSavesOnce)
{
    const Saved invoice = seededInvoice();
    const int lastBefore = lastVoucher();
    driveModal([&] { menuAction(u"acCliRecibo"_qs)->Execute(); }, isReceipt, [&](QWidget* widget) {
        auto& dialog = *static_cast<TdlgCliRecibo*>(widget);
        ASSERT_NO_FATAL_FAILURE(imputeWhole(dialog, invoice));
        ASSERT_NO_FATAL_FAILURE(payCash(dialog));
        const Variant issued = MDC().tbRecibo->FieldByName(u"FEC_EMISION"_qs)->Value();

        // The connection opens again under the client without its session,
        // as after a server that started again.
        MD().SharedConnectionParent()->Close();
        ASSERT_NO_FATAL_FAILURE(saveLosingTheSession(dialog));
        EXPECT_EQ(loss(), u"No hay una sesión abierta en esta conexión. Inicie sesión nuevamente."_qs);
        EXPECT_EQ(outcome(), u"El comprobante no se grabó: puede grabarlo de nuevo."_qs);
        EXPECT_TRUE(receiptsAfter(lastBefore).isEmpty());
        expectKept(dialog, invoice, issued);

        saveAgain(dialog);
    });
    EXPECT_EQ(receiptsAfter(lastBefore).size(), 1);
    EXPECT_EQ(scalarAmount(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {invoice.cbteId}), Currency());
}

} // namespace ClientReceiptTest
