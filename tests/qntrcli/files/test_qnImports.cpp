/*
 * Pins down the order of an import's steps and what a failing record does to it. Execute prepares,
 * then reads, imports and finishes each record, and ends with the step after the import; the tests
 * watch this through overridden methods and through the event handlers. An error thrown while a
 * record is imported can be passed over, but an error of the reader itself ends the run. In both
 * kinds of failure the reader is left closed.
 */
#include "qntrcli/files/qnImports.h"

#include "common/Variables.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace ImportsTest {

// Imports X;Y lines, refusing the records whose X is in Refused, and records
// every step.
class TRecordingImport : public TCustomImport
{
public:
    using TCustomImport::TCustomImport;

    QStringList Refused;
    bool StopOnError = false;
    QStringList Steps;

protected:
    // The reader already exists here but no record has been asked for, so this is the place to
    // give it the field names.
    void BeforeImport() override
    {
        TCustomImport::BeforeImport();
        Reader->SetFieldNames({u"X"_qs, u"Y"_qs});
        Steps.append(u"before"_qs);
    }
    void AfterImport() override
    {
        TCustomImport::AfterImport();
        Steps.append(u"after"_qs);
    }
    // A refused record throws before its step is added, so it shows up as "error rechazado b" and
    // never as "import b".
    void ImportRecord(TVariables& Rec) override
    {
        TCustomImport::ImportRecord(Rec);
        const QString x = Rec.GetValue(u"X"_qs).toString();
        if (Refused.contains(x))
            throw EImportError(u"rechazado "_qs + x);
        Steps.append(u"import "_qs + x);
    }
    void AfterRecord() override
    {
        TCustomImport::AfterRecord();
        Steps.append(u"done"_qs);
    }
    // Clearing Continue after the base call gives this class the last word; left as the base
    // leaves it, the import goes on with the next record.
    void HandleRecordError(TVariables& Rec, const Exception& E, bool& Continue) override
    {
        TCustomImport::HandleRecordError(Rec, E, Continue);
        Steps.append(u"error "_qs + E.message());
        if (StopOnError)
            Continue = false;
    }
};

struct ImportFile
{
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    QString path = dir.filePath(u"datos.txt"_qs);
    ImportFile()
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a;1\nb;2\nc;3\n");
    }
};

TEST(Imports, ARefusedRecordIsCountedAndSkipped)
{
    ImportFile file;
    TRecordingImport import(file.path);
    import.Refused = {u"b"_qs};
    int progress = 0;
    import.OnAfterRecord = [&](TCustomImport*) { ++progress; };
    import.Execute();
    EXPECT_EQ(import.Steps, (QStringList{u"before"_qs, u"import a"_qs, u"done"_qs, u"error rechazado b"_qs,
                                         u"done"_qs, u"import c"_qs, u"done"_qs, u"after"_qs}));
    EXPECT_EQ(import.ErrorCount, 1);
    // The refused record b counts as well: three lines give three calls, so a progress display
    // reaches its end.
    EXPECT_EQ(progress, 3);
    EXPECT_TRUE(import.Reader->Eof()); // closed after the run
}

TEST(Imports, StoppingAtARecordSkipsItsEndAndTheImportsEnd)
{
    ImportFile file;
    TRecordingImport import(file.path);
    import.Refused = {u"b"_qs};
    import.StopOnError = true;
    try {
        import.Execute();
        FAIL() << "the record's error must reach the caller";
    } catch (const EImportError& e) {
        EXPECT_EQ(e.message(), u"rechazado b"_qs);
    }
    // With Continue cleared, b gets no "done", c is never read and "after" does not come; the
    // error itself leaves Execute.
    EXPECT_EQ(import.Steps,
              (QStringList{u"before"_qs, u"import a"_qs, u"done"_qs, u"error rechazado b"_qs}));
    EXPECT_EQ(import.ErrorCount, 1);
    EXPECT_EQ(import.Reader->GetRecordCount(), 0); // closed all the same
}

TEST(Imports, TheEventsServeAnImporterWithoutOverrides)
{
    ImportFile file;
    TCustomImport import(file.path);
    QStringList seen;
    import.OnBeforeImport = [](TCustomImport* sender) { sender->Reader->SetFieldNames({u"X"_qs, u"Y"_qs}); };
    import.OnImportRecord = [&](TCustomImport*, TVariables& rec) {
        // Only the first line, a;1, throws, so each run passes on the Y values 2 and 3 and adds
        // one error.
        if (rec.GetValue(u"X"_qs).toString() == u"a")
            throw EImportError(u"no"_qs);
        seen.append(rec.GetValue(u"Y"_qs).toString());
    };
    int errors = 0;
    import.OnRecordError = [&](TCustomImport*, TVariables&, const Exception&, bool&) { ++errors; };
    import.Execute();
    import.Execute(); // the count is not reset
    // The second Execute reads the same lines again from the first, so a run does not use up the
    // import object.
    EXPECT_EQ(seen, (QStringList{u"2"_qs, u"3"_qs, u"2"_qs, u"3"_qs}));
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(import.ErrorCount, 2);
}

TEST(Imports, ABrokenReadEndsTheImportAndClosesTheReader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"datos.csv"_qs);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The second line has three fields for two names, so it fails while being read, before there
    // is a record to import.
    out.write("a;1\nb;2;3\n");
    // Closing writes out what QFile still buffers; the import opens the path on its own.
    out.close();
    TCustomImport import(path);
    import.OnBeforeImport = [](TCustomImport* sender) { sender->Reader->SetFieldNames({u"X"_qs, u"Y"_qs}); };
    int imported = 0;
    bool ended = false;
    import.OnImportRecord = [&](TCustomImport*, TVariables&) { ++imported; };
    import.OnAfterImport = [&](TCustomImport*) { ended = true; };
    // Nobody asked to stop, and still the error comes out: a failed read is not passed over like a
    // refused record.
    EXPECT_THROW(import.Execute(), EFilerError);
    EXPECT_EQ(imported, 1);
    EXPECT_FALSE(ended);
    EXPECT_EQ(import.Reader->GetRecordCount(), 0);
}

TEST(Imports, AnUnknownExtensionFailsAtCreation)
{
    // The extension is judged in the constructor, so an import that could not read its source
    // never exists.
    EXPECT_THROW(TCustomImport(u"lista.pdf"_qs), EFilerError);
}

} // namespace ImportsTest
