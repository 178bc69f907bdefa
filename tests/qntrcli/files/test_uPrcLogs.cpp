/*
 * Checks the process log browser, TwndPrcLogs, and the detail dialog, TdlgPrcLog, against rows
 * that the tests write themselves. SetUp() empties PRCLOGS, log() adds rows at fixed times, and
 * listed() queries a period in a new browser and returns the descriptions found. What the user is
 * told gathers in boxes and the vouchers opened gather in vouchers, both kept by the fixture, so a
 * test can check the effect of an action after running it.
 */
#include "qntrcli/files/uPrcLog.h"
#include "qntrcli/files/uPrcLogs.h"

#include "ProcessesFixture.h"
#include "common/Conversions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace PrcLogsTests {

class PrcLogsTest : public ProcessesFixture
{
protected:
    void SetUp() override
    {
        ProcessesFixture::SetUp();
        // The tests compare complete lists and row counts, and one takes the highest PRC_LOG_ID as
        // its own row, so logs already in the database would disturb them.
        exec(u"DELETE FROM PRCLOGS"_qs);
    }

    void log(const QString& description, const QString& when, int bzoId = 1, const QVariant& id = 0, int process = 39)
    {
        // By default a log belongs to process 39, whose name is "Factura de clientes". BZO_ID and
        // ID say what the log is about; with BZO_ID 15 the ID is a voucher's. IS_COMPRESSED is 'N'
        // because the message is stored as plain text.
        exec(u"INSERT INTO PRCLOGS (PRC_ID, BZO_ID, ID, LOG_DESCRIPCION, LOG_MSG, FEC_HORA, USR_ID, IS_COMPRESSED) "
             "VALUES (?, ?, ?, ?, 'detalle', ?, 1, 'N')"_qs,
             {process, bzoId, id, description, when});
    }

    QStringList listed(const QString& from, const QString& to)
    {
        // A new browser for each call, so no rows or dates remain from an earlier period.
        auto browser = CreateUnownedForm<TwndPrcLogs>();
        browser->edDesde->setText(from);
        browser->edHasta->setText(to);
        browser->acConsultar->Execute();
        QStringList descriptions;
        TFBClientDataSet& logs = *browser->tbPrcLogs;
        for (logs.First(); !logs.Eof(); logs.Next())
            descriptions << logs.FieldByName(u"LOG_DESCRIPCION"_qs)->AsString();
        // Sorted by character code, not in the browser's order, so expected lists must be written
        // that way: "último minuto" comes last because ú sorts after the unaccented letters.
        descriptions.sort();
        return descriptions;
    }
};

TEST_F(PrcLogsTest, APeriodListsTheWholeOfItsLastDayAndEmptyDatesListEverything)
{
    // The rows sit right on the edges of 10/03 to 12/03: one second before the first day and
    // midnight after the last are out, midnight of the first day and 23:59 of the last are in.
    log(u"antes"_qs, u"2026-03-09 23:59:59.000"_qs);
    log(u"primero"_qs, u"2026-03-10 00:00:00.000"_qs);
    log(u"último minuto"_qs, u"2026-03-12 23:59:00.000"_qs);
    log(u"día siguiente"_qs, u"2026-03-13 00:00:00.000"_qs);
    // Empty dates still have a lower limit: this row of 31/12/1989 is absent from the expected
    // list, while the next one, nine hours later on 01/01/1990, is present.
    log(u"antiguo"_qs, u"1989-12-31 23:00:00.000"_qs);
    log(u"lejano"_qs, u"1990-01-01 08:00:00.000"_qs);
    log(u"futuro"_qs, u"2049-12-31 10:00:00.000"_qs);
    const struct
    {
        const char16_t* from;
        const char16_t* to;
        QStringList expected;
    } cases[] = {
        {u"10/03/2026", u"12/03/2026", {u"primero"_qs, u"último minuto"_qs}},
        {u"", u"", {u"antes"_qs, u"día siguiente"_qs, u"futuro"_qs, u"lejano"_qs, u"primero"_qs, u"último minuto"_qs}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(listed(QString::fromUtf16(test.from), QString::fromUtf16(test.to)), test.expected)
            << QString::fromUtf16(test.from).toStdString();
    // Neither the valid period nor the empty one may raise a message.
    EXPECT_TRUE(boxes.boxes.isEmpty());
    // A period that ends before it starts, or a day that does not exist, is
    // refused in words instead of listing nothing or everything.
    auto browser = CreateUnownedForm<TwndPrcLogs>();
    const struct
    {
        const char16_t* from;
        const char16_t* to;
        const char16_t* refusal;
    } refused[] = {
        {u"12/03/2026", u"10/03/2026", u"La fecha de inicio debe ser menor a la fecha de fin del período"},
        {u"30/02/2026", u"", u"'30/02/2026' no es una fecha válida"},
    };
    for (const auto& period : refused) {
        // Emptied for each period, so the count of one below refers to this refusal alone.
        boxes.boxes.clear();
        browser->edDesde->setText(QString::fromUtf16(period.from));
        browser->edHasta->setText(QString::fromUtf16(period.to));
        browser->acConsultar->trigger();
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes.first().text, QString::fromUtf16(period.refusal));
    }
}

// The search box finds logs by their description or their process, as typed.
TEST_F(PrcLogsTest, TheSearchFindsLogsByDescriptionOrProcess)
{
    log(u"Cuenta contable faltante"_qs, u"2026-03-10 10:00:00.000"_qs);
    // Belongs to process 73 and contains neither search text, so it would show up if a search did
    // not filter.
    log(u"Asiento sin fecha"_qs, u"2026-03-10 11:00:00.000"_qs, 6, 0, 73);
    auto browser = CreateUnownedForm<TwndPrcLogs>();
    // "cuenta" in lower case has to find "Cuenta", so case is ignored. "factura" appears in
    // neither description and can match only through the name of process 39.
    const struct
    {
        const char16_t* field;
        const char16_t* typed;
        QStringList expected;
    } cases[] = {
        {u"Descripción", u"cuenta", {u"Cuenta contable faltante"_qs}},
        {u"Proceso", u"factura", {u"Cuenta contable faltante"_qs}},
    };
    for (const auto& search : cases) {
        // The search field is found by its visible caption; findText() gives -1 when there is
        // none, and the ASSERT stops before that is used as an index.
        const int field = browser->cbSearch()->findText(QString::fromUtf16(search.field));
        ASSERT_GE(field, 0) << QString::fromUtf16(search.field).toStdString();
        browser->cbSearch()->setCurrentIndex(field);
        browser->edSearch()->setText(QString::fromUtf16(search.typed));
        browser->DoSearch(true);
        QStringList found;
        for (browser->tbPrcLogs->First(); !browser->tbPrcLogs->Eof(); browser->tbPrcLogs->Next())
            found << browser->tbPrcLogs->FieldByName(u"LOG_DESCRIPCION"_qs)->AsString();
        EXPECT_EQ(found, search.expected) << QString::fromUtf16(search.typed).toStdString();
    }
}

// A period typed as digits alone is read while the clerk is still in its
// boxes, when a click on "Consultar" leaves them untouched.
TEST_F(PrcLogsTest, APeriodTypedAsDigitsIsReadBeforeItsBoxesAreLeft)
{
    // One log lies the day before the period and one inside it. If the digits were taken for empty
    // dates, both would be listed and the count of one would fail.
    log(u"antes"_qs, u"2026-03-09 12:00:00.000"_qs);
    log(u"dentro"_qs, u"2026-03-11 12:00:00.000"_qs);
    auto browser = CreateUnownedForm<TwndPrcLogs>();
    // A widget that is not shown does not get the keyboard focus the typing below relies on.
    browser->show();
    for (const auto& [box, typed] : {std::pair{browser->edDesde, u"100326"_qs}, std::pair{browser->edHasta, u"120326"_qs}}) {
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, typed);
        // The box still holds the bare digits, 100326 for 10/03/2026, so the conversion is left to
        // the query itself.
        EXPECT_EQ(box->text(), typed);
    }
    // Triggering the action moves no focus, so edHasta is not left and nothing done on leaving it
    // can help.
    browser->acConsultar->trigger();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.value(0).text.toStdString();
    TFBClientDataSet& logs = *browser->tbPrcLogs;
    // A refused period would leave the dataset closed, so this comes before its rows are read.
    ASSERT_TRUE(logs.Active());
    ASSERT_EQ(logs.RecordCount(), 1);
    EXPECT_EQ(logs.FieldByName(u"LOG_DESCRIPCION"_qs)->AsString(), u"dentro"_qs);
}

TEST_F(PrcLogsTest, TheDatesStartOnTheWorkingDate)
{
    auto browser = CreateUnownedForm<TwndPrcLogs>();
    EXPECT_EQ(browser->windowTitle(), u"Log de Procesos"_qs);
    EXPECT_EQ(browser->edDesde->text(), DateToStr(UserSession().GetWorkDate()));
    EXPECT_EQ(browser->edHasta->text(), browser->edDesde->text());
}

TEST_F(PrcLogsTest, OnlyALogAboutAVoucherOpensIt)
{
    // Both logs carry the same ID and differ in BZO_ID, 15 against 6, so the action must look at
    // the kind of object and not only at whether there is a number.
    const int voucher = stored(u"SELECT MIN(CBTE_ID) FROM CBTES"_qs).toInt();
    log(u"comprobante"_qs, u"2026-03-10 10:00:00.000"_qs, 15, voucher);
    log(u"agrupamiento"_qs, u"2026-03-10 11:00:00.000"_qs, 6, voucher);
    auto browser = CreateUnownedForm<TwndPrcLogs>();
    browser->edDesde->setText(u"10/03/2026"_qs);
    browser->edHasta->setText(u"10/03/2026"_qs);
    browser->acConsultar->Execute();
    TFBClientDataSet& logs = *browser->tbPrcLogs;
    for (const auto& [description, opens] : {std::pair{u"comprobante"_qs, true}, std::pair{u"agrupamiento"_qs, false}}) {
        ASSERT_TRUE(logs.Locate(u"LOG_DESCRIPCION"_qs, description));
        // The action's state follows the current row, so it is brought up to date after Locate()
        // has moved the cursor.
        browser->UpdateActions();
        EXPECT_EQ(browser->acVerCbte->Enabled(), opens) << description.toStdString();
        // Executed for the second row too, where it is disabled; the single voucher expected at
        // the end shows that it then opens nothing.
        browser->acVerCbte->Execute();
    }
    EXPECT_EQ(vouchers, QList<int>{voucher});
}

TEST_F(PrcLogsTest, TheDetailShowsTheRowWithItsProcessAsCaption)
{
    const int voucher = stored(u"SELECT MIN(CBTE_ID) FROM CBTES"_qs).toInt();
    log(u"Una descripción bastante larga del problema"_qs, u"2026-03-10 23:59:00.000"_qs, 15, voucher);
    // The table was emptied in SetUp(), so the highest id is the row just added.
    const int row = stored(u"SELECT MAX(PRC_LOG_ID) FROM PRCLOGS"_qs).toInt();
    // ViewPrcLog() does not return until its dialog closes. DriveModal() finds that window with
    // the first function and hands it to the second, which therefore has to end by cancelling it.
    DriveModal([&] { TdlgPrcLog::ViewPrcLog(row); },
               [](QWidget* w) { return qobject_cast<TdlgPrcLog*>(w) != nullptr; },
               [&](QWidget* window) {
                   auto& dialog = *qobject_cast<TdlgPrcLog*>(window);
                   EXPECT_EQ(dialog.windowTitle(), u"Factura de clientes"_qs);
                   EXPECT_EQ(dialog.lbFecha->text(), u"10/03/2026"_qs);
                   // 23:59 in the table is shown on a twelve-hour clock, with the date in a label
                   // of its own.
                   EXPECT_EQ(dialog.lbHora->text(), u"11:59:00 p.m."_qs);
                   EXPECT_EQ(dialog.lbDescripcion->toolTip(), u"Una descripción bastante larga del problema"_qs);
                   EXPECT_EQ(dialog.mmLogMsg->toPlainText(), u"detalle"_qs);
                   dialog.UpdateActions();
                   EXPECT_TRUE(dialog.acVerCbte->Enabled());
                   dialog.acVerCbte->Execute();
                   dialog.acCancel()->Execute();
               });
    EXPECT_EQ(vouchers, QList<int>{voucher});
    // The dataset lives in the shared module mdq and not in the dialog, so it has to be closed
    // again once the dialog is gone.
    EXPECT_FALSE(mdq->tbPrcLog->Active());
}

// Whole transfer files: their logs are the system administrators' alone.
TEST_F(PrcLogsTest, TransferFileLogsAreHiddenFromAClerk)
{
    // Process 49 is the one transfer files are logged under; the other row, of process 39, stays
    // visible to both users.
    log(u"envío"_qs, u"2026-03-10 09:00:00.000"_qs, 1, 0, 49);
    log(u"factura"_qs, u"2026-03-10 09:30:00.000"_qs);
    const int transfer = stored(u"SELECT PRC_LOG_ID FROM PRCLOGS WHERE PRC_ID = 49"_qs).toInt();
    EXPECT_EQ(listed(u"10/03/2026"_qs, u"10/03/2026"_qs), (QStringList{u"envío"_qs, u"factura"_qs}));
    // The list is not the only way to a log: the detail's dataset takes a PRC_LOG_ID directly, so
    // the same row is requested by its id before and after the change of user.
    TFBClientDataSet& row = *mdq->tbPrcLog;
    row.Params().ParamByName(u"PRC_LOG_ID"_qs).SetAsInteger(transfer);
    row.Open();
    EXPECT_FALSE(row.IsEmpty());
    // Closed before the login changes, so that the next Open() asks again as the clerk.
    row.Close();
    loginAsClerk();
    EXPECT_EQ(listed(u"10/03/2026"_qs, u"10/03/2026"_qs), QStringList{u"factura"_qs});
    row.Params().ParamByName(u"PRC_LOG_ID"_qs).SetAsInteger(transfer);
    row.Open();
    // The clerk gets an empty result and no error, just as if the log did not exist.
    EXPECT_TRUE(row.IsEmpty());
    row.Close();
}

} // namespace PrcLogsTests
