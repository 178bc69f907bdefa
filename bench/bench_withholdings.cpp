// The withholdings frame of a payment order on the in-process server, ratios
// of medians measured side by side in one run:
//  - marking 500 pending vouchers of a provider with three assigned
//    definitions (a scale, a rate, a stored function) costs at most 12x
//    marking 50, and the rows hold at most 12x the bytes;
//  - a grouped withholding over 500 vouchers costs at most 12x over 50.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "common/DateTime.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/fiscal/uFrameRetenciones.h"
#include "server/Database.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace BenchWithholdings {

class Client
{
public:
    static Client& instance()
    {
        if (!s_client)
            s_client.reset(new Client);
        return *s_client;
    }
    static void close() { s_client.reset(); }

    int provider() const { return m_provider; }

private:
    Client()
    {
        m_md.reset(OpenBenchClient(m_folder));
        {
            // The demo's three definitions, all assigned to the first provider.
            Database db(DatabaseSettings::sqlite(m_folder.filePath(u"qntr.sqlite"_qs)));
            m_provider = db.scalar(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs).toInt();
            db.exec(u"DELETE FROM PROV_RET WHERE PROV_ID = ?"_qs, {m_provider});
            db.exec(u"INSERT INTO PROV_RET (PROV_ID, RET_ID, ACTIVA, FEC_INI, FEC_FIN) SELECT ?, r.RET_ID, 'S', "
                    "'2026-01-01', '2026-12-31' FROM RETENCIONES r JOIN ARTICULOS a ON a.ART_ID = r.ART_ID "
                    "WHERE a.COD_ART IN ('RGAN94', 'RIVA01', 'RIB01')"_qs,
                    {m_provider});
        }
        m_mds.reset(CreateDataModule<TMDS>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_md->SetSessionOnModules();
    }

    static inline std::unique_ptr<Client> s_client;

    QTemporaryDir m_folder;
    int m_provider = 0;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDS> m_mds;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDO> m_mdo;
};

// The provider's Count pending vouchers, each imputing 1000 + its number of a
// net twice that.
void prepareVouchers(int Count)
{
    TFBClientDataSet& saldos = *MDC().tbCbteSaldos;
    saldos.Close();
    for (const char* name : {"BI_NETO", "BI_NETO_IMP_INT", "BI_IVA"})
        if (!saldos.FindField(QString::fromLatin1(name)))
            saldos.AddField(QString::fromLatin1(name), ftBCD);
    saldos.CreateDataSet();
    saldos.SetNegativeKeys(false);
    for (int i = 1; i <= Count; ++i) {
        const Currency imputed = Currency::fromInt(1000 + i);
        saldos.Append();
        saldos.FieldByName(u"CBTE_ID"_qs)->SetAsInteger(100000 + i);
        saldos.FieldByName(u"CTA_ID"_qs)->SetAsInteger(1);
        saldos.FieldByName(u"CBTETIPO_ID"_qs)->SetAsInteger(1);
        for (const char16_t* balance : {u"IMPORTE", u"SALDO", u"SALDO_FINAL", u"MONTO_IMPUT"})
            saldos.FieldByName(QString::fromUtf16(balance))->SetAsCurrency(imputed);
        for (const char16_t* base : {u"BI_NETO", u"BI_NETO_IMP_INT"})
            saldos.FieldByName(QString::fromUtf16(base))->SetAsCurrency(imputed + imputed);
        saldos.FieldByName(u"BI_IVA"_qs)->SetAsCurrency(Currency());
        saldos.Post();
    }
}

// The frame of a payment order of the provider on 2026-06-01, its
// assignments read from the server; grouped makes them one grouped rate.
std::unique_ptr<QWidget> openFrame(TfrmRetenciones*& Frame, bool Grouped)
{
    const Client& client = Client::instance();
    auto host = std::make_unique<QWidget>();
    Frame = new TfrmRetenciones(host.get());
    Frame->OpenData(2);
    Frame->PrepareRetDataSets();
    Frame->ClearRet();
    Frame->ProvID = client.provider();
    Frame->Entidad.IvaClasifID = 6;
    Frame->Entidad.ImptoGanClasifID = 1;
    Frame->Entidad.IbTipoID = 1;
    Frame->Entidad.RzSoc = u"Proveedor"_qs;
    Frame->SetFecha(TDateTime::encodeDate(2026, 6, 1));
    Frame->ResetRetenciones();
    TFBClientDataSet& assignments = *RequireModule<TMDO>().tbProvRet;
    if (assignments.RecordCount() != 3)
        std::abort();
    if (Grouped) {
        assignments.First();
        while (!assignments.Eof()) {
            if (assignments.FieldByName(u"USA_ESCALA"_qs)->AsString() == u"N"
                && assignments.FieldByName(u"EXT_FUNC_ID"_qs)->IsNull()) {
                assignments.Edit();
                assignments.FieldByName(u"AGRUPA_RET"_qs)->SetAsString(u"S"_qs);
                assignments.Post();
                assignments.Next();
            } else {
                assignments.Delete();
            }
        }
        if (assignments.RecordCount() != 1)
            std::abort();
    }
    return host;
}

// Every pending voucher marked in turn; the bytes the rows hold counted apart.
void markAll(benchmark::State& state, bool Grouped)
{
    const int count = int(state.range(0));
    TfrmRetenciones* frame = nullptr;
    const auto host = openFrame(frame, Grouped);
    prepareVouchers(count);
    TFBClientDataSet& saldos = *MDC().tbCbteSaldos;
    TFBClientDataSet& rows = *MDC().tbCbteRet;
    const int expected = Grouped ? 1 : 3 * count;
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame->EmptyRetDataSets();
        const size_t before = HeapHeldAfterTrim();
        state.ResumeTiming();
        for (saldos.First(); !saldos.Eof(); saldos.Next())
            frame->CalcRetenciones(true);
        state.PauseTiming();
        if (rows.RecordCount() != expected)
            std::abort();
        held = double(HeapHeldAfterTrim() - before);
        state.ResumeTiming();
    }
    state.counters["bytes"] = held;
}

void MarkVouchers(benchmark::State& state)
{
    markAll(state, false);
}
BENCHMARK(MarkVouchers)->Arg(50)->Arg(500)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void MarkGrouped(benchmark::State& state)
{
    markAll(state, true);
}
BENCHMARK(MarkGrouped)->Arg(50)->Arg(500)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace BenchWithholdings

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("Marking 500 vouchers with three definitions / 50", "MarkVouchers/500", "MarkVouchers/50", 12);
    reporter.printRatio("Bytes held by the rows of 500 vouchers / 50", "MarkVouchers/500:bytes", "MarkVouchers/50:bytes",
                        12);
    reporter.printRatio("Grouped withholding over 500 vouchers / 50", "MarkGrouped/500", "MarkGrouped/50", 12);
    std::fflush(stdout);
    BenchWithholdings::Client::close();
    benchmark::Shutdown();
    return 0;
}
