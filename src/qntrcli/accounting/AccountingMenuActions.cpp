/*
 * Registers the accounting windows with the program's window-class registry, one template call for
 * each class. The class is the only thing passed, so whatever ties a window to its menu entry has
 * to come from the class itself.
 */
#include "qntrcli/accounting/AccountingMenuActions.h"

#include "qntrcli/accounting/uCbtesCbl.h"
#include "qntrcli/accounting/uCblAsiClasifs.h"
#include "qntrcli/accounting/uCblBalanceSS.h"
#include "qntrcli/accounting/uCblMayores.h"
#include "qntrcli/accounting/uCblPromedios.h"
#include "qntrcli/accounting/uCblBzos.h"
#include "qntrcli/accounting/uCblEjercicios.h"
#include "qntrcli/accounting/uCbls.h"
#include "qntrcli/accounting/uCblGrupos.h"
#include "qntrcli/accounting/uCblLibroDiario.h"
#include "qntrcli/accounting/uCblModelos.h"
#include "qntrcli/accounting/uCblOperaciones.h"
#include "qntrcli/accounting/uCblPlanes.h"
#include "qntrcli/core/uWindowClasses.h"

// A new accounting window needs its header included above and a call here. The program must run
// this function for the registrations to take place.
void RegisterAccountingMenuActions()
{
    RegisterWindowClass<TwndCblGrupos>();
    RegisterWindowClass<TwndCblAsiClasif>();
    RegisterWindowClass<TwndCblOperaciones>();
    RegisterWindowClass<TwndCblPlanes>();
    RegisterWindowClass<TwndCbls>();
    RegisterWindowClass<TwndCblEjercicios>();
    RegisterWindowClass<TwndCblBzo>();
    RegisterWindowClass<TwndCblModelos>();
    RegisterWindowClass<TwndCblLibroDiario>();
    RegisterWindowClass<TwndCbtesCbl>();
    RegisterWindowClass<TwndCblBalanceSS>();
    RegisterWindowClass<TwndCblMayores>();
    RegisterWindowClass<TwndCblPromedios>();
}
