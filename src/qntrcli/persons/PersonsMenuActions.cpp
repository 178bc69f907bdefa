#include "qntrcli/persons/PersonsMenuActions.h"

#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/persons/uAfiImagenes.h"
#include "qntrcli/persons/uAfiliados.h"
#include "qntrcli/persons/uBranchServicesImpl.h"
#include "qntrcli/persons/uCatalogBrowser.h"
#include "qntrcli/persons/uCatalogMembers.h"
#include "qntrcli/persons/uCliClasif.h"
#include "qntrcli/persons/uClientes.h"
#include "qntrcli/persons/uMonedasCotiz.h"
#include "qntrcli/persons/uLocalidades.h"
#include "qntrcli/persons/uParams.h"
#include "qntrcli/persons/uParamsSys.h"
#include "qntrcli/persons/uPerMenus.h"
#include "qntrcli/persons/uPersonas.h"
#include "qntrcli/persons/uBancos.h"
#include "qntrcli/persons/uConjuntos.h"
#include "qntrcli/persons/uEmpresas.h"
#include "qntrcli/persons/uPersonales.h"
#include "qntrcli/persons/uProveedores.h"

void RegisterPersonsMenuActions()
{
    for (const TCatalogMember& member : CatalogMembers())
        RegisterMenuAction(member.Action, [&member] { ShowCatalogBrowser(member); });
    RegisterMenuAction(QStringLiteral("acCliClasif"), [] { ShowMDIChild<TwndCliClasif>(); });
    RegisterMenuAction(QStringLiteral("acPersonas"), [] { ShowMDIChild<TwndPersonas>(); });
    RegisterMenuAction(QStringLiteral("acClientes"), [] { ShowClientes(); });
    RegisterMenuAction(QStringLiteral("acAfiliados"), [] { ShowMDIChild<TwndAfiliados>(); });
    RegisterMenuAction(QStringLiteral("acAfiImagenes"), [] { ShowMDIChild<TwndAfiImagenes>(); });
    RegisterMenuAction(QStringLiteral("acPerMenu"), [] { ShowMDIChild<TwndPerMenus>(); });
    RegisterMenuAction(QStringLiteral("acMonedasCotiz"), [] { ShowMDIChild<TwndMonedasCotiz>(); });
    RegisterMenuAction(QStringLiteral("acProveedores"), [] { ShowMDIChild<TwndProveedores>(); });
    RegisterMenuAction(QStringLiteral("acBancos"), [] { ShowMDIChild<TwndBancos>(); });
    RegisterMenuAction(QStringLiteral("acEmpresas"), [] { ShowMDIChild<TwndEmpresas>(); });
    RegisterMenuAction(QStringLiteral("acPersonal"), [] { ShowMDIChild<TwndPersonales>(); });
    RegisterMenuAction(QStringLiteral("acParamsSys"), [] { ShowMDIChild<TwndParamsSys>(); });
    RegisterMenuAction(QStringLiteral("acParams"), [] { ShowMDIChild<TwndParams>(); });
    RegisterMenuAction(QStringLiteral("acConjuntos"), [] { ShowMDIChild<TwndConjuntos>(); });
}

void RegisterPersonsServices()
{
    RegisterLocalityServices();
    RegisterBranchServices();
}
