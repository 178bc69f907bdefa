/*
 * Runs a piece of work for each row of a data set and counts successes and failures. Execute
 * frames the run with the before and after hooks, and ProcessRecords walks the rows, calling
 * virtual steps that a descendant overrides. Canceled and Continue are the two ways to stop early.
 */
#include "qntrcli/files/uProceso.h"

#include "midas/FBSnap.h"

#include <exception>

EProcessCanceled::EProcessCanceled()
    : Exception(QStringLiteral("Proceso cancelado."))
{
}

TProceso::TProceso(int PRC_ID)
    : PrcID(PRC_ID)
{
    // A virtual call from a constructor reaches only this class's version:
    // the base one is empty, as descendants' settings are not yet built.
    Initialize();
}

TProceso::~TProceso() = default;

int TProceso::GetRecordCount() const
{
    return DataSet ? DataSet->RecordCount() : 0;
}

// Canceled is cleared before BeforeExecute, so a cancel requested in that hook still counts. A
// failure is held back until Running is false and AfterExecute has run, then rethrown to the
// caller.
void TProceso::Execute()
{
    Canceled = false;
    BeforeExecute();
    Running = true;
    std::exception_ptr failure;
    try {
        ProcessRecords();
    } catch (...) {
        failure = std::current_exception();
    }
    Running = false;
    AfterExecute();
    if (failure)
        std::rethrow_exception(failure);
}

Variant TProceso::currentRow()
{
    Variant row;
    DataSet->AsRecordVariant(row);
    return row;
}

// With three rows of which the second fails and Continue stays true, it ends with ProcessedCount
// 2, ErrorCount 1 and RecordIndex 2.
void TProceso::ProcessRecords()
{
    ProcessedCount = 0;
    ErrorCount = 0;
    RecordIndex = -1;
    if (!DataSet)
        return;
    DataSet->First();
    while (!DataSet->Eof()) {
        bool Continue = true;
        try {
            ++RecordIndex;
            BeforeRecord();
            ProcessRecord(currentRow());
            ++ProcessedCount;
            AfterRecord();
        } catch (const Exception& E) {
            ++ErrorCount;
            HandleRecordError(currentRow(), E, Continue);
            if (!Continue)
                throw;
        }
        if (OnProgress)
            OnProgress(this);
        // Thrown outside the inner try, so a cancel is neither counted as a row error nor offered
        // to HandleRecordError.
        if (Canceled)
            throw EProcessCanceled();
        DataSet->Next();
    }
}

void TProceso::HandleRecordError(const Variant&, const Exception&, bool&) {}

void TProceso::BeforeExecute()
{
    if (OnBeforeExecute)
        OnBeforeExecute(this);
}

void TProceso::BeforeRecord()
{
    if (OnBeforeRecord)
        OnBeforeRecord(this);
}

void TProceso::ProcessRecord(const Variant&) {}

void TProceso::AfterRecord()
{
    if (OnAfterRecord)
        OnAfterRecord(this);
}

void TProceso::AfterExecute()
{
    if (OnAfterExecute)
        OnAfterExecute(this);
}
