// The text files exchanged with banks and agreements, ratios of medians
// measured side by side in one run:
//  - an output file of 100,000 rows (lines joined from a section's rows,
//    checked for Windows-1252 and written) costs at most 12x one of 10,000,
//    and holds at most 12x the bytes;
//  - a return file of 50,000 lines previewed against a settlement of 50,000
//    vouchers costs at most 12x one of 5,000 against 5,000: each line's key
//    is a look-up, never a walk over the settlement.
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/files/TextFileSave.h"
#include "qntrcli/files/uInputFilePreview.h"
#include "qntrcli/files/uOutputFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace BenchFileExchange {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A section's rows as the server's packet fills them: a member's code,
// name, amount and date.
TClientDataSet& sectionRows(int rows)
{
    static std::map<int, std::unique_ptr<TClientDataSet>> sets;
    auto& set = sets[rows];
    if (set)
        return *set;
    set = std::make_unique<TClientDataSet>();
    set->AddField(u"COD_EXT"_qs, ftString, 20);
    set->AddField(u"RZ_SOC"_qs, ftString, 100);
    set->AddField(u"IMPORTE"_qs, ftCurrency);
    set->AddField(u"FEC_VENC"_qs, ftDate);
    set->CreateDataSet();
    for (int i = 0; i < rows; ++i) {
        set->Append();
        set->FieldByName(u"COD_EXT"_qs)->SetAsString(u"S-%1"_qs.arg(i, 8, 10, QLatin1Char('0')));
        set->FieldByName(u"RZ_SOC"_qs)->SetAsString(u"Muñoz, José María %1"_qs.arg(i));
        set->FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(i % 9973) + Currency::parse(u"0.5"_qs));
        set->FieldByName(u"FEC_VENC"_qs)->SetAsDateTime(TDateTime::encodeDate(2026, 12, 10));
        set->Post();
    }
    return *set;
}

void OutputFile(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TClientDataSet& set = sectionRows(rows);
    const QString path = folder().filePath(u"salida_%1.txt"_qs.arg(rows));
    for (auto _ : state) {
        QStringList lines;
        AddDataLines(lines, set, u";"_qs);
        SaveTextLines(lines, path);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(OutputFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

struct Settlement
{
    std::unique_ptr<TClientDataSet> vouchers = std::make_unique<TClientDataSet>();
    std::unique_ptr<TClientDataSet> preview = std::make_unique<TClientDataSet>();
    QString file;
};

// A settlement of n vouchers, one per member, and the agreement's return
// file paying each of them.
Settlement& settlement(int n)
{
    static std::map<int, Settlement> settlements;
    Settlement& s = settlements[n];
    if (!s.file.isEmpty())
        return s;
    TClientDataSet& vouchers = *s.vouchers;
    for (const char* name : {"ID", "CBTE_CANCEL_ID", "CBTE_EST_ID"})
        vouchers.AddField(QString::fromLatin1(name), ftInteger);
    vouchers.AddField(u"COD_EXT"_qs, ftString, 20);
    vouchers.AddField(u"RZ_SOC"_qs, ftString, 100);
    for (const char* name : {"IMPORTE", "IMPUT_GUARDADA", "MONTO_IMPUT"})
        vouchers.AddField(QString::fromLatin1(name), ftCurrency);
    vouchers.CreateDataSet();
    s.file = folder().filePath(u"retorno_%1.txt"_qs.arg(n));
    QFile file(s.file);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    for (int i = 0; i < n; ++i) {
        const QString key = u"S-%1"_qs.arg(i, 8, 10, QLatin1Char('0'));
        vouchers.Append();
        vouchers.FieldByName(u"ID"_qs)->SetAsInteger(i);
        vouchers.FieldByName(u"CBTE_CANCEL_ID"_qs)->SetAsInteger(100000 + i);
        vouchers.FieldByName(u"CBTE_EST_ID"_qs)->SetAsInteger(1);
        vouchers.FieldByName(u"COD_EXT"_qs)->SetAsString(key);
        vouchers.FieldByName(u"RZ_SOC"_qs)->SetAsString(u"Socio %1"_qs.arg(i));
        vouchers.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(200));
        vouchers.Post();
        file.write((key + u";150.00;00\r\n"_qs).toLatin1());
    }
    TClientDataSet& preview = *s.preview;
    preview.AddField(u"CODIGO"_qs, ftString, 30);
    preview.AddField(u"CODIGO_ALTER"_qs, ftString, 30);
    preview.AddField(u"RZ_SOC"_qs, ftString, 100);
    preview.AddField(u"IMPORTE"_qs, ftCurrency);
    preview.AddField(u"COD_RECH"_qs, ftString, 10);
    preview.AddField(u"VALIDO"_qs, ftString, 1);
    return s;
}

TFileSection returnSection()
{
    TFileSection section;
    section.Delimitador = u";"_qs;
    section.DelimChar = u";"_qs;
    section.SearchField = u"COD_EXT"_qs;
    section.SearchFieldPos = u"1"_qs;
    section.MontoImputPos = u"2"_qs;
    section.MontoImputDec = 2;
    section.DecSepChar = u"."_qs;
    section.CodAceptadoPos = u"3"_qs;
    section.CodAceptado = u"00"_qs;
    return section;
}

void ReturnFilePreview(benchmark::State& state)
{
    Settlement& s = settlement(int(state.range(0)));
    int valid = 0;
    for (auto _ : state) {
        TInputFilePreview import(s.file);
        import.Section = returnSection();
        import.PreviewDataSet = s.preview.get();
        import.ImputDataSet = s.vouchers.get();
        import.Execute();
        valid = s.preview->RecordCount();
    }
    if (valid != state.range(0))
        state.SkipWithError("a line was not previewed");
}
BENCHMARK(ReturnFilePreview)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchFileExchange

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("output file of 100,000 rows / 10,000 rows", "OutputFile/100000", "OutputFile/10000", 12);
    reporter.printRatio("output file bytes, 100,000 rows / 10,000 rows", "OutputFile/100000:bytes",
                        "OutputFile/10000:bytes", 12);
    reporter.printRatio("return file of 50,000 lines against 50,000 vouchers / 5,000 against 5,000",
                        "ReturnFilePreview/50000", "ReturnFilePreview/5000", 12);
    return 0;
}
