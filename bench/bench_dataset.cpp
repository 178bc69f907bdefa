// Budgets of the dataset engine, as ratios of medians read side by side in one run:
//  - Locate on an indexed field costs about the same at 10,000 and 100,000 rows (< 2x);
//  - posting N edits and building their delta grows linearly (100,000 about 10x 10,000);
//  - editing every row of a sorted dataset costs at most 3x the same edits unsorted (100,000 rows),
//    whether the edits leave the sort key alone or move the row; and so does walking the rows in the
//    view's order (First, Edit, Post, Next) editing the amount, sorted by the name;
//  - an edit, an insert at the cursor and a delete grow at most 2x from 10,000 rows to 1,000,000, sorted
//    or not, beyond the growth of their floor: the same visits reading the row instead, the cost of
//    reaching a row that is no longer in the cache (and, sorted by amount, of finding an amount's place);
//  - deleting every row is linear (100,000 rows at most 15x 10,000);
//  - merging the change log of 1,000 edits of 1,000,000 sorted rows costs at most 2x the same merge
//    unsorted plus reading the place of each edited row: rows of equal keys go back to their natural
//    order, which needs each place an edit moved a row to and nothing else;
//  - after 100,000 edits and a merge the dataset holds at most 1.1x the memory it held freshly loaded;
//    what the edits leave behind, sorted or not, amounts or names edited, is at most a tenth of the rows
//    loaded afresh, read untrimmed as a clerk's program would and after a trim;
//  - opening 1,000,000 rows x 12 fields from a provider peaks at most 1.3x the resident memory the
//    loaded dataset holds (the wire bytes go as the rows are decoded).
#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "packet/PacketCodec.h"

#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "ProviderRows.h"
#include "WarmHeap.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include <utility>
#include <map>
#include <memory>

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
        level.store.setString(row, 1, QStringLiteral("Cliente %1").arg((qint64(i) * 7919) % count));
        level.store.setCurrency(row, 2, Currency::fromInt(i));
    }
    DataPacket packet;
    packet.levels.append(std::move(level));
    return packet;
}

const DataPacket& packetOf(int rows) { return ProviderRows::BuiltOnce<rowsPacket>(rows); }

// The orders a browser shows: as read, by a text column, by an amount; and
// by the key, which only searches use.
enum Order { Unsorted = 0, ByName = 1, ByAmount = 2, ById = 3 };

const char* indexOf(int order)
{
    return order == ByName ? "NOMBRE" : order == ByAmount ? "IMPORTE" : order == ById ? "ID" : "";
}

std::unique_ptr<TClientDataSet> freshDataSet(int rows, int order)
{
    auto dataSet = std::make_unique<TClientDataSet>();
    dataSet->LoadFromPacket(DataPacket(packetOf(rows)));
    dataSet->SetIndexFieldNames(indexOf(order));
    return dataSet;
}

// One open dataset per size and order for the benchmarks that change a few
// rows of a large one: building a million rows is not what they measure.
TClientDataSet& sharedDataSet(int rows, int order)
{
    static std::map<std::pair<int, int>, std::unique_ptr<TClientDataSet>> dataSets;
    auto& dataSet = dataSets[{rows, order}];
    if (!dataSet)
        dataSet = freshDataSet(rows, order);
    return *dataSet;
}

// Positions spread over the whole dataset, the same in every run.
struct Positions
{
    quint64 state = 88172645463325252ull;
    int pageStart = 0;
    int rowsLeftOnPage = 0;
    int next(int count)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return int(state % quint64(count));
    }
    // What a clerk does: a page of a grid anywhere in the dataset, and the
    // rows on it, one after another in any order, then another page.
    int onSomePage(int count)
    {
        constexpr int PageRows = 30;
        if (rowsLeftOnPage-- <= 0) {
            pageStart = next(std::max(1, count - PageRows));
            rowsLeftOnPage = PageRows - 1;
        }
        return std::min(count - 1, pageStart + next(PageRows));
    }
};

// The edit a clerk makes: the amount of a row; sorted by amount it moves the row.
void editAmount(TClientDataSet& dataSet, Positions& positions)
{
    TField* amount = dataSet.FieldByName("IMPORTE");
    dataSet.Edit();
    amount->SetAsCurrency(Currency::fromInt(positions.next(1000000)));
    dataSet.Post();
}

// Every row edited once at its place in the view, as a clerk walks a grid:
// the amount (same size), or the name too.
void walkAndEdit(TClientDataSet& ds, bool name)
{
    TField* text = ds.FieldByName("NOMBRE");
    TField* amount = ds.FieldByName("IMPORTE");
    ds.First();
    while (!ds.Eof()) {
        ds.Edit();
        if (name)
            text->SetAsString(text->AsString() + QStringLiteral(" bis"));
        amount->SetAsCurrency(amount->AsCurrency() + Currency::fromInt(1));
        ds.Post();
        ds.Next();
    }
}

constexpr int Batch = 1000;

void LocateOnIndexedField(benchmark::State& state)
{
    const int rows = int(state.range(0));
    // Its own dataset: the ones the edits share change between its turns.
    TClientDataSet& ds = sharedDataSet(rows, ById);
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
        ds.LoadFromPacket(DataPacket(packetOf(edits)));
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
}
BENCHMARK(PostEditsAndBuildDelta)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Every row of a freshly loaded dataset edited once, in the order the rows
// were read, whatever the sort: the same edits on both sides of the ratio.
// (Walking the positions of a view sorted by the edited amount would edit
// some rows twice and skip others, as each edit moves its row.)
void EditEveryRow(benchmark::State& state)
{
    const int rows = int(state.range(1));
    Positions positions;
    std::vector<TBookmark> readOrder;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TClientDataSet> ds = freshDataSet(rows, Unsorted);
        readOrder.clear();
        for (int position = 0; position < rows; ++position)
            readOrder.push_back(ds->bookmarkAt(position));
        ds->SetIndexFieldNames(indexOf(int(state.range(0))));
        state.ResumeTiming();
        for (const TBookmark& row : readOrder) {
            ds->GotoBookmark(row);
            editAmount(*ds, positions);
        }
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
}
// One pass each, so more of them: a single pass on a busy machine swings widely.
BENCHMARK(EditEveryRow)
    ->ArgsProduct({{Unsorted, ByName, ByAmount}, {100000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

// Every row edited in the view's order (First, Edit, Post, Next), the amount
// only: sorted by name, the rows next to each other in the view lie anywhere
// in memory, yet the edit touches no key, so it should cost what it costs
// unsorted plus the walk.
void WalkAndEditEveryRow(benchmark::State& state)
{
    const int rows = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TClientDataSet> ds = freshDataSet(rows, int(state.range(0)));
        ds->First();
        state.ResumeTiming();
        walkAndEdit(*ds, false);
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(WalkAndEditEveryRow)
    ->ArgsProduct({{Unsorted, ByName}, {100000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

// A batch of edits at positions spread over a large dataset.
void EditRows(benchmark::State& state)
{
    TClientDataSet& ds = sharedDataSet(int(state.range(1)), int(state.range(0)));
    Positions positions;
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i) {
            ds.SetRecNo(positions.onSomePage(ds.RecordCount()) + 1);
            editAmount(ds, positions);
        }
    }
    ds.MergeChangeLog(); // after the timed loop
}

// The same visits as EditRows with the amount read instead of edited: what
// reaching a row anywhere in memory costs, the floor under an edit's ratio.
void VisitRows(benchmark::State& state)
{
    TClientDataSet& ds = sharedDataSet(int(state.range(1)), int(state.range(0)));
    TField* amount = ds.FieldByName("IMPORTE");
    Positions positions;
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i) {
            ds.SetRecNo(positions.onSomePage(ds.RecordCount()) + 1);
            benchmark::DoNotOptimize(amount->AsCurrency());
            benchmark::DoNotOptimize(positions.next(1000000));
        }
    }
}

// What any ordered structure pays to find a number's place among n: a binary
// search of a plain sorted vector of n amounts, for the same numbers the
// edits write. With VisitRows, the floor under an edit or insert that places
// a row by its amount.
void FindPlaceAmongNumbers(benchmark::State& state)
{
    const int rows = int(state.range(0));
    std::vector<qint64> numbers(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        numbers[size_t(i)] = Currency::fromInt(qint64(i) * 1000000 / rows).raw();
    Positions positions;
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i) {
            const qint64 wanted = Currency::fromInt(positions.next(1000000)).raw();
            benchmark::DoNotOptimize(std::upper_bound(numbers.begin(), numbers.end(), wanted));
        }
    }
}
BENCHMARK(FindPlaceAmongNumbers)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A batch of rows inserted at the cursor, taken out again untimed.
void InsertRows(benchmark::State& state)
{
    TClientDataSet& ds = sharedDataSet(int(state.range(1)), int(state.range(0)));
    TField* id = ds.FieldByName("ID");
    TField* name = ds.FieldByName("NOMBRE");
    TField* amount = ds.FieldByName("IMPORTE");
    Positions positions;
    std::vector<TBookmark> inserted;
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i) {
            ds.SetRecNo(positions.onSomePage(ds.RecordCount()) + 1);
            ds.Insert();
            id->SetAsInteger(-1 - i);
            name->SetAsString(QStringLiteral("Nuevo %1").arg(positions.next(1000000)));
            amount->SetAsCurrency(Currency::fromInt(positions.next(1000000)));
            ds.Post();
            inserted.push_back(ds.GetBookmark());
        }
        state.PauseTiming();
        for (const TBookmark& row : inserted) {
            ds.GotoBookmark(row);
            ds.Delete();
        }
        inserted.clear();
        state.ResumeTiming();
    }
    ds.MergeChangeLog(); // after the timed loop
}

// A batch of rows deleted at the cursor, put back (appended) untimed.
void DeleteRows(benchmark::State& state)
{
    TClientDataSet& ds = sharedDataSet(int(state.range(1)), int(state.range(0)));
    TField* id = ds.FieldByName("ID");
    TField* name = ds.FieldByName("NOMBRE");
    TField* amount = ds.FieldByName("IMPORTE");
    Positions positions;
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i) {
            ds.SetRecNo(positions.onSomePage(ds.RecordCount()) + 1);
            ds.Delete();
        }
        state.PauseTiming();
        for (int i = 0; i < Batch; ++i) {
            ds.Append();
            id->SetAsInteger(-1 - i);
            name->SetAsString(QStringLiteral("Repuesto %1").arg(i));
            amount->SetAsCurrency(Currency::fromInt(positions.next(1000000)));
            ds.Post();
        }
        state.ResumeTiming();
    }
    ds.MergeChangeLog(); // after the timed loop
}

void perRowArgs(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgsProduct({{Unsorted, ByName, ByAmount}, {10000, 100000, 1000000}})
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(5)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}
BENCHMARK(VisitRows)->Apply(perRowArgs);
BENCHMARK(EditRows)->Apply(perRowArgs);
BENCHMARK(InsertRows)->Apply(perRowArgs);
BENCHMARK(DeleteRows)->Apply(perRowArgs);

// The merge of a batch of edits' change log (the edits untimed). A merge
// moves no row, so a sorted dataset keeps its index through it.
void MergeAfterEdits(benchmark::State& state)
{
    TClientDataSet& ds = sharedDataSet(int(state.range(1)), int(state.range(0)));
    Positions positions;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < Batch; ++i) {
            ds.SetRecNo(positions.onSomePage(ds.RecordCount()) + 1);
            editAmount(ds, positions);
        }
        state.ResumeTiming();
        ds.MergeChangeLog();
    }
}
BENCHMARK(MergeAfterEdits)
    ->ArgsProduct({{Unsorted, ByName, ByAmount}, {1000000}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same batch of edits, then each edited row's place in the view read
// once (the merge untimed): the floor under a merge that must reach the runs
// of equal keys the edits joined, which lie anywhere in a million rows.
void VisitEditedRows(benchmark::State& state)
{
    TClientDataSet& ds = sharedDataSet(int(state.range(1)), int(state.range(0)));
    Positions positions;
    std::vector<TBookmark> edited;
    for (auto _ : state) {
        state.PauseTiming();
        edited.clear();
        for (int i = 0; i < Batch; ++i) {
            ds.SetRecNo(positions.onSomePage(ds.RecordCount()) + 1);
            editAmount(ds, positions);
            edited.push_back(ds.GetBookmark());
        }
        state.ResumeTiming();
        for (const TBookmark& row : edited)
            benchmark::DoNotOptimize(ds.positionOf(row));
        state.PauseTiming();
        ds.MergeChangeLog();
        state.ResumeTiming();
    }
}
BENCHMARK(VisitEditedRows)
    ->ArgsProduct({{ByName, ByAmount}, {1000000}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Every row deleted from the first on, as deleting all rows or a selection does.
void DeleteEveryRow(benchmark::State& state)
{
    const int rows = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TClientDataSet> ds = freshDataSet(rows, int(state.range(0)));
        state.ResumeTiming();
        ds->First();
        while (!ds->IsEmpty())
            ds->Delete();
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(DeleteEveryRow)
    ->ArgsProduct({{Unsorted, ByName}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

size_t heapInUse() { return mallinfo2().uordblks; }

// Heap bytes in use: the arena's and the blocks mapped on their own.
size_t liveHeap(bool trim)
{
    if (trim)
        malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What 100,000 edits and a merge leave behind, over the bytes the same rows
// hold loaded afresh, as a share of those bytes; read as a clerk's program
// would (no trim) and after a trim. Runs before the heap is tuned for timing.
void printMemoryLeftByEdits()
{
    constexpr int Rows = 100000;
    packetOf(Rows);
    struct Case
    {
        int order;
        bool name;
        const char* label;
    };
    for (const Case& c : {Case{Unsorted, false, "unsorted, amounts edited"}, Case{Unsorted, true, "unsorted, names and amounts edited"},
                          Case{ByName, false, "sorted by name, amounts edited"}}) {
        for (const bool trim : {false, true}) {
            const size_t before = liveHeap(trim);
            std::unique_ptr<TClientDataSet> ds = freshDataSet(Rows, c.order);
            walkAndEdit(*ds, c.name);
            ds->MergeChangeLog();
            const size_t merged = liveHeap(trim) - before;
            const DataPacket edited = ds->DataPacketSnapshot();
            ds.reset();
            const size_t beforeReload = liveHeap(trim);
            auto reloaded = std::make_unique<TClientDataSet>();
            reloaded->LoadFromPacket(DataPacket(edited));
            reloaded->SetIndexFieldNames(indexOf(c.order));
            reloaded->First();
            const size_t fresh = liveHeap(trim) - beforeReload;
            std::printf("memory left by 100,000 edits and a merge, %s, %s: %.3f of the %.1f MB the rows hold loaded "
                        "afresh (budget 0.1)\n",
                        c.label, trim ? "after a trim" : "untrimmed",
                        (double(merged) - double(fresh)) / double(fresh), fresh / 1e6);
        }
    }
}

// The heap a sorted dataset of 100,000 rows holds freshly loaded, and after
// 100,000 edits of a text and an amount and a merge of its change log.
void printMemoryAfterEditsAndMerge()
{
    constexpr int Rows = 100000;
    packetOf(Rows);
    const size_t before = heapInUse();
    size_t fresh = 0;
    {
        std::unique_ptr<TClientDataSet> ds = freshDataSet(Rows, ByName);
        fresh = heapInUse() - before;
    }
    const size_t beforeEdits = heapInUse();
    std::unique_ptr<TClientDataSet> ds = freshDataSet(Rows, ByName);
    TField* name = ds->FieldByName("NOMBRE");
    TField* amount = ds->FieldByName("IMPORTE");
    for (int recNo = 1; recNo <= Rows; ++recNo) {
        ds->SetRecNo(recNo);
        ds->Edit();
        name->SetAsString(QStringLiteral("Cliente %1 bis").arg(recNo));
        amount->SetAsCurrency(amount->AsCurrency() + Currency::fromInt(1));
        ds->Post();
    }
    const size_t beforeMerge = heapInUse() - beforeEdits;
    ds->MergeChangeLog();
    const size_t merged = heapInUse() - beforeEdits;
    // The edited texts are a little longer than the loaded ones: the fair
    // comparison is with the same rows loaded afresh.
    const DataPacket editedRows = ds->DataPacketSnapshot();
    ds.reset();
    const size_t beforeReload = heapInUse();
    std::unique_ptr<TClientDataSet> reloaded = std::make_unique<TClientDataSet>();
    reloaded->LoadFromPacket(DataPacket(editedRows));
    reloaded->SetIndexFieldNames(indexOf(ByName));
    const size_t freshEdited = heapInUse() - beforeReload;
    std::printf("memory, 100,000 rows: fresh %.1f MB, after 100,000 edits %.1f MB, after the merge %.1f MB, "
                "the edited rows loaded afresh %.1f MB\n",
                fresh / 1e6, beforeMerge / 1e6, merged / 1e6, freshEdited / 1e6);
    std::printf("memory after 100,000 edits and a merge / the same rows freshly loaded: %.3f (budget 1.1)\n",
                double(merged) / double(freshEdited));
}

// Resident bytes of the process ("VmRSS") or its peak since the last reset
// ("VmHWM"); 0 when the system does not say.
qint64 residentBytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').front().toLongLong() * 1024;
    }
    return 0;
}

// Makes the peak so far the current size, so that the next peak is the load's.
bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// Answers a records request with one packet's wire bytes, as a connection
// hands over the reply it read; keepsCopy holds on to them meanwhile.
class OnePacketServer : public IAppServer
{
public:
    OnePacketServer(QByteArray wire, bool keepsCopy) : m_wire(std::move(wire)), m_keepsCopy(keepsCopy) {}

    Variant AS_GetRecords(const QString&, int, int& recsOut, int, const QString&, Variant&, Variant&) override
    {
        recsOut = -1;
        return Variant(m_keepsCopy ? m_wire : std::exchange(m_wire, QByteArray()));
    }
    Variant AS_ApplyUpdates(const QString&, const Variant&, int, int&, Variant&) override { return {}; }
    Variant AS_GetParams(const QString&, Variant&) override { return {}; }
    Variant AS_DataRequest(const QString&, const Variant&) override { return {}; }
    Variant AS_RowRequest(const QString&, const Variant&, int, Variant&) override { return {}; }
    Variant Call(int, VariantArray&) override { return {}; }

private:
    QByteArray m_wire;
    bool m_keepsCopy;
};

// The resident peak while a dataset opens 1,000,000 rows x 12 fields from a
// provider, over what the loaded dataset holds; and the same with the wire
// bytes held by their sender throughout, as a decoder that keeps them would.
// Runs first, while freed memory still goes back to the system.
void printLoadingPeak()
{
    constexpr int Rows = 1000000;
    const qint64 before = residentBytes("VmRSS:");
    QByteArray wire = encodePacket(ProviderRows::packet(Rows));
    const qsizetype wireBytes = wire.size();
    malloc_trim(0);
    const auto open = [&](OnePacketServer& server, qint64& peak, qint64& loaded) {
        TClientDataSet dataSet;
        dataSet.SetRemoteServer(&server);
        dataSet.SetProviderName(QStringLiteral("CLIENTES"));
        malloc_trim(0);
        if (!resetPeak())
            return false;
        dataSet.Open();
        peak = residentBytes("VmHWM:") - before;
        loaded = residentBytes("VmRSS:") - before;
        return dataSet.RecordCount() == Rows;
    };
    qint64 heldPeak = 0;
    qint64 heldLoaded = 0;
    OnePacketServer holding(wire, true);
    const bool heldMeasured = open(holding, heldPeak, heldLoaded);
    heldLoaded -= wireBytes; // the sender's copy is not the dataset's
    qint64 peak = 0;
    qint64 loaded = 0;
    OnePacketServer handingOver(std::exchange(wire, QByteArray()), false);
    holding = OnePacketServer(QByteArray(), false);
    if (!heldMeasured || !open(handingOver, peak, loaded) || loaded <= 0 || heldLoaded <= 0) {
        std::printf("loading peak not measured: this system does not report or reset the resident peak\n");
        return;
    }
    std::printf("loading 1,000,000 rows x 12 fields: wire %.1f MB, loaded dataset %.1f MB, peak %.1f MB; "
                "with the wire bytes held throughout: peak %.1f MB (%.3f of the dataset)\n",
                wireBytes / 1e6, loaded / 1e6, peak / 1e6, heldPeak / 1e6, double(heldPeak) / double(heldLoaded));
    std::printf("loading peak / loaded dataset, 1,000,000 rows x 12 fields: %.3f (budget 1.3)\n",
                double(peak) / double(loaded));
}

} // namespace BenchDataSet

int main(int argc, char** argv)
{
    using namespace BenchDataSet;
    printLoadingPeak();
    printMemoryLeftByEdits();
    KeepFreedMemoryInHeap();
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("Locate, 100,000 / 10,000 rows", "LocateOnIndexedField/100000", "LocateOnIndexedField/10000",
                        2.0);
    reporter.printRatio("post edits and delta, 100,000 / 10,000 rows", "PostEditsAndBuildDelta/100000",
                        "PostEditsAndBuildDelta/10000");
    reporter.printRatio("edit every row sorted by a text / unsorted, 100,000 rows", "EditEveryRow/1/100000",
                        "EditEveryRow/0/100000", 3.0);
    reporter.printRatio("edit every row sorted by the edited amount / unsorted, 100,000 rows",
                        "EditEveryRow/2/100000", "EditEveryRow/0/100000", 3.0);
    reporter.printRatio("walk and edit every row in the view's order, sorted by a text / unsorted, 100,000 rows",
                        "WalkAndEditEveryRow/1/100000", "WalkAndEditEveryRow/0/100000", 3.0);
    static const char* const orders[] = {"unsorted", "sorted by a text", "sorted by the changed amount"};
    // Not a budget: the memory floor the edits' ratios stand on.
    for (int order : {Unsorted, ByName, ByAmount}) {
        const std::string prefix = "VisitRows/" + std::to_string(order) + "/";
        const std::string label = std::string("visiting a row ") + orders[order] + ", 1,000,000 / 10,000 rows";
        reporter.printRatio(label.c_str(), prefix + "1000000", prefix + "10000");
    }
    // Not a budget: the floor under placing a row by its amount, reaching the
    // row and finding the place of its number among as many sorted numbers.
    reporter.printRatioOfSums("visiting a row and finding an amount's place among as many sorted amounts, "
                              "1,000,000 / 10,000 rows",
                              {"VisitRows/2/1000000", "FindPlaceAmongNumbers/1000000"},
                              {"VisitRows/2/10000", "FindPlaceAmongNumbers/10000"});
    // Reaching a row sorted by a text, whose neighbours in the view lie
    // anywhere in memory, already costs about twice as much at a million rows
    // as at ten thousand, and so does finding an amount's place: the budget
    // holds the growth beyond that floor; the plain growth is printed above it.
    for (const char* what : {"EditRows", "InsertRows", "DeleteRows"}) {
        for (int order : {Unsorted, ByName, ByAmount}) {
            const std::string prefix = std::string(what) + "/" + std::to_string(order) + "/";
            const std::string label = std::string(what) + " per row " + orders[order] + ", 1,000,000 / 10,000 rows";
            reporter.printRatio(label.c_str(), prefix + "1000000", prefix + "10000");
            const std::string visit = "VisitRows/" + std::to_string(order) + "/";
            std::vector<std::string> floorLarge{visit + "1000000"}, floorSmall{visit + "10000"};
            // An edit or insert sorted by amount also finds the amount's place.
            if (order == ByAmount && std::string(what) != "DeleteRows") {
                floorLarge.push_back("FindPlaceAmongNumbers/1000000");
                floorSmall.push_back("FindPlaceAmongNumbers/10000");
            }
            reporter.printGrowthOverFloor((label + " over its floor's growth").c_str(), prefix + "1000000",
                                          prefix + "10000", floorLarge, floorSmall, 2.0);
        }
    }
    // A sorted merge puts back in their natural order the rows of equal keys
    // the edits placed after their equals: it must reach where each edited
    // row went, which the unsorted merge never does. Its floor is the unsorted
    // merge plus reading those places.
    for (int order : {ByName, ByAmount}) {
        const std::string sorted = "MergeAfterEdits/" + std::to_string(order) + "/1000000";
        const std::string label =
            std::string("merge after 1,000 edits ") + orders[order] + " / unsorted, 1,000,000 rows";
        reporter.printRatio(label.c_str(), sorted, "MergeAfterEdits/0/1000000");
        const std::string floorLabel = std::string("merge after 1,000 edits ") + orders[order] +
                                       " / (unsorted merge + reading each edited row's place), 1,000,000 rows";
        reporter.printRatioToSum(floorLabel.c_str(), sorted,
                                 {"MergeAfterEdits/0/1000000", "VisitEditedRows/" + std::to_string(order) + "/1000000"},
                                 2.0);
    }
    for (int order : {Unsorted, ByName}) {
        const std::string prefix = "DeleteEveryRow/" + std::to_string(order) + "/";
        const std::string label = std::string("delete every row ") + orders[order] + ", 100,000 / 10,000 rows";
        reporter.printRatio(label.c_str(), prefix + "100000", prefix + "10000", 15.0);
    }
    printMemoryAfterEditsAndMerge();
    benchmark::Shutdown();
    return 0;
}
