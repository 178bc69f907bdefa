// A saved customer liquidation's member sheet, ratios of medians measured
// side by side in one run:
//  - importing a returned-payments file of 100,000 lines into a sheet of
//    100,000 members (the reader into the preview, then each accepted row
//    posted on its member, which spreads the member's total over its
//    vouchers) costs at most 2x reading and parsing the file alone plus one
//    keyed lookup per line;
//  - spreading a member's amount is linear in its vouchers: 1,000 vouchers
//    cost at most 12x 100;
//  - the bytes held after an import of 100,000 lines are at most 1.2x per
//    line those of a 10,000-line import.
#include "HeapHeld.h"
#include "MedianReporter.h"

#include "common/DateTime.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/files/TextFileLines.h"
#include "qntrcli/files/uFileSection.h"
#include "qntrcli/files/uInputFilePreview.h"
#include "qntrcli/services/LiqSocioImputation.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace BenchLiquidationEdit {

constexpr int VouchersPerMember = 2;

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString code(int member) { return QStringLiteral("L%1").arg(member, 8, 10, QChar(u'0')); }

// One payment line per member: key, amount with a comma, accepted code;
// most members pay what was asked of them, one in ten part of it.
const QString& paymentsFile(int Lines)
{
    static std::map<int, QString> files;
    auto found = files.find(Lines);
    if (found != files.end())
        return found->second;
    const QString path = tempDir().filePath(QStringLiteral("pagos_%1.txt").arg(Lines));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    for (int i = 1; i <= Lines; ++i)
        file.write(QStringLiteral("%1;%2,00;OK\r\n").arg(code(i)).arg(i % 10 == 0 ? 7000 : 10000).toUtf8());
    return files.emplace(Lines, path).first->second;
}

TFileSection section()
{
    TFileSection s;
    s.Orden = 1;
    s.Delimitador = QStringLiteral(";");
    s.DelimChar = QStringLiteral(";");
    s.SearchField = QStringLiteral("COD_BZO");
    s.SearchFieldPos = QStringLiteral("1");
    s.MontoImputPos = QStringLiteral("2");
    s.MontoImputDec = 2;
    s.MontoImputDecSep = QStringLiteral(",");
    s.DecSepChar = QStringLiteral(",");
    s.CodAceptado = QStringLiteral("OK");
    s.CodAceptadoPos = QStringLiteral("3");
    return s;
}

void addFields(TClientDataSet& DataSet, std::initializer_list<std::pair<const char*, TFieldType>> Fields)
{
    for (const auto& [name, type] : Fields)
        DataSet.AddField(QString::fromLatin1(name), type, type == ftString ? 40 : 0);
}

// The member sheet, its vouchers and the preview, with the dialog's
// reaction to a posted member: its total spread over its vouchers.
struct Sheet
{
    TClientDataSet members;
    TClientDataSet vouchers;
    TClientDataSet preview;
    bool recalc = false;

    Sheet(int Members, int Vouchers)
    {
        addFields(members, {{"ID", ftInteger}, {"COD_BZO", ftString}, {"RZ_SOC", ftString}, {"IMPORTE", ftCurrency},
                            {"MONTO_IMPUT", ftCurrency}, {"IMPUT_CUOTA", ftCurrency}, {"IMPUT_SERVICIOS", ftCurrency},
                            {"IMPUT_MONTO_EXACTO", ftCurrency}, {"TIENE_IMPUT_PARCIAL", ftString}});
        addFields(vouchers, {{"ID", ftInteger}, {"CBTE_CANCEL_ID", ftInteger}, {"CBTEDEF_ID", ftSmallint},
                             {"FEC_VENC", ftDate}, {"IMPORTE", ftCurrency}, {"MONTO_IMPUT", ftCurrency},
                             {"IMPUT_GUARDADA", ftCurrency}, {"CBTE_EST_ID", ftSmallint}, {"CbteDscr", ftString}});
        addFields(preview, {{"CODIGO", ftString}, {"CODIGO_ALTER", ftString}, {"RZ_SOC", ftString},
                            {"IMPORTE", ftCurrency}, {"COD_RECH", ftString}, {"VALIDO", ftString}});
        members.CreateDataSet();
        vouchers.CreateDataSet();
        preview.CreateDataSet();
        preview.OnNewRecord = [](TClientDataSet& row) { row.FieldByName(QStringLiteral("VALIDO"))->SetAsString(QStringLiteral("N")); };
        int cbte = 0;
        for (int m = 1; m <= Members; ++m) {
            members.Append();
            members.FieldByName(QStringLiteral("ID"))->SetAsInteger(m);
            members.FieldByName(QStringLiteral("COD_BZO"))->SetAsString(code(m));
            members.FieldByName(QStringLiteral("RZ_SOC"))->SetAsString(QStringLiteral("Socio %1").arg(m));
            members.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(Currency::fromInt(5000 * Vouchers));
            for (const char* zero : {"MONTO_IMPUT", "IMPUT_CUOTA", "IMPUT_SERVICIOS", "IMPUT_MONTO_EXACTO"})
                members.FieldByName(QLatin1String(zero))->SetAsCurrency(Currency());
            members.FieldByName(QStringLiteral("TIENE_IMPUT_PARCIAL"))->SetAsString(QStringLiteral("N"));
            members.Post();
            for (int v = 0; v < Vouchers; ++v)
                addVoucher(m, ++cbte, v);
        }
        LiqSocioImputation::SetCliFecVencIndex(vouchers);
        members.MergeChangeLog();
        vouchers.MergeChangeLog();
        members.AfterPost = [this](TClientDataSet& row) {
            if (!recalc)
                return;
            const auto amount = [&row](const char* name) {
                const TField* f = row.FieldByName(QLatin1String(name));
                return f->IsNull() ? Currency() : f->AsCurrency();
            };
            LiqSocioImputation::TImputMode mode;
            const int id = row.FieldByName(QStringLiteral("ID"))->AsInteger();
            const QString partial =
                LiqSocioImputation::ImputarSocio(vouchers, id, QString(), mode,
                                                 amount("MONTO_IMPUT") + amount("IMPUT_CUOTA") + amount("IMPUT_SERVICIOS"))
                    ? QStringLiteral("S")
                    : QStringLiteral("N");
            // As the dialog does: the flag is posted only when it changes.
            if (row.FieldByName(QStringLiteral("TIENE_IMPUT_PARCIAL"))->AsString() == partial)
                return;
            recalc = false;
            row.Edit();
            row.FieldByName(QStringLiteral("TIENE_IMPUT_PARCIAL"))->SetAsString(partial);
            row.Post();
            recalc = true;
        };
        recalc = true;
    }

    void addVoucher(int Member, int Cbte, int Month)
    {
        vouchers.Append();
        vouchers.FieldByName(QStringLiteral("ID"))->SetAsInteger(Member);
        vouchers.FieldByName(QStringLiteral("CBTE_CANCEL_ID"))->SetAsInteger(Cbte);
        vouchers.FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(9);
        vouchers.FieldByName(QStringLiteral("FEC_VENC"))->SetAsDateTime(TDateTime::encodeDate(2024, 1, 10).addDays(Month));
        vouchers.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(Currency::fromInt(5000));
        vouchers.FieldByName(QStringLiteral("MONTO_IMPUT"))->SetAsCurrency(Currency());
        vouchers.FieldByName(QStringLiteral("IMPUT_GUARDADA"))->SetAsCurrency(Currency());
        vouchers.FieldByName(QStringLiteral("CBTE_EST_ID"))->SetAsInteger(1);
        vouchers.FieldByName(QStringLiteral("CbteDscr"))->SetAsString(QStringLiteral("Cuota %1").arg(Cbte));
        vouchers.Post();
    }

    // The dialog's road: the reader into the preview, then the importer.
    int importFile(const QString& Path)
    {
        TSettlementKeys keys;
        previewFile(Path, &keys);
        TFilePreviewImport import;
        import.Keys = &keys;
        import.Section = section();
        import.PreviewDataSet = &preview;
        import.Agrupado = true;
        import.GroupedDataSet = &members;
        import.ImputDataSet = &vouchers;
        import.Acumula = true;
        import.Opcion = 1;
        import.Execute();
        preview.Close();
        return import.NoImputadas;
    }

    void previewFile(const QString& Path, TSettlementKeys* Keys = nullptr)
    {
        TInputFilePreview reader(Path);
        reader.Keys = Keys;
        reader.Section = section();
        reader.PreviewDataSet = &preview;
        reader.Agrupado = true;
        reader.GroupedDataSet = &members;
        reader.ImputDataSet = &vouchers;
        reader.Execute();
    }
};

void ImportFile(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const QString& path = paymentsFile(lines);
    for (auto _ : state) {
        state.PauseTiming();
        auto sheet = std::make_unique<Sheet>(lines, VouchersPerMember);
        state.ResumeTiming();
        if (sheet->importFile(path) != 0)
            state.SkipWithError("rows not imputed");
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ImportFile)->Arg(10000)->Arg(100000)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The preview alone, to tell the reader's share of an import from the rows'.
void PreviewFile(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const QString& path = paymentsFile(lines);
    Sheet sheet(lines, VouchersPerMember);
    for (auto _ : state)
        sheet.previewFile(path);
}
BENCHMARK(PreviewFile)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: each line read, cut, its amount parsed and its key looked up.
void ReadParseLookup(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const QString& path = paymentsFile(lines);
    QHash<QString, int> keys;
    for (int i = 1; i <= lines; ++i)
        keys.insert(code(i), i);
    const TFileSection s = section();
    for (auto _ : state) {
        TextFileLines file;
        file.Open(path);
        QString line;
        qint64 found = 0;
        TFileLineData data;
        while (file.ReadLine(line)) {
            CutLineData(line, s, data);
            Currency amount;
            if (MatchLineMasks(s, data) && TryParseImporte(data.Monto, s.DecSepChar, s.MontoImputDec, amount))
                found += keys.value(data.Clave.trimmed());
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(ReadParseLookup)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// One member's total spread over its Vouchers vouchers, among 1,000 other members'.
void SpreadMember(benchmark::State& state)
{
    const int count = int(state.range(0));
    Sheet sheet(1000, 2);
    for (int v = 0; v < count; ++v)
        sheet.addVoucher(500000, 900000 + v, v % 300);
    LiqSocioImputation::TImputMode mode;
    const Currency total = Currency::fromInt(5000 * count * 3 / 4);
    for (auto _ : state)
        LiqSocioImputation::ImputarSocio(sheet.vouchers, 500000, QString(), mode, total);
}
BENCHMARK(SpreadMember)->Arg(100)->Arg(1000)->Repetitions(5)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Bytes the sheet holds after the import, per line.
double heldPerLine(int Lines)
{
    const QString& path = paymentsFile(Lines);
    malloc_trim(0);
    const size_t before = HeapHeldAfterTrim();
    Sheet sheet(Lines, VouchersPerMember);
    sheet.importFile(path);
    const size_t after = HeapHeldAfterTrim();
    return double(after > before ? after - before : 0) / Lines;
}

} // namespace BenchLiquidationEdit

int main(int argc, char** argv)
{
    using namespace BenchLiquidationEdit;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("import of 100,000 lines into 100,000 members / read, parse and look up", "ImportFile/100000",
                        "ReadParseLookup/100000", 2);
    reporter.printRatio("of which the preview alone / read, parse and look up", "PreviewFile/100000",
                        "ReadParseLookup/100000");
    reporter.printRatio("spreading over 1,000 vouchers / 100 vouchers", "SpreadMember/1000", "SpreadMember/100", 12);
    heldPerLine(10000); // the allocator's pools warmed alike for both
    const double small = heldPerLine(10000);
    const double large = heldPerLine(100000);
    std::printf("bytes held per line after importing 100,000 lines / 10,000 lines: %.4f (budget 1.2) [%.0f / %.0f]\n",
                small > 0 ? large / small : 0.0, large, small);
    benchmark::Shutdown();
    return 0;
}
