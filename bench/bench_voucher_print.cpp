// Voucher printing on the fiscal printer: a 200-item ticket through the
// driver and its recording simulator against a 20-item one.
// Budget: at most 12x (ratio of medians); the work per item must not grow
// with the ticket.

#include "MedianReporter.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/fiscal/uHasarFiscal.h"
#include "qntrcli/fiscal/uImpresoraFiscal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace BenchVoucherPrint {

struct Ticket
{
    explicit Ticket(int items)
    {
        cbte.AddField(u"CBTETIPO_ID"_qs, ftInteger);
        cbte.AddField(u"CBTE_LETRA"_qs, ftString, 1);
        cbte.AddField(u"CbteOrigNro"_qs, ftString, 20);
        cbte.AddField(u"COND_VTA_ID"_qs, ftInteger);
        cbte.AddField(u"NOTA"_qs, ftString, 200);
        cbte.CreateDataSet();
        cbte.Append();
        cbte.FieldByName(u"CBTETIPO_ID"_qs)->SetAsInteger(1);
        cbte.FieldByName(u"CBTE_LETRA"_qs)->SetAsString(u"B"_qs);
        cbte.FieldByName(u"COND_VTA_ID"_qs)->SetAsInteger(1);
        cbte.Post();
        for (const char16_t* name : {u"RZ_SOC", u"CUIT", u"DOMICILIO", u"LOCALIDAD"})
            datos.AddField(QString::fromUtf16(name), ftString, 80);
        datos.AddField(u"IVA_CLASIF_ID"_qs, ftInteger);
        datos.CreateDataSet();
        datos.Append();
        datos.FieldByName(u"RZ_SOC"_qs)->SetAsString(u"Cooperativa de Consumo del Sur"_qs);
        datos.FieldByName(u"IVA_CLASIF_ID"_qs)->SetAsInteger(5);
        datos.Post();
        det.AddField(u"DESCRIPCION"_qs, ftString, 80);
        for (const char16_t* name : {u"CANT", u"PR_FINAL_DET_DR", u"ALICUOTA"})
            det.AddField(QString::fromUtf16(name), ftFloat);
        det.CreateDataSet();
        for (int i = 0; i < items; ++i) {
            det.Append();
            det.FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Artículo de almacén número %1"_qs.arg(i));
            det.FieldByName(u"CANT"_qs)->SetAsFloat(1 + i % 3);
            det.FieldByName(u"PR_FINAL_DET_DR"_qs)->SetAsFloat(100.25 + i);
            det.FieldByName(u"ALICUOTA"_qs)->SetAsFloat(21);
            det.Post();
        }
        pie.AddField(u"NRO_ORDEN"_qs, ftInteger);
        pie.AddField(u"BZO_ID"_qs, ftInteger);
        pie.AddField(u"IMPORTE"_qs, ftFloat);
        pie.AddField(u"MONTO_IMPTO"_qs, ftFloat);
        pie.AddField(u"TEXTO"_qs, ftString, 60);
        pie.CreateDataSet();
        val.AddField(u"VAL_TIPO_ID"_qs, ftInteger);
        val.AddField(u"IMPORTE"_qs, ftFloat);
        val.AddField(u"VALOR"_qs, ftString, 60);
        val.CreateDataSet();
        val.Append();
        val.FieldByName(u"VAL_TIPO_ID"_qs)->SetAsInteger(1);
        val.FieldByName(u"IMPORTE"_qs)->SetAsFloat(1000);
        val.FieldByName(u"VALOR"_qs)->SetAsString(u"Efectivo"_qs);
        val.Post();
    }

    TClientDataSet cbte, datos, det, pie, val;
};

void FiscalTicket(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString journal = QDir(folder.path()).filePath(u"fiscal-journal.log"_qs);
    const THasarFiscalFactory saved =
        SetHasarFiscalFactory([&journal] { return std::make_unique<THasarSimulator>(journal); });
    Ticket ticket(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<IImpresoraFiscal> driver = RequireImpresoraFiscal(u"H"_qs);
        driver->SetPuerto(1);
        driver->SetLongArtDescr(30);
        driver->SetLongRzSoc(40);
        driver->SetLongDom(40);
        driver->ImprimirCbte(ticket.cbte, ticket.datos, ticket.det, ticket.pie, ticket.val);
        benchmark::DoNotOptimize(driver->GetUltimoNro());
        state.PauseTiming();
        QFile::remove(journal); // each ticket writes to a fresh journal, as a day's first would
        state.ResumeTiming();
    }
    SetHasarFiscalFactory(saved);
}
BENCHMARK(FiscalTicket)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchVoucherPrint

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("fiscal ticket through the simulator, 200 items / 20 items (medians)", "FiscalTicket/200",
                        "FiscalTicket/20", 12);
    benchmark::Shutdown();
    return 0;
}
