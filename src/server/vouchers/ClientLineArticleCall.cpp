/*
 * Answers one voucher call by resolving a client's price for an article, pricing a line at that
 * price and reading three datasets. The handler fills a pricing request from the resolved price,
 * and the rows come from running declared providers through an engine on the call's own database.
 * The reply is an array read by position, so the order of its parts is part of the contract with
 * the caller.
 */
#include "server/vouchers/ClientLineArticleCall.h"

#include "common/DateTime.h"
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
QByteArray objectRows(const CallContext& context, const char16_t* provider, const Variant& param,
                      const Variant& condition)
{
    const ProviderDecl& decl = context.modules.find(u"rdmMDO"_qs).providers().find(QString::fromUtf16(provider));
    const Variant params = VariantArray{param};
    // Of the five slots two carry something: the SID pair, left empty, and the condition, wrapped
    // so that it travels as a list of one.
    const Variant envelope = Variant::arrayOf({Variant::arrayOf({u"SID"_qs, QString()}), Variant(),
                                               VariantArray{condition}, Variant(), Variant()});
    ProviderEngine engine(context.database);
    return engine.getRecords(decl, -1, params, envelope).packet;
}

Variant calcCbteDetArtCli(CallContext& context)
{
    // The indexes follow the names given at registration, from CliID at 1 to FecEmision at 7, so
    // both must change together.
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
    // With a net price of 100 and a final price of 121, method 1 sends 100 and method 2 sends 121;
    // another method sends a default Currency.
    line.precio = line.metCalcId == 1 ? price.prNeto : line.metCalcId == 2 ? price.prFinal : Currency();
    line.factor = CallArgument(context, 6).toCurrency();
    // Priced first: an unknown article is refused before any rows are read.
    const QByteArray priced = CalcCbteDetReply(context.database, line);
    const Variant article = Variant::arrayOf({u"ART_ID"_qs, artId});
    // No date: the article as it stands today.
    const Variant& asked = CallArgument(context, 7);
    // Emptiness is tested first, so the conversion to a date runs on a value that is present. A
    // date of zero or below counts as not given.
    const TDateTime issued = asked.isEmptyOrNull() || asked.toDateTime().value() <= 0 ? TDateTime::today()
                                                                                      : asked.toDateTime();
    // Each condition is a triple of column, value and operator. Taxes and stock take the article
    // as parameter and filter on something else; the last dataset takes the date as parameter and
    // selects the article by condition.
    return Variant::arrayOf(
        {Variant(objectRows(context, u"prArtImpto", article,
                            Variant::arrayOf({u"PERFIL_ID"_qs, ProviderProfile, int(opNotEqual)}))),
         Variant(objectRows(context, u"prArtDeposito", article,
                            Variant::arrayOf({u"STOCK.DEP_ID"_qs, depId, int(opEqual)}))),
         Variant::arrayOf({price.lstPrId, price.prNeto, price.prFinal}), Variant(priced),
         Variant(objectRows(context, u"prArticulo",
                            Variant::arrayOf({u"FEC_EMISION"_qs, issued}),
                            Variant::arrayOf({u"ARTICULOS.ART_ID"_qs, artId, int(opEqual)})))});
}

} // namespace ClientLineArticleCallDetail

void AddClientLineArticleCall(ServerModule& module)
{
    AddVoucherCall(module, 124, u"CalcCbteDetArtCli",
                   {u"CliID", u"ArtID", u"DepID", u"CantDec", u"MetCalcId", u"Factor", u"FecEmision"},
                   ClientLineArticleCallDetail::calcCbteDetArtCli);
}
