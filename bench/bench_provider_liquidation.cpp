// The provider liquidation's late-payment interest, ratios of medians
// measured side by side in one run:
//  - computing the compensatory and punitive interest of 20,000 pending
//    provider vouchers (each paid late, so each writes its two concept
//    lines into its own imputation detail) costs at most 12x 2,000: linear
//    in the vouchers, never in the vouchers times the lines already written.
#include "MedianReporter.h"

#include "common/DateTime.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/purchases/ProvLiqRecargos.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <map>
#include <memory>

namespace BenchProviderLiquidation {

// The balance list with its nested imputation detail, as the voucher module
// declares them, and the process's two interest concepts.
struct Balances
{
    explicit Balances(int Rows)
    {
        for (const auto& [name, type] :
             {std::pair{"CBTE_ID", ftInteger}, std::pair{"FEC_VENC", ftDate}, std::pair{"CUOTA_FEC_PAGO", ftDate},
              std::pair{"PORC_INTERES", ftCurrency}, std::pair{"PUNIT_TASA_PORC", ftCurrency},
              std::pair{"SALDO", ftCurrency}, std::pair{"IMP_RGO", ftCurrency}, std::pair{"IMP_DTO", ftCurrency},
              std::pair{"SALDO_FINAL", ftCurrency}, std::pair{"MONTO_DR", ftCurrency}, std::pair{"PORC_DR", ftCurrency}})
            saldos.AddField(QString::fromLatin1(name), type);
        saldos.AddField(QStringLiteral("APLICA_COMPENSATORIO"), ftString, 1);
        TDataSetField* detail = saldos.AddDataSetField(QStringLiteral("qrCbteImputDet"));
        for (const auto& [name, type] :
             {std::pair{"CBTEDET_ID", ftInteger}, std::pair{"ART_ID", ftInteger}, std::pair{"ART_CLASIF_ID", ftSmallint},
              std::pair{"IMPORTE", ftCurrency}, std::pair{"SALDO", ftCurrency}, std::pair{"IMP_IMPUT", ftCurrency},
              std::pair{"PORC_MAX_DTO", ftCurrency}, std::pair{"PORC_DTO_RGO", ftCurrency},
              std::pair{"IMP_DTO_RGO", ftCurrency}, std::pair{"ART_DTO_RGO_ID", ftSmallint}})
            lines.AddField(QString::fromLatin1(name), type);
        for (const char* name : {"COD_ART", "DESCRIPCION"})
            lines.AddField(QString::fromLatin1(name), ftString, 150);
        lines.SetDataSetField(detail);
        saldos.CreateDataSet();
        for (const char* name : {"ART_ID", "ART_CLASIF_ID"})
            articles.AddField(QString::fromLatin1(name), ftInteger);
        for (const char* name : {"COD_ART", "DESCRIPCION"})
            articles.AddField(QString::fromLatin1(name), ftString, 150);
        articles.CreateDataSet();
        for (const auto& [id, kind] : {std::pair{7, 4}, std::pair{8, 5}}) {
            articles.Append();
            articles.FieldByName(QStringLiteral("ART_ID"))->SetAsInteger(id);
            articles.FieldByName(QStringLiteral("ART_CLASIF_ID"))->SetAsInteger(kind);
            articles.Post();
        }
        const TDateTime due = TDateTime::encodeDate(2024, 7, 10);
        for (int i = 1; i <= Rows; ++i) {
            saldos.Append();
            saldos.FieldByName(QStringLiteral("CBTE_ID"))->SetAsInteger(i);
            saldos.FieldByName(QStringLiteral("FEC_VENC"))->SetAsDateTime(due);
            saldos.FieldByName(QStringLiteral("CUOTA_FEC_PAGO"))->SetAsDateTime(TDateTime(due.value() + 1 + i % 60));
            saldos.FieldByName(QStringLiteral("APLICA_COMPENSATORIO"))->SetAsString(QStringLiteral("S"));
            saldos.FieldByName(QStringLiteral("PORC_INTERES"))->SetAsCurrency(Currency::fromInt(36));
            saldos.FieldByName(QStringLiteral("PUNIT_TASA_PORC"))->SetAsCurrency(Currency::fromInt(18));
            saldos.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(Currency::fromInt(1000 + i % 500));
            saldos.Post();
        }
        // As the server's packet leaves the list: no changes of its own yet.
        saldos.MergeChangeLog();
        saldos.First();
    }

    TClientDataSet saldos;
    TClientDataSet lines;
    TClientDataSet articles;
};

void LateInterest(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto balances = std::make_unique<Balances>(rows);
        state.ResumeTiming();
        CalcRecargosMora(balances->saldos, balances->lines, balances->articles, 2);
        state.PauseTiming();
        balances.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(LateInterest)->Arg(2000)->Arg(20000)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace BenchProviderLiquidation

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("late interest over 20,000 provider vouchers / 2,000", "LateInterest/20000",
                        "LateInterest/2000", 12);
    benchmark::Shutdown();
    return 0;
}
