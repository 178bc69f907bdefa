/*
 * Issues a client invoice through the client's own windows and then reads from the server's
 * database what became of it. issue drives the sequence: it notes the highest CBTE_ID, opens the
 * dialog from the menu, enters client, sale condition, lines and global percentage in that order,
 * confirms, and looks for rows above the noted id. The entry helpers find components by object
 * name and wait for loaded data before they type on. The query helpers share the connection from
 * serverDatabase, so a scenario can compare stock, serials and balances before and after an
 * invoice.
 */
#include "ClientInvoiceFixture.h"

#include "common/FormatStrings.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uBaseDialog.h"
#include "qntrcli/fiscal/uFactElecMsg.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/uCliCbteDetArt.h"
#include "qntrcli/vouchers/uCbteDtoRgo.h"
#include "qntrcli/vouchers/uCbteSerialPage.h"
#include "qntrcli/vouchers/uFrameDtoRgo.h"
#include "report/ReportPreview.h"
#include "server/CoreSchema.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

namespace ClientInvoiceFixtureDetail {

// Compares the class name at run time, so the dialog's header is not needed here; a renamed class
// would no longer match, and the compiler would not notice.
bool isInvoice(QWidget* widget)
{
    return widget->inherits("TdlgCliFactura");
}

// A component of the invoice by its name; a failure when it has none.
template <class T>
T* child(QWidget& dialog, const char* name)
{
    // The search goes through nested children too. A miss is recorded without stopping, so callers
    // test the pointer.
    T* found = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << "the invoice has no " << name;
    return found;
}

// Gives -1 without a grid or model. addLine then compares -1 with -1 + 1 = 0 and fails, so a
// missing grid cannot pass for an unchanged count.
int linesShown(QWidget& dialog)
{
    auto* grid = dialog.findChild<QAbstractItemView*>(u"tvCbteDet"_qs);
    return grid && grid->model() ? grid->model()->rowCount() : -1;
}

} // namespace ClientInvoiceFixtureDetail

using namespace ClientInvoiceFixtureDetail;

// The Delete key matters when text is empty: typing replaces a selection, but with nothing to type
// the old content would stay.
void ClientInvoiceFixture::typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Enter starts the lookup, and the client counts as loaded once the frame has an id above 0.
void ClientInvoiceFixture::pickClient(QWidget& dialog, const QString& code)
{
    auto* frame = child<TfrmCliente>(dialog, "frmCliente");
    auto* edit = child<TButtonEdit>(dialog, "edCodCli");
    if (!frame || !edit)
        return;
    typeInto(edit, code);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return frame->CliID() > 0; })) << "the client " << code.toStdString() << " was not loaded";
    // If a client was loaded before, the wait above ends at once on the old id; comparing the code
    // shows whether it is the one asked for.
    EXPECT_EQ(frame->CodCli(), code);
}

// The Insert key opens a nested modal dialog, so the line is entered from driveModal's callback.
// An ASSERT there leaves only the callback, not this method; the row count at the end also shows a
// line that never arrived.
void ClientInvoiceFixture::addLine(QWidget& dialog, const Line& line)
{
    const int before = linesShown(dialog);
    driveModal([&] { QTest::keyClick(&dialog, Qt::Key_Insert); },
               [](QWidget* widget) { return qobject_cast<TdlgCliCbteDetArt*>(widget) != nullptr; },
               [&](QWidget* widget) {
                   auto& shown = *static_cast<TdlgCliCbteDetArt*>(widget);
                   auto* code = shown.findChild<TButtonEdit*>(u"edCodArt"_qs);
                   ASSERT_NE(code, nullptr);
                   typeInto(code, line.code);
                   QTest::keyClick(code, Qt::Key_Return);
                   // Waits for the article's code to appear in the frame, so quantity and serials
                   // are entered for a loaded article.
                   ASSERT_TRUE(waitUntil([&] { return shown.frmArticulo().CodArt() == line.code; }))
                       << "the article " << line.code.toStdString() << " was not loaded";
                   typeInto(shown.edCant, QString::number(line.quantity));
                   // Leaving the box writes what was typed and runs its exit rules.
                   QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
                   // sendEvent runs the handler before it returns, so the quantity is taken over
                   // before the first serial is typed.
                   QApplication::sendEvent(shown.edCant, &leave);
                   // Each serial is confirmed with Enter on its own; an article without serials
                   // skips the loop.
                   for (const QString& serial : line.serials) {
                       typeInto(shown.Seriales->edNroSerie, serial);
                       QTest::keyClick(shown.Seriales->edNroSerie, Qt::Key_Return);
                   }
                   shown.acOk()->Execute();
                   // A dialog still visible after OK means that it did not accept the line.
                   EXPECT_FALSE(shown.isVisible()) << "the line was refused";
               });
    // With two lines before, exactly three are expected now.
    EXPECT_EQ(linesShown(dialog), before + 1);
}

// The percentage is typed as given, into a dialog that opens on top of the invoice and has to be
// driven while the action is still running.
void ClientInvoiceFixture::enterGlobalPercentage(QWidget& dialog, const QString& percentage)
{
    auto* frame = child<TfrmDtoRgo>(dialog, "frmDtoRgo");
    if (!frame)
        return;
    driveModal([&] { frame->acInsertDtoRgo->Execute(); },
               [](QWidget* widget) { return qobject_cast<TdlgCbteDtoRgo*>(widget) != nullptr; },
               [&](QWidget* widget) {
                   auto& shown = *static_cast<TdlgCbteDtoRgo*>(widget);
                   typeInto(shown.edPorcDtoRgo, percentage);
                   shown.acOk()->Execute();
               });
}

void ClientInvoiceFixture::chooseSaleCondition(QWidget& dialog, int condition)
{
    auto* combo = child<TLookupComboBox>(dialog, "cbCondVta");
    if (!combo)
        return;
    combo->setFocus();
    // An empty combo counts as 0, so a positive condition is first approached with Down. From 2 to
    // 5 the loop presses Down, from 5 to 2 Up, which relies on the list running in ascending
    // order. With 4 items it gives up after 5 keys.
    const auto chosen = [combo] { return combo->EditValue().isEmptyOrNull() ? 0 : combo->EditValue().toInt(); };
    // As a clerk does it: the arrow keys walk the list.
    for (int step = 0; step <= combo->ItemCount() && chosen() != condition; ++step)
        QTest::keyClick(combo, chosen() < condition ? Qt::Key_Down : Qt::Key_Up);
    // A condition that is not in the list ends here, after the loop has used up its steps.
    ASSERT_EQ(chosen(), condition);
}

ClientInvoiceFixture::Saved ClientInvoiceFixture::issue(const Invoice& invoice)
{
    // On an empty table COALESCE gives 0, so the first invoice still counts as new.
    const int lastBefore = serverDatabase().scalar(u"SELECT COALESCE(MAX(CBTE_ID), 0) FROM CBTES"_qs).toInt();
    TAction* open = menuAction(u"acCliFactura"_qs);
    if (!open || !open->isEnabled()) {
        ADD_FAILURE() << "the clerk's menu does not open the invoice";
        return {};
    }
    bool previewed = false;
    driveModal([&] { open->Execute(); }, isInvoice, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TBaseDialog*>(widget);
        ASSERT_NO_FATAL_FAILURE(pickClient(dialog, invoice.clientCode));
        // Done before the lines and before the cash check further down, whose result is compared
        // with payCash.
        if (invoice.saleCondition > 0) {
            ASSERT_NO_FATAL_FAILURE(chooseSaleCondition(dialog, invoice.saleCondition));
        }
        for (const Line& line : invoice.lines) {
            ASSERT_NO_FATAL_FAILURE(addLine(dialog, line));
        }
        if (!invoice.globalPercentage.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(enterGlobalPercentage(dialog, invoice.globalPercentage));
        }
        auto* cash = child<TAction>(dialog, "acInsEfvo");
        ASSERT_NE(cash, nullptr);
        // Brings the action's enabled state up to date with what was just entered before it is
        // read.
        cash->Update();
        EXPECT_EQ(cash->isEnabled(), invoice.payCash) << "cash is offered exactly when the sale takes values";
        if (invoice.payCash)
            QTest::keyClick(&dialog, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
        // OK asks for confirmation (answered Yes) and saves; the authority's
        // answer is acknowledged, and the preview of the print that the
        // book's report row asks for is closed.
        answerModals([&] { dialog.acOk()->Execute(); },
                     {{[](QWidget* shown) { return qobject_cast<TdlgFactElecMsg*>(shown) != nullptr; },
                       [](QWidget* shown) {
                           auto* message = static_cast<TdlgFactElecMsg*>(shown);
                           // An error from the authority is reported but still acknowledged, so
                           // the dialog closes and the run goes on.
                           EXPECT_FALSE(message->IsError) << message->Text.toStdString();
                           message->acAceptar()->Execute();
                       }},
                      {[](QWidget* shown) { return qobject_cast<TReportPreviewWindow*>(shown) != nullptr; },
                       [&](QWidget* shown) {
                           previewed = true;
                           shown->close();
                       }}});
        // The series goes on with an empty invoice; the clerk closes the window.
        if (auto* close = child<TAction>(dialog, "acClose"))
            close->Execute();
    });
    // Without this check a print that never opened its preview would go unnoticed, since
    // answerModals does not require each answer to be used.
    EXPECT_TRUE(previewed);
    // Goes through the boxes recorded so far in the test, so only the type decides: confirmations
    // pass, errors fail.
    for (const RecordingMessageBoxes::Box& box : messageBoxes().boxes)
        EXPECT_NE(box.type, TMsgDlgType::mtError) << box.text.toStdString();

    Saved saved;
    // The id limit leaves out earlier documents, and the PRC_ID condition leaves out documents of
    // other definitions written in the same step.
    serverDatabase().select(
        u"SELECT CBTE_ID, CBTE_LETRA, CBTE_PTOVTA, CBTE_NRO, IMPORTE, SALDO, CAE FROM CBTES "
        "WHERE CBTE_ID > ? AND CBTEDEF_ID IN (SELECT CBTEDEF_ID FROM CBTE_DEF WHERE PRC_ID = 39)"_qs,
        {lastBefore}, [&](const QSqlQuery& row) {
            // cbteId is still 0 for the first row; a second row finds it set and fails. The last
            // row read is the one returned.
            EXPECT_EQ(saved.cbteId, 0) << "one invoice was saved";
            saved = {row.value(0).toInt(),       row.value(1).toString(),
                     row.value(2).toInt(),       row.value(3).toInt(),
                     amountOf(row.value(4)), amountOf(row.value(5)),
                     row.value(6).toString()};
        });
    EXPECT_GT(saved.cbteId, 0) << "no invoice reached the server";
    return saved;
}

// Formatting to two decimals removes binary noise before parsing: 0.30000000000000004 becomes
// "0.30" and 1234.5 becomes "1234.50". A NULL reads as 0.00.
Currency ClientInvoiceFixture::amountOf(const QVariant& value)
{
    return Currency::parse(QString::number(value.toDouble(), 'f', 2));
}

// NULL also comes out as 0; a query that must tell the two apart has to do so in its SQL.
int ClientInvoiceFixture::scalarInt(const QString& sql, const QVariantList& binds)
{
    return serverDatabase().scalar(sql, binds).toInt();
}

Currency ClientInvoiceFixture::scalarAmount(const QString& sql, const QVariantList& binds)
{
    return amountOf(serverDatabase().scalar(sql, binds));
}

// Stock is the sum of signed movements: 10 in and -3 out give 7. An article with no movements in
// the deposit gives 0.
double ClientInvoiceFixture::stockOf(int article, int deposit)
{
    return serverDatabase()
        .scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ? AND DEP_ID = ?"_qs,
                {article, deposit})
        .toDouble();
}

// Sums over all deposits, so moving a serial from one to another (-1 and +1) leaves the result
// unchanged.
double ClientInvoiceFixture::serialInStock(int article, const QString& serial)
{
    return serverDatabase()
        .scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ? AND NRO_SERIE = ?"_qs,
                {article, serial})
        .toDouble();
}

// Operation 1 adds and any other subtracts: 500 in and 120 out give 380. The LEFT JOIN keeps
// accounts without movements, whose NULL sum becomes 0, so they appear in the map as well.
QMap<int, Currency> ClientInvoiceFixture::cashBoxBalances()
{
    QMap<int, Currency> balances;
    serverDatabase().select(
        u"SELECT a.CTA_ID, COALESCE(SUM(CASE m.CTAMOV_OPER_ID WHEN 1 THEN m.IMPORTE ELSE -m.IMPORTE END), 0) "
        "FROM PC_USR_CTA a JOIN USUARIOS u ON u.USR_ID = a.USR_ID "
        "LEFT JOIN CTASMOV m ON m.CTA_ID = a.CTA_ID WHERE u.USR_NAME = ? GROUP BY a.CTA_ID"_qs,
        {QString::fromUtf16(DemoClerkUser)},
        [&](const QSqlQuery& row) { balances[row.value(0).toInt()] = amountOf(row.value(1)); });
    return balances;
}
