/*
 * Lists the member categories and opens the category dialog to add, edit or view one. The list is
 * its own dataset, separate from the one the dialog edits, so it has to be refreshed after a save.
 */
#include "qntrcli/services/uPlanes.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/services/uPlan.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndPlanes::TwndPlanes(QWidget* owner)
    : TSearchBrowser(owner)
    , tbPlanes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPlanes")))
    , dsPlanes(CreateComponent<TDataSource>(QStringLiteral("dsPlanes")))
{
    BindList(*this, *tbPlanes, *dsPlanes, PersonsModules::MDL().shcMDL(), QStringLiteral("prPlanes"),
             {{"ABREV"}, {"NOMBRE", "Categoría"}, {"DESCRIPCION", "Talonario"}, {"CLI_TIPO", "Tipo"}});
    SetAllowDelete(false);
    // A new category is not among the loaded rows, so the whole list is read again, provided it is
    // open.
    acInsert()->SetOnExecute([this](TAction&) {
        if (RunPlan(-1, dmInsert) == mrOk && tbPlanes->Active())
            tbPlanes->Refresh();
    });
    // The ID test comes first, so without a valid ID no dialog opens.
    acEdit()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbPlanes, "PLAN_ID");
        if (id >= 0 && RunPlan(id, dmEdit) == mrOk)
            tbPlanes->RefreshRecord();
    });
    // Viewing changes nothing, so the result is ignored and nothing is refreshed.
    acView()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbPlanes, "PLAN_ID");
        if (id >= 0)
            RunPlan(id, dmView);
    });
}

void TwndPlanes::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Categorías"));
}

#include "moc_uPlanes.cpp"
