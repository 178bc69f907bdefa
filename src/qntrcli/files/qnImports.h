#pragma once

#include "common/Exceptions.h"
#include "qntrcli/files/qnFileReader.h"

#include <functional>
#include <memory>

class TVariables;

// Raised by an importer to refuse a record with its own message.
class EImportError : public Exception
{
public:
    using Exception::Exception;
};

// An importer of one file through the reader its extension calls for.
class TFileImport
{
public:
    TFileImport() = default;
    virtual ~TFileImport();
    TFileImport(const TFileImport&) = delete;
    TFileImport& operator=(const TFileImport&) = delete;

    virtual void Execute() = 0;

    std::unique_ptr<IFileReader> Reader;
};

// The record-importer base: every record is handed to ImportRecord; a record
// that fails is counted and handed to HandleRecordError, which decides
// whether the import goes on (the default) or stops there.
class TCustomImport : public TFileImport
{
public:
    using TNotifyEvent = std::function<void(TCustomImport* Sender)>;
    using TImportRecordEvent = std::function<void(TCustomImport* Sender, TVariables& Rec)>;
    using TRecordErrorEvent =
        std::function<void(TCustomImport* Sender, TVariables& Rec, const Exception& E, bool& Continue)>;

    // Chooses the reader; the file is read only by Execute. Raises
    // EFilerError for an extension no reader takes.
    explicit TCustomImport(const QString& FileName);

    void Execute() override;

    TNotifyEvent OnAfterImport;
    TNotifyEvent OnAfterRecord;
    TNotifyEvent OnBeforeImport;
    TNotifyEvent OnBeforeRecord;
    TImportRecordEvent OnImportRecord;
    TRecordErrorEvent OnRecordError;
    // Not reset by Execute.
    int ErrorCount = 0;
    // The file that lists the refused records; empty when none is kept.
    virtual QString RefusedLogFile() const { return QString(); }

protected:
    // Importers declare their column names here (Reader->SetFieldNames).
    virtual void BeforeImport();
    virtual void AfterImport();
    virtual void BeforeRecord();
    virtual void AfterRecord();
    virtual void ImportRecord(TVariables& Rec);
    virtual void HandleRecordError(TVariables& Rec, const Exception& E, bool& Continue);
    virtual void ImportRecords();
};
