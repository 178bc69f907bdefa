/*
 * Registers the window classes of the stock library, browsers and dialogs alike, with one
 * RegisterWindowClass call for each. The class is a template argument, so its header has to be
 * included above. A further stock window that the menu is to open needs both its include and its
 * line in this function.
 */
#include "qntrcli/stock/StockMenuActions.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/stock/uArtCategs.h"
#include "qntrcli/stock/uArtLstPrecios.h"
#include "qntrcli/stock/uArtProvImportWzd.h"
#include "qntrcli/stock/uArtProvPrecios.h"
#include "qntrcli/stock/uArtFlias.h"
#include "qntrcli/stock/uArtSistemas.h"
#include "qntrcli/stock/uArtSociales.h"
#include "qntrcli/stock/uArtStkVal.h"
#include "qntrcli/stock/uArticulos.h"
#include "qntrcli/stock/uDepositos.h"
#include "qntrcli/stock/uMarcas.h"
#include "qntrcli/stock/uMercaderias.h"

void RegisterStockMenuActions()
{
    RegisterWindowClass<TwndArticulos>();
    RegisterWindowClass<TwndArtCategs>();
    RegisterWindowClass<TwndMarcas>();
    RegisterWindowClass<TwndArtFlias>();
    RegisterWindowClass<TwndArtSistemas>();
    RegisterWindowClass<TwndArtSociales>();
    RegisterWindowClass<TwndMercaderias>();
    RegisterWindowClass<TwndArtLstPrecios>();
    RegisterWindowClass<TdlgArtProvPrecios>();
    RegisterWindowClass<TdlgArtProvImportWzd>();
    RegisterWindowClass<TwndDepositos>();
    RegisterWindowClass<TwndArtStkVal>();
}
