#pragma once

#include <QByteArray>
#include <QString>

class GridTableView;
class TClientDataSet;
class TFBClientDataSet;

// The user-group lists of the permission dialogs: the groups ("prGrupos")
// with a tick column SELEC, read into and written out of a stored group set.
namespace GroupTicks {

// Binds a dialog's own group list to the users module's provider.
void UseGroupsProvider(TFBClientDataSet& Groups);
// Opens the list with every group unticked.
void OpenGroups(TFBClientDataSet& Groups);
// Ticks the groups whose positions are set in Stored (a stored set of at
// most 32 bytes; missing bytes count as zero). Others keep their tick.
void TickStoredGroups(TClientDataSet& Groups, const QByteArray& Stored);
// The set of the ticked groups as it is stored: exactly 32 bytes, zero bytes
// included; all zero when nothing is ticked.
QByteArray TickedGroups(TClientDataSet& Groups);
bool AnyTicked(TClientDataSet& Groups);
// The columns "Id.", "Posición", "Grupo" and the tick column, captioned
// TickCaption, editable unless ReadOnly; ticked rows in bold.
void ShowGroupColumns(GridTableView& Grid, const QString& TickCaption, bool ReadOnly = false);

} // namespace GroupTicks
