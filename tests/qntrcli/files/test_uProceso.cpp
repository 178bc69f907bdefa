/*
 * Exercises TProceso, which walks a dataset row by row, hands each row to ProcessRecord() and
 * counts successes and errors. TRecordingProceso fails chosen rows and notes the errors it is
 * asked about; ProcesoRun ties it to a small table and records the order of the events. The tests
 * set the failures or replace a callback, call Execute(), and then look at counters, events,
 * exceptions and cursor.
 */
#include "qntrcli/files/uProceso.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace ProcesoTest {

// Rows N = 1 .. count of a client-only table.
void FillRows(TFBCustomClientDataSet& DataSet, int Count)
{
    // A table of the client's own: no server key to number.
    DataSet.SetNegativeKeys(false);
    // Fields have to be defined before CreateDataSet() builds the table from them.
    DataSet.AddField(QStringLiteral("N"), ftInteger);
    DataSet.CreateDataSet();
    // The last Post() leaves the cursor on the final row, so a run that sees all the rows has to
    // start by moving to the first.
    for (int n = 1; n <= Count; ++n) {
        DataSet.Append();
        DataSet.FieldByName(QStringLiteral("N"))->SetAsInteger(n);
        DataSet.Post();
    }
}

// Fails the rows named in FailingRows (in ProcessRecord or, with
// FailInAfterRecord, in AfterRecord) and records what the base calls.
class TRecordingProceso : public TProceso
{
public:
    using TProceso::TProceso;

    // Values of N, counted from 1, whereas RecordIndex counts from 0.
    QList<int> FailingRows;
    bool FailInAfterRecord = false;
    // The answer HandleRecordError() gives: true goes on with the next row, false ends the run
    // with the row's error.
    bool ContinueOnError = true;
    QStringList Calls;
    QList<int> SeenRows;

protected:
    void ProcessRecord(const Variant& Row) override
    {
        const int n = Row.toObject()->property(QStringLiteral("N")).toInt();
        // Noted before the possible failure, so failing rows are in the list as well and
        // AfterRecord() can take the last entry as the row in hand.
        SeenRows.append(n);
        if (!FailInAfterRecord && FailingRows.contains(n))
            RaiseCliError(QStringLiteral("fila %1").arg(n));
    }
    void AfterRecord() override
    {
        // The base runs first, so its own work for the row is done when the failure is raised.
        TProceso::AfterRecord();
        if (FailInAfterRecord && FailingRows.contains(SeenRows.last()))
            RaiseCliError(QStringLiteral("después de la fila"));
    }
    void HandleRecordError(const Variant& Row, const Exception& E, bool& Continue) override
    {
        Calls.append(QStringLiteral("error %1: %2")
                         .arg(Row.toObject()->property(QStringLiteral("N")).toInt())
                         .arg(E.message()));
        Continue = ContinueOnError;
    }
};

// The table is declared before the process that points to it and is therefore destroyed after it.
// The callbacks hold this, so a ProcesoRun must stay where it was built and not be copied.
struct ProcesoRun
{
    TFBCustomClientDataSet DataSet;
    TRecordingProceso Proceso{42};
    QStringList Events;
    int Progress = 0;

    explicit ProcesoRun(int Rows)
    {
        FillRows(DataSet, Rows);
        Proceso.DataSet = &DataSet;
        // Running is still false in this handler and false again in OnAfterExecute; it is true
        // only while rows are handled.
        Proceso.OnBeforeExecute = [this](TProceso* p) {
            Events.append(QStringLiteral("before"));
            EXPECT_FALSE(p->Running);
        };
        Proceso.OnAfterExecute = [this](TProceso* p) {
            Events.append(QStringLiteral("after"));
            EXPECT_FALSE(p->Running);
        };
        Proceso.OnBeforeRecord = [this](TProceso* p) {
            Events.append(QStringLiteral("row"));
            EXPECT_TRUE(p->Running);
        };
        Proceso.OnProgress = [this](TProceso*) { ++Progress; };
    }
};

TEST(Proceso, CreateLeavesItIdle)
{
    TProceso proceso(83);
    EXPECT_EQ(proceso.PrcID, 83);
    EXPECT_FALSE(proceso.Running);
    EXPECT_FALSE(proceso.Canceled);
    // -1 means that no row has been reached; a run over an empty table leaves it so.
    EXPECT_EQ(proceso.RecordIndex, -1);
    EXPECT_EQ(proceso.ErrorCount, 0);
}

TEST(Proceso, EmptyDataSetFiresOnlyTheRunEvents)
{
    ProcesoRun run(0);
    run.Proceso.Execute();
    EXPECT_EQ(run.Events, (QStringList{u"before"_qs, u"after"_qs}));
    EXPECT_EQ(run.Proceso.ProcessedCount, 0);
    EXPECT_EQ(run.Proceso.ErrorCount, 0);
    EXPECT_EQ(run.Proceso.RecordIndex, -1);
    EXPECT_EQ(run.Progress, 0);
}

TEST(Proceso, CountersOfARunThatGoesOn)
{
    struct Case
    {
        const char* name;
        QList<int> failing;
        bool inAfterRecord;
        int processed;
        int errors;
    };
    // Of three rows with the second failing, two are processed and one is an error. When the
    // failure comes in AfterRecord(), the row has already been counted as processed and counts as
    // an error too, so 3 and 1 add up to more than the rows.
    const Case cases[] = {
        {"all succeed", {}, false, 3, 0},
        {"second fails", {2}, false, 2, 1},
        {"second fails after its work", {2}, true, 3, 1},
        {"every row fails", {1, 2, 3}, false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcesoRun run(3);
        run.Proceso.FailingRows = c.failing;
        run.Proceso.FailInAfterRecord = c.inAfterRecord;
        run.Proceso.Execute();
        EXPECT_EQ(run.Proceso.ProcessedCount, c.processed);
        EXPECT_EQ(run.Proceso.ErrorCount, c.errors);
        // Progress is reported for failed rows too as long as the run goes on; the index of the
        // last of three rows is 2.
        EXPECT_EQ(run.Progress, 3);
        EXPECT_EQ(run.Proceso.RecordIndex, 2);
        EXPECT_EQ(run.Events.last(), u"after"_qs);
        EXPECT_TRUE(run.DataSet.Eof());
    }
}

TEST(Proceso, ErrorHandlerSeesTheFailingRowAndItsMessage)
{
    ProcesoRun run(3);
    run.Proceso.FailingRows = {2};
    run.Proceso.Execute();
    EXPECT_EQ(run.Proceso.Calls, QStringList{u"error 2: fila 2"_qs});
}

TEST(Proceso, StoppingOnTheFirstErrorHandsItToTheCaller)
{
    ProcesoRun run(3);
    run.Proceso.FailingRows = {2};
    run.Proceso.ContinueOnError = false;
    try {
        run.Proceso.Execute();
        FAIL() << "the row's error must reach the caller";
    } catch (const ECliError& e) {
        EXPECT_EQ(e.message(), u"fila 2"_qs);
    }
    // Row 1 was processed and row 2 failed. The failed row reports no progress this time because
    // the run stops there, yet the closing event is still fired.
    EXPECT_EQ(run.Proceso.ProcessedCount, 1);
    EXPECT_EQ(run.Proceso.ErrorCount, 1);
    EXPECT_EQ(run.Progress, 1);
    EXPECT_EQ(run.Events.last(), u"after"_qs);
    EXPECT_FALSE(run.Proceso.Running);
    // The cursor stays on the failing row.
    EXPECT_EQ(run.DataSet.FieldByName(u"N"_qs)->AsInteger(), 2);
}

TEST(Proceso, CancelTakesEffectAfterTheRowInHand)
{
    // Cancelling on the last row counts as well: the run ends as cancelled even though no row was
    // left to skip.
    for (int cancelAt : {1, 3}) {
        SCOPED_TRACE(cancelAt);
        ProcesoRun run(3);
        // Replaces the callback that ProcesoRun installed, so it has to keep the count itself.
        run.Proceso.OnProgress = [&](TProceso* p) {
            ++run.Progress;
            if (run.Progress == cancelAt)
                p->Cancel();
        };
        // The inner catch checks the text and throws again, because EXPECT_THROW has to see the
        // exception to check its type.
        EXPECT_THROW(
            {
                try {
                    run.Proceso.Execute();
                } catch (const EProcessCanceled& e) {
                    EXPECT_EQ(e.message(), u"Proceso cancelado."_qs);
                    throw;
                }
            },
            EProcessCanceled);
        EXPECT_EQ(run.Proceso.ProcessedCount, cancelAt);
        EXPECT_EQ(run.Events.last(), u"after"_qs);
    }
}

TEST(Proceso, AFailingStartSkipsTheLoopAndTheEnd)
{
    ProcesoRun run(3);
    // Takes the place of the handler that records "before", so an empty list means that neither a
    // row event nor the closing event was fired.
    run.Proceso.OnBeforeExecute = [](TProceso*) { RaiseCliError(u"no"_qs); };
    EXPECT_THROW(run.Proceso.Execute(), ECliError);
    EXPECT_TRUE(run.Events.isEmpty());
    EXPECT_FALSE(run.Proceso.Running);
}

TEST(Proceso, EachRunStartsItsCountersAndClearsAnEarlierCancel)
{
    ProcesoRun run(2);
    run.Proceso.FailingRows = {1};
    // A cancel made before Execute() is forgotten when the run starts. Row 1 fails and row 2
    // succeeds in both runs, so counters that carried over would give 2 and 2 instead of 1 and 1.
    run.Proceso.Cancel();
    run.Proceso.Execute();
    run.Proceso.Execute();
    EXPECT_EQ(run.Proceso.ProcessedCount, 1);
    EXPECT_EQ(run.Proceso.ErrorCount, 1);
    EXPECT_EQ(run.Proceso.GetRecordCount(), 2);
}

} // namespace ProcesoTest
