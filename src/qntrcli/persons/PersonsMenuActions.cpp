#include "qntrcli/persons/PersonsMenuActions.h"

#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/persons/uPerMenus.h"
#include "qntrcli/persons/uPersonas.h"

void RegisterPersonsMenuActions()
{
    RegisterMenuAction(QStringLiteral("acPersonas"), [] { ShowMDIChild<TwndPersonas>(); });
    RegisterMenuAction(QStringLiteral("acPerMenu"), [] { ShowMDIChild<TwndPerMenus>(); });
}
