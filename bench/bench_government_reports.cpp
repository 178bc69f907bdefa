// The government lists and the risk matrix over the in-process server on a
// migrated demo database, ratios of medians measured side by side in one run:
//  - the VAT sales book of 50,000 vouchers queried, shown and written to the
//    digital VAT book's voucher file costs at most 12x the same for 5,000,
//    and the window holds at most 12x the bytes with the book listed;
//  - ticking an option of a member's risk matrix of 200 options costs at
//    most 12x one of 20 (the level asked of the server is the floor both share).
#include "BenchClient.h"
#include "HeapHeld.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "common/Conversions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/fiscal/uFrameCliMatriz.h"
#include "qntrcli/fiscal/uRegVentas.h"
#include "server/Database.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace BenchGovernmentReports {

// The file already there is replaced.
class SilentBoxes : public IMessageBoxes
{
public:
    int Show(const QString&, const QString&, TMsgDlgType, TMsgDlgButtons buttons) override
    {
        // Only a yes/no question gets mrYes; a box with any other buttons gets mrOk, so neither
        // kind waits for a person.
        return buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
    }
};

// A month of 2031 and how many vouchers are seeded in it. The number must stay between 1 and 11,
// because LastDayOfMonthOf asks for the first day of month + 1 in the same year.
struct Month
{
    int number;
    int vouchers;
};
// The two books share one database, so they lie in different months and each date range finds its
// own vouchers alone. The voucher counts double as benchmark arguments and so appear in the names
// main looks up, such as SalesBook/5000: change both together.
constexpr Month Small{1, 5000};
constexpr Month Large{3, 50000};

class Client
{
public:
    // Never destroyed: its modules would outlive the application object.
    static Client& instance()
    {
        static Client* client = new Client;
        return *client;
    }

    // The bytes the book's window holds with the month listed, after
    // querying, showing and writing it.
    size_t book(const Month& month)
    {
        // Read before the window exists, so that the difference taken at the end covers the window
        // and the rows it loaded.
        const size_t before = HeapHeldAfterTrim();
        auto window = CreateUnownedForm<TwndRegVentas>();
        // The month is padded to two digits: 3 gives 01/03/2031.
        const QString first = u"01/%1/2031"_qs.arg(month.number, 2, 10, QChar(u'0'));
        const QString last = DateToStr(LastDayOfMonthOf(month.number));
        // The window has two pairs of date boxes, and both get the same month.
        for (TDateEdit* from : {window->edDesde, window->edFileDesde})
            from->setText(first);
        for (TDateEdit* to : {window->edHasta, window->edFileHasta})
            to->setText(last);
        window->Consultar();
        // The text must match the entry exactly: findText gives -1 for an unknown one, which would
        // leave nothing selected.
        window->cbArchivos->setCurrentIndex(window->cbArchivos->findText(u"Libro IVA Digital - Ventas comprobantes"_qs));
        QTimer accept;
        accept.setInterval(0);
        // Generar does not return while its modal file dialog is open, so the dialog has to be
        // accepted from the event loop. The timer repeats because a tick may come before the
        // dialog is visible. The cast is needed because accept is protected in QFileDialog but
        // public in QDialog; the virtual call still reaches the file dialog's own version.
        QObject::connect(&accept, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible())
                static_cast<QDialog*>(dialog)->accept();
        });
        accept.start();
        window->Generar();
        accept.stop();
        // A book with missing or extra rows would make the ratio meaningless, so the run ends here
        // instead of reporting it.
        if (window->tbList->RecordCount() != month.vouchers) {
            std::fprintf(stderr, "the book listed %d vouchers of %d\n", window->tbList->RecordCount(), month.vouchers);
            std::abort();
        }
        const size_t held = HeapHeldAfterTrim();
        // The sizes are unsigned: if the heap shrank meanwhile, the subtraction would wrap to a
        // huge number, so zero is returned.
        return held > before ? held - before : 0;
    }

    // The matrix of options, open on the member, ready to be ticked.
    TfrmCliMatriz& matrix(int options)
    {
        // Any count other than 20 selects the large matrix. Each frame is built on the first
        // request and kept, so later repetitions tick the same open frame.
        std::unique_ptr<TfrmCliMatriz>& frame = options == 20 ? m_small : m_large;
        if (!frame) {
            frame = std::make_unique<TfrmCliMatriz>();
            const int id = options == 20 ? 91 : 92;
            frame->OpenNivelesRgo(id);
            frame->OpenData(m_member, id);
        }
        return *frame;
    }

private:
    Client()
    {
        m_database = m_folder.filePath(u"qntr.sqlite"_qs);
        // This must come before the seeding below, which reads clients, voucher definitions and
        // taxes that have to be in the database already.
        m_md.reset(OpenBenchClient(m_folder));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdp.reset(CreateDataModule<TMDP>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_mdr.reset(CreateDataModule<TMDR>(nullptr));
        m_mds.reset(CreateDataModule<TMDS>(nullptr));
        m_md->SetSessionOnModules();
        m_md->LoadSysParams();
        SetMessageBoxes(&m_boxes);
        UserSession().ProfileDir = m_files.path();
        Database database(DatabaseSettings::sqlite(m_database));
        seedBook(database);
        seedMatrices(database);
    }

    static TDateTime LastDayOfMonthOf(int month)
    {
        // Stepping back a day from the next month's first handles every month length: 3 gives 1
        // April less one day, 31 March.
        return TDateTime::encodeDate(2031, month + 1, 1).addDays(-1);
    }

    // Invoices A of 1,000 + 21% to the first client, one VAT row each.
    static void seedBook(Database& database)
    {
        const QVariant client = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs);
        const QVariant definition = database.scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 1"_qs);
        const QVariant vat = database.scalar(u"SELECT IMPTO_ID FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs);
        // One transaction holds all 55,000 vouchers and their detail rows; a commit for each
        // insert would make the preparation far slower.
        database.writeTransaction([&] {
            // The number runs on across both months, 1 to 5,000 and then 5,001 to 55,000, so no
            // voucher number repeats.
            int number = 0;
            for (const Month& month : {Small, Large}) {
                for (int i = 0; i < month.vouchers; ++i) {
                    // Days cycle from 1 to 28, valid in any month: i = 27 gives day 28 and i = 28
                    // gives day 01 again.
                    const QString day = u"2031-%1-%2"_qs.arg(month.number, 2, 10, QChar(u'0')).arg(1 + i % 28, 2, 10,
                                                                                                   QChar(u'0'));
                    const QVariant voucher = database.insertReturning(
                        u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, "
                        "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, USR_ID) VALUES (?, 1, 1, ?, ?, ?, 7, ?, 'A', 1210, "
                        "1)"_qs,
                        {definition, client, day, day, ++number}, u"CBTE_ID"_qs);
                    database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT) VALUES (?, 'Cooperativa de "
                                  "prueba', '30712345679')"_qs,
                                  {voucher});
                    // The tax row agrees with the voucher's total: 21% of 1,000 is 210, and
                    // together they make the 1,210 stored above.
                    database.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, PORC, BASE_IMPONIBLE, "
                                  "MONTO_IMPTO, IMPORTE) VALUES (?, 1, 17, ?, 21, 1000, 210, 210)"_qs,
                                  {voucher, vat});
                }
            }
        });
    }

    // Matrices 91 and 92: classifications of two options each, one level
    // for every total.
    void seedMatrices(Database& database)
    {
        // Kept for matrix(), which opens both frames on this same member.
        m_member = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs).toInt();
        database.writeTransaction([&] {
            // Both matrices draw on these classifications, 9001 to 9100: the small one uses the
            // first ten, the large one all of them.
            for (int classification = 1; classification <= 100; ++classification)
                database.exec(u"INSERT INTO UIF_FAC_CLASIF (UIF_FAC_CLASIF_ID, FACTOR_CLASIF) VALUES (?, ?)"_qs,
                              {9000 + classification, u"Factor %1"_qs.arg(classification)});
            // Incremented before each insert and never reset, so option ids stay unique across the
            // matrices: 90001 to 90020, then 90021 to 90220.
            int option = 90000;
            for (const auto& [matrix, classifications] : {std::pair{91, 10}, std::pair{92, 100}}) {
                database.exec(u"INSERT INTO UIF_MATRICES (UIF_MATRIZ_ID, MATRIZ_DESCRIPCION) VALUES (?, ?)"_qs,
                              {matrix, u"Matriz de %1 opciones"_qs.arg(classifications * 2)});
                database.exec(u"INSERT INTO UIF_MATRIZ_NIVEL_RGO (UIF_MATRIZ_NIVEL_RIESGO_ID, UIF_MATRIZ_ID, "
                              "UIF_NIVEL_RIESGO_ID, LIMITE_INF, LIMITE_SUP) VALUES (?, ?, 1, 0, 100000)"_qs,
                              {matrix, matrix});
                for (int c = 1; c <= classifications; ++c)
                    for (int score = 1; score <= 2; ++score)
                        database.exec(u"INSERT INTO UIF_FAC_RIESGO (UIF_FAC_RIESGO_ID, UIF_MATRIZ_ID, "
                                      "UIF_FAC_CLASIF_ID, FACTOR_RIESGO, PUNTAJE, NRO_ORDEN) VALUES (?, ?, ?, ?, ?, ?)"_qs,
                                      {++option, matrix, 9000 + c, u"Opción %1"_qs.arg(score), score, score});
            }
        });
    }

    QTemporaryDir m_folder;
    QTemporaryDir m_files;
    QString m_database;
    int m_member = 0;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDP> m_mdp;
    std::unique_ptr<TMDQ> m_mdq;
    std::unique_ptr<TMDR> m_mdr;
    std::unique_ptr<TMDS> m_mds;
    std::unique_ptr<TfrmCliMatriz> m_small;
    std::unique_ptr<TfrmCliMatriz> m_large;
    SilentBoxes m_boxes;
};

void SalesBook(benchmark::State& state)
{
    Client& client = Client::instance();
    // The argument is the voucher count, matched against the small month; anything else means the
    // large one.
    const Month& month = state.range(0) == Small.vouchers ? Small : Large;
    size_t bytes = 0;
    for (auto _ : state)
        bytes = client.book(month);
    state.counters["bytes"] = double(bytes);
}
// Each repetition opens, fills and writes one whole book, so a single iteration is enough and the
// five repetitions supply the median.
BENCHMARK(SalesBook)->Arg(Small.vouchers)->Arg(Large.vouchers)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// Each tick moves the mark between the two options of the matrix's middle
// classification: the other is unticked, the total and its level follow.
void TickOption(benchmark::State& state)
{
    TfrmCliMatriz& frame = Client::instance().matrix(int(state.range(0)));
    TClientDataSet& rows = *frame.tvMatriz->DataSet();
    const int middle = int(state.range(0)) / 2;
    int turn = 0;
    for (auto _ : state) {
        // Record numbers start at 1. With 20 options the middle is 10, so the turns alternate
        // between rows 11 and 12, the sixth classification's pair; with 200 they are rows 101 and
        // 102. The middle must be even, or the two rows would belong to different classifications.
        rows.SetRecNo(middle + 1 + (turn++ % 2));
        rows.Edit();
        // The loop writes nothing but S; clearing the other option is left to the frame, and is
        // part of what is timed.
        rows.FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
        rows.Post();
    }
}
BENCHMARK(TickOption)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchGovernmentReports

int main(int argc, char** argv)
{
    // Qt chooses its platform when the application object is built, so this has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!InitializeInterleaved(argc, argv))
        return 1;
    // Built here, after the application object its modules need and before any benchmark, so that
    // the seeding is not timed.
    BenchGovernmentReports::Client::instance();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ten times the vouchers cost about 10x if the work grows linearly; the limit of 12 leaves
    // some margin, while quadratic growth would come near 100x.
    reporter.printRatio("sales book of 50,000 vouchers queried, shown and filed / 5,000", "SalesBook/50000",
                        "SalesBook/5000", 12);
    reporter.printRatio("bytes held with the book of 50,000 listed / 5,000", "SalesBook/50000:bytes",
                        "SalesBook/5000:bytes", 12);
    reporter.printRatio("ticking an option of a matrix of 200 options / 20", "TickOption/200", "TickOption/20", 12);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
