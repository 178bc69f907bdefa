// Report preparation: a grouped list of 5,000 members against the same list
// of 500, prepared and written to PDF, side by side in one run.
//  - time: at most 12x (ratio of medians);
//  - every row of the dataset is read once per preparation, page count
//    included: the rows the provider hands out are counted;
//  - the bytes the prepared pages hold (allocator statistics): at most 12x;
//  - a report of 300 pages against one of 3, prepared and written to PDF:
//    the time per page at most 1.2x.
#include "MedianReporter.h"

#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "report/Report.h"

#include <QApplication>

#include <malloc.h>

namespace BenchReport {

// The provider of the members' list; it counts the rows it hands out.
class CountingProvider : public IAppServer
{
public:
    explicit CountingProvider(int rows)
    {
        FieldDesc branch;
        branch.name = QStringLiteral("SUCURSAL");
        branch.type = ftString;
        branch.size = 30;
        FieldDesc name;
        name.name = QStringLiteral("NOMBRE");
        name.type = ftString;
        name.size = 60;
        FieldDesc fee;
        fee.name = QStringLiteral("CUOTA");
        fee.type = ftCurrency;
        DataPacket packet;
        packet.levels.append(PacketLevel{RecordStore({branch, name, fee}), -1, -1, {}});
        RecordStore& store = packet.levels[0].store;
        // Ten branches of rows / 10 members, in branch order.
        for (int i = 0; i < rows; ++i) {
            const auto row = store.appendRow();
            store.setString(row, 0, QStringLiteral("Sucursal %1").arg(i * 10 / rows, 2, 10, QLatin1Char('0')));
            store.setString(row, 1, QStringLiteral("Socio número %1").arg(i));
            store.setCurrency(row, 2, Currency::fromRaw(qint64(1000 + i % 97) * 100));
        }
        m_rows = rows;
        m_bytes = encodePacket(packet);
    }

    qint64 rowsRead = 0;

    Variant AS_GetRecords(const QString&, int, int& recsOut, int, const QString&, Variant&, Variant&) override
    {
        recsOut = m_rows;
        rowsRead += m_rows;
        return Variant(m_bytes);
    }
    Variant AS_ApplyUpdates(const QString&, const Variant&, int, int&, Variant&) override { return Variant::null(); }
    Variant AS_GetParams(const QString&, Variant&) override { return Variant(); }
    Variant AS_DataRequest(const QString&, const Variant&) override { return Variant(); }
    Variant AS_RowRequest(const QString&, const Variant&, int, Variant&) override { return Variant(); }
    Variant Call(int, VariantArray&) override { return Variant(); }

private:
    int m_rows = 0;
    QByteArray m_bytes;
};

TReportObject text(const QString& name, const QString& value, double left, double width, const QString& format = {})
{
    TReportObject object;
    object.name = name;
    object.text = value;
    object.left = left;
    object.width = width;
    object.format = format;
    return object;
}

// The list as a clerk prints it: page header and footer with "Pág. N de M",
// a header and a sum per branch, the members, and the total.
struct GroupedList
{
    explicit GroupedList(int rows) : provider(rows)
    {
        socios.SetRemoteServer(&provider);
        socios.SetProviderName(QStringLiteral("prSocios"));
        report.DataLinks().Add(TReportDataLink(QStringLiteral("dbSocios"), &socios, true));
        auto band = [](TReportBandKind kind, const QString& name, double height, std::vector<TReportObject> objects) {
            TReportBand result;
            result.kind = kind;
            result.name = name;
            result.height = height;
            result.objects = std::move(objects);
            return result;
        };
        auto& bands = report.Template().bands;
        bands.push_back(band(TReportBandKind::PageHeader, QStringLiteral("PageHeader1"), 10,
                             {text(QStringLiteral("Titulo"), QStringLiteral("Padrón de socios por sucursal"), 0, 120)}));
        TReportBand header = band(TReportBandKind::GroupHeader, QStringLiteral("GroupHeader1"), 7,
                                  {text(QStringLiteral("Sucursal"), QStringLiteral("[dbSocios.SUCURSAL]"), 0, 80)});
        header.data = QStringLiteral("MasterData1");
        header.condition = QStringLiteral("dbSocios.SUCURSAL");
        bands.push_back(header);
        TReportBand master = band(TReportBandKind::MasterData, QStringLiteral("MasterData1"), 5,
                                  {text(QStringLiteral("Nombre"), QStringLiteral("[dbSocios.NOMBRE]"), 0, 100),
                                   text(QStringLiteral("Cuota"), QStringLiteral("[dbSocios.CUOTA]"), 120, 40, QStringLiteral("#,##0.00"))});
        master.link = QStringLiteral("dbSocios");
        bands.push_back(master);
        TReportBand footer = band(TReportBandKind::GroupFooter, QStringLiteral("GroupFooter1"), 7,
                                  {text(QStringLiteral("Suma"), QStringLiteral("Total: [SUM(dbSocios.CUOTA)]"), 80, 80, QStringLiteral("#,##0.00"))});
        footer.group = QStringLiteral("GroupHeader1");
        bands.push_back(footer);
        bands.push_back(band(TReportBandKind::Summary, QStringLiteral("Summary1"), 8,
                             {text(QStringLiteral("Total"), QStringLiteral("Total general: [SUM(dbSocios.CUOTA)]"), 80, 80,
                                   QStringLiteral("#,##0.00"))}));
        bands.push_back(band(TReportBandKind::PageFooter, QStringLiteral("PageFooter1"), 8,
                             {text(QStringLiteral("Paginas"), QStringLiteral("Pág. [Page #] de [Pages #]"), 0, 60)}));
    }

    CountingProvider provider;
    TClientDataSet socios;
    TReport report;
};

void PrepareAndWritePdf(benchmark::State& state)
{
    const int rows = int(state.range(0));
    GroupedList list(rows);
    qint64 preparations = 0;
    for (auto _ : state) {
        list.report.PrepareReport();
        benchmark::DoNotOptimize(list.report.PdfBytes());
        ++preparations;
    }
    state.counters["readsPerRow"] = double(list.provider.rowsRead) / double(preparations * rows);
    state.counters["pages"] = list.report.PreparedPages().PageCount();
}
BENCHMARK(PrepareAndWritePdf)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The rows of 3 and of 300 pages of the list, its ten branches' bands included.
void RenderPages(benchmark::State& state)
{
    GroupedList list(int(state.range(0)));
    for (auto _ : state) {
        list.report.PrepareReport();
        benchmark::DoNotOptimize(list.report.PdfBytes());
    }
    state.counters["pages"] = list.report.PreparedPages().PageCount();
}
BENCHMARK(RenderPages)->Arg(125)->Arg(15300)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Heap bytes the prepared pages of a list hold once prepared.
size_t PreparedBytes(int rows)
{
    GroupedList list(rows);
    list.report.PrepareReport(); // fonts and caches are warm for the measured run
    list.report.ClearPreparedPages();
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    list.report.PrepareReport();
    const size_t after = mallinfo2().uordblks;
    return after > before ? after - before : 0;
}

} // namespace BenchReport

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("prepare and PDF, 5,000 rows / 500 rows (medians)", "PrepareAndWritePdf/5000",
                        "PrepareAndWritePdf/500", 12);
    const double fewPages = reporter.median("RenderPages/125:pages");
    const double manyPages = reporter.median("RenderPages/15300:pages");
    if (fewPages > 0 && manyPages > 0 && reporter.median("RenderPages/125") > 0)
        std::printf("time per page, %.0f pages / %.0f pages (medians): %.4f (budget 1.2)\n", manyPages, fewPages,
                    (reporter.median("RenderPages/15300") / manyPages) / (reporter.median("RenderPages/125") / fewPages));
    const size_t small = BenchReport::PreparedBytes(500);
    const size_t large = BenchReport::PreparedBytes(5000);
    if (small > 0)
        std::printf("prepared-page bytes, 5,000 rows / 500 rows: %.2f (budget 12; %zu and %zu bytes)\n",
                    double(large) / double(small), large, small);
    benchmark::Shutdown();
    return 0;
}
