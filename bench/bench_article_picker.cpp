// The article picker frame looking articles up by code on the in-process
// server, ratios of medians measured side by side in one run:
//  - a lookup over a catalogue of 100,000 articles costs at most 2x the same
//    over 1,000 (COD_ART is indexed on the server);
//  - the heap held after 1,000 lookups in a row (allocator statistics) is at
//    most 1.1x the heap held after 10: the shared single-record datasets are
//    closed after each lookup.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"
#include "vcl/TextEdits.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>


#include <cstdio>
#include <memory>

namespace BenchArticlePicker {

// The client logged in on the in-process server with the single-object module.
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

    // Grows the catalogue to count articles of codes "B000001"...
    void growTo(int count)
    {
        if (count <= m_articles)
            return;
        Database database(DatabaseSettings::sqlite(m_database));
        database.exec(u"WITH RECURSIVE N(I) AS (SELECT ? UNION ALL SELECT I + 1 FROM N WHERE I + 1 < ?) "
                      "INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, PERFIL_ID, MDA_CTO_ID, "
                      "PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID) SELECT printf('B%06d', I + 1), 'Artículo de medición ' || I, "
                      "2, 1, 3, 1, 0, 0, 1 FROM N"_qs,
                      {m_articles, count});
        m_articles = count;
    }
    static QString code(int n) { return u"B%1"_qs.arg(n + 1, 6, 10, QLatin1Char('0')); }
    int articles() const { return m_articles; }
    TfrmArticulo& frame() { return *m_frame; }

private:
    Client()
    {
        m_database = m_folder.filePath(u"qntr.sqlite"_qs);
        m_md.reset(OpenBenchClient(m_folder));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_md->SetSessionOnModules();
        m_frame = std::make_unique<TfrmArticulo>();
    }

    QTemporaryDir m_folder;
    QString m_database;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TfrmArticulo> m_frame;
    int m_articles = 0;
    static inline std::unique_ptr<Client> s_client;
};

// Enter on a code in the frame's code box.
void lookUp(TfrmArticulo& frame, const QString& code)
{
    frame.edCodArt->setText(code);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(frame.edCodArt, &enter);
}

void LookupByCode(benchmark::State& state)
{
    Client& client = Client::instance();
    client.growTo(int(state.range(0)));
    int n = 0;
    // Codes spread over the catalogue, each differing from the loaded one.
    for (auto _ : state) {
        lookUp(client.frame(), Client::code(int((n * 7919LL) % client.articles())));
        ++n;
    }
    if (client.frame().ArtID <= 0)
        state.SkipWithError("the lookup found nothing");
}
BENCHMARK(LookupByCode)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Heap bytes in use after count lookups in a row.
size_t HeldAfter(int count)
{
    Client& client = Client::instance();
    for (int n = 0; n < count; ++n)
        lookUp(client.frame(), Client::code(n % client.articles()));
    return HeapHeldAfterTrim();
}

} // namespace BenchArticlePicker

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("lookup by code, 100,000 / 1,000 articles", "LookupByCode/100000", "LookupByCode/1000", 2);
    BenchArticlePicker::Client::instance().growTo(100000);
    BenchArticlePicker::HeldAfter(10); // warms the caches
    const size_t few = BenchArticlePicker::HeldAfter(10);
    const size_t many = BenchArticlePicker::HeldAfter(1000);
    std::printf("heap held after 1,000 / 10 lookups: %.4f (budget 1.1; %zu and %zu bytes)\n",
                double(many) / double(few), many, few);
    BenchArticlePicker::Client::release();
    return 0;
}
