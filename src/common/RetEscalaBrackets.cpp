/*
 * Finds gaps and overlaps among a scale's brackets and proposes where the next one starts.
 */
#include "common/RetEscalaBrackets.h"

#include "common/RangeOverlap.h"

#include <algorithm>

namespace RetEscalaBracketsDetail {

const Currency OneCent = Currency::fromRaw(100);

} // namespace RetEscalaBracketsDetail

namespace RetEscalaRules {

using RetEscalaBracketsDetail::OneCent;

std::optional<Gap> FirstGap(QList<Bracket> Brackets)
{
    // The list is this function's own copy, so sorting leaves the caller's order alone.
    std::stable_sort(Brackets.begin(), Brackets.end(),
                     [](const Bracket& a, const Bracket& b) { return a.from < b.from; });
    for (int i = 1; i < Brackets.size(); ++i) {
        // From 100.00 to 100.01 is one cent and no gap; to 100.02 is a gap of 0.02. An overlap
        // gives a negative difference.
        const Currency gap = Brackets[i].from - Brackets[i - 1].to;
        if (gap > OneCent)
            return Gap{gap, Brackets[i - 1].to, Brackets[i].from};
    }
    return std::nullopt;
}

std::optional<Bracket> FirstOverlap(const QList<Bracket>& Brackets, int Id, Currency From, Currency To)
{
    for (const Bracket& other : Brackets) {
        // A bracket being edited must not clash with its own stored version.
        if (other.id == Id)
            continue;
        if (RangesOverlap(other.from, other.to, From, To))
            return other;
    }
    return std::nullopt;
}

Currency NextFrom(const QList<Bracket>& Brackets)
{
    Currency largest;
    for (const Bracket& bracket : Brackets)
        largest = std::max(largest, bracket.to);
    return largest > Currency() ? largest + OneCent : Currency();
}

} // namespace RetEscalaRules
