#include "qntrcli/accounting/AccountingMenuActions.h"

#include "qntrcli/accounting/uCblAsiClasifs.h"
#include "qntrcli/accounting/uCblBzos.h"
#include "qntrcli/accounting/uCblEjercicios.h"
#include "qntrcli/accounting/uCbls.h"
#include "qntrcli/accounting/uCblGrupos.h"
#include "qntrcli/accounting/uCblLibroDiario.h"
#include "qntrcli/accounting/uCblModelos.h"
#include "qntrcli/accounting/uCblOperaciones.h"
#include "qntrcli/accounting/uCblPlanes.h"
#include "qntrcli/core/uWindowClasses.h"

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
}
