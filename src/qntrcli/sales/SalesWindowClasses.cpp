/*
 * Passes each sales window type named below to RegisterWindowClass, as a template argument and not
 * as text, so a renamed or removed class stops the build here. Nothing is created by the call
 * itself. A window missing from the list cannot be found by its class name through this
 * registration.
 */
#include "qntrcli/sales/SalesWindowClasses.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/sales/uCliCbteFCE.h"
#include "qntrcli/sales/uCliCbteLeg.h"
#include "qntrcli/sales/uCliCbteNCFinanciera.h"
#include "qntrcli/sales/uCliCbteNDFinanciera.h"
#include "qntrcli/sales/uCliCbtesLeg.h"
#include "qntrcli/sales/uCliCbteNF.h"
#include "qntrcli/sales/uCliCbteReintegro.h"
#include "qntrcli/sales/uCliCbteSubsidio.h"
#include "qntrcli/sales/uCliFactMostrador.h"
#include "qntrcli/sales/uCliFactura.h"
#include "qntrcli/sales/uCliNCredDevolucion.h"
#include "qntrcli/sales/uCliRecibo.h"
#include "qntrcli/sales/uCliReciboFiscal.h"
#include "qntrcli/sales/uCliReciboMostrador.h"
#include "qntrcli/sales/uCliReciboRef.h"
#include "qntrcli/sales/uCliRemito.h"

void RegisterSalesWindowClasses()
{
    RegisterWindowClass<TdlgCliFactura>();
    RegisterWindowClass<TdlgCliRecibo>();
    RegisterWindowClass<TdlgCliReciboMostrador>();
    RegisterWindowClass<TdlgCliReciboRef>();
    RegisterWindowClass<TdlgCliCbteLeg>();
    RegisterWindowClass<TwndCliCbtesLeg>();
    RegisterWindowClass<TdlgCliFactMostrador>();
    RegisterWindowClass<TdlgCliRemito>();
    RegisterWindowClass<TdlgCliCbteNF>();
    // No include above is named after this class, nor after TwndCliCbtesSubsidios below. Their
    // declarations arrive through the other headers, so an include that looks unneeded may be what
    // makes these two lines compile.
    RegisterWindowClass<TdlgCliCbteSellado>();
    RegisterWindowClass<TdlgCliCbteSubsidio>();
    RegisterWindowClass<TdlgCliCbteReintegro>();
    RegisterWindowClass<TwndCliCbtesSubsidios>();
    RegisterWindowClass<TdlgCliNCredDevolucion>();
    RegisterWindowClass<TdlgCliCbteNDFinanciera>();
    RegisterWindowClass<TdlgCliCbteNCFinanciera>();
    RegisterWindowClass<TdlgCliReciboFiscal>();
    RegisterWindowClass<TdlgCliCbteFCE>();
}
