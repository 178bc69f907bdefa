// The values frame on the in-process server, ratios measured side by side in
// one run:
//  - the cheque picker opened over a cash box holding 20,000 received
//    cheques in portfolio and searched at once costs at most 12x the same
//    over a box holding 2,000 (one request, no call per cheque);
//  - adding a value to a voucher that holds 399 costs at most 2x adding one
//    to a voucher that holds 19 (the totals are the dataset's aggregates,
//    not recounted per value);
//  - a cheque's viewer opened and closed 300 times holds at most 1.2x the
//    heap held after 10 times (allocator statistics).
#include "BenchClient.h"
#include "HeapHeld.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/PersonsMenuActions.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "qntrcli/treasury/uSelectCheque.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace BenchValuesFrame {

// The demo's bank deposit takes received cheques in portfolio out of a cash box.
constexpr int BankDeposit = 30;
constexpr int InPortfolio = 1;
constexpr int CashBoxType = 101;
constexpr int ReceivedCheque = 2;
constexpr int Receipts = 3;

// A cash box of the company holding that many received cheques in portfolio; its key.
int boxWithCheques(Database& database, int cheques)
{
    int box = 0;
    database.writeTransaction([&] {
        box = database
                  .insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, "
                                   "DEFECTO) VALUES (5, 1, ?, ?, 1, '2024-01-01', ?, 'N')"_qs,
                                   {CashBoxType, u"Caja de medición %1"_qs.arg(cheques), u"M%1"_qs.arg(cheques)},
                                   u"CTA_ID"_qs)
                  .toInt();
        const int first = database.scalar(u"SELECT COALESCE(MAX(VAL_ID), 0) + 1 FROM VALORES"_qs).toInt();
        database.exec(u"WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I + 1 < ?) "
                      "INSERT INTO VALORES (VAL_ID, VAL_TIPO_ID, IMPORTE, VAL_EST_ID) SELECT ? + I, ?, 100 + I % 900, ? "
                      "FROM N"_qs,
                      {cheques, first, ReceivedCheque, InPortfolio});
        database.exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_ID, FEC_EMISION, FEC_CD) "
                      "SELECT VAL_ID, printf('%08d', VAL_ID), (SELECT MIN(BCO_ID) FROM BANCOS), '2024-03-01', "
                      "'2024-04-01' FROM VALORES WHERE VAL_ID >= ?"_qs,
                      {first});
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                      "SELECT ?, VAL_ID, 1, 1, '2024-03-01', IMPORTE FROM VALORES WHERE VAL_ID >= ?"_qs,
                      {box, first});
        // The clerk may operate on it.
        database.exec(u"INSERT INTO PC_USR_CTA (USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
                      "SELECT USR_ID, ?, 'N', 1 FROM USUARIOS WHERE USR_NAME = 'admin'"_qs,
                      {box});
    });
    return box;
}

// The client logged in on the in-process server with the modules the frame,
// its dialogs and the viewers read through.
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
        m_frame->CloseData();
        m_frame.reset();
    }

    int box(int cheques) const { return cheques == 2000 ? m_smallBox : m_largeBox; }
    int cheque() const { return m_cheque; }
    TfrmValores& frame() { return *m_frame; }
    TMDC& mdc() { return *m_mdc; }

private:
    Client()
    {
        const QString database = m_folder.filePath(u"qntr.sqlite"_qs);
        {
            Database db(DatabaseSettings::sqlite(database));
            MigrateServerDatabase(db, [](const QString&) { return BenchPassword; });
            m_smallBox = boxWithCheques(db, 2000);
            m_largeBox = boxWithCheques(db, 20000);
            m_cheque = db.scalar(u"SELECT MIN(VAL_ID) FROM CTASMOV WHERE CTA_ID = ?"_qs, {m_smallBox}).toInt();
            // Every value moves in a voucher the viewer lists.
            db.exec(u"UPDATE CTASMOV SET CBTE_ID = (SELECT MIN(CBTE_ID) FROM CBTES) WHERE VAL_ID = ?"_qs, {m_cheque});
        }
        m_md.reset(LoginBenchClient(m_folder, database));
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        m_mdg.reset(CreateDataModule<TMDG>(nullptr));
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdp.reset(CreateDataModule<TMDP>(nullptr));
        m_mdu.reset(CreateDataModule<TMDU>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_md->SetSessionOnModules();
        RegisterPersonsServices();
        RegisterTreasuryServices();
        RegisterValorViews();
        ParamSys().MonedaBase = 1;
        m_mdc->CreateEmpty(*m_mdc->tbFPValores);
        m_frame = std::make_unique<TfrmValores>();
        m_frame->OpenData(Receipts);
        m_frame->show();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDG> m_mdg;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDP> m_mdp;
    std::unique_ptr<TMDU> m_mdu;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TfrmValores> m_frame;
    int m_smallBox = 0;
    int m_largeBox = 0;
    int m_cheque = 0;
    static inline std::unique_ptr<Client> s_client;
};

// Runs the modal window T; look() works on it once it shows, then it closes.
template <class T> void whileShown(const std::function<void()>& open, const std::function<void(T&)>& look)
{
    QTimer::singleShot(0, [look] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            look(*window);
            window->close();
        }
    });
    open();
}

void OpenChequePicker(benchmark::State& state)
{
    const int box = Client::instance().box(int(state.range(0)));
    int listed = 0;
    const auto open = [box] {
        Variant result;
        ExecuteWithResult<TdlgSelectCheque>({BankDeposit, InPortfolio, CashBoxType, box, ReceivedCheque}, result);
    };
    const auto search = [&listed](TdlgSelectCheque& picker) {
        picker.acFetchAll()->Execute();
        listed = picker.tbChqByEst->RecordCount();
    };
    for (auto _ : state)
        whileShown<TdlgSelectCheque>(open, search);
    if (listed != state.range(0))
        state.SkipWithError("the picker did not list every cheque of the box");
}
BENCHMARK(OpenChequePicker)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Appends one cash value into the clerk's box as a value dialog does, and
// reads what the host reads after it.
void addCashValue(TMDC& mdc, TfrmValores& frame)
{
    TFBClientDataSet& values = *mdc.tbFPValores;
    values.Append();
    values.FieldByName(u"CTA_ID"_qs)->SetAsInteger(5);
    values.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(10));
    values.Post();
    benchmark::DoNotOptimize(frame.GetImportePendiente());
}

void AddValue(benchmark::State& state)
{
    Client& client = Client::instance();
    TFBClientDataSet& values = *client.mdc().tbFPValores;
    values.EmptyDataSet();
    client.frame().ImporteCbte = Currency::fromInt(1000000);
    // New rows take the selected type: cash.
    client.mdc().tbValTipos->Locate(u"VAL_TIPO_ID"_qs, 1);
    while (values.RecordCount() < state.range(0) - 1)
        addCashValue(client.mdc(), client.frame());
    for (auto _ : state) {
        addCashValue(client.mdc(), client.frame());
        state.PauseTiming();
        values.Delete();
        state.ResumeTiming();
    }
    values.EmptyDataSet();
}
BENCHMARK(AddValue)->Arg(20)->Arg(400)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Heap bytes in use after the cheque's viewer was opened and closed that many times.
size_t HeldAfterViewing(int times)
{
    const int cheque = Client::instance().cheque();
    for (int n = 0; n < times; ++n) {
        whileShown<QWidget>([cheque] { ShowValor(cheque, ReceivedCheque); }, [](QWidget&) {});
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return HeapHeldAfterTrim();
}

} // namespace BenchValuesFrame

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("cheque picker opened and searched, 20,000 / 2,000 cheques in the box (medians)",
                        "OpenChequePicker/20000", "OpenChequePicker/2000", 12);
    reporter.printRatio("a value added to a voucher holding 399 / one holding 19 (medians)", "AddValue/400",
                        "AddValue/20", 2);
    BenchValuesFrame::HeldAfterViewing(10); // warms the caches
    const size_t few = BenchValuesFrame::HeldAfterViewing(10);
    const size_t many = BenchValuesFrame::HeldAfterViewing(300);
    std::printf("heap held after a cheque's viewer was opened and closed 300 / 10 times: %.4f (budget 1.2; %zu and "
                "%zu bytes)\n",
                double(many) / double(few), many, few);
    BenchValuesFrame::Client::release();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
