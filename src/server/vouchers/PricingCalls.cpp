/*
 * Connects the three pricing calls to the pricing rules. Each handler turns positional arguments
 * into typed values and passes them to a reply function, which decodes or loads the data, runs the
 * rules and encodes the result. Only the line call and the perception of the footer call touch the
 * database; the rest is computed from the packets the client sends. The reply functions can also
 * be used directly, without a call context.
 */
#include "server/vouchers/PricingCalls.h"

#include <algorithm>

#include "server/ServerModule.h"
#include "server/vouchers/PricingArticleSource.h"
#include "server/vouchers/PricingFooter.h"
#include "server/vouchers/PricingPackets.h"
#include "server/vouchers/PricingParameters.h"
#include "server/vouchers/PricingRules.h"

namespace PricingCallsDetail {

QStringList args(std::initializer_list<QString> names)
{
    // The session id takes position 0, which is why the handlers below read their own arguments
    // from index 1 on.
    QStringList list{QStringLiteral("SID")};
    list.append(QStringList(names));
    return list;
}

Variant CalcCbteDet(CallContext& context)
{
    // The indexes follow the order of the names registered for call 40; moving or inserting a name
    // there means changing them here too.
    const VariantArray& a = context.arguments;
    PricingRequest request;
    request.bzoId = a[1].toInt();
    request.artId = a[2].toInt();
    request.depId = a[3].toInt();
    request.lstPrId = a[4].toInt();
    request.provId = a[5].toInt();
    // The quantity arrives as a floating-point number and becomes a Currency here, before any
    // pricing is done with it.
    request.cant = Currency::fromDouble(a[6].toDouble());
    request.cantDec = a[7].toInt();
    request.metCalcId = a[8].toInt();
    request.precio = a[9].toCurrency();
    request.porcDtoRgo = a[10].toCurrency();
    request.impDtoRgo = a[11].toCurrency();
    request.factor = a[12].toCurrency();
    request.ivaNoDiscrim = a[13].toBool();
    return Variant(CalcCbteDetReply(context.database, request));
}

Variant CalcCbtePie(CallContext& context)
{
    // Opcion1: the client voucher's gross-income perception. Opcion2 (a
    // provider's voucher) asks for nothing this footer does not already do:
    // a provider's perception is typed by hand as row 1.
    const VariantArray& a = context.arguments;
    std::optional<IibbPerception> perception;
    if (a[5].toBool())
        perception = LoadIibbPerception(context.database);
    return Variant(CalcCbtePieReply(a[1], a[2], a[3], a[4].toInt(), perception));
}

Variant CalcCbteDetDtoRgo(CallContext& context)
{
    const VariantArray& a = context.arguments;
    return Variant(CalcCbteDetDtoRgoReply(a[1], a[2], a[3].toCurrency(), a[4].toInt()));
}

} // namespace PricingCallsDetail

QByteArray CalcCbteDetReply(Database& database, const PricingRequest& request)
{
    return PricedLinesPacket({PriceLine(request, LoadPricingArticle(database, request))});
}

QByteArray CalcCbtePieReply(const Variant& lines, const Variant& taxes, const Variant& globalRows, int cantDec,
                            const std::optional<IibbPerception>& perception)
{
    // Checked before the lines are read, because FooterLineOf already rounds with it ahead of the
    // same check in CalcFooter.
    CheckCantDec(cantDec);
    QList<FooterLine> footerLines;
    for (const PricedLine& line : ReadPricingLines(lines, taxes))
        footerLines.append(FooterLineOf(line, cantDec));
    QList<FooterRow> rows = CalcFooter(footerLines, ReadGlobalPercents(globalRows), cantDec);
    if (perception) {
        // After the total (row 0), before the taxes (100 on).
        const auto taxes = std::find_if(rows.begin(), rows.end(), [](const FooterRow& row) { return row.nroOrden > 1; });
        // CalcFooter returns the rows sorted, so the first order above 1 is the first tax; with no
        // taxes the search gives the end and the perception becomes the last row. PerceptionRow
        // needs the total, so it can only run after CalcFooter.
        rows.insert(taxes, PerceptionRow(rows, perception->rate, perception->imptoId, cantDec));
    }
    return FooterPacket(rows);
}

QByteArray CalcCbteDetDtoRgoReply(const Variant& lines, const Variant& taxes, Currency factor, int cantDec)
{
    // Factor and decimals are refused before any packet is decoded.
    CheckFactor(factor);
    CheckCantDec(cantDec);
    QList<PricedLine> priced = ReadPricingLines(lines, taxes);
    // The lines are changed in place, so the packet below carries the repriced values along with
    // the fields that were only read.
    for (PricedLine& line : priced)
        ApplyGlobalFactor(line, factor, cantDec);
    return PricedLinesPacket(priced);
}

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
