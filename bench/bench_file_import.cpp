// The import readers against their floors, side by side in one run:
// - a .txt of 100,000 lines through TCustomImport with an empty ImportRecord
//   against a plain loop reading and decoding the same lines (budget 3x);
// - the heap held while importing 100,000 lines against 10,000 (budget 1.2x:
//   one line at a time);
// - a .xls of 60,000 rows against one of 6,000 (budget 12x).
#include "FileReadingBench.h"
#include "MedianReporter.h"

#include "common/Variables.h"
#include "qntrcli/files/qnImports.h"
#include "vcl/grid/XlsWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& textFile(int Lines)
{
    return BenchInputFile(QStringLiteral("lineas_%1.txt"), Lines, [](int i) {
        return QStringLiteral("%1;Pérez, Juan Nº %2;%3,50;S\r\n").arg(20000000000LL + i).arg(i).arg(i % 9973).toUtf8();
    });
}

const QString& xlsFile(int Rows)
{
    static std::map<int, QString> files;
    auto found = files.find(Rows);
    if (found != files.end())
        return found->second;
    XlsWriter writer;
    writer.AddText(0, 0, QStringLiteral("CODIGO"));
    writer.AddText(0, 1, QStringLiteral("DESCRIPCION"));
    writer.AddText(0, 2, QStringLiteral("PRECIO"));
    for (int r = 1; r <= Rows; ++r) {
        writer.AddText(r, 0, QStringLiteral("A-%1").arg(r));
        writer.AddText(r, 1, QStringLiteral("Artículo %1").arg(r));
        writer.AddNumber(r, 2, r * 1.25);
    }
    const QString path = tempDir().filePath(QStringLiteral("filas_%1.xls").arg(Rows));
    writer.Save(path);
    return files.emplace(Rows, path).first->second;
}

const QStringList Names = {QStringLiteral("CUIT"), QStringLiteral("NOMBRE"), QStringLiteral("IMPORTE"),
                           QStringLiteral("ACTIVO")};

// Imports the file with an empty ImportRecord; returns the records seen.
int importFile(const QString& FileName, const std::function<void()>& AfterRecord = {})
{
    TCustomImport import(FileName);
    int records = 0;
    import.OnBeforeImport = [](TCustomImport* sender) { sender->Reader->SetFieldNames(Names); };
    import.OnAfterRecord = [&](TCustomImport*) {
        ++records;
        if (AfterRecord)
            AfterRecord();
    };
    import.Execute();
    return records;
}

void PlainLineLoop(benchmark::State& state)
{
    const QString& path = textFile(int(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        qsizetype chars = 0;
        while (!file.atEnd())
            chars += QString::fromUtf8(file.readLine()).size();
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(PlainLineLoop)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void TxtImport(benchmark::State& state)
{
    const QString& path = textFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(importFile(path));
}
BENCHMARK(TxtImport)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void XlsImport(benchmark::State& state)
{
    const QString& path = xlsFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(importFile(path));
}
BENCHMARK(XlsImport)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// FreeXL's own parse of the workbook, without reading a record.
void XlsOpenOnly(benchmark::State& state)
{
    const QString& path = xlsFile(int(state.range(0)));
    for (auto _ : state) {
        TXLSFileReader reader;
        reader.SetFileName(path);
        reader.Open();
        reader.Close();
    }
}
BENCHMARK(XlsOpenOnly)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The most heap held while importing, sampled after every record.
size_t peakHeldWhileImporting(int Lines)
{
    return PeakHeapHeld([Lines](const std::function<void()>& step) { importFile(textFile(Lines), step); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("txt import of 100,000 lines / plain line loop", "TxtImport/100000", "PlainLineLoop/100000", 3);
    reporter.printRatio("xls import of 60,000 rows / 6,000 rows", "XlsImport/60000", "XlsImport/6000", 12);
    PrintHeapHeldRatio("heap held importing 100,000 lines / 10,000 lines", 10000, 100000, peakHeldWhileImporting);
    benchmark::Shutdown();
    return 0;
}
