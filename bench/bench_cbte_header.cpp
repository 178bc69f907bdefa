// The client header of a voucher on the in-process server, ratios measured
// side by side in one run (run it pinned to one CPU, as the client and the
// server's worker talk: taskset -c 7):
//  - a client change for a client with 50 accounts costs at most 1.5x the
//    same for a client with one: the default account comes in one request
//    for the client's accounts, not one per account;
//  - the heap held after 500 client changes in one dialog (allocator
//    statistics) is at most 1.2x the heap held after 10.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"
#include "server/Database.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>


#include <cstdio>
#include <memory>

namespace BenchCbteHeader {

constexpr int ManyAccounts = 50;

// No clerk answers here: a box is printed and taken as read.
class PrintedMessageBoxes : public IMessageBoxes
{
public:
    int Show(const QString& text, const QString&, TMsgDlgType, TMsgDlgButtons buttons) override
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
    }
};

// An invoice's header (process 39) as the invoice dialog will have it.
class TdlgHeader : public TdlgCustomCbteCli
{
public:
    using TdlgCustomCbteCli::TdlgCustomCbteCli;

    void open()
    {
        SetDataSet(MDC().tbCbte);
        SetParams(Variant::arrayOf({int(dmInsert), 1, 39}));
        InitForm();
        BeforeShow();
    }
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

    TdlgHeader& dialog() { return *m_dialog; }
    int oneAccount() const { return m_oneAccount; }
    int manyAccounts() const { return m_manyAccounts; }

private:
    Client()
    {
        const QString file = m_folder.filePath(u"qntr.sqlite"_qs);
        m_md.reset(OpenBenchClient(m_folder));
        {
            Database database(DatabaseSettings::sqlite(file));
            m_oneAccount = database.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000001'"_qs).toInt();
            m_manyAccounts = database.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000002'"_qs).toInt();
            // The consumer's current account and 49 more, none of them its default.
            database.exec(u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                          "INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, NRO_CTA, CUENTA, CTA_EST_ID, FEC_INI, "
                          "DEFECTO) SELECT 1, ?, 301, 'CCB-' || I, 'CCB-' || I, 'Cuenta de medición ' || I, 1, "
                          "'2024-01-02', 'N' FROM N"_qs,
                          {ManyAccounts - 1, m_manyAccounts});
        }
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_md->SetSessionOnModules();
        RegisterTreasuryServices();
        MDC().tbCbte->Open();
        m_dialog.reset(CreateForm<TdlgHeader>(nullptr));
        m_dialog->open();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TdlgHeader> m_dialog;
    int m_oneAccount = 0;
    int m_manyAccounts = 0;
    static inline std::unique_ptr<Client> s_client;
};

// The header's work once the client frame holds the client.
void ClienteChanged(benchmark::State& state)
{
    Client& client = Client::instance();
    TdlgHeader& dialog = client.dialog();
    const int cliID = state.range(0) == 1 ? client.oneAccount() : client.manyAccounts();
    dialog.frmCliente->SetCliID(cliID);
    for (auto _ : state)
        dialog.ClienteChanged(*dialog.frmCliente, true);
    if (dialog.EntidadID != cliID || !dialog.frmCta || dialog.frmCta->CtaID() <= 0)
        state.SkipWithError("the client or its account was not taken");
}
BENCHMARK(ClienteChanged)
    ->Arg(1)
    ->Arg(ManyAccounts)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Heap bytes in use after count changes between the two clients.
size_t HeldAfter(int count)
{
    Client& client = Client::instance();
    TdlgHeader& dialog = client.dialog();
    for (int n = 0; n < count; ++n)
        dialog.frmCliente->SetCliID(n % 2 == 0 ? client.oneAccount() : client.manyAccounts());
    return HeapHeldAfterTrim();
}

} // namespace BenchCbteHeader

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchCbteHeader::PrintedMessageBoxes boxes;
    SetMessageBoxes(&boxes);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("client change, 50 accounts / 1 account", "ClienteChanged/50", "ClienteChanged/1", 1.5);
    BenchCbteHeader::HeldAfter(10); // warms the caches
    const size_t few = BenchCbteHeader::HeldAfter(10);
    const size_t many = BenchCbteHeader::HeldAfter(500);
    std::printf("heap held after 500 / 10 client changes: %.4f (budget 1.2; %zu and %zu bytes)\n",
                double(many) / double(few), many, few);
    BenchCbteHeader::Client::release();
    return 0;
}
