// The cash transfer on the in-process server, ratios measured side by side in
// one run: a transfer that reads a box's held values, ticks every one of them
// and saves costs at most 12x one over a box of 200 when the box holds 2,000
// (one request for the list, one pass to tick, each value locked, checked
// and moved once in the save).
#include "BenchClient.h"
#include "TreasuryBenchModules.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/PersonsMenuActions.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "qntrcli/treasury/uCajaCtaMov.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "report/uDBReport.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchCashTransfer {

// A pair of cash boxes, the first holding that many received cheques; their keys.
std::pair<int, int> boxesWithCheques(Database& database, int cheques)
{
    // Filled inside the transaction and returned after it, so both keys belong to rows already
    // written.
    std::pair<int, int> boxes;
    database.writeTransaction([&] {
        // Creates one box and returns its key. Called twice below, so the two boxes differ only in
        // their number and name.
        const auto box = [&](const QString& number) {
            const int account = database
                                    .insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, "
                                                     "FEC_INI, NRO_CTA, DEFECTO) VALUES (5, 1, 101, ?, 1, '2024-01-01', ?, "
                                                     "'N')"_qs,
                                                     {u"Caja de medición %1"_qs.arg(number), number}, u"CTA_ID"_qs)
                                    .toInt();
            // Links the box to the admin user. The row is selected from USUARIOS, so without a
            // user of that name nothing is inserted and no error is raised.
            database.exec(u"INSERT INTO PC_USR_CTA (USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
                          "SELECT USR_ID, ?, 'N', 1 FROM USUARIOS WHERE USR_NAME = 'admin'"_qs,
                          {account});
            return account;
        };
        // Braced initialisers are evaluated left to right, so the A box is always created before
        // the B box. For 200 cheques the numbers are M200A and M200B.
        boxes = {box(u"M%1A"_qs.arg(cheques)), box(u"M%1B"_qs.arg(cheques))};
        // Taken before the values are inserted, so the two later statements can find exactly this
        // call's cheques with VAL_ID >= first.
        const int first = database.scalar(u"SELECT COALESCE(MAX(VAL_ID), 0) + 1 FROM VALORES"_qs).toInt();
        database.exec(u"WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I + 1 < ?) "
                      "INSERT INTO VALORES (VAL_ID, VAL_TIPO_ID, IMPORTE, VAL_EST_ID) SELECT ? + I, 2, 100 + I % 900, 1 "
                      "FROM N"_qs,
                      {cheques, first});
        // Each value gets its cheque row, with its own key as the cheque number, which keeps the
        // numbers distinct. The bank is the lowest key in BANCOS, or null if that table is empty.
        database.exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_ID, FEC_EMISION, FEC_CD) "
                      "SELECT VAL_ID, CAST(VAL_ID AS TEXT), (SELECT MIN(BCO_ID) FROM BANCOS), '2026-11-01', '2026-11-30' "
                      "FROM VALORES WHERE VAL_ID >= ?"_qs,
                      {first});
        // Only the first box receives movements, so the second starts empty and the first transfer
        // has a clear direction.
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                      "SELECT ?, VAL_ID, 1, 1, '2026-11-20', IMPORTE FROM VALORES WHERE VAL_ID >= ?"_qs,
                      {boxes.first, first});
    });
    return boxes;
}

// Every question answered Yes; nothing else is expected.
class ConfirmingBoxes : public IMessageBoxes
{
public:
    // Returns at once instead of waiting for a user, so a question raised in the middle of a save
    // cannot stall the run.
    int Show(const QString& text, const QString&, TMsgDlgType, TMsgDlgButtons buttons) override
    {
        // The button set must be exactly Yes and No. A box with other buttons is answered OK and
        // its text kept, so the benchmark can fail with it.
        if (buttons != TMsgDlgButtons::mbYesNo)
            otherTexts.append(text);
        return buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
    }
    // Not cleared between runs: one unexpected message marks every later run as failed too.
    QStringList otherTexts;
};

// The fixture shared by all repetitions: the database with its two pairs of boxes, the session,
// the modules and the message handler. Its state outlives a single run, since each transfer
// changes which box of a pair holds the cheques.
class Client
{
public:
    static Client& instance()
    {
        if (!s_client)
            s_client.reset(new Client());
        return *s_client;
    }
    // Called from main before the QApplication goes, as the modules and the server must not
    // outlive it.
    static void release() { s_client.reset(); }

    // The boxes of the size, the one holding the cheques now first.
    std::pair<int, int>& boxes(int cheques) { return cheques == 200 ? m_small : m_large; }
    // Declared ahead of the modules, so it is destroyed after them, and the destructor body has
    // already put the previous handler back by then.
    ConfirmingBoxes messages;
    int conceptArticle = 0;

private:
    Client()
    {
        const QString database = m_folder.filePath(u"qntr.sqlite"_qs);
        {
            // Confined to this block so that the direct connection is closed before the client
            // opens the same file.
            Database db(DatabaseSettings::sqlite(database));
            MigrateServerDatabase(db, [](const QString&) { return BenchPassword; });
            m_small = boxesWithCheques(db, 200);
            m_large = boxesWithCheques(db, 2000);
            conceptArticle = db.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'TRFCAJA'"_qs).toInt();
        }
        m_md.reset(LoginBenchClient(m_folder, database));
        UserSession().WorkDate = TDateTime::encodeDate(2026, 12, 1);
        // Built on top of the logged-in m_md, which therefore has to exist first and is declared
        // before it.
        m_modules = std::make_unique<TreasuryBenchModules>(*m_md);
        // Vouchers are not printed here.
        m_modules->mdr->ReportOutput = [](TDBReport&) {};
        // Installed once login and modules are done. The handler replaced is kept so that the
        // destructor can restore it.
        m_previous = SetMessageBoxes(&messages);
    }

public:
    // Runs before the members are destroyed, so the application is not left pointing at a handler
    // that no longer exists.
    ~Client() { SetMessageBoxes(m_previous); }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TreasuryBenchModules> m_modules;
    // Handed out by reference and swapped after each transfer, so the first key is always the box
    // now holding the cheques.
    std::pair<int, int> m_small;
    std::pair<int, int> m_large;
    IMessageBoxes* m_previous = nullptr;
    static inline std::unique_ptr<Client> s_client;
};

// The dialog as the menu runs it, without its modal loop.
class OpenTransfer : public TdlgCajaCtaMov
{
public:
    using TdlgCajaCtaMov::TdlgCajaCtaMov;
    // The parameters go in before InitForm and BeforeShow, which run in that order. The mode is
    // insert, with 0 as the second parameter.
    void open()
    {
        SetParams(Variant::arrayOf({int(dmInsert), 0}));
        InitForm();
        BeforeShow();
    }
    // PostData comes first, then ApplyData. What ApplyData leaves in handled is not read; the
    // benchmark relies on the message texts to notice trouble.
    void save()
    {
        PostData();
        bool handled = false;
        ApplyData(handled);
    }
    void close() { AfterShow(); }
};

// Times a complete transfer in a fresh dialog, including its creation. With boxes A and B the
// first iteration moves everything from A to B and the second from B to A, so the amount of work
// stays the same without refilling the database.
void TransferAll(benchmark::State& state)
{
    const int cheques = int(state.range(0));
    // A reference, not a copy: the swap must reach the fixture, or the next repetition would start
    // from the box that was just emptied.
    std::pair<int, int>& boxes = Client::instance().boxes(cheques);
    int moved = 0;
    for (auto _ : state) {
        auto dialog = CreateUnownedForm<OpenTransfer>();
        dialog->open();
        dialog->frmCtaOrg->SetCtaID(boxes.first);
        dialog->frmCtaDst->SetCtaID(boxes.second);
        dialog->frmArticulo().SetArtID(Client::instance().conceptArticle);
        dialog->pcValores->SetActivePage(dialog->tsOtrosValores);
        dialog->Lists.SelectAllValores(true);
        // Read before the save, while the list still shows what the source box held. Only the last
        // iteration's count is checked after the loop.
        moved = dialog->Lists.tbValCtasMov->RecordCount();
        dialog->save();
        // Closing, destroying the dialog and swapping the boxes are kept out of the timing.
        state.PauseTiming();
        dialog->close();
        // Destroyed explicitly while timing is paused; left to the end of the scope, it would be
        // destroyed after ResumeTiming and counted.
        dialog.reset();
        // The next transfer takes them back.
        std::swap(boxes.first, boxes.second);
        state.ResumeTiming();
    }
    // A short list would make the transfer look cheap, so a run that listed fewer or more cheques
    // than the box should hold is reported as an error.
    if (moved != cheques)
        state.SkipWithError("the transfer did not list every cheque of the box");
    if (!Client::instance().messages.otherTexts.isEmpty())
        state.SkipWithError(Client::instance().messages.otherTexts.last().toLocal8Bit().constData());
}
// Wall-clock time is used because the server works on its own thread, and the CPU time of the main
// thread alone would leave that work out.
BENCHMARK(TransferAll)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace BenchCashTransfer

int main(int argc, char** argv)
{
    // Set before the QApplication is constructed, which is when Qt chooses its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ten times the values may cost at most 12 times as much. If ticking or saving rescanned the
    // list for each value, the ratio would head towards 100.
    reporter.printRatio("cash transfer reading, ticking and saving every held value, 2,000 / 200 values (medians)",
                        "TransferAll/2000", "TransferAll/200", 12);
    // The fixture is torn down here, with the QApplication still alive, and not during static
    // destruction.
    BenchCashTransfer::Client::release();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
