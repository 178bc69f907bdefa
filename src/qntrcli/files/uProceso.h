#pragma once

#include "common/Exceptions.h"
#include "common/Variant.h"

#include <functional>

class TFBCustomClientDataSet;

// Raised out of TProceso::Execute when the clerk cancelled the run.
class EProcessCanceled : public Exception
{
public:
    EProcessCanceled();
};

// The base of the batch processes: one piece of work per row of DataSet,
// successes and failures counted, progress reported after every row, a cancel
// request honoured after the row in hand. Runs on the user-interface thread;
// progress handlers let pending window messages through so that a cancel
// button can be pressed between rows.
class TProceso
{
public:
    using TNotifyEvent = std::function<void(TProceso* Sender)>;

    explicit TProceso(int PRC_ID);
    virtual ~TProceso();
    TProceso(const TProceso&) = delete;
    TProceso& operator=(const TProceso&) = delete;

    void Execute();
    void Cancel() { Canceled = true; }
    int GetRecordCount() const;

    int PrcID = 0;
    int ErrorCount = 0;
    // Not owned: the creator assigns, opens and frees it.
    TFBCustomClientDataSet* DataSet = nullptr;
    TNotifyEvent OnAfterExecute;
    TNotifyEvent OnBeforeExecute;
    TNotifyEvent OnBeforeRecord;
    TNotifyEvent OnAfterRecord;
    TNotifyEvent OnProgress;
    bool Running = false;
    bool Canceled = false;
    int RecordIndex = -1;
    int ProcessedCount = 0;

protected:
    // Called by TProceso's constructor, where only this empty version can
    // run: a descendant with its own initialisation calls it from its own
    // constructor.
    virtual void Initialize() {}
    virtual void ProcessRecords();
    // Continue stays True unless the descendant stops the run, and then the
    // row's exception reaches the caller of Execute.
    virtual void HandleRecordError(const Variant& Row, const Exception& E, bool& Continue);
    virtual void BeforeExecute();
    virtual void BeforeRecord();
    virtual void ProcessRecord(const Variant& Row);
    virtual void AfterRecord();
    virtual void AfterExecute();

private:
    Variant currentRow();
};
