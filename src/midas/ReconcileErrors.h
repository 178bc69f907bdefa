#pragma once

#include <QString>

class Exception;
class TClientDataSet;

// One collector of apply errors for the whole program: the rows the server
// rejects are gathered as numbered lines and end in one business error.
// Datasets apply on the main thread only, one apply at a time, so the
// collector has no lock.

// Adds the error's message as the next numbered line. The reconcile action is
// left as it is.
void CollectReconcileError(const Exception& E);
// Raises ECliError with the count and the collected lines, emptying the collector.
[[noreturn]] void RaiseReconcileErrors();
// Empties the collector without raising. Every apply starts here, so lines of
// an earlier apply that never raised cannot show up in a new message.
void ClearReconcileErrors();

// Applies the dataset's changes; when the server rejected any row, discards
// every pending change first if CancelOnError, then raises the collected errors.
void CheckApplyUpdates(TClientDataSet& DataSet, int MaxErrors, bool CancelOnError);

// One line per required field without a value, in field order, each after a
// CR LF; empty when none is missing. A text is missing only when empty (blanks
// are a value); any other field only when null (0 is a value).
void ListMissingRequired(const TClientDataSet& DataSet, QString& Text);
// Raises EDatabaseError listing the missing required fields, if any.
void CheckRequiredFields(const TClientDataSet& DataSet);
