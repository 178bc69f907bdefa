// The server's pricing of a whole voucher: call 42 (every line repriced with
// a new global factor) and call 41 (the footer), each from the packets the
// client sends to the reply packet. Every run handles the same 2,000 lines,
// as 100 vouchers of 20 lines or 10 of 200, so the ratio of medians is the
// ratio of the cost per line. Budget: at 200 lines a line costs at most 1.5
// times what it costs at 20.
#include "packet/PacketCodec.h"
#include "server/vouchers/PricingCalls.h"
#include "server/vouchers/PricingPackets.h"
#include "server/vouchers/PricingRules.h"

#include "MedianReporter.h"

#include <benchmark/benchmark.h>

namespace BenchPricing {

constexpr int LinesPerRun = 2000;

// A voucher of lineCount lines over three taxes, as the server last priced
// them, with their taxes nested.
Variant voucherLines(int lineCount)
{
    const QList<PricingTax> taxes[] = {
        {PricingTax{1, QStringLiteral("IVA 21%"), Currency::fromInt(21), {}}},
        {PricingTax{2, QStringLiteral("IVA 10,5%"), Currency::parse(u"10.5"), {}},
         PricingTax{3, QStringLiteral("Impuesto interno"), {}, Currency::fromInt(5)}},
    };
    QList<PricedLine> lines;
    for (int i = 0; i < lineCount; ++i) {
        PricingRequest request;
        request.artId = 1000 + i;
        request.metCalcId = 1 + i % 2;
        request.cant = Currency::fromInt(1 + i % 7);
        request.precio = Currency::fromRaw(1000000 + 3717 * i);
        request.porcDtoRgo = i % 3 == 0 ? Currency::fromInt(-5) : Currency();
        PricingArticle article;
        article.artId = request.artId;
        article.codArt = QString::number(request.artId);
        article.descripcion = QStringLiteral("Artículo %1").arg(request.artId);
        article.taxes = taxes[i % 2];
        PricedLine line = PriceLine(request, article);
        line.cbteDetId = -1 - i;
        lines.append(line);
    }
    return Variant(PricedLinesPacket(lines));
}

Variant globalRows()
{
    // A packet of one global row of 2.5 %, as tbCbteDtoRgo sends it.
    FieldDesc porc;
    porc.name = QStringLiteral("PORC");
    porc.type = ftBCD;
    porc.precision = 19;
    porc.scale = 4;
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore({porc}), -1, -1, {}});
    packet.levels[0].store.setCurrency(packet.levels[0].store.appendRow(), 0, Currency::parse(u"2.5"));
    return Variant(encodePacket(packet));
}

void RepriceLines(benchmark::State& state)
{
    const int lineCount = int(state.range(0));
    const Variant lines = voucherLines(lineCount);
    const Currency factor = Currency::parse(u"1.025");
    for (auto _ : state)
        for (int voucher = 0; voucher < LinesPerRun / lineCount; ++voucher)
            benchmark::DoNotOptimize(CalcCbteDetDtoRgoReply(lines, Variant::null(), factor, 2));
}
BENCHMARK(RepriceLines)->Arg(20)->Arg(200)->Repetitions(5)->ReportAggregatesOnly(true);

void Footer(benchmark::State& state)
{
    const int lineCount = int(state.range(0));
    const Variant lines = voucherLines(lineCount);
    const Variant global = globalRows();
    for (auto _ : state)
        for (int voucher = 0; voucher < LinesPerRun / lineCount; ++voucher)
            benchmark::DoNotOptimize(CalcCbtePieReply(lines, Variant::null(), global, 2));
}
BENCHMARK(Footer)->Arg(20)->Arg(200)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchPricing

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("repricing per line (call 42), 200 / 20 lines", "RepriceLines/200", "RepriceLines/20", 1.5);
    reporter.printRatio("footer per line (call 41), 200 / 20 lines", "Footer/200", "Footer/20", 1.5);
    return 0;
}
