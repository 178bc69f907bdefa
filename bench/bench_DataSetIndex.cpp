#include "midas/DataSetIndex.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <vector>

namespace {

// Customer-like names, so that text keys go through the collation.
std::vector<Variant> names(int count)
{
    std::vector<Variant> result;
    result.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        result.emplace_back(QStringLiteral("Pérez %1 Ñandú").arg((i * 7919) % count, 6, 10, QLatin1Char('0')));
    return result;
}

DataSetIndex builtIndex(const std::vector<Variant>& keys, bool caseInsensitive)
{
    DataSetIndex index({IndexField{QStringLiteral("NOMBRE"), false, caseInsensitive}});
    std::vector<DataSetIndex::RowId> rows(keys.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = DataSetIndex::RowId(i);
    index.build(rows, [&](DataSetIndex::RowId row, int) { return keys[row]; });
    return index;
}

void BM_BuildTextIndex(benchmark::State& state)
{
    const std::vector<Variant> keys = names(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(builtIndex(keys, true).size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildTextIndex)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// Locate on an indexed field: should cost about the same at 10,000 and 100,000 rows.
void BM_FindInTextIndex(benchmark::State& state)
{
    const std::vector<Variant> keys = names(int(state.range(0)));
    const DataSetIndex index = builtIndex(keys, true);
    size_t next = 0;
    for (auto _ : state) {
        const VariantArray search{keys[next]};
        benchmark::DoNotOptimize(index.find(search, true, false));
        next = (next + 7919) % keys.size();
    }
}
BENCHMARK(BM_FindInTextIndex)->Arg(10000)->Arg(100000);

// A partial key cannot use the collated order (prefixes are not contiguous in
// it), so it scans: this shows what that costs.
void BM_FindPrefixInTextIndex(benchmark::State& state)
{
    const std::vector<Variant> keys = names(int(state.range(0)));
    const DataSetIndex index = builtIndex(keys, true);
    for (auto _ : state) {
        const VariantArray search{QStringLiteral("Pérez x")}; // absent: the worst case
        benchmark::DoNotOptimize(index.find(search, true, true));
    }
}
BENCHMARK(BM_FindPrefixInTextIndex)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
