// Provider delivery notes and the provider vouchers browser on the client's
// data modules over the in-process server, ratios of medians measured side
// by side in one run:
//  - saving a delivery note of 500 serial units (the check of serials
//    already in stock, call 7, then the save) costs at most 12x one of 50;
//  - that check over an article with 200,000 stored serial numbers costs at
//    most 2x the same over one with 2,000: the article's serial index
//    answers it, not a read of every serial;
//  - the browser's first packet ("prCbtesProv") over 200,000 provider
//    vouchers costs at most 2x the same SELECT run through SQLite's C API.
#include "BenchClient.h"
#include "MedianReporter.h"
#include "common/DateTime.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "server/AppServerModules.h"
#include "server/Database.h"
#include "server/ProviderCatalog.h"
#include "server/ProviderSql.h"
#include "server/RecordsRequest.h"
#include "server/ServerModule.h"
#include "server/ServerModules.h"
#include "server/SqlDialect.h"
#include "server/TextFold.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <QUuid>

#include <cstdlib>
#include <memory>

namespace BenchPurchases {

// Fills a demo database with stock serials and provider vouchers, then times the client's data
// modules against it, and plain SQLite for comparison. A single World, built on first use, owns
// the temporary folder, the logged-in client, its modules, the browser dataset and a raw read-only
// connection to the same file. The benchmarks fetch World before their timed loops, so that
// filling the database stays out of the figures. A result with the wrong flag, error count or row
// count aborts the run, since its time would mean nothing. The main function divides medians by
// benchmark name once all have run.
constexpr int Celular = 2;  // 2,000 stored serial numbers
constexpr int Tableta = 6;  // 200,000
constexpr int Cooperativa = 3;
constexpr int DeliveryNoteDefinition = 141;
constexpr int InvoiceDefinition = 116;
constexpr int DepositoCentral = 1;
constexpr int ProviderVouchers = 200000;
constexpr int PacketSize = 50;
constexpr int CheckedSerials = 50;

// Serial numbers in stock: Celular's and Tableta's, numbered from 1; and
// the provider vouchers: invoices of the four demo providers over 2024.
void storeRows(Database& db)
{
    // The placeholders bind in text order, so the recursion's limit comes first: with 2,000 the
    // last step turns 1999 into 2000 and stops. Serials are padded to seven digits, S0000001 to
    // S0002000 here, the very form CheckSerials rebuilds to find them.
    db.writeTransaction([&] {
        for (const auto& [article, count] : {std::pair{Celular, 2000}, std::pair{Tableta, 200000}})
            db.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO STOCK_MOV (ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE, USR_ID, FEC_ALTA) "
                    "SELECT ?, ?, '2024-01-02', 1, 'S' || printf('%07d', i), 1, '2024-01-02 10:00:00.000' FROM n"_qs,
                    {count, article, DepositoCentral});
        // 2024 has 366 days, so i % 366 covers it exactly: voucher 365 falls on 31 December and
        // 366 wraps to 1 January. Every row thus meets the browser's date range, and state 1 meets
        // its "greater than 0" condition.
        db.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, FEC_IMPUT, CBTE_PTOVTA, "
                "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, COND_VTA_ID, USR_ID, FEC_ALTA) SELECT ?, 1, 1, 1 + i % 4, "
                "date('2024-01-01', '+' || (i % 366) || ' days'), date('2024-01-01', '+' || (i % 366) || ' days'), "
                "1 + i % 9, i, 'A', 1210, 1210, 2, 1, '2024-01-02 10:00:00.000' FROM n"_qs,
                {ProviderVouchers, InvoiceDefinition});
    });
    // Gathers the planner's statistics after the rows are in; run earlier, they would describe
    // tables without the bulk of their data.
    db.exec(u"ANALYZE"_qs);
}

// The shared state of all the benchmarks. What one saves stays in the database for the next, so
// numbers that must be new come from nextNumber, which does not go back between repetitions.
class World
{
public:
    static World& instance()
    {
        static World world;
        return world;
    }

    TFBClientDataSet& browser() { return *m_browser; }
    int nextNumber() { return ++m_number; }

    // The SELECT the browser's provider runs for the conditions and limit.
    SqlStatement statement(const QList<RecordCondition>& conditions, qint64 limit) const
    {
        // Builds the text with the same declaration the browser's provider name refers to,
        // starting at row 0, so that the raw side runs a comparable query rather than a
        // handwritten one.
        return BuildProviderSelect(provider(), SqlDialect(SqlBackend::SQLite), Variant(), conditions, {}, 0, limit);
    }
    RecordCondition condition(const QString& column, const Variant& value, int op) const
    {
        RecordCondition result;
        result.column = FindProviderColumn(provider(), column);
        result.value = value;
        result.op = op;
        return result;
    }
    // Steps through every row of the statement with SQLite's C API.
    int runRaw(const SqlStatement& statement)
    {
        // Preparing is part of each call, so its cost counts in the baseline. Abort, unlike an
        // assert, also stops a release build.
        sqlite3_stmt* prepared = nullptr;
        const QByteArray sql = statement.sql.toUtf8();
        if (sqlite3_prepare_v2(m_raw, sql.constData(), int(sql.size()), &prepared, nullptr) != SQLITE_OK)
            std::abort();
        // Keeps the bound texts alive until the statement is finalized: SQLITE_STATIC tells SQLite
        // not to copy them. Growing the list moves the QByteArray objects but not the bytes they
        // point to, so earlier bindings stay valid.
        QList<QByteArray> texts;
        for (int i = 0; i < statement.binds.size(); ++i) {
            const QVariant& value = statement.binds[i];
            // Bind positions count from 1, hence i + 1. Values other than int and long long are
            // bound as their text form.
            if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(prepared, i + 1, value.toLongLong());
            else {
                texts.append(value.toString().toUtf8());
                sqlite3_bind_text(prepared, i + 1, texts.back().constData(), int(texts.back().size()),
                                  SQLITE_STATIC);
            }
        }
        int rows = 0;
        const int columns = sqlite3_column_count(prepared);
        // Asking for the text of each column makes SQLite fetch and convert it, as a real reader
        // would. An error ends this loop just as the last row does, so the caller has to compare
        // the returned count with what it expects.
        while (sqlite3_step(prepared) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(prepared, column));
            ++rows;
        }
        sqlite3_finalize(prepared);
        return rows;
    }

private:
    // The reference points into m_modules, so it can be used only once the constructor has made
    // them and while they live.
    const ProviderDecl& provider() const
    {
        return m_modules->find(u"rdmMDQ"_qs).providers().find(u"prCbtesProv"_qs);
    }

    // The order matters: the client is opened on the folder first, the rows are added to its
    // qntr.sqlite, and the modules follow. The session is handed to the modules after all five are
    // created, and the browser takes its connection from m_mdq.
    World()
    {
        TransportTestSupport::EnsureCoreApplication();
        m_md.reset(OpenBenchClient(m_folder));
        const QString file = m_folder.filePath(u"qntr.sqlite"_qs);
        {
            // A connection of its own, closed at the end of this block, before the modules and the
            // raw connection start working on the file.
            Database db(DatabaseSettings::sqlite(file));
            storeRows(db);
        }
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_md->SetSessionOnModules();
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        m_browser = std::make_unique<TFBClientDataSet>();
        m_browser->SetRemoteServer(&m_mdq->shcMDQ());
        m_browser->SetProviderName(u"prCbtesProv"_qs);

        m_modules = MakeAppServerModules();
        // Read-only, so the baseline cannot change the data that the other benchmarks measure.
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::abort();
        // SQLite has no built-in qfold and functions are registered per connection, so a statement
        // that calls it would fail to prepare here without this. The deterministic flag also
        // allows its use in index expressions.
        sqlite3_create_function_v2(
            m_raw, "qfold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
            [](sqlite3_context* context, int, sqlite3_value** values) {
                // NULL folds to NULL. It is answered before the text is read, because
                // sqlite3_value_text gives a null pointer for it.
                if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
                    sqlite3_result_null(context);
                    return;
                }
                // The text is asked for before its length: the conversion to UTF-8 may change the
                // byte count.
                const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
                const std::string folded = qfoldUtf8(std::string_view(text, size_t(sqlite3_value_bytes(values[0]))));
                // SQLITE_TRANSIENT makes SQLite take its own copy, as the folded string dies when
                // this function returns.
                sqlite3_result_text(context, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
            },
            nullptr, nullptr, nullptr);
    }

    // Declared first and so destroyed last: the folder and its database outlast the client, the
    // modules and the browser that use them.
    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDA> m_mda;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDQ> m_mdq;
    std::unique_ptr<TFBClientDataSet> m_browser;
    std::unique_ptr<ServerModules> m_modules;
    sqlite3* m_raw = nullptr;
    // Raised before use, so the first delivery note is number 500001.
    int m_number = 500000;
};

TField* field(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name));
}

// The movements as the delivery note sends them to the check: article,
// serial number and quantity.
Variant checkedPacket(int article, const QStringList& serials)
{
    TClientDataSet moves;
    moves.AddField(u"ART_ID"_qs, ftInteger);
    moves.AddField(u"NRO_SERIE"_qs, ftString, 50);
    moves.AddField(u"CANT"_qs, ftFloat);
    moves.CreateDataSet();
    for (const QString& serial : serials) {
        moves.Append();
        field(moves, "ART_ID")->SetAsInteger(article);
        field(moves, "NRO_SERIE")->SetAsString(serial);
        field(moves, "CANT")->SetAsFloat(1);
        moves.Post();
    }
    return moves.Data();
}

// A delivery note of the cooperative bringing units tablets, each with a
// serial number of its own, checked against the stock and saved.
void saveDeliveryNote(int units)
{
    // Comes first because World creates the modules used below. The whole function is timed, so
    // building the note on the client counts along with the check and the save.
    World& world = World::instance();
    const int number = world.nextNumber();
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *mdc.tbCbte;
    // The dataset is shared by all the saves: closing it drops the previous note, and the
    // parameter must be set before the Open that uses it.
    cbte.Close();
    cbte.Params().ParamByName(u"CBTE_ID"_qs).SetValue(-1);
    cbte.Open();
    cbte.Insert();
    // The note's number and its UUID differ on each call; the rest of the header is constant, with
    // amounts of zero.
    const QList<std::pair<const char*, Variant>> header{
        {"CBTEDEF_ID", DeliveryNoteDefinition}, {"BZO_ID", 2}, {"CBTETIPO_ID", 6}, {"CBTECLASIF_ID", 1},
        {"ID", Cooperativa}, {"FEC_EMISION", Variant(TDateTime::encodeDate(2026, 12, 10))}, {"COND_VTA_ID", 2},
        {"CBTE_EST_ID", 1}, {"CBTE_PTOVTA", 9}, {"CBTE_NRO", number}, {"CBTE_LETRA", u"R"_qs},
        {"IMPORTE", Currency()}, {"SALDO", Currency()},
        {"CLAVE_GRAB", QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    for (const auto& [name, value] : header)
        field(cbte, name)->SetValue(value);
    cbte.Post();
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    lines.Append();
    // The header is posted by now, and its key ties this line to it.
    field(lines, "CBTE_ID")->SetValue(field(cbte, "CBTE_ID")->Value());
    field(lines, "ART_ID")->SetAsInteger(Tableta);
    field(lines, "COD_ART")->SetAsString(u"TAB-10"_qs);
    field(lines, "DESCRIPCION")->SetAsString(u"Tableta"_qs);
    // One line carries the whole quantity, and the movements below split it into single units: 500
    // units make one line of 500 and 500 movements of 1.
    field(lines, "CANT")->SetAsFloat(units);
    field(lines, "DEP_ID")->SetAsInteger(DepositoCentral);
    for (const char* amount : {"PR_NETO", "PR_FINAL", "PR_NETO_DR", "PR_FINAL_DR", "IMPORTE", "SALDO"})
        field(lines, amount)->SetAsCurrency(Currency());
    lines.Post();
    QStringList serials;
    TFBClientDataSet& moves = *mdc.tbStockMov;
    for (int unit = 0; unit < units; ++unit) {
        // The note's number makes the serial unique across repetitions: unit 0 of note 500001 is
        // R500001-0. The R also keeps it apart from the stored serials, which start with S.
        serials.append(u"R%1-%2"_qs.arg(number).arg(unit));
        moves.Append();
        field(moves, "DEP_ID")->SetAsInteger(DepositoCentral);
        field(moves, "CBTEDET_ID")->SetValue(field(lines, "CBTEDET_ID")->Value());
        field(moves, "ART_ID")->SetAsInteger(Tableta);
        field(moves, "FEC_MOV")->SetValue(field(cbte, "FEC_EMISION")->Value());
        field(moves, "CANT_MOV")->SetAsFloat(1);
        field(moves, "NRO_SERIE")->SetAsString(serials.back());
        moves.Post();
    }
    // The first element of the answer tells whether serials were found in stock. These are new, so
    // true is as wrong here as an answer that is no array.
    const Variant found = RequireModule<TMDA>().CheckArtSerialesExist(checkedPacket(Tableta, serials));
    if (!found.isArray() || found[0].toBool())
        std::abort();
    // Zero tolerates no errors, and the result is the count of them. Lines and movements are
    // posted before this single call on the header's dataset.
    if (cbte.ApplyUpdates(0) != 0)
        std::abort();
}

void SaveDeliveryNote(benchmark::State& state)
{
    // Builds World before the timed loop; otherwise the first note would be charged for filling
    // the database.
    World::instance();
    for (auto _ : state)
        saveDeliveryNote(int(state.range(0)));
}
// Ten times the units against a budget of 12 leaves a fifth over for growth beyond linear. The
// medians main compares come from the five repetitions.
BENCHMARK(SaveDeliveryNote)->Arg(50)->Arg(500)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Half the numbers checked are in stock, spread over the article's series.
void CheckSerials(benchmark::State& state)
{
    World::instance();
    const int stored = int(state.range(0));
    // The argument only selects the article, so it has to match the counts stored by storeRows;
    // anything but 2000 means Tableta.
    const int article = stored == 2000 ? Celular : Tableta;
    QStringList serials;
    // Even positions take stored serials: with 2,000 stored the factor is 40, so i = 48 gives
    // S0001921; with 200,000 it is 4,000, giving S0192001. Odd positions take names like N1, which
    // no stored serial has.
    for (int i = 0; i < CheckedSerials; ++i)
        serials.append(i % 2 == 0 ? u"S%1"_qs.arg(1 + i * (stored / CheckedSerials), 7, 10, QLatin1Char('0'))
                                  : u"N%1"_qs.arg(i));
    // Built once outside the loop, so the timing covers the check and not the making of its
    // packet.
    const Variant packet = checkedPacket(article, serials);
    for (auto _ : state) {
        const Variant found = RequireModule<TMDA>().CheckArtSerialesExist(packet);
        if (!found.isArray() || !found[0].toBool())
            std::abort();
    }
}
BENCHMARK(CheckSerials)->Arg(2000)->Arg(200000)->Repetitions(5)->ReportAggregatesOnly(true);

// As the browser opens: the vouchers of a year not annulled, one packet.
void BrowserFirstPacket(benchmark::State& state)
{
    TFBClientDataSet& vouchers = World::instance().browser();
    const Variant year = Variant::arrayOf({TDateTime::encodeDate(2024, 1, 1), TDateTime::encodeDate(2024, 12, 31)});
    for (auto _ : state) {
        // The dataset is reused, so it is closed to force a new fetch, and its conditions are
        // cleared, as each pass adds both again.
        vouchers.Close();
        vouchers.ClearConditions();
        vouchers.AddCondition(u"VW_CBTES.FEC_EMISION"_qs, year, coBetween, false);
        vouchers.AddCondition(u"VW_CBTES.CBTE_EST_ID"_qs, 0, coGreater, false);
        vouchers.SetPacketRecords(PacketSize);
        vouchers.Open();
        // Exactly 50 records shows that the open brought one full packet and did not go on to read
        // the remaining vouchers.
        if (vouchers.RecordCount() != PacketSize)
            std::abort();
    }
}
BENCHMARK(BrowserFirstPacket)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The baseline for BrowserFirstPacket. Its conditions and limit must stay equal to the browser's,
// or the ratio would compare two different queries. The SQL text is built once, outside the
// timing, while preparing and stepping it are timed on each pass.
void RawFirstPacket(benchmark::State& state)
{
    World& world = World::instance();
    const Variant year = Variant::arrayOf({TDateTime::encodeDate(2024, 1, 1), TDateTime::encodeDate(2024, 12, 31)});
    const SqlStatement statement = world.statement(
        {world.condition(u"VW_CBTES.FEC_EMISION"_qs, year, coBetween),
         world.condition(u"VW_CBTES.CBTE_EST_ID"_qs, 0, coGreater)},
        PacketSize);
    for (auto _ : state)
        if (world.runRaw(statement) != PacketSize)
            std::abort();
}
BENCHMARK(RawFirstPacket)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchPurchases

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // An unknown command-line flag ends the run with 1 before World is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered ones: function name plus "/" and argument, or the bare
    // function name for the browser pair, which takes no argument. The last number is the budget.
    reporter.printRatio("delivery note saved with its serials checked, 500 / 50 units", "SaveDeliveryNote/500",
                        "SaveDeliveryNote/50", 12);
    reporter.printRatio("serials already in stock (call 7), 200,000 / 2,000 stored", "CheckSerials/200000",
                        "CheckSerials/2000", 2);
    reporter.printRatio("provider vouchers browser, first packet over 200,000 / same SELECT", "BrowserFirstPacket",
                        "RawFirstPacket", 2);
    return 0;
}
