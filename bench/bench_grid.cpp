// Budgets of the grid over a dataset, read side by side:
//  - the first paint of a grid over a freshly opened dataset of 1,000,000 rows
//    costs what it costs over 1,000 rows (ratio of medians <= 1.5);
//  - scrolling to the end and back reads only the rows shown (counter rowsRead);
//  - sorting by a header builds one index and copies no row.
#include "midas/ClientDataSet.h"
#include "vcl/grid/GridTableView.h"

#include "ProviderRows.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace BenchGrid {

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
    FieldDesc active;
    active.name = "ACTIVO";
    active.type = ftString;
    active.size = 1;
    FieldDesc amount;
    amount.name = "IMPORTE";
    amount.type = ftCurrency;
    PacketLevel level{RecordStore({id, name, active, amount}), -1, -1, {}};
    level.store.reserve(count, qsizetype(count) * 18);
    for (int i = 0; i < count; ++i) {
        const auto row = level.store.appendRow();
        level.store.setInt(row, 0, i);
        level.store.setString(row, 1, QStringLiteral("Socio %1").arg(i));
        level.store.setString(row, 2, i % 3 == 0 ? QStringLiteral("N") : QStringLiteral("S"));
        level.store.setCurrency(row, 3, Currency::fromInt((i * 7919) % 100003));
    }
    DataPacket packet;
    packet.levels.append(std::move(level));
    return packet;
}

const DataPacket& packetOf(int rows) { return ProviderRows::BuiltOnce<rowsPacket>(rows); }

// One open dataset per size for the whole run: building a million rows is not
// what is measured.
TClientDataSet& dataSetOf(int rows)
{
    static std::map<int, std::unique_ptr<TClientDataSet>> dataSets;
    auto& dataSet = dataSets[rows];
    if (!dataSet) {
        dataSet = std::make_unique<TClientDataSet>();
        dataSet->LoadFromPacket(DataPacket(packetOf(rows)));
    }
    return *dataSet;
}

QList<GridColumn> gridColumns()
{
    QList<GridColumn> columns;
    for (const char* name : {"ID", "NOMBRE", "ACTIVO", "IMPORTE"}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(name);
        column.checkColumn = column.fieldName == QLatin1String("ACTIVO");
        columns.append(column);
    }
    return columns;
}

// A grid bound to a dataset just opened and rendered once, as a window shows
// it: nothing a previous paint left in the dataset helps.
void FirstPaint(benchmark::State& state)
{
    const DataPacket& packet = packetOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto dataSet = std::make_unique<TClientDataSet>();
        dataSet->LoadFromPacket(DataPacket(packet));
        state.ResumeTiming();
        {
            TDataSource source;
            source.SetDataSet(dataSet.get());
            GridTableView grid;
            grid.resize(800, 600);
            grid.SetColumns(gridColumns());
            grid.SetDataSource(&source);
            const QPixmap picture = grid.grab();
            benchmark::DoNotOptimize(picture.cacheKey());
        }
        state.PauseTiming();
        dataSet.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPaint)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Moves to the last row and back to the first (what Ctrl+End and Ctrl+Home
// do), rendering each page; rowsRead counts the rows the first pass read.
void ScrollToEndAndBack(benchmark::State& state)
{
    TClientDataSet& dataSet = dataSetOf(int(state.range(0)));
    TDataSource source;
    source.SetDataSet(&dataSet);
    GridTableView grid;
    grid.resize(800, 600);
    grid.SetColumns(gridColumns());
    grid.SetDataSource(&source);
    long rowsRead = 0;
    grid.DataController()->SetCellStyle([&](TClientDataSet&, const GridColumn& column, GridCellStyle&) {
        if (column.fieldName == QLatin1String("ID"))
            ++rowsRead;
    });
    dataSet.First();
    benchmark::DoNotOptimize(grid.grab().cacheKey());
    rowsRead = 0;
    long firstPass = -1;
    for (auto _ : state) {
        dataSet.Last();
        benchmark::DoNotOptimize(grid.grab().cacheKey());
        dataSet.First();
        benchmark::DoNotOptimize(grid.grab().cacheKey());
        if (firstPass < 0)
            firstPass = rowsRead;
    }
    state.counters["rowsRead"] = benchmark::Counter(double(firstPass));
}
BENCHMARK(ScrollToEndAndBack)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A header click's sort over the dataset's engine, alternating the order so
// that each iteration builds a new index.
void SortByHeader(benchmark::State& state)
{
    TClientDataSet& dataSet = dataSetOf(int(state.range(0)));
    TDataSource source;
    source.SetDataSet(&dataSet);
    GridTableView grid;
    grid.resize(800, 600);
    grid.SetColumns(gridColumns());
    grid.SetDataSource(&source);
    const int amount = grid.ColumnByFieldName(QStringLiteral("IMPORTE"));
    bool descending = false;
    for (auto _ : state) {
        descending = !descending;
        grid.SortByColumn(amount, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    grid.SortByColumn(-1, Qt::AscendingOrder);
}
BENCHMARK(SortByHeader)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the medians of the runs so that the ratio can be printed after them.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace BenchGrid

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchGrid::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto small = reporter.medians.find("FirstPaint/1000");
    const auto large = reporter.medians.find("FirstPaint/1000000");
    if (small != reporter.medians.end() && large != reporter.medians.end())
        std::printf("first paint, 1,000,000 rows / 1,000 rows (medians): %.3f (budget 1.5)\n",
                    large->second / small->second);
    const auto sortSmall = reporter.medians.find("SortByHeader/100000");
    const auto sortLarge = reporter.medians.find("SortByHeader/1000000");
    if (sortSmall != reporter.medians.end() && sortLarge != reporter.medians.end())
        std::printf("sort, 1,000,000 rows / 100,000 rows (medians): %.2f (n log n gives about 12)\n",
                    sortLarge->second / sortSmall->second);
    benchmark::Shutdown();
    return 0;
}
