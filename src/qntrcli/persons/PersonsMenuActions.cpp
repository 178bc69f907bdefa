#include "qntrcli/persons/PersonsMenuActions.h"

#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/persons/uBranchServicesImpl.h"
#include "qntrcli/persons/uCatalogBrowser.h"
#include "qntrcli/persons/uCatalogMembers.h"
#include "qntrcli/persons/uCliClasif.h"
#include "qntrcli/persons/uMonedasCotiz.h"
#include "qntrcli/persons/uLocalidades.h"

void RegisterPersonsMenuActions()
{
    for (const TCatalogMember& member : CatalogMembers())
        RegisterMenuAction(member.Action, [&member] { ShowCatalogBrowser(member); });
    RegisterMenuAction(QStringLiteral("acCliClasif"), [] { ShowMDIChild<TwndCliClasif>(); });
    RegisterMenuAction(QStringLiteral("acMonedasCotiz"), [] { ShowMDIChild<TwndMonedasCotiz>(); });
}

void RegisterPersonsServices()
{
    RegisterLocalityServices();
    RegisterBranchServices();
}
