#pragma once

#include <QString>

class GridTableView;
class TClientDataSet;

// What the clients and members browsers open for their rows: the web user
// of the current client and the synchronisation of the selected ones.
namespace ClientBrowserHooks {

// The web-user dialog for List's current row, unless the client has one
// already (then ExistsMessage, as information). The login is the CUIT of a
// company (SEXO_ID 1), else the document number.
void CreateWebUser(TClientDataSet& List, int PrcID, const QString& ExistsMessage);
// Schedules the selected rows' clients; with none selected it warns.
void ScheduleSync(GridTableView& Grid);

} // namespace ClientBrowserHooks
