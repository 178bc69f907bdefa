/*
 * Turns an item's position in the due-date list into a pair of dates; texts and Bounds rows match
 * by position alone, so they must change together.
 */
#include "qntrcli/credit/AecDueRange.h"

const QStringList& AecDueRangeItems()
{
    static const QStringList items{
        QStringLiteral("Todos"),
        QStringLiteral("Menor a 30 días"),
        QStringLiteral("De 30 a 89 días"),
        QStringLiteral("De 90 días en adelante"),
        QStringLiteral("Hasta 3 meses"),
        QStringLiteral("Entre 3 y 6 meses"),
        QStringLiteral("Entre 6 y 12 meses"),
        QStringLiteral("De 12 meses en adelante"),
    };
    return items;
}

std::pair<TDateTime, TDateTime> AecDueRange(int Index, TDateTime Fecha)
{
    const TDateTime day = Fecha.datePart();
    const TDateTime open = TDateTime::encodeDate(2050, 1, 1);
    // Days after the query date each item starts and ends; -1 for open.
    static constexpr int Bounds[][2] = {{0, -1}, {0, 29}, {30, 89}, {90, -1}, {0, 90}, {91, 180}, {181, 365}, {366, -1}};
    // A negative index, such as -1 for no selection, takes row 0.
    const auto& bounds = Index >= 0 && Index < int(std::size(Bounds)) ? Bounds[Index] : Bounds[0];
    // On query day D, item 2 gives D+30 to D+89.
    return {day.addDays(bounds[0]), bounds[1] < 0 ? open : day.addDays(bounds[1])};
}
