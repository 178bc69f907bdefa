#pragma once

#include "common/Variant.h"

#include <QSet>
#include <QString>

class Database;
struct ApplyCompanions;
struct ApplyRow;

// The save rules of the accounting catalogues. Each reads the stored rows
// inside the apply's transaction, never what the client says they were, and
// refuses in the dialogs' own Spanish words.
namespace AccountingRules {

// A chart is in use once it has accounts or a fiscal year names it: its
// levels then stay as they are, since every code was composed from them.
bool ChartInUse(Database& database, int chart);

// The keys under field of every row of the delta, temporary ones read as
// the keys the database gave them.
QSet<qint64> KeysInDelta(const ApplyCompanions& companions, const QString& field);

// An account: its parent in its own chart and not receiving entries; level
// and root derived from the parent (a level-1 account has no parent and is
// its own root); entries forced at the chart's deepest level; active only
// under an active parent; a code of the chart's levels used by no other
// account of the chart; the chart of a stored account kept; a parent kept
// by an account with children; "Recibe asientos" kept by an account with
// entries; its SQL written only by an administrator. An account is deleted
// only as a leaf without entries.
void LedgerAccount(ApplyRow& row);
// Level-1 accounts inserted in the apply become their own root.
void LedgerAccountsRooted(ApplyCompanions& companions);

// A chart: the default one is never deleted; deleting one deletes its levels.
void Chart(ApplyRow& row);
// A level of a chart not in use, numbered and sized above 0, separated by ".".
void ChartLevel(ApplyRow& row);
// After the save every chart of the delta has levels numbered 1..n.
void ChartLevelsCorrelative(ApplyCompanions& companions);

// A fiscal year: its range, tolerance, the one year per state 1 and 2, no
// range shared with another year unless its state is 0, a rounding account
// of its chart, dates and chart kept once it has entries. Deleting one
// deletes its sub-periods.
void FiscalYear(ApplyRow& row);
// After the save every year of the delta has sub-periods inside its range
// that share no day.
void SubPeriodsInsideTheirYear(ApplyCompanions& companions);

// A model with lines is not deleted.
void Model(ApplyRow& row);

// An assignment: accrual type and side only for an operation with accrual,
// which requires both; never the same configuration twice for an instance.
void Assignment(ApplyRow& row);

} // namespace AccountingRules
