/*
 * Wraps a dialog run in the loading and closing of the single record it works on.
 */
#include "qntrcli/core/uRecordDialogs.h"

#include "midas/FBSnap.h"
#include "midas/Params.h"

int RunOnRecord(TFBClientDataSet& Record, const QString& KeyParam, int Key, const std::function<int()>& Run)
{
    // A parameter takes effect when the dataset opens, so it is closed first.
    Record.Close();
    Record.Params().ParamByName(KeyParam).SetValue(Key);
    Record.Open();
    struct Closing
    {
        TFBClientDataSet& record;
        ~Closing() { record.Close(); }
    } closing{Record};
    // Run finishes before closing is destroyed, so the record stays open throughout, and an
    // exception closes it too.
    return Run();
}
