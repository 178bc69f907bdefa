/*
 * Drives an import from opening the reader to closing it, passing each record to a virtual step
 * whose default calls the matching event, if set. Execute frames the run and ImportRecords loops
 * over the records, counting those that fail.
 */
#include "qntrcli/files/qnImports.h"

#include "common/Variables.h"

#include <exception>

TFileImport::~TFileImport() = default;

TCustomImport::TCustomImport(const QString& FileName)
{
    Reader = TFileReaderFactory::CreateReader(FileName);
}

void TCustomImport::Execute()
{
    Reader->Open();
    // Held so that the reader is closed before the failure reaches the caller. AfterImport is
    // skipped when an earlier step fails.
    std::exception_ptr failure;
    try {
        BeforeImport();
        ImportRecords();
        AfterImport();
    } catch (...) {
        failure = std::current_exception();
    }
    Reader->Close();
    if (failure)
        std::rethrow_exception(failure);
}

void TCustomImport::ImportRecords()
{
    while (!Reader->Eof()) {
        BeforeRecord();
        // Outside the inner try: a record that cannot be read ends the import instead of being
        // counted as refused.
        const std::unique_ptr<TVariables> rec = Reader->GetRecord();
        bool Continue = true;
        try {
            ImportRecord(*rec);
        } catch (const Exception& E) {
            ++ErrorCount;
            HandleRecordError(*rec, E, Continue);
            if (!Continue)
                throw;
        }
        // Also runs for a failed record when the import goes on.
        AfterRecord();
        Reader->Next();
    }
}

void TCustomImport::BeforeImport()
{
    // Calling an empty std::function would throw, so an unset event is skipped.
    if (OnBeforeImport)
        OnBeforeImport(this);
}

void TCustomImport::AfterImport()
{
    if (OnAfterImport)
        OnAfterImport(this);
}

void TCustomImport::BeforeRecord()
{
    if (OnBeforeRecord)
        OnBeforeRecord(this);
}

void TCustomImport::AfterRecord()
{
    if (OnAfterRecord)
        OnAfterRecord(this);
}

void TCustomImport::ImportRecord(TVariables& Rec)
{
    if (OnImportRecord)
        OnImportRecord(this, Rec);
}

void TCustomImport::HandleRecordError(TVariables& Rec, const Exception& E, bool& Continue)
{
    if (OnRecordError)
        OnRecordError(this, Rec, E, Continue);
}
