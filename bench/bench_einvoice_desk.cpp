// The electronic-vouchers desk's batches over the in-process server on a
// migrated demo database, ratios of medians measured side by side in one run:
//  - making the local and stored PDFs of 500 authorised vouchers costs at
//    most 12x making those of 50, and holds at most 12x the bytes once done
//    (a log line per voucher, nothing else of a finished voucher);
//  - mailing 500 of them costs at most 12x mailing 50.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "qntrcli/core/ConfigInfo.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/files/FilesServices.h"
#include "qntrcli/fiscal/uCliCbteCAEGenPDF.h"
#include "qntrcli/fiscal/uCliCbteCAESendPDF.h"
#include "server/Database.h"
#include "server/reports/MailOutbox.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchEInvoiceDesk {

constexpr int Vouchers = 500;

// The end-of-run notices answer themselves.
class SilentBoxes : public IMessageBoxes
{
public:
    int Show(const QString&, const QString&, TMsgDlgType, TMsgDlgButtons) override { return mrOk; }
};

class Client
{
public:
    // Never destroyed: its modules would outlive the application object.
    static Client& instance()
    {
        static Client* client = new Client;
        return *client;
    }

    // No voucher has a document yet, here or on the server.
    void forgetDocuments()
    {
        Database database(DatabaseSettings::sqlite(m_database));
        database.exec(u"DELETE FROM CBTES_PDF"_qs);
        QDir(m_folder.filePath(u"PDF"_qs)).removeRecursively();
    }
    void emptyOutbox() { QDir(m_outbox.path()).removeRecursively(); }

    // The bytes the dialog holds once its run over the first count vouchers is done.
    template <class Dialog>
    size_t run(int count, void (Dialog::*batch)())
    {
        const size_t before = HeapHeldAfterTrim();
        auto dialog = CreateUnownedForm<Dialog>();
        VariantArray ids;
        for (int i = 0; i < count; ++i)
            ids.append(m_vouchers[i]);
        dialog->CbteIDs = Variant(ids);
        ((*dialog).*batch)();
        const size_t held = HeapHeldAfterTrim();
        return held > before ? held - before : 0;
    }

private:
    Client()
    {
        m_database = m_folder.filePath(u"qntr.sqlite"_qs);
        m_md.reset(OpenBenchClient(m_folder));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_mdr.reset(CreateDataModule<TMDR>(nullptr));
        m_md->SetSessionOnModules();
        m_md->LoadSysParams();
        RegisterFilesServices();
        SetMessageBoxes(&m_boxes);
        MailOutbox::SetFolder(m_outbox.path());
        ConfigInfo().PDF = m_folder.filePath(u"PDF"_qs) + u'/';
        Database database(DatabaseSettings::sqlite(m_database));
        const QVariant client = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs);
        database.exec(u"INSERT INTO PER_MAIL (PER_ID, MAIL, DEFECTO) SELECT PER_ID, 'socio@correo.example', 'S' "
                      "FROM CLIENTES WHERE CLI_ID = ?"_qs,
                      {client});
        // Authorised invoices of the demo's first book, which prints the invoice template.
        database.writeTransaction([&] {
            for (int i = 0; i < Vouchers; ++i) {
                const QVariant voucher = database.insertReturning(
                    u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                    "CBTE_LETRA, TAL_ID, IMPORTE, SALDO, DISCRIMINA_IVA, USR_ID, CAE) VALUES (1, 1, 1, ?, "
                    "'2026-12-01', 3, ?, 'A', 1, 121, 121, 'S', 1, '71234567890123')"_qs,
                    {client, 1000 + i}, u"CBTE_ID"_qs);
                database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT, DOMICILIO) VALUES (?, 'Pérez, Ana', "
                              "'27111111119', 'San Martín 100')"_qs,
                              {voucher});
                database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_FINAL_DET_DR, "
                              "IMPORTE, ART_CLASIF_ID) VALUES (?, 1, 'ART1', 'Cuota social', 1, 121, 121, 1)"_qs,
                              {voucher});
                m_vouchers.append(Variant(voucher.toInt()));
            }
        });
    }

    QTemporaryDir m_folder;
    QTemporaryDir m_outbox;
    QString m_database;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDQ> m_mdq;
    std::unique_ptr<TMDR> m_mdr;
    SilentBoxes m_boxes;
    VariantArray m_vouchers;
};

void GenPDF(benchmark::State& state)
{
    Client& client = Client::instance();
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        client.forgetDocuments();
        state.ResumeTiming();
        bytes = client.run<TdlgCliCbteCAEGenPDF>(int(state.range(0)), &TdlgCliCbteCAEGenPDF::GenPDF);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(GenPDF)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The stored documents exist: each voucher costs its mail only.
void SendPDF(benchmark::State& state)
{
    Client& client = Client::instance();
    for (auto _ : state) {
        state.PauseTiming();
        client.emptyOutbox();
        state.ResumeTiming();
        client.run<TdlgCliCbteCAESendPDF>(int(state.range(0)), &TdlgCliCbteCAESendPDF::SendPDF);
    }
}
BENCHMARK(SendPDF)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchEInvoiceDesk

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchEInvoiceDesk::Client::instance();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("PDFs of 500 authorised vouchers / 50", "GenPDF/500", "GenPDF/50", 12);
    reporter.printRatio("bytes held after the PDFs of 500 / 50", "GenPDF/500:bytes", "GenPDF/50:bytes", 12);
    reporter.printRatio("mail of 500 authorised vouchers / 50", "SendPDF/500", "SendPDF/50", 12);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
