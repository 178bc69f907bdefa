#pragma once

// Whether [OtherFrom, OtherTo] holds From, lies inside [From, To] or holds
// To: two ranges sharing a point, their ends included (periods, brackets).
template <class T>
bool RangesOverlap(const T& OtherFrom, const T& OtherTo, const T& From, const T& To)
{
    const auto holds = [](const T& low, const T& high, const T& value) { return low <= value && value <= high; };
    return holds(OtherFrom, OtherTo, From) || (OtherFrom >= From && OtherTo <= To) || holds(OtherFrom, OtherTo, To);
}
