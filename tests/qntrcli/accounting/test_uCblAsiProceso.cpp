/*
 * Runs the processes that generate accounting entries, one voucher at a time or grouped by day or
 * month, and checks their counters, their log and the entries left in the database. A test creates
 * invoices directly in the server's database, describes them in a client dataset like the
 * wizard's, hands that to the process and calls Execute. The process writes its failures to the
 * log table of the TMDC module, which logRows turns into comparable values. Options must be set
 * before Execute, as they decide whether an existing entry is replaced and whether the first error
 * ends the run.
 */
#include "qntrcli/accounting/uCblAsiProceso.h"

#include "qntrcli/datamodules/InProcessServerFixture.h"

#include "DemoInvoice.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "server/CoreSchema.h"

#include <gtest/gtest.h>

namespace CblAsiProcesoTest {

// The processes against the in-process server, run by the demo
// administrator made a bookkeeper (group 7 deletes entries).
class CblAsiProcesoServer : public InProcessServerFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The base has to prepare the template first; the group change is then written to it once
        // for the whole suite.
        InProcessServerFixture::SetUpTestSuite();
        Database database(DatabaseSettings::sqlite(s_template->filePath(u"qntr.sqlite"_qs)));
        database.exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 7})});
    }

    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        mdb.reset(CreateDataModule<TMDB>(nullptr));
        // Called once the four modules exist, so that it can reach them.
        md->SetSessionOnModules();
        // The lowest article id, used by invoices that name no article. RemoveArticleAccount takes
        // the highest id that has an account, so the two stay apart while the demo has several
        // such articles.
        article = scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS"_qs).toInt();
    }
    void TearDown() override
    {
        // The modules go in reverse order of creation and before the base takes down what they
        // work with.
        mdb.reset();
        mdo.reset();
        mdc.reset();
        mdl.reset();
        InProcessServerFixture::TearDown();
    }

    // An invoice of 121.00 (100.00 net and its VAT) issued that day.
    int invoice(const QString& date, int artId = 0)
    {
        // Written straight to the database file, past the client modules; an artId of 0 selects
        // the article found in SetUp.
        Database database(DatabaseSettings::sqlite(databaseFile));
        return InsertDemoInvoice(database, date, artId > 0 ? artId : article);
    }

    // The voucher list as the wizard reads it; without the columns named in `leaveOut`.
    void listOf(TFBClientDataSet& rows, const QList<int>& vouchers, const QStringList& leaveOut = {})
    {
        rows.SetNegativeKeys(false);
        rows.AddField(u"CBTE_ID"_qs, ftInteger, 0);
        // Matched by position with the values filled in below, so both lists must keep the same
        // order and length.
        const QStringList texts{u"CBTE_DSCR"_qs, u"CBTE_CLASIF"_qs, u"CBTE_PTOVTA"_qs,
                                u"CBTE_NRO"_qs,  u"CBTE_LETRA"_qs,  u"RZ_SOC"_qs};
        for (const QString& name : texts)
            if (!leaveOut.contains(name))
                rows.AddField(name, ftString, 50);
        rows.CreateDataSet();
        for (const int cbte : vouchers) {
            rows.Append();
            rows.FieldByName(u"CBTE_ID"_qs)->SetAsInteger(cbte);
            // Each voucher gets the same texts, whatever its stored data, so a log description
            // shows that it was built from this list. A left-out column is skipped here too, as it
            // has no field to set.
            const QStringList values{u"Factura"_qs, u"Común"_qs, u"3"_qs, u"217"_qs, u"A"_qs, u"Pérez, Juan"_qs};
            for (int i = 0; i < texts.size(); ++i)
                if (!leaveOut.contains(texts[i]))
                    rows.FieldByName(texts[i])->SetAsString(values[i]);
            rows.Post();
        }
    }

    // The log columns the tests compare. The defaulted equality lets a whole log be checked
    // against a list in one expectation, including its number of rows and their order.
    struct LogRow
    {
        int bzoId, id;
        QString descripcion, msg, cbteDscr, isCompressed;
        bool operator==(const LogRow&) const = default;
    };

    QList<LogRow> logRows()
    {
        QList<LogRow> rows;
        TFBClientDataSet& logs = *mdc->tbPrcLogs;
        // A log table that is not open counts as a log without rows.
        if (!logs.Active())
            return rows;
        logs.First();
        while (!logs.Eof()) {
            const auto text = [&](const char16_t* name) { return logs.FieldByName(QString::fromUtf16(name))->AsString(); };
            rows.append({logs.FieldByName(u"BZO_ID"_qs)->AsInteger(), logs.FieldByName(u"ID"_qs)->AsInteger(),
                         text(u"LOG_DESCRIPCION"), text(u"LOG_MSG"), text(u"CBTE_DSCR"), text(u"IS_COMPRESSED")});
            logs.Next();
        }
        return rows;
    }

    QString missingArticleText()
    {
        // Reads the article remembered in lonely, so withoutAccount has to run first. Both texts
        // go in one arg call, which keeps a percent sign in the code from being taken as a place
        // marker.
        return u"El artículo %1 (%2) no tiene cuenta contable asignada."_qs.arg(
            scalar(u"SELECT COD_ART FROM ARTICULOS WHERE ART_ID = ?"_qs, {lonely}).toString(),
            scalar(u"SELECT DESCRIPCION FROM ARTICULOS WHERE ART_ID = ?"_qs, {lonely}).toString());
    }

    // An article whose account assignment was removed.
    int withoutAccount()
    {
        Database database(DatabaseSettings::sqlite(databaseFile));
        // Remembered for missingArticleText and returned for the invoice that uses it.
        return lonely = RemoveArticleAccount(database);
    }

    int article = 0;
    // Stays 0 until withoutAccount has run.
    int lonely = 0;
    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDO> mdo;
    std::unique_ptr<TMDB> mdb;
};

constexpr int WizardProcess = 63;

// Three vouchers: one already booked, one to book, one the server refuses.
TEST_F(CblAsiProcesoServer, ARefusedVoucherIsLoggedWithTheServersTextAndTheRunGoesOn)
{
    const int booked = invoice(u"2026-08-10"_qs);
    TCblAsiInfo first;
    // Booked outside the process, so that the run meets a voucher that already has an entry.
    CblService().GenerateCbteAsientoInfo(booked, 0, first);
    ASSERT_GT(first.CblAsiID, 0) << first.ErrorText.toStdString();
    const int fresh = invoice(u"2026-08-11"_qs);
    const int refused = invoice(u"2026-08-12"_qs, withoutAccount());

    TFBClientDataSet rows;
    listOf(rows, {booked, fresh, refused});
    TCblAsiProceso process(WizardProcess);
    process.DataSet = &rows;
    int progress = 0;
    process.OnProgress = [&](TProceso*) { ++progress; };
    process.Execute();

    // The booked voucher counts as processed although its entry is kept: booked and fresh make 2,
    // refused makes the one error.
    EXPECT_EQ(process.ProcessedCount, 2);
    EXPECT_EQ(process.ErrorCount, 1);
    // Progress is reported for the refused voucher too: 2 processed and 1 failed give 3 calls.
    EXPECT_EQ(progress, 3);
    // The booked voucher kept its entry; the fresh one got one.
    EXPECT_EQ(CblService().GetCbteCblAsiID(booked), first.CblAsiID);
    // A higher id than the first entry's shows that this one was created by the run; a result
    // below 1 means the voucher has no entry.
    EXPECT_GT(CblService().GetCbteCblAsiID(fresh), first.CblAsiID);
    EXPECT_LT(CblService().GetCbteCblAsiID(refused), 1);
    // The description joins the list's columns: point of sale 3, number 217 and letter A give
    // 3-217-A, followed by the name in brackets. The message is the server's own text.
    EXPECT_EQ(logRows(), (QList<LogRow>{{TCblAsiProceso::LogBzoID, refused,
                                         u"Factura Común  Nro. 3-217-A (Pérez, Juan)"_qs, missingArticleText(),
                                         u"Factura"_qs, u"N"_qs}}));
}

TEST_F(CblAsiProcesoServer, ForcedGenerationReplacesTheEntryByItsId)
{
    const int booked = invoice(u"2026-08-10"_qs);
    TCblAsiInfo first;
    CblService().GenerateCbteAsientoInfo(booked, 0, first);
    ASSERT_GT(first.CblAsiID, 0);

    TFBClientDataSet rows;
    listOf(rows, {booked});
    TCblAsiProceso process(WizardProcess);
    process.DataSet = &rows;
    // Without this option the voucher would keep its entry, as the booked one does in the test
    // above.
    process.Options = TCblAsiOption::ForceGeneration;
    process.Execute();
    EXPECT_EQ(process.ProcessedCount, 1);
    const int second = CblService().GetCbteCblAsiID(booked);
    // The higher id and the missing old row together show a delete followed by a new entry, not an
    // update in place.
    EXPECT_GT(second, first.CblAsiID);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {first.CblAsiID}).toInt(), 0);
}

// The voucher dialogs' way: stop at the first error, plain log rows.
TEST_F(CblAsiProcesoServer, StoppingAtTheFirstErrorHandsItToTheCallerAfterTheRun)
{
    const int refused = invoice(u"2026-08-12"_qs, withoutAccount());
    const int never = invoice(u"2026-08-13"_qs);
    TFBClientDataSet rows;
    // The refused voucher comes first, so a run that went on after the error would book the second
    // one.
    listOf(rows, {refused, never}, {u"RZ_SOC"_qs});
    TCblAsiProceso process(39);
    process.DataSet = &rows;
    process.Options = TCblAsiOption::StopOnFirstError;
    // The log row is then written without the voucher's columns, so CBTE_DSCR stays empty even
    // though the list has it.
    process.LogWithCbte = false;
    bool afterExecute = false;
    process.OnAfterExecute = [&](TProceso*) { afterExecute = true; };
    try {
        process.Execute();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), missingArticleText());
    }
    // OnAfterExecute has run by the time the exception reaches the caller, so cleanup placed there
    // also happens on a stopped run.
    EXPECT_TRUE(afterExecute);
    EXPECT_EQ(process.ProcessedCount, 0);
    EXPECT_EQ(process.ErrorCount, 1);
    // The second voucher could be booked; having no entry shows that the run did not get to it.
    EXPECT_LT(CblService().GetCbteCblAsiID(never), 1);
    // A description that cannot be built (no RZ_SOC) is left empty.
    EXPECT_EQ(logRows(), (QList<LogRow>{{TCblAsiProceso::LogBzoID, refused, QString(), missingArticleText(), QString(),
                                         u"N"_qs}}));
}

// A list without the voucher's description cannot log with it: the run ends.
TEST_F(CblAsiProcesoServer, ALogRowThatCannotBeWrittenEndsTheRun)
{
    const int refused = invoice(u"2026-08-12"_qs, withoutAccount());
    TFBClientDataSet rows;
    // LogWithCbte is left at its default here, so the log row needs the CBTE_DSCR column that this
    // list lacks.
    listOf(rows, {refused, invoice(u"2026-08-13"_qs)}, {u"CBTE_DSCR"_qs});
    TCblAsiProceso process(WizardProcess);
    process.DataSet = &rows;
    EXPECT_THROW(process.Execute(), Exception);
    // The voucher's error is counted before its log row is attempted. The count of 1 with an empty
    // log shows that the failed write, not a second voucher, ended the run.
    EXPECT_EQ(process.ErrorCount, 1);
    EXPECT_TRUE(logRows().isEmpty());
}

// Adds the grouping process's input: rows that stand for a voucher definition and a period instead
// of a voucher. Days carry a date, months a year and a month, and the process's Modo has to agree
// with the columns present.
class CblAsiAgrupProcesoServer : public CblAsiProcesoServer
{
protected:
    void candidates(TFBClientDataSet& rows, bool monthly)
    {
        rows.SetNegativeKeys(false);
        for (const QString& name : {u"CBTEDEF_ID"_qs, u"CBL_EJER_ID"_qs})
            rows.AddField(name, ftInteger, 0);
        if (monthly) {
            rows.AddField(u"ANIO"_qs, ftInteger, 0);
            rows.AddField(u"MES"_qs, ftInteger, 0);
        } else {
            rows.AddField(u"FECHA"_qs, ftDate, 0);
        }
        rows.AddField(u"CBTE_DSCR"_qs, ftString, 50);
        rows.AddField(u"CBTE_CLASIF"_qs, ftString, 50);
        rows.CreateDataSet();
    }

    void add(TFBClientDataSet& rows, int year, const QList<int>& date)
    {
        // The size of date picks the columns: {2026, 8} fills ANIO and MES, {2026, 9, 1} fills
        // FECHA. It must match the kind passed to candidates. The year parameter is the key of the
        // accounting year, not the calendar year: 2 stands for 2026.
        rows.Append();
        rows.FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(1);
        rows.FieldByName(u"CBL_EJER_ID"_qs)->SetAsInteger(year);
        if (date.size() == 2) {
            rows.FieldByName(u"ANIO"_qs)->SetAsInteger(date[0]);
            rows.FieldByName(u"MES"_qs)->SetAsInteger(date[1]);
        } else {
            rows.FieldByName(u"FECHA"_qs)->SetAsDateTime(TDateTime::encodeDate(date[0], date[1], date[2]));
        }
        rows.FieldByName(u"CBTE_DSCR"_qs)->SetAsString(u"Factura"_qs);
        rows.FieldByName(u"CBTE_CLASIF"_qs)->SetAsString(u"Común"_qs);
        rows.Post();
    }

    // A grouping entry of the current year (2026) dated that day, standing in
    // for one generated before.
    void groupingEntryOn(const QString& day)
    {
        // Numbers the entry after the highest one of its year, or 1 in a year without entries.
        // Type 3 is the one groupingEntries counts.
        exec(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, CBL_EJER_ID) "
             "SELECT COALESCE(MAX(NRO_ASIENTO), 0) + 1, ?, 3, 1, 2 FROM CBL_ASIENTOS WHERE CBL_EJER_ID = 2"_qs,
             {day});
    }
    int groupingEntries(const QString& day)
    {
        return scalar(u"SELECT COUNT(*) FROM CBL_ASIENTOS WHERE FECHA = ? AND CBL_ASI_TIPO_ID = 3"_qs, {day}).toInt();
    }
};

// Forced monthly runs delete at the month's last day, or the year's when it ends first.
TEST_F(CblAsiAgrupProcesoServer, AForcedMonthDeletesTheGroupingEntriesOfItsLastDay)
{
    constexpr int year2026 = 2;
    // August ends on the 31st; a year that ends on the 20th comes first and moves the day to
    // delete back to it.
    const struct
    {
        QString yearEnd;
        QString deletedDay;
    } cases[] = {
        {u"2026-12-31"_qs, u"2026-08-31"_qs},
        {u"2026-08-20"_qs, u"2026-08-20"_qs},
    };
    for (const auto& c : cases) {
        exec(u"UPDATE CBL_EJERCICIOS SET FEC_FIN = ? WHERE CBL_EJER_ID = ?"_qs, {c.yearEnd, year2026});
        groupingEntryOn(c.deletedDay);
        // An entry of the same month but another day, which the forced run must leave alone. One
        // is added in each pass and they stay, so the check below asks for at least one.
        groupingEntryOn(u"2026-08-19"_qs);
        TFBClientDataSet rows;
        candidates(rows, true);
        add(rows, year2026, {2026, 8});
        TCblAsiAgrupProceso process(74);
        process.DataSet = &rows;
        process.Modo = 1;
        process.Options = TCblAsiOption::ForceGeneration;
        process.Execute();
        // Nothing to group books nothing, and the reply is not read: the row counts as processed.
        EXPECT_EQ(process.ProcessedCount, 1) << c.deletedDay.toStdString();
        // No invoice is made for August here, so no new entry takes the place of the deleted one
        // and the count falls to 0.
        EXPECT_EQ(groupingEntries(c.deletedDay), 0) << c.deletedDay.toStdString();
        EXPECT_GE(groupingEntries(u"2026-08-19"_qs), 1);
    }
}

// A grouping entry of a closed year is not deleted by a forced run: the row
// fails and is logged.
TEST_F(CblAsiAgrupProcesoServer, AForcedRunDoesNotDeleteTheGroupingEntriesOfAClosedYear)
{
    // Dated on the last day of February 2024, a leap year: exactly the day a forced run of that
    // month would delete, so its survival is due to the closed year.
    exec(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, CBL_EJER_ID) "
         "VALUES (900, '2024-02-29', 3, 1, 3)"_qs);
    TFBClientDataSet rows;
    candidates(rows, true);
    add(rows, 3, {2024, 2});
    TCblAsiAgrupProceso process(74);
    process.DataSet = &rows;
    process.Modo = 1;
    process.Options = TCblAsiOption::ForceGeneration;
    process.Execute();
    EXPECT_EQ(process.ErrorCount, 1);
    EXPECT_EQ(groupingEntries(u"2024-02-29"_qs), 1);
}

TEST_F(CblAsiAgrupProcesoServer, ADayIsGroupedAndAFailingCandidateIsLoggedByItsDefinition)
{
    invoice(u"2026-09-01"_qs);
    invoice(u"2026-09-01"_qs);
    TFBClientDataSet days;
    candidates(days, false);
    add(days, 2, {2026, 9, 1});
    TCblAsiAgrupProceso daily(74);
    daily.DataSet = &days;
    daily.Execute();
    // The counter goes by candidate rows, not by vouchers: two invoices of one day are one row and
    // end in one entry.
    EXPECT_EQ(daily.ProcessedCount, 1);
    EXPECT_EQ(groupingEntries(u"2026-09-01"_qs), 1);

    TFBClientDataSet months;
    candidates(months, true);
    // The dataset takes month 13 without complaint; the process refuses it when it reaches the
    // row.
    add(months, 2, {2026, 13});
    TCblAsiAgrupProceso monthly(74);
    monthly.DataSet = &months;
    monthly.Modo = 1;
    monthly.Execute();
    EXPECT_EQ(monthly.ErrorCount, 1);
    // For a grouped row the ID logged is the voucher definition's, here 1, as there is no single
    // voucher to name.
    EXPECT_EQ(logRows(), (QList<LogRow>{{TCblAsiAgrupProceso::LogBzoID, 1,
                                         u"Asiento agrupador mensual (CbteDefID: 1 - Mes: 13-2026)"_qs,
                                         u"El mes 13 del año 2026 no es válido."_qs, u"Factura"_qs, u"N"_qs}}));
}

} // namespace CblAsiProcesoTest
