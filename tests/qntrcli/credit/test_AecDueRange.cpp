#include "qntrcli/credit/AecDueRange.h"

#include <gtest/gtest.h>

namespace {

QString day(TDateTime date) { return date.toQDate().toString(Qt::ISODate); }

} // namespace

TEST(AecDueRange, EachItemIsARangeAfterTheQueryDate)
{
    const TDateTime query = TDateTime::encodeDate(2024, 5, 10);
    const struct
    {
        int index;
        const char* from;
        const char* to;
    } cases[] = {
        {0, "2024-05-10", "2050-01-01"}, {1, "2024-05-10", "2024-06-08"}, {2, "2024-06-09", "2024-08-07"},
        {3, "2024-08-08", "2050-01-01"}, {4, "2024-05-10", "2024-08-08"}, {5, "2024-08-09", "2024-11-06"},
        {6, "2024-11-07", "2025-05-10"}, {7, "2025-05-11", "2050-01-01"}, {8, "2024-05-10", "2050-01-01"},
        {-1, "2024-05-10", "2050-01-01"},
    };
    for (const auto& c : cases) {
        const auto [from, to] = AecDueRange(c.index, query);
        EXPECT_EQ(day(from), QString::fromLatin1(c.from)) << c.index;
        EXPECT_EQ(day(to), QString::fromLatin1(c.to)) << c.index;
    }
}
