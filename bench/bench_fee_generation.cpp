// Membership fee generation on the in-process server (file database, same
// machine), measured side by side in one run:
//  - generating the fees of members on current account (two lines each)
//    runs at no less than 25 % of the rate of a batched insert, through
//    SQLite's C API in transactions of 1,000, of the same header, line,
//    footer and account-movement rows;
//  - over the whole membership (100,000 members) the progress event fires
//    after every member, and a stop asked for at member 50,000 returns
//    within one voucher;
//  - the bytes held after the 100,000th member are at most 1.2x those held
//    after the 10,000th (allocator statistics; the in-process server shares
//    the client's heap, so the figure is both; the id array handed in is
//    counted apart).
// QNTR_BENCH_MEMBERS sets a smaller membership for a quick look.
#include "BatchLoopBench.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "VoucherRowsInsert.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace BenchFeeGeneration {

constexpr int Batch = 1000;            // members a measured run generates, and the insert's transaction
constexpr int AccountCondition = 2;    // "Cuenta corriente 30 días"
constexpr int CurrentAccount = 2;

int membership() { return BenchRowCount("QNTR_BENCH_MEMBERS", 100000); }

// The demo database with the benchmark's members: each on the "Adherente"
// plan, whose fee every month is 1,500.00, with a current account; the
// solidarity fund's formula adds 400.00.
class Client : public BatchLoopClient
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

private:
    Client()
    {
        db().writeTransaction([&] {
            db().exec(u"INSERT INTO PLANESDET (PLAN_ID, FEC_INI, FEC_FIN, IMPORTE) VALUES (2, '2000-01-01', "
                      "'2099-12-31', 1500)"_qs);
            AddBenchClients(db(), membership(), u"Socio"_qs, u"M"_qs);
        });
        listClients(u"M"_qs);
        logIn();
    }
};

int generate(const Variant& members, TDateTime period)
{
    return MDC().GenerateCuotasSociales(-1, CurrentAccount, AccountCondition, period, period.addDays(4), members);
}

void GenerateFees(benchmark::State& state)
{
    Client& client = Client::instance();
    const Variant members = client.clients(Batch);
    for (auto _ : state) {
        const int attempted = generate(members, client.nextPeriod());
        if (attempted != Batch)
            state.SkipWithError("not every member was billed");
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}
BENCHMARK(GenerateFees)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BatchedInsert(benchmark::State& state)
{
    Client& client = Client::instance();
    generate(client.clients(1), client.nextPeriod()); // the rows to copy
    VoucherRows rows(client.database());
    for (auto _ : state)
        rows.insert(Batch, int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * Batch);
}
// Transactions of 1,000 vouchers, the budget's floor; of one voucher each,
// the floor of a generation that keeps every voucher it saved.
BENCHMARK(BatchedInsert)->Arg(Batch)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One run over the whole membership: the progress events, the heap after
// the 10,000th and the last member, and a second run stopped at the middle.
void WholeMembership()
{
    Client& client = Client::instance();
    const int count = membership();
    Variant members = client.clients(count);
    const size_t idArray = HeapHeldAfterTrim();
    members = Variant();
    const size_t withoutIds = HeapHeldAfterTrim();
    members = client.clients(count);
    MeasureWholeRun(MDC().OnCuotasProgress, count, "member", [&] { generate(members, client.nextPeriod()); },
                    u"; the id array of %1 bytes apart"_qs.arg(idArray > withoutIds ? idArray - withoutIds : 0));
}

} // namespace BenchFeeGeneration

int main(int argc, char** argv)
{
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRateOverInsert(reporter, "fee generation rate / batched insert rate", "GenerateFees", "BatchedInsert/1000",
                        "budget: at least 0.25");
    PrintRateOverInsert(reporter, "fee generation rate / insert rate of one transaction per voucher", "GenerateFees",
                        "BatchedInsert/1", "no budget");
    reporter.printRatio("the same insert with one transaction per voucher / in transactions of 1,000",
                        "BatchedInsert/1", "BatchedInsert/1000");
    BenchFeeGeneration::WholeMembership();
    return 0;
}
