/*
 * Lists the rate tables in a search browser and sends insert, edit and view to the record dialog
 * through RunTasaInt. The list follows the dialog's result: an accepted insert refreshes the whole
 * list, an accepted edit only the current record.
 */
#include "qntrcli/credit/uTasasInt.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/credit/uTasaInt.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndTasasInt::TwndTasasInt(QWidget* owner)
    : TSearchBrowser(owner)
    , tbTasasInt(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTasasInt")))
    , dsTasasInt(CreateComponent<TDataSource>(QStringLiteral("dsTasasInt")))
{
    BindList(*this, *tbTasasInt, *dsTasasInt, PersonsModules::MDO().shcMDO(), QStringLiteral("prTasasInt"),
             {{"TASAS_INT_ID"}, {"DESCRIPCION"}, {"TASAS_TIPO"}, {"TASAS_CATEG"}, {"PORC_INTERES"}, {"IS_FIXED"},
              {"NOTA"}});
    SetAllowDelete(false);
    acInsert()->SetOnExecute([this](TAction&) {
        // A browser not listed yet has nothing to refresh: the new row shows when the clerk lists.
        if (RunTasaInt(-1, dmInsert) == mrOk && tbTasasInt->Active())
            tbTasasInt->Refresh();
    });
    acEdit()->SetOnExecute([this](TAction&) {
        // A negative id means there is no row to open, and the dialog is not started.
        const int id = RoleListID(*tbTasasInt, "TASAS_INT_ID");
        if (id >= 0 && RunTasaInt(id, dmEdit) == mrOk)
            tbTasasInt->RefreshRecord();
    });
    // The result is ignored because viewing leaves nothing to read again.
    acView()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbTasasInt, "TASAS_INT_ID");
        if (id >= 0)
            RunTasaInt(id, dmView);
    });
}

// The caption is set after the base class has done its own set-up.
void TwndTasasInt::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Tasas"));
}

#include "moc_uTasasInt.cpp"
