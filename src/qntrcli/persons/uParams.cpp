/*
 * Lists the parameters from the prParams provider and opens the record dialog on the selected one.
 * The list has a data set of its own, apart from the tbParam the dialog edits, so an accepted edit
 * is followed by a refresh of the row.
 */
#include "qntrcli/persons/uParams.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/persons/uParam.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndParams::TwndParams(QWidget* owner)
    : TSearchBrowser(owner)
    , tbParams(CreateComponent<TFBClientDataSet>(QStringLiteral("tbParams")))
    , dsParams(CreateComponent<TDataSource>(QStringLiteral("dsParams")))
{
    BindList(*this, *tbParams, *dsParams, PersonsModules::MDU().shcMDU(), QStringLiteral("prParams"),
             {{"PARAM_ID"}, {"PARAM_NAME"}, {"PARAM_DSCR"}, {"PARAM_CLASIF"}, {"PARAM_TYPE"}, {"DEF_VALUE"},
              {"ENABLED"}, {"NOTA"}});
    SetAllowInsert(false);
    SetAllowDelete(false);
    acEdit()->SetOnExecute([this](TAction&) {
        // An id below zero means there is no row to open, and the action does nothing.
        const int id = RoleListID(*tbParams, "PARAM_ID");
        // Only the edited record is read again, and only after mrOk; a cancelled dialog leaves the
        // list alone.
        if (id >= 0 && EditParam(id) == mrOk)
            tbParams->RefreshRecord();
    });
    acView()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbParams, "PARAM_ID");
        if (id >= 0)
            ViewParam(id);
    });
}

void TwndParams::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Parámetros"));
}

#include "moc_uParams.cpp"
