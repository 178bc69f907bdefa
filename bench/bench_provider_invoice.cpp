// The provider invoice's footer and number check on the client's voucher
// module over the in-process server, ratios of medians measured side by side
// in one run:
//  - the footer rebuilt after a global discount (every line repriced, the
//    server's footer, three typed rows kept) of a 200-line voucher costs at
//    most 12x the same of 20 lines;
//  - entering the 200th line (one pricing call, one footer rebuild) costs at
//    most 12x entering the 20th;
//  - the server's check of a provider's voucher number (call 57) over a
//    provider with 100,000 vouchers costs at most 2x the same over 1,000: an
//    index answers it, not a scan.
#include "BenchClient.h"
#include "common/DateTime.h"
#include "MedianReporter.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/purchases/ProvCbtePie.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace BenchProviderInvoice {

constexpr int Provider = 1;
constexpr int Mate = 1;
constexpr int InvoiceDefinition = 116;

class Client
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }
    QString databasePath() const { return m_folder.filePath(u"qntr.sqlite"_qs); }

private:
    Client()
    {
        TransportTestSupport::EnsureCoreApplication();
        m_md.reset(OpenBenchClient(m_folder));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_md->SetSessionOnModules();
        storeVouchers();
    }

    // Provider 2 has 1,000 stored invoices and provider 3 100,000, numbered
    // from 1 at point of sale 1, letter A.
    void storeVouchers()
    {
        Database db(DatabaseSettings::sqlite(databasePath()));
        db.exec(u"BEGIN"_qs);
        for (const auto& [provider, count] : {std::pair{2, 1000}, std::pair{3, 100000}})
            db.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                    "CBTE_LETRA, IMPORTE, SALDO, USR_ID) SELECT ?, 1, 1, ?, '2024-01-02', 1, i, 'A', 100, 0, 1 FROM n"_qs,
                    {count, InvoiceDefinition, provider});
        db.exec(u"COMMIT"_qs);
        db.exec(u"ANALYZE"_qs);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDA> m_mda;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDL> m_mdl;
};

// A new invoice of provider 1 with lineCount lines of mates at 100 plus VAT,
// two global discounts of 10% and three typed rows.
void openInvoice(int lineCount, bool discounts)
{
    Client::instance();
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *mdc.tbCbte;
    cbte.Close();
    cbte.Params().ParamByName(u"CBTE_ID"_qs).SetValue(-1);
    cbte.Open();
    cbte.Insert();
    cbte.FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(InvoiceDefinition);
    cbte.FieldByName(u"DISCRIMINA_IVA"_qs)->SetAsString(u"S"_qs);
    cbte.FieldByName(u"FEC_EMISION"_qs)->SetValue(Variant(TDateTime::encodeDate(2026, 12, 10)));
    cbte.Post();
    mdc.ReopenCbteDtoRgo();
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    for (int i = 0; i < lineCount; ++i) {
        lines.Append();
        lines.FieldByName(u"CBTE_ID"_qs)->SetValue(cbte.FieldByName(u"CBTE_ID"_qs)->Value());
        CalcCbteDetLinea(mdc, lines, *mdc.tbCbteDetImpto, 2, Mate, 1, -1, Provider, 1, 2, 1, Currency::fromInt(100),
                         Currency(), Currency(), Currency::fromInt(1), false);
        lines.Post();
    }
    if (discounts) {
        TFBClientDataSet& rows = *mdc.tbCbteDtoRgo;
        for (int clasif : {2, 1}) {
            rows.Append();
            rows.FieldByName(u"DTO_RGO_CLASIF_ID"_qs)->SetAsInteger(clasif);
            rows.FieldByName(u"PORC"_qs)->SetAsCurrency(Currency::fromInt(-10));
            rows.Post();
        }
    }
    TProvCbtePie pie(mdc);
    pie.CalcPie();
    QList<TPieTypedRow> typed;
    for (int order : {1, 101, 102}) {
        TPieTypedRow row;
        row.NroOrden = order;
        row.BzoID = 17;
        row.ID = 3;
        row.Texto = u"Tipeado"_qs;
        row.MontoImpto = Currency::fromInt(3);
        typed.append(row);
    }
    pie.AppendTypedRows(typed);
}

void RebuildPie(benchmark::State& state)
{
    openInvoice(int(state.range(0)), true);
    TProvCbtePie pie(MDC());
    for (auto _ : state)
        pie.RebuildPie();
}
BENCHMARK(RebuildPie)->Arg(20)->Arg(200)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The nth line: priced by the server, then the footer again with the typed rows.
void EnterLine(benchmark::State& state)
{
    const int lineCount = int(state.range(0));
    openInvoice(lineCount - 1, false);
    TMDC& mdc = MDC();
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    TProvCbtePie pie(mdc);
    for (auto _ : state) {
        lines.Append();
        lines.FieldByName(u"CBTE_ID"_qs)->SetValue(mdc.tbCbte->FieldByName(u"CBTE_ID"_qs)->Value());
        CalcCbteDetLinea(mdc, lines, *mdc.tbCbteDetImpto, 2, Mate, 1, -1, Provider, 1, 2, 1, Currency::fromInt(100),
                         Currency(), Currency(), Currency::fromInt(1), false);
        lines.Post();
        pie.RecalcPie(true);
        state.PauseTiming();
        lines.Last();
        lines.Delete();
        state.ResumeTiming();
    }
}
BENCHMARK(EnterLine)->Arg(20)->Arg(200)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// A number in the middle of the provider's series, found with its letter.
void CheckNumber(benchmark::State& state)
{
    Client::instance();
    const int provider = state.range(0) == 1000 ? 2 : 3;
    const int number = int(state.range(0) / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GetCbteService().FindCbteProvRepetido(InvoiceDefinition, provider, 1, number, u"A"_qs, -1));
}
BENCHMARK(CheckNumber)->Arg(1000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchProviderInvoice

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("footer rebuilt after a global discount, 200 / 20 lines", "RebuildPie/200", "RebuildPie/20", 12);
    reporter.printRatio("entering the 200th line / the 20th", "EnterLine/200", "EnterLine/20", 12);
    reporter.printRatio("number check (call 57), 100,000 / 1,000 vouchers of the provider", "CheckNumber/100000",
                        "CheckNumber/1000", 2);
    return 0;
}
