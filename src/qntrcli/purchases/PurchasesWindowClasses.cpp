/*
 * Makes the purchases windows available by class. Most are registered by type alone; the header
 * edits of stored vouchers go to a separate registry, under a name and with a function that runs
 * them.
 */
#include "qntrcli/purchases/PurchasesWindowClasses.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/purchases/uProvCbteFiscalEdit.h"
#include "qntrcli/purchases/uProvCbtes.h"
#include "qntrcli/purchases/uProvCbteNCFinanciera.h"
#include "qntrcli/purchases/uProvCbteNDFinanciera.h"
#include "qntrcli/purchases/uProvCbteNF.h"
#include "qntrcli/purchases/uProvCbteNoFiscalEdit.h"
#include "qntrcli/purchases/uProvFactura.h"
#include "qntrcli/purchases/uProvNCredDevolucion.h"
#include "qntrcli/purchases/uProvCtaCte.h"
#include "qntrcli/purchases/uProvCbtesLiquidacion.h"
#include "qntrcli/purchases/uProvOrdenDePago.h"
#include "qntrcli/purchases/uProvRemito.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"

void RegisterPurchasesWindowClasses()
{
    RegisterWindowClass<TdlgProvFactura>();
    RegisterWindowClass<TdlgProvCbteNDFinanciera>();
    RegisterWindowClass<TdlgProvCbteNCFinanciera>();
    RegisterWindowClass<TdlgProvCbteNF>();
    RegisterWindowClass<TwndProvCbtes>();
    RegisterWindowClass<TdlgProvRemito>();
    RegisterWindowClass<TdlgProvNCredDevolucion>();
    RegisterWindowClass<TdlgProvOrdenDePago>();
    RegisterWindowClass<TdlgProvCtaCte>();
    RegisterWindowClass<TwndProvCbtesLiquidacion>();
    // The key is plain text that the compiler does not tie to the class, so renaming the class
    // means changing it here too. The lambda runs the dialog when it is called, with the stored
    // voucher's id, and passes the result back.
    RegisterCbteEdit(QStringLiteral("TdlgProvCbteFiscalEdit"),
                     [](int CbteId) { return ExecuteCbteEdit<TdlgProvCbteFiscalEdit>(CbteId); });
    RegisterCbteEdit(QStringLiteral("TdlgProvCbteNoFiscalEdit"),
                     [](int CbteId) { return ExecuteCbteEdit<TdlgProvCbteNoFiscalEdit>(CbteId); });
}
