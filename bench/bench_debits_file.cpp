// A bank's debits file read by the import engine, side by side in one run:
// - 100,000 lines against 10,000 (budget 12x);
// - the heap held while reading 100,000 lines against 10,000 (budget 1.2x:
//   one line at a time).
// Each line goes through the engine's whole reading: cut by the bank's fixed
// layout, its masks checked and its amount read; the voucher lookup, a call
// to the server per line, is left out.
#include "FileReadingBench.h"
#include "MedianReporter.h"

#include "qntrcli/files/uFileSection.h"
#include "qntrcli/files/uInputFile.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// A heading, then the voucher (10 digits), the amount with two implied
// decimals (12) and the result code (2).
const QString& debitsFile(int Lines)
{
    return BenchInputFile(
        QStringLiteral("debitos_%1.txt"), Lines,
        [](int i) {
            return QByteArray::number(1000 + i).rightJustified(10, '0')
                 + QByteArray::number(i % 99991 + 1).rightJustified(12, '0') + "00\r\n";
        },
        "BANCO DEMO DEBITOS 202612\r\n");
}

TFileSection bankLayout()
{
    TFileSection section;
    section.Delimitador = QStringLiteral("*");
    section.LineaIniDatos = 1;
    section.SearchField = QStringLiteral("CBTE_ID");
    section.SearchFieldPos = QStringLiteral("1,10");
    section.SearchFieldIni = 1;
    section.SearchFieldFin = 10;
    section.SearchFieldMask = QStringLiteral("^[0-9]{10}$");
    section.MontoImputPos = QStringLiteral("11,22");
    section.MontoImputIni = 11;
    section.MontoImputFin = 22;
    section.MontoImputDec = 2;
    section.MontoImputDecSep = QStringLiteral("*");
    section.MontoImputMask = QStringLiteral("^[0-9]{12}$");
    section.CodAceptado = QStringLiteral("00");
    section.CodAceptadoPos = QStringLiteral("23,24");
    section.CodAceptadoIni = 23;
    section.CodAceptadoFin = 24;
    section.CodAceptadoMask = QStringLiteral("^[0-9]{2}$");
    return section;
}

// Reads the file; returns the valid lines.
int readDebits(const QString& FileName, const std::function<void()>& EachLine = {})
{
    TCustomInputFile import(FileName);
    import.Section = bankLayout();
    int valid = 0;
    import.OnValidLine = [&](TCustomFileTXTImport*, TFileLineData&) { ++valid; };
    if (EachLine)
        import.OnBeforeLine = [&](TCustomFileTXTImport*) { EachLine(); };
    import.Execute();
    return valid;
}

void DebitsFile(benchmark::State& state)
{
    const QString& path = debitsFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(readDebits(path));
}
BENCHMARK(DebitsFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The most heap held while reading, sampled at every line.
size_t peakHeldWhileReading(int Lines)
{
    return PeakHeapHeld([Lines](const std::function<void()>& step) { readDebits(debitsFile(Lines), step); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (readDebits(debitsFile(100)) != 100)
        std::abort();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("debits file of 100,000 lines / 10,000 lines", "DebitsFile/100000", "DebitsFile/10000", 12);
    PrintHeapHeldRatio("heap held reading 100,000 lines / 10,000 lines", 10000, 100000, peakHeldWhileReading);
    benchmark::Shutdown();
    return 0;
}
