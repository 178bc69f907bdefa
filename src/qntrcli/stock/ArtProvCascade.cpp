/*
 * Turns the discount and surcharge steps of a provider article into one percentage and prices the
 * purchase with it. Recompute reads and sorts the steps, stores what CombinedPercent makes of them
 * and leaves the price to RecomputePurchasePrice. Nothing here posts, so the caller puts the
 * article row in edit first and posts it afterwards.
 */
#include "qntrcli/stock/ArtProvCascade.h"

#include "common/ToolBox.h"
#include "common/Variant.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <algorithm>
#include <utility>

Currency ArtProvCascade::CombinedPercent(const QList<Currency>& Steps)
{
    VariantArray percents;
    for (const Currency step : Steps)
        percents.append(step);
    return (CombinePercents(Variant(percents)) * 100).roundedHalfAwayFromZero(4);
}

Currency ArtProvCascade::PurchasePrice(Currency ListPrice, Currency CombinedPercent)
{
    // A combined -14.5 on a list price of 200 gives 200 x 0.855 = 171.0000; a positive percentage
    // raises the price instead.
    return (ListPrice * (Currency::fromInt(1) + CombinedPercent / 100)).roundedHalfAwayFromZero(4);
}

void ArtProvCascade::RecomputePurchasePrice(TClientDataSet& ArtProv)
{
    ArtProv.FieldByName(QStringLiteral("PR_CPRA"))
        ->SetAsCurrency(PurchasePrice(ArtProv.FieldByName(QStringLiteral("PR_LISTA"))->AsCurrency(),
                                      ArtProv.FieldByName(QStringLiteral("PORC_DTO_RGO"))->AsCurrency()));
}

void ArtProvCascade::Recompute(TClientDataSet& ArtProv, TClientDataSet& Steps)
{
    QList<std::pair<int, Currency>> ordered;
    {
        TClientDataSet copy;
        copy.CloneCursor(&Steps, true);
        for (copy.First(); !copy.Eof(); copy.Next())
            ordered.append({copy.FieldByName(QStringLiteral("NRO_ORDEN"))->AsInteger(),
                            copy.FieldByName(QStringLiteral("PORC_DTORGO"))->AsCurrency()});
    }
    // Sorted here, whatever order the rows were read in; steps with the same number keep their
    // reading order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Currency> steps;
    for (const auto& [order, percent] : ordered)
        steps.append(percent);
    // Stored before the price is computed, because RecomputePurchasePrice reads the percentage
    // back from this field.
    ArtProv.FieldByName(QStringLiteral("PORC_DTO_RGO"))->SetAsCurrency(CombinedPercent(steps));
    RecomputePurchasePrice(ArtProv);
}
