// The counter sale and the returns credit note on the in-process server,
// ratios measured side by side in one run (run it pinned to one CPU, as the
// client and the server's worker talk: taskset -c 7):
//  - 200 lines entered by code at the counter cost at most 12x 20: each line
//    is priced by itself, the earlier lines are not priced again;
//  - a series of 200 counter sales in one dialog holds, after the 200th, at
//    most 1.2x the heap it held after the 10th (allocator statistics);
//  - a returns note opens the lines of an invoice of 500 lines in at most
//    12x the time it takes for one of 50.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/uCliFactMostrador.h"
#include "qntrcli/sales/uCliNCredDevolucion.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "server/Database.h"
#include "vcl/Actions.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchCounterSale {

constexpr int Mate = 1;
constexpr int FewLines = 20;
constexpr int ManyLines = 200;
constexpr int SmallInvoice = 50;
constexpr int LargeInvoice = 500;

// No clerk answers here: a box is taken as read, a question as Yes.
class SilentMessageBoxes : public IMessageBoxes
{
public:
    int Show(const QString&, const QString&, TMsgDlgType, TMsgDlgButtons buttons) override
    {
        return buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
    }
};

// A dialog as the menu opens it, without its own modal loop.
template <class Dialog>
class Opened : public Dialog
{
public:
    using Dialog::Dialog;
    void open(int prcID)
    {
        this->SetParams(Variant::arrayOf({int(dmInsert), 1, prcID}));
        this->InitForm();
        this->BeforeShow();
    }
    void close()
    {
        this->AfterShow();
    }
    void ok() { this->acOk()->Execute(); }
};

class Client
{
public:
    static Client& instance()
    {
        if (!s_client)
            s_client.reset(new Client());
        return *s_client;
    }
    // The in-process server stops before the application goes.
    static void release() { s_client.reset(); }
    ~Client()
    {
        m_mds.reset();
        m_mda.reset();
        m_mdo.reset();
        m_mdc.reset();
        m_mdl.reset();
    }

    int invoice(int lines) const { return lines == SmallInvoice ? m_smallInvoice : m_largeInvoice; }

private:
    Client()
    {
        const QString file = m_folder.filePath(u"qntr.sqlite"_qs);
        m_md.reset(OpenBenchClient(m_folder));
        {
            Database database(DatabaseSettings::sqlite(file));
            ParamSys().CliGenID = database.scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'CliGenID'"_qs).toInt();
            const int shop = database.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000001'"_qs).toInt();
            m_smallInvoice = insertInvoice(database, shop, SmallInvoice);
            m_largeInvoice = insertInvoice(database, shop, LargeInvoice);
        }
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        // Stored formulas (a due date's amount) run in the script module.
        m_mds.reset(CreateDataModule<TMDS>(nullptr));
        m_md->SetSessionOnModules();
        RegisterTreasuryServices();
        RegisterArticleFrameServices();
    }

    static int insertInvoice(Database& database, int client, int lines)
    {
        const int invoice = database
                                .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, "
                                                 "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES "
                                                 "(1, 1, ?, '2026-12-01', 3, ?, 'A', 0, 0, 1)"_qs,
                                                 {client, 90000 + lines}, u"CBTE_ID"_qs)
                                .toInt();
        database.exec(u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                      "INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, PR_NETO_DR, "
                      "PR_FINAL_DR, SALDO, IMPORTE, ART_CLASIF_ID, LST_PR_ID) SELECT ?, a.ART_ID, a.COD_ART, "
                      "a.DESCRIPCION, 1, 10, 12.1, 10, 12.1, 0, 12.1, a.ART_CLASIF_ID, 1 FROM N, ARTICULOS a "
                      "WHERE a.ART_ID = ?"_qs,
                      {lines, invoice, Mate});
        return invoice;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDA> m_mda;
    std::unique_ptr<TMDS> m_mds;
    int m_smallInvoice = 0;
    int m_largeInvoice = 0;
    static inline std::unique_ptr<Client> s_client;
};

// A sale of the given number of lines typed at the counter.
void QuickLines(benchmark::State& state)
{
    Client::instance();
    auto dialog = CreateUnownedForm<Opened<TdlgCliFactMostrador>>();
    const int lines = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        dialog->open(39);
        state.ResumeTiming();
        for (int n = 0; n < lines; ++n)
            dialog->frmArticulo().SetArtID(Mate);
        state.PauseTiming();
        if (MDC().tbCbteDet->RecordCount() != lines)
            state.SkipWithError("a line was not added");
        dialog->close();
        state.ResumeTiming();
    }
}
BENCHMARK(QuickLines)->Arg(FewLines)->Arg(ManyLines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The returns note loads the invoice's lines.
void ReturnsNoteOpens(benchmark::State& state)
{
    Client& client = Client::instance();
    auto dialog = CreateUnownedForm<Opened<TdlgCliNCredDevolucion>>();
    dialog->open(44);
    const int invoice = client.invoice(int(state.range(0)));
    for (auto _ : state)
        dialog->LoadFactura(invoice);
    if (dialog->tbCbteCancelDet->RecordCount() != state.range(0))
        state.SkipWithError("the invoice's lines were not loaded");
    dialog->close();
}
BENCHMARK(ReturnsNoteOpens)
    ->Arg(SmallInvoice)
    ->Arg(LargeInvoice)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Heap bytes in use after count saved sales of one dialog, each of three lines paid in cash.
size_t HeldAfter(Opened<TdlgCliFactMostrador>& dialog, int count)
{
    for (int n = 0; n < count; ++n) {
        for (int line = 0; line < 3; ++line)
            dialog.frmArticulo().SetArtID(Mate);
        dialog.acInsEfvoFast->Execute();
        dialog.ok();
    }
    return HeapHeldAfterTrim();
}

} // namespace BenchCounterSale

int main(int argc, char** argv)
{
    using namespace BenchCounterSale;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SilentMessageBoxes boxes;
    SetMessageBoxes(&boxes);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("counter sale, 200 / 20 lines", "QuickLines/200", "QuickLines/20", 12);
    reporter.printRatio("returns note, invoice of 500 / 50 lines", "ReturnsNoteOpens/500", "ReturnsNoteOpens/50", 12);
    Client::instance();
    {
        auto dialog = CreateUnownedForm<Opened<TdlgCliFactMostrador>>();
        dialog->open(39);
        const size_t few = HeldAfter(*dialog, 10);
        const size_t many = HeldAfter(*dialog, 190);
        const int saved = MDC().tbCbte->Active() ? 200 : 0;
        std::printf("heap held after the 200th / the 10th counter sale: %.4f (budget 1.2; %zu and %zu bytes)%s\n",
                    double(many) / double(few), many, few, saved ? "" : " (the series stopped)");
        dialog->close();
    }
    Client::release();
    return 0;
}
