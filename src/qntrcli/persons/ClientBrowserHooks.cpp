/*
 * Opens follow-up dialogs for rows of a client list. CreateWebUser works on the dataset's current
 * row and first asks the server module whether the client already has a user, while ScheduleSync
 * works on the grid's selection and passes the collected ids to the synchronisation dialog.
 */
#include "qntrcli/persons/ClientBrowserHooks.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsGridRows.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uApiUsr.h"
#include "qntrcli/persons/uClientesSync.h"
#include "vcl/MessageDialogs.h"

namespace ClientBrowserHooksUnit {

// These three share the value 1 but are unrelated codes, so changing one must not affect the
// others.
constexpr int WebInterface = 1;
constexpr int ClientKind = 1;
constexpr int CompanySex = 1;

} // namespace ClientBrowserHooksUnit

void ClientBrowserHooks::CreateWebUser(TClientDataSet& List, int PrcID, const QString& ExistsMessage)
{
    using namespace ClientBrowserHooksUnit;
    // A closed or empty list has no current row to read fields from.
    if (!List.Active() || List.IsEmpty())
        return;
    const auto field = [&List](const QString& name) { return List.FieldByName(name); };
    const int client = field(u"CLI_ID"_qs)->AsInteger();
    if (PersonsModules::MDU().ExistsApiUsr(WebInterface, ClientKind, client)) {
        MsgInfo(ExistsMessage);
        return;
    }
    const int sex = field(u"SEXO_ID"_qs)->AsInteger();
    // A company logs in with its CUIT and anyone else with NRO_DOC; a null document number gives
    // an empty login.
    const QString login =
        sex == CompanySex ? field(u"CUIT"_qs)->AsString()
                          : (field(u"NRO_DOC"_qs)->IsNull() ? QString() : field(u"NRO_DOC"_qs)->AsString());
    // The dialog takes its parameters by position, so this order has to match what it reads.
    Execute<TdlgApiUsr>({PrcID, field(u"RZ_SOC"_qs)->AsString(), field(u"COD_CLI"_qs)->AsString(), sex,
                         field(u"NRO_TEL"_qs)->AsString(), field(u"MAIL"_qs)->AsString(), login, WebInterface,
                         client});
}

void ClientBrowserHooks::ScheduleSync(GridTableView& Grid)
{
    Variant ids;
    GetSelectedIDs(&Grid, u"CLI_ID"_qs, QString(), ids);
    // The variable becomes an array only when rows are selected; otherwise no dialog is created.
    if (!ids.isArray())
        return;
    auto dialog = CreateUnownedForm<TdlgClientesSync>();
    dialog->SetIds(ids.array());
    dialog->ShowNoParams();
}
