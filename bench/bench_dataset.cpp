// Budgets of the dataset engine, as ratios read side by side:
//  - Locate on an indexed field costs about the same at 10,000 and 100,000 rows (< 2x);
//  - posting N edits and building their delta grows linearly (100,000 about 10x 10,000).
#include "midas/ClientDataSet.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace BenchDataSet {

DataPacket rowsPacket(int count)
{
    FieldDesc id;
    id.name = "ID";
    id.type = ftInteger;
    id.set(ffKey, true);
    FieldDesc name;
    name.name = "NOMBRE";
    name.type = ftString;
    name.size = 40;
    FieldDesc amount;
    amount.name = "IMPORTE";
    amount.type = ftCurrency;
    PacketLevel level{RecordStore({id, name, amount}), -1, -1, {}};
    level.store.reserve(count, qsizetype(count) * 16);
    for (int i = 0; i < count; ++i) {
        const auto row = level.store.appendRow();
        level.store.setInt(row, 0, i);
        level.store.setString(row, 1, QStringLiteral("Cliente %1").arg(i));
        level.store.setCurrency(row, 2, Currency::fromInt(i));
    }
    DataPacket packet;
    packet.levels.append(std::move(level));
    return packet;
}

void LocateOnIndexedField(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TClientDataSet ds;
    ds.LoadFromPacket(rowsPacket(rows));
    ds.SetIndexFieldNames("ID");
    int key = 0;
    for (auto _ : state) {
        key = (key + 7919) % rows;
        benchmark::DoNotOptimize(ds.Locate("ID", key));
    }
}
BENCHMARK(LocateOnIndexedField)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);

void PostEditsAndBuildDelta(benchmark::State& state)
{
    const int edits = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TClientDataSet ds;
        ds.LoadFromPacket(rowsPacket(edits));
        state.ResumeTiming();
        TField* amount = ds.FieldByName("IMPORTE");
        ds.First();
        while (!ds.Eof()) {
            ds.Edit();
            amount->SetAsCurrency(amount->AsCurrency() + Currency::fromInt(1));
            ds.Post();
            ds.Next();
        }
        benchmark::DoNotOptimize(ds.DeltaPacket());
    }
    state.SetComplexityN(edits);
}
BENCHMARK(PostEditsAndBuildDelta)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace BenchDataSet

// Every repetition frees its dataset and builds a new one. Large blocks would
// otherwise go back to the system at each free and come back as fresh pages,
// so the 100,000 case would time the kernel's page faults while the 10,000
// case reuses warm heap; keeping freed memory in the heap times the engine.
int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
