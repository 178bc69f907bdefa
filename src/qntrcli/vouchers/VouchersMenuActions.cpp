#include "qntrcli/vouchers/VouchersMenuActions.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/vouchers/uCliCbtes.h"

void RegisterVouchersMenuActions()
{
    RegisterWindowClass<TwndCliCbtes>();
    RegisterWindowClass<TwndCliCbtesUsr>();
}
