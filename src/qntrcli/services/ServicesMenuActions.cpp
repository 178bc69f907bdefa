/*
 * Registers the services windows and dialogs by C++ type, through one call that takes no
 * arguments, so the type alone identifies each. It has to run before the menu opens one of them. A
 * new services window needs its header included above and its own line in the function.
 */
#include "qntrcli/services/ServicesMenuActions.h"

#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/services/uAlquileres.h"
#include "qntrcli/services/uCliCbtesLiquidacion.h"
#include "qntrcli/services/uCliCuotas.h"
#include "qntrcli/services/uCliServicios.h"
#include "qntrcli/services/uCliServiciosArch.h"
#include "qntrcli/services/uConvenios.h"
#include "qntrcli/services/uEmpCbteLiqAlq.h"
#include "qntrcli/services/uEmpCbteLiqSrv.h"
#include "qntrcli/services/uInmuebles.h"
#include "qntrcli/services/uPlanes.h"

void RegisterServicesMenuActions()
{
    RegisterWindowClass<TwndPlanes>();
    RegisterWindowClass<TwndConvenios>();
    RegisterWindowClass<TwndInmuebles>();
    RegisterWindowClass<TwndAlquileres>();
    RegisterWindowClass<TdlgCliCuotas>();
    RegisterWindowClass<TwndCliServicios>();
    RegisterWindowClass<TdlgCliServiciosArch>();
    RegisterWindowClass<TwndCliCbtesLiquidacion>();
    RegisterWindowClass<TwndEmpCbteLiqAlq>();
    RegisterWindowClass<TwndEmpCbteLiqSrv>();
}
