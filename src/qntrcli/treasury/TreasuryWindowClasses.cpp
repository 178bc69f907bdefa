/*
 * Hands each treasury window class, as a template argument, to RegisterWindowClass, so that a
 * window can later be created from the text of its class name. The whole list is one function made
 * of independent calls: nothing is returned and no state is kept here. It has to run before the
 * first lookup by name, because a class that isn't registered yet can't be found that way. A class
 * added to this list also needs its header among the includes above.
 */
#include "qntrcli/treasury/TreasuryWindowClasses.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/treasury/uBcoCbteDepExt.h"
#include "qntrcli/treasury/uBcoCbteGesVal.h"
#include "qntrcli/treasury/uBcoCbteResCta.h"
#include "qntrcli/treasury/uBcoChqPropioCobro.h"
#include "qntrcli/treasury/uBcoCbteSaldoInicial.h"
#include "qntrcli/treasury/uBancoCbtes.h"
#include "qntrcli/treasury/uBcoCbtesConciliacion.h"
#include "qntrcli/treasury/uBcoCtasMov.h"
#include "qntrcli/treasury/uBcoCbteLiqCupones.h"
#include "qntrcli/treasury/uBcoCbtesLiqCupones.h"
#include "qntrcli/treasury/uChequeras.h"
#include "qntrcli/treasury/uCtasMov.h"
#include "qntrcli/treasury/uBcoCtasCptos.h"
#include "qntrcli/treasury/uCajaCbtesFF.h"
#include "qntrcli/treasury/uCajaCtas.h"
#include "qntrcli/treasury/uValores.h"
#include "qntrcli/treasury/uValTarjetas.h"
#include "qntrcli/treasury/uValEstEvols.h"
#include "qntrcli/treasury/uEmpCbteCaja.h"
#include "qntrcli/treasury/uCajaCtaMov.h"
#include "qntrcli/treasury/uEmpCanjeValores.h"
#include "qntrcli/treasury/uBcoChqTerceroCobro.h"
#include "qntrcli/treasury/uBcoTransfInterCtas.h"
#include "qntrcli/treasury/uCbteCajaFF.h"
#include "qntrcli/treasury/uEmpCbteCajero.h"
#include "qntrcli/treasury/uCajero.h"
#include "qntrcli/treasury/uCbteLiqReintegro.h"
#include "qntrcli/treasury/uValTrfEdit.h"
#include "qntrcli/treasury/uValTrfs.h"
#include "qntrcli/treasury/uBcoCbteND.h"
#include "qntrcli/treasury/uBcoCbteLiquidacion.h"
#include "qntrcli/treasury/uBcoCbtesLiquidacion.h"

// Both browsers (Twnd...) and dialogs (Tdlg...) are listed, each type once. A window that other
// code opens directly through its type can stay off the list: TdlgBcoCbteConciliacion does, since
// it is started by its own NewConciliacion and EditConciliacion.
void RegisterTreasuryWindowClasses()
{
    RegisterWindowClass<TwndValEstEvol>();
    RegisterWindowClass<TdlgBcoCbteDepExt>();
    RegisterWindowClass<TdlgBcoCbteSaldoInicial>();
    RegisterWindowClass<TdlgBcoChqPropioCobro>();
    RegisterWindowClass<TdlgBcoCbteResCta>();
    RegisterWindowClass<TwndChequeras>();
    RegisterWindowClass<TwndBcoCbtesConciliacion>();
    RegisterWindowClass<TwndBancoCbtes>();
    RegisterWindowClass<TwndBcoCtasMov>();
    RegisterWindowClass<TdlgBcoCbteGesVal>();
    RegisterWindowClass<TdlgBcoCbteLiqCupones>();
    RegisterWindowClass<TwndBcoCbtesLiqCupones>();
    RegisterWindowClass<TwndCtasMov>();
    RegisterWindowClass<TwndCajaCtas>();
    // Not every class has a header of its own name: this one, TwndCbtesLiqReintegros and
    // TwndCajaCptos are declared in headers included above for other windows, so dropping an
    // include that looks unneeded can break these lines.
    RegisterWindowClass<TwndCajaCbtes>();
    RegisterWindowClass<TwndCajaCbtesFF>();
    RegisterWindowClass<TwndCbtesLiqReintegros>();
    RegisterWindowClass<TwndCajaCptos>();
    RegisterWindowClass<TwndBcoCtasCptos>();
    RegisterWindowClass<TwndValores>();
    RegisterWindowClass<TwndValTarjetas>();
    RegisterWindowClass<TdlgEmpCbteCaja>();
    RegisterWindowClass<TdlgCajaCtaMov>();
    RegisterWindowClass<TdlgEmpCanjeValores>();
    RegisterWindowClass<TdlgBcoChqTerceroCobro>();
    RegisterWindowClass<TdlgBcoTransfInterCtas>();
    RegisterWindowClass<TdlgCbteCajaFF>();
    RegisterWindowClass<TdlgEmpCbteCajero>();
    RegisterWindowClass<TwndCajero>();
    RegisterWindowClass<TdlgCbteLiqReintegro>();
    RegisterWindowClass<TwndValTrfs>();
    RegisterWindowClass<TdlgValTrfEdit>();
    RegisterWindowClass<TdlgBcoCbteND>();
    RegisterWindowClass<TdlgBcoCbteLiquidacion>();
    RegisterWindowClass<TwndBcoCbtesLiquidacion>();
}
