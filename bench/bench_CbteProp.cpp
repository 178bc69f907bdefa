// A definition property read by name, from a definition with 20 properties
// and from one with 400: the entry dialogs read dozens per voucher, so a read
// must not grow with the definition (budget: 400 costs at most 1.5x 20).
// Each iteration reads every property once, so both sizes are timed per read.
#include "MedianReporter.h"
#include "midas/ClientDataSet.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <cstdio>

namespace BenchCbteProp {

constexpr int Reads = 400;

QString propertyName(int index) { return QStringLiteral("PROPIEDAD_%1").arg(index, 4, 10, QChar(u'0')); }

TCbteProp& properties(int count)
{
    static TCbteProp few;
    static TCbteProp many;
    TCbteProp& props = count == 20 ? few : many;
    if (props.Count() == 0) {
        TClientDataSet rows;
        rows.AddField(QStringLiteral("PROP_NAME"), ftString, 15);
        rows.AddField(QStringLiteral("VALOR"), ftString, 255);
        rows.CreateDataSet();
        for (int i = 0; i < count; ++i) {
            rows.Append();
            rows.Fields(0)->SetValue(propertyName(i));
            rows.Fields(1)->SetValue(QString::number(i));
            rows.Post();
        }
        props.LoadFromPacket(rows.Data());
    }
    return props;
}

// The names asked, lower case as callers may write them, spread over the
// whole list so that neither size is favoured by where a name sits.
QStringList askedNames(int count)
{
    QStringList names;
    for (int i = 0; i < Reads; ++i)
        names.append(propertyName(int((qint64(i) * 7919) % count)).toLower());
    return names;
}

void PropertyRead(benchmark::State& state)
{
    const int count = int(state.range(0));
    const TCbteProp& props = properties(count);
    const QStringList names = askedNames(count);
    for (auto _ : state)
        for (const QString& name : names)
            benchmark::DoNotOptimize(props.GetInteger(name, -1));
    state.SetItemsProcessed(state.iterations() * Reads);
}
BENCHMARK(PropertyRead)->Arg(20)->Arg(400)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace BenchCbteProp

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("Property read by name, 400 properties / 20 properties", "PropertyRead/400",
                        "PropertyRead/20", 1.5);
    benchmark::Shutdown();
    return 0;
}
