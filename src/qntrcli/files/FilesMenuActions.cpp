/*
 * Registers five window types by class, which has to happen before the menu tries to open one of
 * them by its name.
 */
#include "qntrcli/files/FilesMenuActions.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/files/uAlertas.h"
#include "qntrcli/files/uArchivos.h"
#include "qntrcli/files/uPrcLogs.h"
#include "qntrcli/files/uProcesos.h"
#include "qntrcli/files/uQueries.h"

void RegisterFilesMenuActions()
{
    RegisterWindowClass<TwndArchivos>();
    RegisterWindowClass<TwndQueries>();
    RegisterWindowClass<TwndProcesos>();
    RegisterWindowClass<TwndPrcLogs>();
    RegisterWindowClass<TwndAlertas>();
}
