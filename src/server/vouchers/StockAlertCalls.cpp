/*
 * Answers which articles a voucher left at or below their minimum stock, by running one cached
 * provider with the voucher's key as its parameter and returning the resulting packet.
 */
#include "server/vouchers/StockAlertCalls.h"

#include "server/ProviderColumns.h"
#include "server/ProviderEngine.h"
#include "server/ServerModule.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/articles/StockExistence.h"
#include "server/vouchers/VoucherCallTable.h"

namespace StockAlertCallsDetail {

// Used both for the CANT_STK column and in the filter, so the stock shown is the stock that was
// compared.
const QString StockOnHand = DepositStockSql(u"STOCK.ART_ID"_qs, u"STOCK.DEP_ID"_qs);

// A deposit's stock counts only where the voucher moved the article, so an
// article the voucher took from one deposit raises no alert for another.
std::shared_ptr<const ProviderDecl> articlesUnderMinimum()
{
    using namespace Tables;
    // Built on the first call and shared afterwards; the voucher arrives as a parameter, so
    // nothing in it belongs to one call. With a minimum of 5, a stock of 5 is listed and 6 is not.
    // EXISTS keeps one row per deposit and article even when several lines moved it.
    static const std::shared_ptr<const ProviderDecl> provider =
        ProviderBuilder(u"prStkMinAlert", Stock(), u"STOCK")
            .take({u"DEP_ID"})
            .join(u"JOIN DEPOSITOS DEPOSITOS ON DEPOSITOS.DEP_ID = STOCK.DEP_ID "
                  "JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = STOCK.ART_ID")
            .show(Depositos(), u"DEPOSITOS", {u"DEP_DSCR"})
            .take({u"ART_ID"})
            .show(Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION"})
            .computed(u"CANT_STK", StockOnHand, ftFloat)
            .take({u"CANT_MIN", u"CANT_MAX", u"CANT_PTO_PED"})
            .keys({u"DEP_ID", u"ART_ID"})
            .where(u"STOCK.CANT_MIN > 0 AND EXISTS (SELECT 1 FROM STOCK_MOV v JOIN CBTE_DET d "
                   "ON d.CBTEDET_ID = v.CBTEDET_ID WHERE d.CBTE_ID = :CBTE_ID AND v.ART_ID = STOCK.ART_ID "
                   "AND v.DEP_ID = STOCK.DEP_ID AND v.CANT_MOV < 0) AND "_qs
                   + StockOnHand + u" <= STOCK.CANT_MIN"_qs)
            .param(u"CBTE_ID")
            .readOnly()
            .build();
    return provider;
}

Variant stockMinimumAlert(CallContext& context)
{
    CallSessionUser(context, 2);
    // The name must match the provider's declared CBTE_ID parameter.
    const Variant params =
        VariantArray{Variant::arrayOf({u"CBTE_ID"_qs, CallArgument(context, 1).toInt()})};
    ProviderEngine engine(context.database);
    return Variant(engine.getRecords(*articlesUnderMinimum(), -1, params, Variant()).packet);
}

} // namespace StockAlertCallsDetail

void AddStockAlertCalls(ServerModule& module)
{
    // The order of these names sets the positions the handler reads: 1 the voucher, 2 the user.
    AddVoucherCall(module, 122, u"GetStkMinAlert", {u"CbteID", u"UsrID"}, StockAlertCallsDetail::stockMinimumAlert);
}
