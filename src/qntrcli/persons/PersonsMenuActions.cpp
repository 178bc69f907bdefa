/*
 * Makes the persons windows known to the core, so that the main menu can open them by class name
 * without depending on their types. Catalog windows are registered in a loop, each with a factory
 * and a test that recognises its open window; the others are registered by type alone. A second
 * function hands over the locality and branch services and the permission editor.
 */
#include "qntrcli/persons/PersonsMenuActions.h"

#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/persons/uAfiImagenes.h"
#include "qntrcli/persons/uAfiliados.h"
#include "qntrcli/persons/uAfiliadosUsr.h"
#include "qntrcli/persons/uBranchServicesImpl.h"
#include "qntrcli/persons/uCatalogBrowser.h"
#include "qntrcli/persons/uCatalogMembers.h"
#include "qntrcli/persons/uCliClasif.h"
#include "qntrcli/persons/uCliCtas.h"
#include "qntrcli/persons/uCliReps.h"
#include "qntrcli/persons/uClientes.h"
#include "qntrcli/persons/uMonedasCotiz.h"
#include "qntrcli/persons/uLocalidades.h"
#include "qntrcli/persons/uMenuPermisos.h"
#include "qntrcli/persons/uParams.h"
#include "qntrcli/persons/uParamsSys.h"
#include "qntrcli/persons/uPerMenus.h"
#include "qntrcli/persons/uPersonas.h"
#include "qntrcli/persons/uBancos.h"
#include "qntrcli/persons/uConjuntos.h"
#include "qntrcli/persons/uEmpresas.h"
#include "qntrcli/persons/uFrmPerm.h"
#include "qntrcli/persons/uPersonales.h"
#include "qntrcli/persons/uProveedores.h"

void RegisterPersonsMenuActions()
{
    // The simple catalogs share one browser class, told apart by their member.
    for (const TCatalogMember& member : CatalogMembers()) {
        // The class name is "T" plus the member's Browser, so "wndX" registers as "TwndX". Both
        // lambdas keep a reference to member, so the list behind CatalogMembers must outlive the
        // registrations.
        RegisterWindowClass(u"T"_qs + member.Browser,
                            {[&member](QWidget* Owner) -> TCustomWinForm* { return CreateForm<TwndCatalog>(Owner, member); },
                             [&member](const TForm& Form) {
                                 const auto* browser = qobject_cast<const TwndCatalog*>(&Form);
                                 // All catalogs are TwndCatalog windows, so the type alone cannot
                                 // tell them apart. Members are compared by address, which works
                                 // because the factory passes this same object to the window.
                                 return browser && &browser->Member() == &member;
                             }});
    }
    RegisterWindowClass<TwndCliClasif>();
    RegisterWindowClass<TwndPersonas>();
    RegisterWindowClass<TwndClientes>();
    RegisterWindowClass<TwndAfiliados>();
    RegisterWindowClass<TwndAfiImagenes>();
    RegisterWindowClass<TwndAfiliadosUsr>();
    RegisterWindowClass<TdlgCliReps>();
    RegisterWindowClass<TwndPerMenus>();
    RegisterWindowClass<TwndMonedasCotiz>();
    RegisterWindowClass<TwndProveedores>();
    RegisterWindowClass<TwndBancos>();
    RegisterWindowClass<TwndEmpresas>();
    RegisterWindowClass<TwndPersonales>();
    RegisterWindowClass<TwndParamsSys>();
    RegisterWindowClass<TwndMenuPermisos>();
    RegisterWindowClass<TwndCliCtas>();
    RegisterWindowClass<TwndParams>();
    RegisterWindowClass<TwndConjuntos>();
}

void RegisterPersonsServices()
{
    RegisterLocalityServices();
    RegisterBranchServices();
    // Only the function is handed over; no dialog is created at this point.
    SetFormPermissionEditor(&TdlgFrmPerm::ExecuteConfig);
}
