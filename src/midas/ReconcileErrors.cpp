/*
 * Gathers the errors of one apply into a shared count and text, then turns them into a single
 * exception; separately, it checks a dataset for required fields left empty. CheckApplyUpdates
 * runs the whole cycle of clear, apply, optional cancel and raise. CollectReconcileError has to
 * run during the apply for its lines to reach that message.
 */
#include "midas/ReconcileErrors.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "common/Exceptions.h"
#include "common/Format.h"

namespace ReconcileErrorsUnit {

struct Collector
{
    int count = 0;
    QString text;
};

Collector& collector()
{
    static Collector errors;
    return errors;
}

[[noreturn]] void raiseCollected(int count, const QString& text)
{
    const QString format = count > 1 ? QStringLiteral("Se han producido %d errores. %s")
                                     : QStringLiteral("Se ha producido %d error. %s");
    // Emptied before the throw, as nothing after it would run. So text must be the caller's own
    // copy: a reference into the collector would be blank by the time it is formatted.
    ClearReconcileErrors();
    RaiseCliErrorFmt(format, {count, text});
}

} // namespace ReconcileErrorsUnit

void CollectReconcileError(const Exception& E)
{
    ReconcileErrorsUnit::Collector& errors = ReconcileErrorsUnit::collector();
    ++errors.count;
    // Each line starts with a CR, the first too: messages A and B give "\r1- A\r2- B".
    errors.text = Format(QStringLiteral("%s\r%d- %s"), {errors.text, errors.count, E.message()});
}

void RaiseReconcileErrors()
{
    const ReconcileErrorsUnit::Collector errors = ReconcileErrorsUnit::collector();
    ReconcileErrorsUnit::raiseCollected(errors.count, errors.text);
}

void ClearReconcileErrors()
{
    ReconcileErrorsUnit::collector() = ReconcileErrorsUnit::Collector();
}

void CheckApplyUpdates(TClientDataSet& DataSet, int MaxErrors, bool CancelOnError)
{
    ClearReconcileErrors();
    const int rejected = DataSet.ApplyUpdates(MaxErrors);
    if (rejected <= 0)
        return;
    // Has to come before the raise, which never returns.
    if (CancelOnError)
        DataSet.CancelUpdates();
    // The message counts the collected lines; a dataset whose reconcile handler
    // collected nothing still must not read "0 error", so the server's count stands in.
    const ReconcileErrorsUnit::Collector errors = ReconcileErrorsUnit::collector();
    // With 3 rejected and none collected, this reads "Se han producido 3 errores. " and no lines
    // follow.
    ReconcileErrorsUnit::raiseCollected(errors.count > 0 ? errors.count : rejected, errors.text);
}

void ListMissingRequired(const TClientDataSet& DataSet, QString& Text)
{
    Text.clear();
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        const TField* field = DataSet.Fields(i);
        if (!field->Required())
            continue;
        const bool missing = IsStringFieldType(field->DataType()) ? field->AsString().isEmpty() : field->IsNull();
        if (missing)
            Text += QStringLiteral("\r\n")
                    + Format(QStringLiteral("- Debe especificar un valor para [%s] "), {field->DisplayLabel()});
    }
}

void CheckRequiredFields(const TClientDataSet& DataSet)
{
    QString missing;
    ListMissingRequired(DataSet, missing);
    // The list already starts with a CR LF, so its first field falls below the heading.
    if (!missing.isEmpty())
        throw EDatabaseError(
            Format(QStringLiteral("%s %s"), {QStringLiteral("Se encontraron los siguientes errores:"), missing}));
}
