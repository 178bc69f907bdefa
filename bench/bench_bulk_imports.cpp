// Bulk loads of prices and persons on the in-process server, ratios of medians
// measured side by side in one run (budgets in brackets):
//  - a provider's price file of 50,000 rows against one of 5,000, each into a
//    provider with as many articles and saved in one apply [12x]; the heap the
//    import holds at the file's last row, before the apply, likewise [12x];
//  - the bulk load of 20,000 selected articles into a list holding 10,000 of
//    them against 2,000 into 1,000: the "already listed" check is a lookup [12x];
//  - a sheet of 2,000 persons against one of 200, each row saved on its own
//    [12x]; the heap held after row 2,000 against after row 200 of the same
//    import [1.2x];
//  - the bulk percentage over a list of 20,000 articles against 2,000, one call
//    each [12x].
#include "BenchClient.h"
#include "HeapHeld.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"

#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/files/PersonaImport.h"
#include "qntrcli/stock/ArtProvImport.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uLstPrecio.h"
#include "server/Database.h"
#include "vcl/Form.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace BenchBulkImports {

// Providers, lists and sizes the database is seeded with.
constexpr int SmallFile = 5000, LargeFile = 50000;
constexpr int SmallSelection = 2000, LargeSelection = 20000;
constexpr int SmallPersons = 200, LargePersons = 2000;

QString articleCode(int n) { return u"M%1"_qs.arg(n, 6, 10, QLatin1Char('0')); }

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

    // The provider whose articles a price file of that many rows updates.
    int providerFor(int rows) const { return m_providers.at(rows); }
    // The provider whose links select that many articles for the bulk load.
    int selectionProvider(int articles) const { return m_providers.at(articles); }
    // The list holding half the selection of that size.
    int loadList(int selection) const { return m_loadLists.at(selection); }
    // The list holding that many articles for the bulk percentage.
    int percentList(int articles) const { return m_percentLists.at(articles); }
    const QString& folder() const { return m_path; }

    void exec(const QString& sql, const QVariantList& binds = {}) const
    {
        Database database(DatabaseSettings::sqlite(m_database));
        database.exec(sql, binds);
    }

private:
    Client()
    {
        m_path = m_folder.path();
        m_database = m_folder.filePath(u"qntr.sqlite"_qs);
        m_md.reset(OpenBenchClient(m_folder));
        m_mdg.reset(CreateDataModule<TMDG>(nullptr));
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdp.reset(CreateDataModule<TMDP>(nullptr));
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        m_md->SetSessionOnModules();
        UserSession().ProfileDir = m_path + u'/';
        seed();
    }

    void seed()
    {
        Database database(DatabaseSettings::sqlite(m_database));
        database.exec(u"BEGIN"_qs);
        database.exec(u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                      "INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, PERFIL_ID, MDA_CTO_ID, "
                      "PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID) SELECT printf('M%06d', I), 'Artículo de medición ' || I, "
                      "2, 1, 3, 1, 100, 100, 1 FROM N"_qs,
                      {LargeFile});
        for (const int size : {SmallFile, LargeFile, SmallSelection, LargeSelection}) {
            const QVariant person = database.insertReturning(
                u"INSERT INTO PERSONAS (RZ_SOC, SEXO_ID) VALUES (?, 1)"_qs, {u"Proveedor de medición %1"_qs.arg(size)},
                u"PER_ID"_qs);
            const QVariant provider = database.insertReturning(
                u"INSERT INTO PROVEEDORES (PER_ID, COD_PROV, NOM_FANTASIA, PROVTIPO_ID) VALUES (?, ?, ?, 1)"_qs,
                {person, u"M%1"_qs.arg(size), u"Medición %1"_qs.arg(size)}, u"PROV_ID"_qs);
            m_providers[size] = provider.toInt();
            database.exec(u"INSERT INTO ART_PROV (ART_ID, PROV_ID, COD_ART_PROV, U_MED_CPRA_ID, MDA_CPRA_ID, PR_LISTA, "
                          "PORC_DTO_RGO, PR_CPRA, PROV_REF, UPD_PRECIO) SELECT ART_ID, ?, 'P' || COD_ART, 1, 1, 100, 0, "
                          "100, 'N', 'N' FROM ARTICULOS WHERE COD_ART LIKE 'M%' AND COD_ART <= ?"_qs,
                          {provider, articleCode(size)});
        }
        const auto newList = [&](const QString& code, int articles) {
            const QVariant list = database.insertReturning(
                u"INSERT INTO LST_PRECIOS (COD_LISTA, DSCR_LISTA, LST_PR_CLASIF_ID, MDA_ID, FEC_INI) "
                "VALUES (?, ?, 1, 1, '2026-01-01')"_qs,
                {code, u"Lista %1"_qs.arg(code)}, u"LST_PR_ID"_qs);
            database.exec(u"INSERT INTO LST_PR_ART (LST_PR_ID, ART_ID, MDA_ID, PORC_MARGEN, PR_NETO, PR_FINAL) "
                          "SELECT ?, ART_ID, 1, 10, 110, 133.1 FROM ARTICULOS WHERE COD_ART LIKE 'M%' AND COD_ART <= ?"_qs,
                          {list, articleCode(articles)});
            return list.toInt();
        };
        for (const int size : {SmallSelection, LargeSelection}) {
            m_loadLists[size] = newList(u"C%1"_qs.arg(size), size / 2);
            m_percentLists[size] = newList(u"P%1"_qs.arg(size), size);
        }
        database.exec(u"COMMIT"_qs);
    }

    QTemporaryDir m_folder;
    QString m_path;
    QString m_database;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDG> m_mdg;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDP> m_mdp;
    std::unique_ptr<TMDA> m_mda;
    std::map<int, int> m_providers;
    std::map<int, int> m_loadLists;
    std::map<int, int> m_percentLists;
    static inline std::unique_ptr<Client> s_client;
};

// ---------------------------------------------------------------- provider prices

// A price file for the first Rows articles of their provider; the list price
// changes from one file to the other, so every run writes every row.
const QString& priceFile(int Rows, int Variant)
{
    static std::map<std::pair<int, int>, QString> files;
    const auto key = std::pair(Rows, Variant);
    if (const auto found = files.find(key); found != files.end())
        return found->second;
    const QString path = Client::instance().folder() + u"/precios_%1_%2.txt"_qs.arg(Rows).arg(Variant);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    for (int n = 1; n <= Rows; ++n)
        file.write(u"%1;P%1;%2;10;5;0;0;0;1;1;N\r\n"_qs.arg(articleCode(n)).arg(100 + Variant).toUtf8());
    return files.emplace(key, path).first->second;
}

// Imports the file; returns the heap held at its last row above what was held before.
size_t importPrices(int Rows, int Variant, bool MeasureHeap)
{
    const QString& path = priceFile(Rows, Variant);
    const size_t before = MeasureHeap ? HeapHeldAfterTrim() : 0;
    size_t held = 0;
    TArtProvImport import(path);
    import.ProvID = Client::instance().providerFor(Rows);
    int records = 0;
    if (MeasureHeap)
        import.OnAfterRecord = [&](TCustomImport*) {
            if (++records == Rows)
                held = HeapHeldAfterTrim() - std::min(before, HeapHeldAfterTrim());
        };
    import.Execute();
    if (!import.Log().isEmpty())
        std::abort();
    return held;
}

void ProviderImport(benchmark::State& state)
{
    Client::instance();
    const int rows = int(state.range(0));
    int variant = 0;
    for (auto _ : state)
        importPrices(rows, ++variant % 2, false);
}
BENCHMARK(ProviderImport)->Arg(SmallFile)->Arg(LargeFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- bulk load of a list

// The list dialog on the list holding half the selection, as the clerk opens it.
class ListDialog
{
public:
    explicit ListDialog(int Selection)
        : m_list(Client::instance().loadList(Selection))
    {
        TFBClientDataSet& record = *ArticleModules::MDA().tbLstPrecio;
        record.Close();
        record.Params().ParamByName(u"LST_PR_ID"_qs).SetValue(m_list);
        record.Open();
        m_dialog.reset(CreateForm<TdlgLstPrecio>(nullptr));
    }
    ~ListDialog()
    {
        ArticleModules::MDA().tbLstPrecio->Close();
        m_dialog.reset();
    }
    int load(int Selection)
    {
        const Variant conditions = Variant::arrayOf(
            {Variant::arrayOf({u"ART_PROV.PROV_ID"_qs, Client::instance().selectionProvider(Selection), 1})});
        return m_dialog->LoadArticles(conditions);
    }
    // Forgets the rows appended, so that the next load finds the list as stored.
    void forget() { ArticleModules::MDA().tbLstPrecioArt->CancelUpdates(); }

private:
    int m_list;
    std::unique_ptr<TdlgLstPrecio, TFormDeleter> m_dialog;
};

void ListBulkLoad(benchmark::State& state)
{
    Client::instance();
    const int selection = int(state.range(0));
    ListDialog dialog(selection);
    for (auto _ : state) {
        if (dialog.load(selection) != selection / 2)
            std::abort();
        state.PauseTiming();
        dialog.forget();
        state.ResumeTiming();
    }
}
BENCHMARK(ListBulkLoad)->Arg(SmallSelection)->Arg(LargeSelection)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- persons

const QString& personsFile(int Rows)
{
    static std::map<int, QString> files;
    if (const auto found = files.find(Rows); found != files.end())
        return found->second;
    const QString path = Client::instance().folder() + u"/personas_%1.txt"_qs.arg(Rows);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    const QStringList& columns = TPersonaImport::ColumnNames();
    for (int n = 1; n <= Rows; ++n) {
        QStringList cells(columns.size());
        const auto set = [&](const char* column, const QString& value) {
            cells[columns.indexOf(QString::fromLatin1(column))] = value;
        };
        set("CATEGORIA", u"1"_qs);
        set("RZ_SOC", u"Medición %1 SA"_qs.arg(n));
        set("DOC_TIPO_ID", u"2"_qs);
        set("NRO_DOC", QString::number(40000000 + n));
        set("SEXO_ID", u"1"_qs);
        set("IVA_CLASIF_ID", u"1"_qs);
        set("PAIS_ID", u"1"_qs);
        set("DOMICILIO", u"Calle %1"_qs.arg(n));
        set("LOC_ID", QString::number(1 + n % 10));
        set("DOM_CLASIF_ID", u"1"_qs);
        set("NRO_TEL", u"341-4%1"_qs.arg(n, 6, 10, QLatin1Char('0')));
        set("TEL_CLASIF_ID", u"1"_qs);
        set("MAIL", u"medicion%1@correo.com.ar"_qs.arg(n));
        set("MAIL_CLASIF_ID", u"1"_qs);
        file.write(cells.join(u';').toUtf8() + "\r\n");
    }
    return files.emplace(Rows, path).first->second;
}

// Takes the imported persons away again, so that every run meets the same database.
void forgetPersons()
{
    const QString imported = u"(SELECT PER_ID FROM PERSONAS WHERE RZ_SOC LIKE 'Medición %')"_qs;
    for (const QString& table : {u"PER_DOM"_qs, u"PER_TEL"_qs, u"PER_MAIL"_qs, u"PERSONAS"_qs})
        Client::instance().exec(u"DELETE FROM %1 WHERE PER_ID IN %2"_qs.arg(table, imported));
}

// Imports the sheet; Held gets the heap held after each row named in it.
void importPersons(int Rows, std::map<int, size_t>* Held = nullptr)
{
    TPersonaImport import(personsFile(Rows));
    import.Entidad = TPersonaImport::EntidadPersonas;
    int records = 0;
    if (Held)
        import.OnAfterRecord = [&](TCustomImport*) {
            ++records;
            if (Held->count(records))
                (*Held)[records] = HeapHeldAfterTrim();
        };
    import.Execute();
    if (!import.Log().isEmpty())
        std::abort();
}

void PersonImport(benchmark::State& state)
{
    Client::instance();
    const int rows = int(state.range(0));
    for (auto _ : state) {
        importPersons(rows);
        state.PauseTiming();
        forgetPersons();
        state.ResumeTiming();
    }
}
BENCHMARK(PersonImport)->Arg(SmallPersons)->Arg(LargePersons)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- bulk percentage

void BulkPercentage(benchmark::State& state)
{
    Client::instance();
    const int articles = int(state.range(0));
    const int list = Client::instance().percentList(articles);
    // The list's article ids, read once: the call takes them as the clerk selects them.
    VariantArray ids;
    {
        TFBClientDataSet& rows = *ArticleModules::MDA().tbLstPrecioArt;
        TFBClientDataSet& record = *ArticleModules::MDA().tbLstPrecio;
        record.Close();
        record.Params().ParamByName(u"LST_PR_ID"_qs).SetValue(list);
        record.Open();
        for (rows.First(); !rows.Eof(); rows.Next())
            ids.append(rows.FieldByName(u"ART_ID"_qs)->Value());
        record.Close();
    }
    const Variant selected(ids);
    int sign = 1;
    for (auto _ : state) {
        sign = -sign;
        benchmark::DoNotOptimize(ArticleModules::MDA().UpdateLstPrArtPorc(0, list, selected, Currency::fromInt(sign)));
    }
}
BENCHMARK(BulkPercentage)->Arg(SmallSelection)->Arg(LargeSelection)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchBulkImports

int main(int argc, char** argv)
{
    using namespace BenchBulkImports;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("provider import, 50,000 rows / 5,000", "ProviderImport/50000", "ProviderImport/5000", 12);
    reporter.printRatio("list bulk load, 20,000 into 10,000 / 2,000 into 1,000", "ListBulkLoad/20000",
                        "ListBulkLoad/2000", 12);
    reporter.printRatio("person import, 2,000 rows / 200", "PersonImport/2000", "PersonImport/200", 12);
    reporter.printRatio("bulk percentage, 20,000 articles / 2,000", "BulkPercentage/20000", "BulkPercentage/2000", 12);

    importPrices(SmallFile, 0, true); // warm the allocator's pools alike for both
    const size_t smallHeld = importPrices(SmallFile, 1, true);
    const size_t largeHeld = importPrices(LargeFile, 0, true);
    std::printf("heap held by the provider import at its last row, 50,000 / 5,000: %.4f (budget 12) [%zu / %zu bytes]\n",
                smallHeld ? double(largeHeld) / double(smallHeld) : 0.0, largeHeld, smallHeld);
    std::map<int, size_t> held{{SmallPersons, 0}, {LargePersons, 0}};
    importPersons(LargePersons, &held);
    forgetPersons();
    std::printf("heap held by the person import after row 2,000 / after row 200: %.4f (budget 1.2) [%zu / %zu bytes]\n",
                held[SmallPersons] ? double(held[LargePersons]) / double(held[SmallPersons]) : 0.0,
                held[LargePersons], held[SmallPersons]);
    Client::release();
    benchmark::Shutdown();
    return 0;
}
