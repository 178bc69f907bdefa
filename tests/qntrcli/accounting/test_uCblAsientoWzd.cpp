/*
 * Drives the wizard that generates accounting entries against a SQLite demo database, checking
 * both what it reports and what it stores. The tests insert demo invoices, type a date range into
 * the wizard, call Generar() directly and then compare the last message box, the CBL_ASIENTOS and
 * PRCLOGS tables and the entry id that CblService returns for a voucher. The wizard works through
 * the global data modules, so the fixture has to create mdc and set its session before a test
 * builds a wizard. Message boxes are recorded in a list, which lets a test also prove that no box
 * appeared.
 */
#include "qntrcli/accounting/uCblAsientoWzd.h"

#include "AccountingFixture.h"
#include "DemoInvoice.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/CblYearPicker.h"
#include "qntrcli/accounting/uCblAsiProceso.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "server/CoreSchema.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace CblAsientoWzdTests {

// The demo administrator made a bookkeeper, with the voucher data module
// whose log the runs fill.
class CblAsientoWzdTest : public AccountingFixture
{
protected:
    // GoogleTest calls the most derived static version once for the suite, so the base one has to
    // be called explicitly. The update goes to the template file rather than to a single test's
    // database.
    static void SetUpTestSuite()
    {
        AccountingFixture::SetUpTestSuite();
        Database database(DatabaseSettings::sqlite(templateFile()));
        database.exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 7})});
    }

    void SetUp() override
    {
        AccountingFixture::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        md->SetSessionOnModules();
        Database database(DatabaseSettings::sqlite(databaseFile()));
        article = database.scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS"_qs).toInt();
    }
    void TearDown() override
    {
        // The form and the module are released by hand because members are otherwise destroyed
        // only after TearDown() has returned, when the base has already finished its own teardown.
        mainForm.reset();
        mdc.reset();
        AccountingFixture::TearDown();
    }

    // Without an article, or with one of zero or less, the invoice uses the lowest ART_ID read in
    // SetUp(). The date is given as yyyy-mm-dd, unlike the dd/mm/yyyy text that period() types.
    int invoice(const char* date, int artId = 0)
    {
        Database database(DatabaseSettings::sqlite(databaseFile()));
        return InsertDemoInvoice(database, QString::fromLatin1(date), artId > 0 ? artId : article);
    }

    static void period(TdlgCblAsientoWzd& wizard, const char* from, const char* to)
    {
        wizard.frEjercicio->edDesde->setText(QString::fromLatin1(from));
        wizard.frEjercicio->edHasta->setText(QString::fromLatin1(to));
    }

    // Builds the exact closing text, line breaks included, since the tests compare it whole.
    // summary(1, 0, 1) reads as one record processed, no entry generated and one error.
    static QString summary(int rows, int generated, int errors)
    {
        return u"PROCESO FINALIZADO !!!\r\r\nSe procesaron: %1 registros\r\nSe generaron: %2 asientos\r\n"
               "Se produjeron: %3 errores"_qs.arg(rows)
            .arg(generated)
            .arg(errors);
    }

    std::unique_ptr<TMDC> mdc;
    int article = 0;
};

// A CID is the only candidate whether it has an entry or not: left alone
// without the force option, generated again with it.
TEST_F(CblAsientoWzdTest, ACidIsGeneratedOnceAndAgainOnlyWhenForced)
{
    const int voucher = invoice("2026-08-10");
    TdlgCblAsientoWzd wizard;
    EXPECT_EQ(wizard.windowTitle(), u"Generación de Asientos Automáticos");
    period(wizard, "01/08/2026", "31/08/2026");
    wizard.edCID->setText(QString::number(voucher));
    wizard.Generar();
    EXPECT_EQ(boxes.boxes.last().text, summary(1, 1, 0));
    const int first = CblService().GetCbteCblAsiID(voucher);
    ASSERT_GT(first, 0);

    // The second run still counts one generated entry although nothing new is stored, so the
    // summary cannot tell the two runs apart; the unchanged entry id does.
    wizard.Generar();
    EXPECT_EQ(boxes.boxes.last().text, summary(1, 1, 0));
    EXPECT_EQ(CblService().GetCbteCblAsiID(voucher), first);

    wizard.chkForzar->setChecked(true);
    wizard.Generar();
    // A higher id together with the missing old row shows that forcing replaces the entry instead
    // of adding a second one.
    EXPECT_GT(CblService().GetCbteCblAsiID(voucher), first);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {first}).toInt(), 0);
}

// Cancel pressed between rows stops after the row in hand: its entry stays,
// the run raises "Proceso cancelado." and shows no summary.
TEST_F(CblAsientoWzdTest, CancelStopsAfterTheRowInHandAndKeepsWhatWasGenerated)
{
    const QList<int> vouchers{invoice("2026-09-01"), invoice("2026-09-02"), invoice("2026-09-03")};
    TdlgCblAsientoWzd wizard;
    period(wizard, "01/09/2026", "03/09/2026");
    // The wizard's own handler is kept and called first, so its progress handling still happens
    // before the cancel. Calling reject() while Running() is true asks the run to stop.
    const auto previous = wizard.prcCbtes->OnProgress;
    wizard.prcCbtes->OnProgress = [&](TProceso* process) {
        previous(process);
        EXPECT_TRUE(wizard.Running());
        wizard.reject();
    };
    const int shown = int(boxes.boxes.size());
    try {
        wizard.Generar();
        ADD_FAILURE() << "the run was not cancelled";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"Proceso cancelado.");
    }
    EXPECT_EQ(boxes.boxes.size(), shown);
    EXPECT_FALSE(wizard.Running());
    int booked = 0;
    for (const int voucher : vouchers)
        booked += CblService().GetCbteCblAsiID(voucher) > 0 ? 1 : 0;
    // The cancel comes at the first progress call, so of the three invoices in range one has an
    // entry and the other two have none.
    EXPECT_EQ(booked, 1);
    EXPECT_EQ(wizard.prcCbtes->ProcessedCount, 1);
}

// A refused voucher is logged, the log reaches the server after the run, and
// the log's entry actions act on a voucher's row only.
TEST_F(CblAsientoWzdTest, TheLogIsSavedAndItsActionsActOnlyOnVoucherRows)
{
    Database database(DatabaseSettings::sqlite(databaseFile()));
    const int refused = invoice("2026-10-05", RemoveArticleAccount(database));
    // Counted beforehand so that the check does not depend on how many log rows the database
    // already holds.
    const int logsBefore = stored(u"SELECT COUNT(*) FROM PRCLOGS"_qs).toInt();
    TdlgCblAsientoWzd wizard;
    period(wizard, "05/10/2026", "05/10/2026");
    wizard.Generar();
    EXPECT_EQ(boxes.boxes.last().text, summary(1, 0, 1));
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM PRCLOGS"_qs).toInt(), logsBefore + 1);
    EXPECT_EQ(stored(u"SELECT ID FROM PRCLOGS WHERE PRC_LOG_ID = (SELECT MAX(PRC_LOG_ID) FROM PRCLOGS)"_qs).toInt(),
              refused);
    EXPECT_TRUE(wizard.acGenCblAsi->isEnabled());
    EXPECT_TRUE(wizard.acDelCblAsi->isEnabled());
    // The failure's message reads whole.
    wizard.show();
    // The loop ends only on the generation page, so the pages before it must let next() through
    // with the values set here.
    while (wizard.currentId() != wizard.pgGenerar)
        wizard.next();
    // Lets pending layout and resize events run, otherwise the widths measured below could be out
    // of date.
    QApplication::processEvents();
    const GridTableView& grid = *wizard.grdLog;
    const int message = grid.ColumnByFieldName(u"LOG_MSG"_qs);
    const QString text = grid.model()->index(0, message).data().toString();
    // The column must be at least as wide as the text, and its right edge must lie inside the
    // viewport, so the message needs neither cutting nor scrolling.
    EXPECT_GE(grid.columnWidth(message), grid.fontMetrics().horizontalAdvance(text)) << text.toStdString();
    EXPECT_LE(grid.columnViewportPosition(message) + grid.columnWidth(message), grid.viewport()->width());

    // A grouping run's row names a voucher definition.
    TClientDataSet& log = *mdc->tbPrcLogs;
    log.Edit();
    log.FieldByName(u"BZO_ID"_qs)->SetAsInteger(TCblAsiAgrupProceso::LogBzoID);
    log.Post();
    EXPECT_FALSE(wizard.acGenCblAsi->isEnabled());
    // Executing the disabled action must open no box, so the last one recorded is still the run's
    // summary.
    wizard.acDelCblAsi->Execute();
    EXPECT_EQ(boxes.boxes.last().text, summary(1, 0, 1)) << "nothing was asked";
}

// A forced monthly run for a month that ends after the year deletes the
// grouping entries of the year's last day before generating the month's.
TEST_F(CblAsientoWzdTest, AForcedMonthEndingAfterTheYearReplacesTheEntriesOfTheYearsEnd)
{
    // With the year closing on the 20th, December's last day falls outside it, and the grouping
    // entry has to take 2026-12-20 instead of 2026-12-31.
    exec(u"UPDATE CBL_EJERCICIOS SET FEC_FIN = '2026-12-20' WHERE CBL_EJER_ID = 2"_qs);
    exec(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, CBL_EJER_ID, "
         "CBL_ASIENTO_DSCR) VALUES (995, '2026-12-20', 3, 1, 2, 'Agrupador anterior')"_qs);
    // The highest id belongs to the row just inserted; the forced run must delete it.
    const int stale = stored(u"SELECT MAX(CBL_ASI_ID) FROM CBL_ASIENTOS"_qs).toInt();
    const int voucher = invoice("2026-12-10");
    // The month's other vouchers of the definition are left out of the group.
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE FEC_EMISION >= '2026-12-01' AND CBTE_ID <> ?"_qs, {voucher});
    TdlgCblAsientoWzd wizard;
    period(wizard, "01/12/2026", "20/12/2026");
    wizard.chkAgrupador->setChecked(true);
    EXPECT_FALSE(wizard.edCID->isEnabled());
    wizard.cbTipoAgrupador->setCurrentIndex(1);
    wizard.chkForzar->setChecked(true);
    wizard.Generar();
    EXPECT_EQ(wizard.prcAgrup->Modo, 1);
    EXPECT_EQ(wizard.prcAgrup->ErrorCount, 0);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {stale}).toInt(), 0);
    const int grouping = CblService().GetCbteCblAsiID(voucher);
    ASSERT_GT(grouping, 0);
    EXPECT_EQ(stored(u"SELECT FECHA FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {grouping}).toString(), u"2026-12-20");
}

// Double clicks on the dates give the server date's month; choosing the year
// gives its own dates.
TEST_F(CblAsientoWzdTest, DoubleClicksOnTheDatesGiveTheCurrentMonth)
{
    TdlgCblAsientoWzd wizard;
    int year = 0, month = 0, day = 0;
    md->GetServerDate().decodeDate(year, month, day);
    QTest::mouseDClick(wizard.frEjercicio->edDesde, Qt::LeftButton);
    QTest::mouseDClick(wizard.frEjercicio->edHasta, Qt::LeftButton);
    const TDateTime first = TDateTime::encodeDate(year, month, 1);
    EXPECT_EQ(wizard.frEjercicio->edDesde->text(), FormatDateTime(u"dd/mm/yyyy"_qs, first));
    // Adding 31 days to the first always lands in the next month, and subtracting that date's day
    // number steps back to the last day of the month. From 1 February 2026 this gives 4 March,
    // then 28 February.
    EXPECT_EQ(wizard.frEjercicio->edHasta->text(),
              FormatDateTime(u"dd/mm/yyyy"_qs, first.addDays(31).addDays(-first.addDays(31).day())));
}

// The dates are checked against the year before anything runs.
TEST_F(CblAsientoWzdTest, ARangeOutsideTheYearIsRefusedBeforeAnyRow)
{
    TdlgCblAsientoWzd wizard;
    // Each case breaks one rule: the first range is reversed but inside 2026, the second is in
    // order but ends one day after the year.
    const struct
    {
        const char* from;
        const char* to;
        QString refusal;
    } cases[] = {
        {"10/08/2026", "01/08/2026", u"La Fecha de Inicio no puede ser mayor a la Fecha Final"_qs},
        {"01/12/2026", "01/01/2027",
         u"Las Fechas seleccionadas están fuera del rango de fechas del Ejercicio [Ejercicio 2026]"_qs},
    };
    for (const auto& bad : cases) {
        period(wizard, bad.from, bad.to);
        try {
            wizard.Generar();
            ADD_FAILURE() << bad.from;
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), bad.refusal);
        }
        // A refusal must not leave the wizard marked as running, and the same wizard is used again
        // for the next case.
        EXPECT_FALSE(wizard.Running());
    }
}

} // namespace CblAsientoWzdTests
