/*
 * Lists the system parameters from the prParamsSys provider and opens the record dialog on the
 * selected one. Viewing is open to every user, while the edit action first asks the session for
 * administrator rights.
 */
#include "qntrcli/persons/uParamsSys.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/persons/uParamSys.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndParamsSys::TwndParamsSys(QWidget* owner)
    : TSearchBrowser(owner)
    , tbParamsSys(CreateComponent<TFBClientDataSet>(QStringLiteral("tbParamsSys")))
    , dsParamsSys(CreateComponent<TDataSource>(QStringLiteral("dsParamsSys")))
{
    BindList(*this, *tbParamsSys, *dsParamsSys, PersonsModules::MDU().shcMDU(), QStringLiteral("prParamsSys"),
             {{"PARAM_ID"}, {"PARAM"}, {"VALOR"}, {"FEC_HORA"}, {"NOTA"}});
    SetAllowInsert(false);
    SetAllowDelete(false);
    acEdit()->SetOnExecute([this](TAction&) {
        // Tested when the action runs, before a dialog is opened; other users get no message.
        if (!::UserSession().IsSysAdmin())
            return;
        const int id = RoleListID(*tbParamsSys, "PARAM_ID");
        // The dialog edits the module's tbParamSys, not this list, so after mrOk the row is read
        // again to show the new value.
        if (id >= 0 && EditParamSys(id) == mrOk)
            tbParamsSys->RefreshRecord();
    });
    acView()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbParamsSys, "PARAM_ID");
        if (id >= 0)
            ViewParamSys(id);
    });
}

void TwndParamsSys::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Parámetros de sistema"));
}

#include "moc_uParamsSys.cpp"
