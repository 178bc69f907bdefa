#include "qntrcli/stock/StockMenuActions.h"

#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/stock/uArtCategs.h"
#include "qntrcli/stock/uArtFlias.h"
#include "qntrcli/stock/uArtSistemas.h"
#include "qntrcli/stock/uArticulos.h"
#include "qntrcli/stock/uMarcas.h"
#include "qntrcli/stock/uMercaderias.h"

void RegisterStockMenuActions()
{
    RegisterMenuAction(QStringLiteral("acArticulos"), [] { ShowMDIChild<TwndArticulos>(); });
    RegisterMenuAction(QStringLiteral("acArtCateg"), [] { ShowMDIChild<TwndArtCategs>(); });
    RegisterMenuAction(QStringLiteral("acMarcas"), [] { ShowMDIChild<TwndMarcas>(); });
    RegisterMenuAction(QStringLiteral("acArtFlias"), [] { ShowMDIChild<TwndArtFlias>(); });
    RegisterMenuAction(QStringLiteral("acArtSistemas"), [] { ShowMDIChild<TwndArtSistemas>(); });
    RegisterMenuAction(QStringLiteral("acMercaderias"), [] { ShowMDIChild<TwndMercaderias>(); });
}
