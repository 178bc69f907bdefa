/*
 * Lists the providers in a search browser and opens the provider dialog from its actions. Editing
 * goes through the free function EditListedProveedor, which takes the list as a parameter and so
 * works on any provider list with a PROV_ID. The view action does nothing.
 */
#include "qntrcli/persons/uProveedores.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/persons/uProveedor.h"
#include "vcl/Actions.h"
#include "vcl/NavBar.h"
#include "vcl/ModalResult.h"

TwndProveedores::TwndProveedores(QWidget* owner)
    : TSearchBrowser(owner)
    , tbProveedores(CreateComponent<TFBClientDataSet>(QStringLiteral("tbProveedores")))
    , dsProveedores(CreateComponent<TDataSource>(QStringLiteral("dsProveedores")))
    , acAsignarArt(CreateAction(QStringLiteral("acAsignarArt"), QStringLiteral("Asignar Artículos")))
{
    BindRoleList(*this, *tbProveedores, *dsProveedores, QStringLiteral("prProveedores"),
                 {{"COD_PROV"}, {"RZ_SOC"}, {"NOM_FANTASIA"}, {"CUIT"}, {"IVA_CLASIF"}, {"PROV_TIPO"}, {"DOMICILIO"},
                  {"LOCALIDAD"}, {"PROVINCIA"}, {"NRO_TEL"}, {"MAIL"}});
    acInsert()->SetOnExecute([](TAction&) { NewProveedor(); });
    acEdit()->SetOnExecute([this](TAction&) { EditListedProveedor(*tbProveedores); });
    acView()->SetOnExecute([](TAction&) {});
    // The update handler disables the action each time it runs, so enabling it elsewhere would not
    // last.
    acAsignarArt->SetOnUpdate([](TAction& action) { action.SetEnabled(false); });
}

void TwndProveedores::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Proveedores"));
    nbData()->AddLink(acAsignarArt);
    acAsignarArt->SetEnabled(false);
}

int EditListedProveedor(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "PROV_ID");
    // Without a usable id no dialog opens and the caller gets mrCancel, the same answer as a
    // cancelled edit, so it needs no separate case.
    if (id < 1)
        return mrCancel;
    const int result = EditProveedor(id);
    if (result == mrOk)
        List.Refresh();
    return result;
}

#include "moc_uProveedores.cpp"
