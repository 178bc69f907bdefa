// The stored result of an alert execution decoded for the user's grid, a
// ratio of medians measured side by side in one run: a result of 100,000
// lines costs at most 12x one of 10,000 and the decoded rows hold at most
// 12x the bytes (each line is read once into its row, nothing is kept of
// the text).
#include "HeapHeld.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"

#include "common/Variant.h"
#include "qntrcli/files/uAlertaDetLog.h"

#include <QCoreApplication>
#include <QStringList>

#include <map>

namespace BenchAlertResult {

// What the server writes for a detail of n rows: a voucher, a name, an
// amount and a date.
const QString& resultText(int lines)
{
    static std::map<int, QString> texts;
    QString& text = texts[lines];
    if (!text.isEmpty())
        return text;
    QStringList all{u"CBTE_ID;Integer;0#RZ_SOC;String;40#SALDO;Currency;2#FEC_VENC;Date;0"_qs};
    all.reserve(lines + 1);
    for (int i = 0; i < lines; ++i)
        all.append(u"%1#Muñoz, José María %2#%3,50#10/03/2026"_qs.arg(100000 + i).arg(i).arg(i % 9973));
    text = all.join(u"\r\n"_qs);
    return text;
}

void DecodeResult(benchmark::State& state)
{
    const QString& text = resultText(int(state.range(0)));
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = HeapHeldAfterTrim();
        state.ResumeTiming();
        Variant packet = TdlgAlertaDetLog::ResultToDataPacket(text);
        state.PauseTiming();
        held = double(HeapHeldAfterTrim() - before);
        packet = Variant();
        state.ResumeTiming();
    }
    state.counters["bytes"] = held;
}
BENCHMARK(DecodeResult)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchAlertResult

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("alert result of 100,000 lines / 10,000 lines", "DecodeResult/100000", "DecodeResult/10000", 12);
    reporter.printRatio("alert result bytes held, 100,000 lines / 10,000 lines", "DecodeResult/100000:bytes",
                        "DecodeResult/10000:bytes", 12);
    return 0;
}
