/*
 * Names each credit window and dialog class in one function and passes it to RegisterWindowClass
 * as a template argument. No state is kept here and no value is returned, so the function has to
 * be called for any of these registrations to take place. The includes supply the class
 * definitions that the calls refer to.
 */
#include "qntrcli/credit/CreditMenuActions.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/credit/uCreditosUpd.h"
#include "qntrcli/credit/uCliAecPagoInt.h"
#include "qntrcli/credit/uCliCbteAyudaEcon.h"
#include "qntrcli/credit/uCliCbteAyudaEconProv.h"
#include "qntrcli/credit/uCliCbteAyudaEconProvCustom.h"
#include "qntrcli/credit/uCliCbteMigracion.h"
#include "qntrcli/credit/uCliCbteCtaCA.h"
#include "qntrcli/credit/uCliCbteCtaLiq.h"
#include "qntrcli/credit/uCliCtasCptos.h"
#include "qntrcli/credit/uCliCtasMovCA.h"
#include "qntrcli/credit/uCliCtasMovPF.h"
#include "qntrcli/credit/uCliCbtesAEC.h"
#include "qntrcli/credit/uCbtesSolicAprobMng.h"
#include "qntrcli/credit/uCbtesAprobMng.h"
#include "qntrcli/credit/uCliOrdenDePago.h"
#include "qntrcli/credit/uEmpCbteAprobacion.h"
#include "qntrcli/credit/uCliSolicPrestamo.h"
#include "qntrcli/credit/uGarantes.h"
#include "qntrcli/credit/uGarantias.h"
#include "qntrcli/credit/uLineas.h"
#include "qntrcli/credit/uTasasInt.h"

// The calls take no arguments and their results are not used, so the type alone says what is
// registered. Browser windows and modal dialogs go through the same call. Another entry needs both
// its header among the includes and its own line here.
void RegisterCreditMenuActions()
{
    RegisterWindowClass<TwndGarantes>();
    RegisterWindowClass<TwndGarantias>();
    RegisterWindowClass<TwndTasasInt>();
    RegisterWindowClass<TwndLineas>();
    RegisterWindowClass<TwndCreditosUpd>();
    RegisterWindowClass<TdlgCliCbteAyudaEcon>();
    RegisterWindowClass<TdlgCliAecPagoInt>();
    RegisterWindowClass<TdlgCliCbteMigracion>();
    RegisterWindowClass<TdlgCliCbteAyudaEconProv>();
    RegisterWindowClass<TdlgCliCbteAyudaEconProvCustom>();
    RegisterWindowClass<TdlgCliSolicPrestamo>();
    RegisterWindowClass<TwndCbtesSolicAprobMng>();
    RegisterWindowClass<TdlgCliCbteCtaCA>();
    RegisterWindowClass<TdlgCliCbteCtaLiq>();
    RegisterWindowClass<TwndCliCtasCptos>();
    RegisterWindowClass<TwndCliCtasMovCA>();
    RegisterWindowClass<TwndCliCtasMovPF>();
    RegisterWindowClass<TwndCliCbtesAEC>();
    RegisterWindowClass<TwndCbtesAprobMng>();
    RegisterWindowClass<TdlgEmpCbteAprobacion>();
    RegisterWindowClass<TdlgCliOrdenDePago>();
}
