/*
 * Makes five stock windows known to the window registry and installs a callback that opens the
 * inventory card for an article and a deposit.
 */
#include "qntrcli/stockcbtes/StockVoucherWindows.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/stock/uArtStkView.h"
#include "qntrcli/stockcbtes/uArtStkCbtes.h"
#include "qntrcli/stockcbtes/uArtStock.h"
#include "qntrcli/stockcbtes/uCbteRemitoInt.h"
#include "qntrcli/stockcbtes/uCbteStockAjuste.h"
#include "qntrcli/stockcbtes/uCbteStockInicial.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"

void RegisterStockVoucherWindows()
{
    RegisterWindowClass<TwndArtStock>();
    RegisterWindowClass<TwndArtStkCbtes>();
    RegisterWindowClass<TdlgCbteStockInicial>();
    RegisterWindowClass<TdlgCbteStockAjuste>();
    RegisterWindowClass<TdlgCbteRemitoInt>();
    // The callback captures nothing, so it stays valid however long it is kept.
    RegisterArtStockView([](int ArtId, int DepId) { TdlgArtStkView::ViewStock(ArtId, DepId); });
}
