#include "server/vouchers/ClientLineArticleCall.h"

#include "server/ProviderEngine.h"
#include "server/RecordsRequest.h"
#include "server/ServerModule.h"
#include "server/ServerModules.h"
#include "server/articles/ArticlePrices.h"
#include "server/vouchers/PricingCalls.h"
#include "server/vouchers/PricingRules.h"
#include "server/vouchers/VoucherCallTable.h"

namespace ClientLineArticleCallDetail {

// Taxes of this profile are a provider's, never charged to a client.
constexpr int ProviderProfile = 2;
constexpr int SaleBzoID = 1;

// The rows a client dataset of the objects module would read with this
// parameter and condition.
QByteArray objectRows(const CallContext& context, const char16_t* provider, int artId, const Variant& condition)
{
    const ProviderDecl& decl = context.modules.find(u"rdmMDO"_qs).providers().find(QString::fromUtf16(provider));
    const Variant params = VariantArray{Variant::arrayOf({u"ART_ID"_qs, artId})};
    const Variant envelope = Variant::arrayOf({Variant::arrayOf({u"SID"_qs, QString()}), Variant(),
                                               VariantArray{condition}, Variant(), Variant()});
    ProviderEngine engine(context.database);
    return engine.getRecords(decl, -1, params, envelope).packet;
}

Variant calcCbteDetArtCli(CallContext& context)
{
    const int cliId = CallArgument(context, 1).toInt();
    const int artId = CallArgument(context, 2).toInt();
    const int depId = CallArgument(context, 3).toInt();
    const ClientArticlePrice price = ClientArtPrice(context.database, cliId, artId);
    PricingRequest line;
    line.bzoId = SaleBzoID;
    line.artId = artId;
    line.depId = depId;
    line.lstPrId = price.lstPrId;
    line.cant = Currency::fromInt(1);
    line.cantDec = CallArgument(context, 4).toInt();
    line.metCalcId = CallArgument(context, 5).toInt();
    line.precio = line.metCalcId == 1 ? price.prNeto : line.metCalcId == 2 ? price.prFinal : Currency();
    line.factor = CallArgument(context, 6).toCurrency();
    // Priced first: an unknown article is refused before any rows are read.
    const QByteArray priced = CalcCbteDetReply(context.database, line);
    return Variant::arrayOf(
        {Variant(objectRows(context, u"prArtImpto", artId,
                            Variant::arrayOf({u"PERFIL_ID"_qs, ProviderProfile, int(opNotEqual)}))),
         Variant(objectRows(context, u"prArtDeposito", artId,
                            Variant::arrayOf({u"STOCK.DEP_ID"_qs, depId, int(opEqual)}))),
         Variant::arrayOf({price.lstPrId, price.prNeto, price.prFinal}), Variant(priced)});
}

} // namespace ClientLineArticleCallDetail

void AddClientLineArticleCall(ServerModule& module)
{
    AddVoucherCall(module, 124, u"CalcCbteDetArtCli",
                   {u"CliID", u"ArtID", u"DepID", u"CantDec", u"MetCalcId", u"Factor"},
                   ClientLineArticleCallDetail::calcCbteDetArtCli);
}
