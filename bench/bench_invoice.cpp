// The client invoice on a server over a loopback socket, ratios measured
// side by side in one run:
//  - an invoice of 200 lines entered through the dialog's line path (the
//    line dialog picks the article and confirms, the dialog reprices the
//    footer) and saved costs at most 12x one of 20 lines;
//  - each line costs at most two server requests, plus a constant per
//    invoice (requests counted on the server);
//  - a continued series of 100 invoices in one dialog holds, after the
//    100th, at most 1.2x the heap it held after the 10th (allocator
//    statistics).
// The demo invoice's book is electronic: each save asks the test authority
// for its CAE, makes its journal entry and prepares its printout (the preview
// and the mail are left out).
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "server/TransportTestSupport.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/fiscal/FiscalServices.h"
#include "qntrcli/persons/PersonsMenuActions.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/uCliCbteDetArt.h"
#include "qntrcli/sales/uCliFactura.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/stock/uFrameDeposito.h"
#include "qntrcli/stock/uSelectArtServices.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "qntrcli/vouchers/uCbteDatos.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "server/AppServerHandler.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace BenchInvoice {

constexpr int Mate = 1;  // VAT 21%
constexpr int Yerba = 4; // VAT 10.5%
constexpr int CentralDeposit = 1;
constexpr int CashSale = 1;

std::atomic<long> requests{0};
// Requests by module, method and provider, to tell which ones each line repeats.
QMutex kindsLock;
std::map<QString, long> kinds;

QString kindOf(const Request& request)
{
    QString kind = request.describe();
    if (!request.isNumberedCall() && !request.arguments.isEmpty() && request.arguments.front().type() == VarType::String)
        kind += u' ' + request.arguments.front().toString();
    return kind;
}

// Counts every request of the connection and answers it as the server does.
class CountingHandler : public RequestHandler
{
public:
    explicit CountingHandler(std::unique_ptr<RequestHandler> inner) : m_inner(std::move(inner)) {}
    Reply handle(const Request& request) override
    {
        ++requests;
        {
            const QMutexLocker locked(&kindsLock);
            ++kinds[kindOf(request)];
        }
        return m_inner->handle(request);
    }
    bool hasSession() const override { return m_inner->hasSession(); }

private:
    std::unique_ptr<RequestHandler> m_inner;
};

// The invoice with its mail left unsent and nothing shown but what the
// clerk would read in a box.
class TdlgBenchFactura : public TdlgCliFactura
{
public:
    using TdlgCliFactura::TdlgCliFactura;
    using TdlgCliFactura::ApplyData;
    using TdlgCliFactura::CbteID;
    using TdlgCliFactura::BeforeShow;
    using TdlgCliFactura::InitForm;
    using TdlgCliFactura::PostData;
    using TdlgCliFactura::SetParams;

protected:
    Variant SendCbteMail(int) override { return Variant::arrayOf({false, QString(), QString()}); }
    void ShowFactElecResult(bool IsError, const QString&, const QString& Mensaje) override
    {
        if (IsError)
            std::printf("authorisation refused: %s\n", qPrintable(Mensaje));
    }
};

// The clerk confirms every question; what the boxes said is kept to report.
class ConfirmingBoxes : public IMessageBoxes
{
public:
    int Show(const QString& text, const QString&, TMsgDlgType, TMsgDlgButtons buttons) override
    {
        if (buttons != TMsgDlgButtons::mbYesNo)
            otherTexts.append(text);
        return buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
    }
    QStringList otherTexts;
};

class Invoice
{
public:
    static Invoice& instance()
    {
        static Invoice invoice;
        return invoice;
    }

    // A fresh invoice of the series, as continued insertion prepares it, for
    // the registered client of letter A.
    void start()
    {
        m_dialog->BeforeShow();
        m_dialog->frmCliente->SetCliID(m_client);
        // Sold for cash, as the clerk chooses it.
        m_dialog->cbCondVta->SetEditValue(CashSale);
        m_dialog->cbCondVtaPropertiesEditValueChanged();
        // The first line posts the header under it: it needs what the shown
        // dialog's date box and PostData would fill.
        TFBClientDataSet& header = *m_mdc->tbCbte;
        if (header.State() != dsInsert && header.State() != dsEdit)
            header.Edit();
        if (header.FieldByName(u"FEC_EMISION"_qs)->IsNull())
            header.FieldByName(u"FEC_EMISION"_qs)->SetValue(m_issued);
        header.FieldByName(u"CBTEDEF_ID"_qs)->SetValue(m_dialog->CbteDef->CbteDefID);
        header.FieldByName(u"ID"_qs)->SetValue(m_client);
        if (header.FieldByName(u"CBTE_ID"_qs)->IsNull())
            header.FieldByName(u"CBTE_ID"_qs)->SetValue(-1);
    }

    // One line through the line dialog: the clerk picks the article and
    // confirms it, then the invoice reprices.
    void addLine(int article)
    {
        QTimer::singleShot(0, [this, article] {
            auto* line = qobject_cast<TdlgCliCbteDetArt*>(QApplication::activeModalWidget());
            if (!line)
                std::abort();
            // The new line names its invoice before its taxes are posted under it.
            TFBClientDataSet& lines = *m_mdc->tbCbteDet;
            if (lines.FieldByName(u"CBTE_ID"_qs)->IsNull())
                lines.FieldByName(u"CBTE_ID"_qs)->SetValue(m_mdc->tbCbte->FieldByName(u"CBTE_ID"_qs)->Value());
            line->frmArticulo().SetArtID(article);
            line->acOk()->Execute();
        });
        const int before = m_mdc->tbCbteDet->RecordCount();
        m_dialog->acInsertExecute();
        if (m_mdc->tbCbteDet->RecordCount() != before + 1)
            std::abort();
    }

    void save()
    {
        m_dialog->PostData();
        bool handled = false;
        m_dialog->ApplyData(handled);
        if (m_dialog->CbteID() <= 0) {
            for (const QString& text : m_boxes.otherTexts)
                std::printf("shown: %s\n", qPrintable(text));
            std::abort();
        }
    }

    void enterAndSave(int lines)
    {
        start();
        for (int line = 0; line < lines; ++line)
            addLine(line % 2 == 0 ? Mate : Yerba);
        // Paid in cash, as the clerk does with Ctrl+Shift+Ins.
        m_dialog->acInsEfvoExecute();
        save();
    }

    const QStringList& shownTexts() const { return m_boxes.otherTexts; }

    void release()
    {
        delete m_dialog;
        m_dialog = nullptr;
        m_modules.clear();
        m_md.reset();
        m_server.reset();
    }

private:
    Invoice()
    {
        SetMessageBoxes(&m_boxes);
        // The services the program lends the invoice at its start.
        RegisterPersonsServices();
        RegisterCbteDatosServices();
        RegisterTreasuryServices();
        RegisterFiscalServices();
        RegisterStockServices();
        RegisterArticlePickerServices();
        RegisterArticleFrameServices();
        const QString database = m_folder.filePath(u"qntr.sqlite"_qs);
        {
            Database db(DatabaseSettings::sqlite(database));
            MigrateServerDatabase(db, [](const QString&) { return u"Clave de medición 1"_qs; });
            // Enough goods for every line of the series, none under its minimum.
            db.exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE) VALUES "
                    "(?, ?, '2026-01-02', 1000000, ''), (?, ?, '2026-01-02', 1000000, '')"_qs,
                    {Mate, CentralDeposit, Yerba, CentralDeposit});
            m_client = db.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000001'"_qs).toInt();
            // A series on current account stays within the client's maximum and monthly balance.
            db.exec(u"UPDATE CUENTAS SET SALDO_MAX = 90000000000, LIMITE_MENSUAL = 90000000000 WHERE BZO_ID = 1 AND ID = ?"_qs, {m_client});
        }
        const RequestHandlerFactory serve =
            AppServerHandlerFactory(MakeAppServerModules(), DatabaseSettings::sqlite(database));
        m_server = std::make_unique<TransportTestSupport::TestServer>(
            [serve](const ConnectionInfo& connection) -> std::unique_ptr<RequestHandler> {
                return std::make_unique<CountingHandler>(serve(connection));
            });
        const QString settings = m_folder.filePath(u"qntrcli.ini"_qs);
        QFile file(settings);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write("[SETUP]\nConnType=SOCKET\n[SOCKET]\nAddress=127.0.0.1\nPort="
                   + QByteArray::number(m_server->port()) + "\n");
        file.close();
        m_md.reset(CreateDataModule<TMD>(nullptr, settings));
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-CAJA-1"_qs, u"127.0.0.1"_qs});
        const Variant session = m_md->CallLogin(u"admin"_qs, u"Clave de medición 1"_qs, info);
        UserSession().SID = session[0].toString();
        UserSession().UsrID = session[1].toInt();
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        m_modules.emplace_back(CreateDataModule<TMDG>(nullptr));
        m_modules.emplace_back(CreateDataModule<TMDL>(nullptr));
        m_modules.emplace_back(CreateDataModule<TMDA>(nullptr));
        m_modules.emplace_back(CreateDataModule<TMDB>(nullptr));
        m_mdc = CreateDataModule<TMDC>(nullptr);
        m_modules.emplace_back(m_mdc);
        TMDR* mdr = CreateDataModule<TMDR>(nullptr);
        // The printout is prepared as for the preview, which is not opened.
        mdr->TemplateOutput = [](TDBReport&, int, bool) {};
        m_modules.emplace_back(mdr);
        m_modules.emplace_back(CreateDataModule<TMDQ>(nullptr));
        m_modules.emplace_back(CreateDataModule<TMDO>(nullptr));
        m_modules.emplace_back(CreateDataModule<TMDN>(nullptr));
        // The definition's second due date is worked out by a stored function.
        m_modules.emplace_back(CreateDataModule<TMDS>(nullptr));
        m_md->SetSessionOnModules();
        // The related vouchers' list takes its fields from the server once,
        // as the invoice empties it for each new invoice.
        m_mdc->tbCbteDetCbteRel->Open();
        m_mdc->tbCbteDetCbteRel->Close();
        m_dialog = CreateForm<TdlgBenchFactura>(nullptr);
        m_dialog->SetParams(Variant::arrayOf({int(dmInsert), 1, 39}));
        m_dialog->InitForm();
    }

    ConfirmingBoxes m_boxes;
    QTemporaryDir m_folder;
    std::unique_ptr<TransportTestSupport::TestServer> m_server;
    std::unique_ptr<TMD> m_md;
    std::vector<std::unique_ptr<TCustomDM>> m_modules;
    TMDC* m_mdc = nullptr;
    TdlgBenchFactura* m_dialog = nullptr;
    int m_client = 0;
    const TDateTime m_issued = TDateTime::encodeDate(2026, 12, 14);
};

void EnterAndSaveInvoice(benchmark::State& state)
{
    Invoice& invoice = Invoice::instance();
    const int lines = int(state.range(0));
    long counted = 0;
    for (auto _ : state) {
        const long before = requests;
        invoice.enterAndSave(lines);
        counted = requests - before;
    }
    state.counters["requests"] = double(counted);
}
BENCHMARK(EnterAndSaveInvoice)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

std::map<QString, long> kindsNow()
{
    const QMutexLocker locked(&kindsLock);
    return kinds;
}

// Server requests of one invoice of that many lines, with their kinds.
long RequestsOf(int lines, std::map<QString, long>& byKind)
{
    const std::map<QString, long> kindsBefore = kindsNow();
    const long before = requests;
    Invoice::instance().enterAndSave(lines);
    byKind = kindsNow();
    for (const auto& [kind, count] : kindsBefore)
        byKind[kind] -= count;
    return requests - before;
}

// Heap bytes in use after count more invoices of the series.
size_t HeldAfter(int count)
{
    for (int n = 0; n < count; ++n)
        Invoice::instance().enterAndSave(20);
    return HeapHeldAfterTrim();
}

} // namespace BenchInvoice

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("invoice entered line by line and saved, 200 lines / 20 lines (medians)",
                        "EnterAndSaveInvoice/200", "EnterAndSaveInvoice/20", 12);
    std::map<QString, long> fewKinds;
    std::map<QString, long> manyKinds;
    const long few = BenchInvoice::RequestsOf(20, fewKinds);
    const long many = BenchInvoice::RequestsOf(200, manyKinds);
    for (const auto& [kind, count] : manyKinds)
        if (count != fewKinds[kind])
            std::printf("  per line: %.2f %s\n", double(count - fewKinds[kind]) / 180.0, qPrintable(kind));
    std::printf("server requests per line: %.2f (budget 2; %ld for 20 lines, %ld for 200, %.0f per invoice besides)\n",
                double(many - few) / 180.0, few, many, double(few) - 20.0 * double(many - few) / 180.0);
    const size_t tenth = BenchInvoice::HeldAfter(10);
    const size_t last = BenchInvoice::HeldAfter(90);
    std::printf("heap held after the 100th / the 10th invoice of a series: %.4f (budget 1.2; %zu and %zu bytes)\n",
                double(last) / double(tenth), last, tenth);
    for (const QString& text : BenchInvoice::Invoice::instance().shownTexts().mid(0, 3))
        std::printf("shown while saving: %s\n", qPrintable(text));
    BenchInvoice::Invoice::instance().release();
    return 0;
}
