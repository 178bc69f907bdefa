#include "qntrcli/stockcbtes/StockVoucherWindows.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/stock/uArtStkView.h"
#include "qntrcli/stockcbtes/uArtStock.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"

void RegisterStockVoucherWindows()
{
    RegisterWindowClass<TwndArtStock>();
    RegisterArtStockView([](int ArtId, int DepId) { TdlgArtStkView::ViewStock(ArtId, DepId); });
}
