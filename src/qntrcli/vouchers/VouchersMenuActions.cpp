#include "qntrcli/vouchers/VouchersMenuActions.h"

#include "qntrcli/accounting/CblCbteLinks.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/vouchers/uCbtesAnulacion.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCliCbtes.h"
#include "qntrcli/vouchers/uCbtesLib.h"
#include "qntrcli/vouchers/uCliCuentaCte.h"
#include "qntrcli/vouchers/uCliCtaCte.h"
#include "qntrcli/vouchers/uCliPresups.h"
#include "qntrcli/vouchers/uCbteCtrlFecs.h"
#include "qntrcli/vouchers/uCbteDefConfigs.h"
#include "qntrcli/vouchers/uCbteDefs.h"
#include "qntrcli/vouchers/uTalonarios.h"
#include "qntrcli/vouchers/uCustomCbteView.h"
#include "qntrcli/vouchers/uCliCbteViews.h"
#include "qntrcli/vouchers/uCliCreditViews.h"
#include "qntrcli/vouchers/uEmpCbteViews.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uCliCbteLiqView.h"
#include "qntrcli/vouchers/uProvCbteViews.h"
#include "qntrcli/vouchers/uBcoCbteViews.h"
#include "qntrcli/vouchers/uEmpCbteLiqViews.h"

void RegisterVouchersMenuActions()
{
    RegisterWindowClass<TwndCliCbtes>();
    RegisterWindowClass<TwndCliCbtesUsr>();
    RegisterWindowClass<TwndCliCbtesCaptacion>();
    RegisterWindowClass<TwndTalonarios>();
    RegisterWindowClass<TwndCbteDefs>();
    RegisterWindowClass<TwndCbteDefConfigs>();
    RegisterWindowClass<TwndCbteCtrlFec>();
    RegisterWindowClass<TwndCbtesAnulacion>();
    RegisterCliCbteViews();
    RegisterCliCreditViews();
    RegisterEmpCbteViews();
    RegisterCliCbteLiqView();
    RegisterProvCbteViews();
    RegisterBcoCbteViews();
    RegisterEmpCbteLiqViews();
    RegisterCustomCbteViews();
    // The accounting windows open a voucher's viewer through this.
    SetCblCbteLinks({ShowCbteFromDataSet, [](int CbteID, const QString& Pregunta, TFBClientDataSet& List) {
                         return AnularCbte(CbteID, Pregunta, List, true);
                     }});
    RegisterWindowClass<TwndCbtesLib>();
    RegisterWindowClass<TdlgCliCuentaCte>();
    RegisterCliCuentaCte();
    RegisterWindowClass<TwndCliCtaCte>();
    RegisterWindowClass<TdlgCliPresups>();
}
