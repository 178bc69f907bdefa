#include "server/vouchers/PricingCalls.h"

#include "server/ServerModule.h"
#include "server/vouchers/PricingArticleSource.h"
#include "server/vouchers/PricingFooter.h"
#include "server/vouchers/PricingPackets.h"
#include "server/vouchers/PricingRules.h"

namespace PricingCallsDetail {

QStringList args(std::initializer_list<QString> names)
{
    QStringList list{QStringLiteral("SID")};
    list.append(QStringList(names));
    return list;
}

Variant CalcCbteDet(CallContext& context)
{
    const VariantArray& a = context.arguments;
    PricingRequest request;
    request.bzoId = a[1].toInt();
    request.artId = a[2].toInt();
    request.depId = a[3].toInt();
    request.lstPrId = a[4].toInt();
    request.provId = a[5].toInt();
    request.cant = Currency::fromDouble(a[6].toDouble());
    request.cantDec = a[7].toInt();
    request.metCalcId = a[8].toInt();
    request.precio = a[9].toCurrency();
    request.porcDtoRgo = a[10].toCurrency();
    request.impDtoRgo = a[11].toCurrency();
    request.factor = a[12].toCurrency();
    request.ivaNoDiscrim = a[13].toBool();
    CheckFactor(request.factor);
    CheckCantDec(request.cantDec);
    const PricingArticle article = LoadPricingArticle(context.database, request);
    return Variant(PricedLinesPacket({PriceLine(request, article)}));
}

Variant CalcCbtePie(CallContext& context)
{
    const VariantArray& a = context.arguments;
    // The two options of the callers (a perception to compute, a provider's
    // voucher) ask for nothing this footer does not already do: a perception
    // is typed by hand as row 1.
    const QList<PricedLine> lines = ReadPricingLines(a[1], a[2]);
    QList<FooterLine> footerLines;
    footerLines.reserve(lines.size());
    for (const PricedLine& line : lines)
        footerLines.append(FooterLine{line.prNetoDetDrTotal, line.prFinalDetDrTotal, line.taxes});
    return Variant(FooterPacket(CalcFooter(footerLines, ReadGlobalPercents(a[3]), a[4].toInt())));
}

Variant CalcCbteDetDtoRgo(CallContext& context)
{
    const VariantArray& a = context.arguments;
    const Currency factor = a[3].toCurrency();
    CheckFactor(factor);
    CheckCantDec(a[4].toInt());
    QList<PricedLine> lines = ReadPricingLines(a[1], a[2]);
    for (PricedLine& line : lines)
        ApplyGlobalFactor(line, factor);
    return Variant(PricedLinesPacket(lines));
}

} // namespace PricingCallsDetail

void AddPricingCalls(ServerModule& module)
{
    using namespace PricingCallsDetail;
    module.addCall({40, QStringLiteral("CalcCbteDet"),
                    args({u"BzoId"_qs, u"ArtId"_qs, u"DepId"_qs, u"LstPrId"_qs, u"ProvId"_qs, u"Cant"_qs, u"CantDec"_qs,
                          u"MetCalcId"_qs, u"Precio"_qs, u"PorcDtoRgo"_qs, u"ImpDtoRgo"_qs, u"Factor"_qs,
                          u"IvaNoDiscrim"_qs}),
                    CallSession::FirstArgument, -1, CalcCbteDet});
    module.addCall({41, QStringLiteral("CalcCbtePie"),
                    args({u"Det"_qs, u"DetImpto"_qs, u"DtoRgo"_qs, u"CantDec"_qs, u"Opcion1"_qs, u"Opcion2"_qs}),
                    CallSession::FirstArgument, -1, CalcCbtePie});
    module.addCall({42, QStringLiteral("CalcCbteDetDtoRgo"),
                    args({u"Det"_qs, u"DetImpto"_qs, u"Factor"_qs, u"CantDec"_qs}), CallSession::FirstArgument, -1,
                    CalcCbteDetDtoRgo});
}
