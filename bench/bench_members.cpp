// The members browser over 200,000 members, ratios of medians measured side
// by side in one run (client, in-process server and SQLite on one thread):
//  - its first packet (members of type 2, ordered by name, as "Buscar"
//    opens it) costs at most 2x the same SELECT run through SQLite's C API;
//  - a search by name (the first letters of the surname) costs at most 2x
//    the same SELECT;
//  - after "Obtener todos", the detail level: the adherents ("prAfiAdherentes")
//    of every member loaded, one condition with the 200,000 ids as one list
//    parameter, read in one query, costs at most 2x the same SELECT.
#include "MedianReporter.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDP.h"
#include "server/AppServerModules.h"
#include "server/Database.h"
#include "server/ProviderCatalog.h"
#include "server/ProviderSql.h"
#include "server/RecordsRequest.h"
#include "server/ServerMigrations.h"
#include "server/ServerModule.h"
#include "server/ServerModules.h"
#include "server/SqlDialect.h"
#include "server/TextFold.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchMembers {

// Times four kinds of client data set reads against the SQL a provider builds for them, run
// directly on the same database file. The World singleton migrates and fills a temporary database
// on first use, then opens it twice: through a logged-in client with two data sets, and through a
// bare read-only SQLite handle. Each Browser benchmark reopens a data set, while its Raw partner
// builds the matching statement once and steps through it. A pair is comparable only while both
// sides keep the same conditions, order and limit. The main function pairs the medians by
// benchmark name.
constexpr int Members = 200000;
// Serves as the data set's packet size and as the limit of the raw SELECT, so both sides of a pair
// ask for the same number of rows.
constexpr int PacketSize = 50;
const QString Password = u"Clave de medición 1"_qs;
// Matches the surname given to every tenth generated person, about 20,000 of 200,000. The other
// generated surnames starting with G read GAPELLIDO and a number, so they share only the first two
// letters.
const QString NamePrefix = u"GARCIA"_qs;

// The members: a tenth of them named García, the others spread over the
// alphabet, each with its person; one member in twenty has an adherent,
// another member's person.
void insertMembers(Database& database)
{
    // The three inserts depend on their order: members are selected from the new persons, and
    // adherents from the new members.
    database.writeTransaction([&] {
        // The recursive query counts i from 1 to the bound value. For i = 27 the remainder by 26
        // is 1, which gives the letter B: surname BAPELLIDO27, full name BAPELLIDO27 NOMBRE 27,
        // document 20000027. For i = 30 the surname is GARCIA. Names starting with NOMBRE mark
        // these rows for the next insert.
        database.exec(u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, DOC_TIPO_ID, NRO_DOC, SEXO_ID, "
                      "IVA_CLASIF_ID, PAIS_ID) "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      "SELECT CASE WHEN i % 10 = 0 THEN 'GARCIA' ELSE char(65 + i % 26) || 'APELLIDO' || (i % 977) "
                      "END, 'NOMBRE ' || i, CASE WHEN i % 10 = 0 THEN 'GARCIA' ELSE char(65 + i % 26) || 'APELLIDO' "
                      "|| (i % 977) END || ' NOMBRE ' || i, 1, 20000000 + i, 2 + i % 2, 4, 1 FROM n"_qs,
                      {Members});
        // Plan and status are copied from the type 2 member with the lowest CLI_ID already in the
        // database. That one-row subquery is cross joined, so without such a member it would be
        // empty and no member would be inserted. The code is M and the padded person id, as in
        // M0000042 for person 42.
        database.exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA, CLI_EST_ID) "
                      "SELECT p.PER_ID, 2, printf('M%07d', p.PER_ID), t.PLAN_ID, '2024-01-15', t.CLI_EST_ID "
                      "FROM PERSONAS p CROSS JOIN (SELECT PLAN_ID, CLI_EST_ID FROM CLIENTES WHERE CLI_TIPO_ID = 2 "
                      "ORDER BY CLI_ID LIMIT 1) t WHERE p.NOMBRES LIKE 'NOMBRE %'"_qs);
        // A member with CLI_ID 40 and person 45 gets person 46 as adherent. The last condition
        // skips a member whose next person id does not exist.
        database.exec(u"INSERT INTO CLI_ADH (CLI_ID, PER_REL_ID, CLI_ADHTIPO_ID, FEC_INI) "
                      "SELECT c.CLI_ID, c.PER_ID + 1, (SELECT MIN(CLI_ADHTIPO_ID) FROM CLI_ADHTIPOS), '2024-02-01' "
                      "FROM CLIENTES c WHERE c.COD_CLI LIKE 'M%' AND c.CLI_ID % 20 = 0 "
                      "AND c.PER_ID + 1 IN (SELECT PER_ID FROM PERSONAS)"_qs);
    });
}

class World
{
public:
    static World& instance()
    {
        static World world;
        return world;
    }

    TFBClientDataSet& members() { return *m_members; }
    TFBClientDataSet& adherents() { return *m_adherents; }
    const ProviderDecl& provider(const QString& name = u"prAfiliados"_qs) const
    {
        return m_modules->find(u"rdmMDP"_qs).providers().find(name);
    }

    // The SELECT the provider runs for those conditions and that limit.
    SqlStatement statement(const QList<RecordCondition>& conditions, qint64 limit) const
    {
        // Has to stay the same order that openMembers asks for. With a different sort the two
        // sides would time different queries.
        QList<RecordOrder> orders;
        RecordOrder byName;
        byName.column = FindProviderColumn(provider(), u"RZ_SOC"_qs);
        orders.append(byName);
        return BuildProviderSelect(provider(), SqlDialect(SqlBackend::SQLite), Variant(), conditions, orders, 0,
                                   limit);
    }
    // The detail level's SELECT: the adherents of the members given.
    SqlStatement adherentsStatement(const Variant& memberIds) const
    {
        // Mirrors openAdherents: one in-list condition holding the whole array of ids, no order,
        // and -1 in place of a packet size.
        const ProviderDecl& adherents = provider(u"prAfiAdherentes"_qs);
        RecordCondition byMember;
        byMember.column = FindProviderColumn(adherents, u"CLI_ID"_qs);
        byMember.value = memberIds;
        byMember.op = coInList;
        return BuildProviderSelect(adherents, SqlDialect(SqlBackend::SQLite), Variant(), {byMember}, {}, 0, -1);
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
        // The statement is prepared and finalized on each call, so the raw timings include
        // SQLite's parsing and planning as well as the reading.
        sqlite3_stmt* prepared = nullptr;
        const QByteArray sql = statement.sql.toUtf8();
        if (sqlite3_prepare_v2(m_raw, sql.constData(), int(sql.size()), &prepared, nullptr) != SQLITE_OK)
            std::abort();
        // Owns the UTF-8 bytes of the text parameters until the statement is finalized.
        // SQLITE_STATIC tells SQLite not to copy them, and growing the list moves the QByteArray
        // objects but not the buffers they point to.
        QList<QByteArray> texts;
        for (int i = 0; i < statement.binds.size(); ++i) {
            const QVariant& value = statement.binds[i];
            // Integers keep their type, and any other value is bound as text. SQLite numbers
            // parameters from 1, so binds[0] goes to parameter 1.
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
        while (sqlite3_step(prepared) == SQLITE_ROW) {
            // Asking for the text of each column makes SQLite extract and convert it; stepping
            // alone would leave out that part of the cost.
            for (int column = 0; column < columns; ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(prepared, column));
            ++rows;
        }
        sqlite3_finalize(prepared);
        return rows;
    }

    Variant allIds() const { return m_allIds; }
    void setAllIds(Variant ids) { m_allIds = std::move(ids); }

private:
    World()
    {
        TransportTestSupport::EnsureCoreApplication();
        const QString file = m_folder.filePath(u"qntr.sqlite"_qs);
        {
            // The block ends the life of this Database before the other connections are opened.
            // The file must exist by then, because the read-only open below does not create one.
            Database database(DatabaseSettings::sqlite(file));
            // The callback returns the same password whatever it is asked for, and the admin login
            // further down relies on it.
            MigrateServerDatabase(database, [](const QString&) { return Password; });
            insertMembers(database);
        }
        m_modules = MakeAppServerModules();
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::abort();
        // SQLite registers functions per connection, so this handle needs its own qfold. A
        // provider statement that calls it would otherwise fail to prepare and abort runRaw.
        sqlite3_create_function_v2(
            m_raw, "qfold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
            [](sqlite3_context* context, int, sqlite3_value** values) {
                // NULL in gives NULL out. It must be handled first, since the text pointer of a
                // NULL value is null and cannot back a string_view.
                if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
                    sqlite3_result_null(context);
                    return;
                }
                // The text is requested before its byte count, so the count refers to the UTF-8
                // form just produced.
                const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
                const std::string folded = qfoldUtf8(std::string_view(text, size_t(sqlite3_value_bytes(values[0]))));
                // SQLITE_TRANSIENT makes SQLite copy the result, because the folded string dies
                // when the callback returns.
                sqlite3_result_text(context, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
            },
            nullptr, nullptr, nullptr);
        const QString settings = m_folder.filePath(u"qntrcli.ini"_qs);
        QFile ini(settings);
        if (!ini.open(QIODevice::WriteOnly))
            std::abort();
        // Points the client at the same file the raw handle reads. The file is closed before TMD
        // is created with its path, so the settings are fully written by then.
        ini.write("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=" + file.toUtf8() + "\n");
        ini.close();
        m_md.reset(CreateDataModule<TMD>(nullptr, settings));
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-CAJA-1"_qs, u"127.0.0.1"_qs});
        const Variant session = m_md->CallLogin(u"admin"_qs, Password, info);
        // The login result carries the session id at index 0 and the user id at index 1. Both are
        // stored before SetSessionOnModules runs, which also waits until TMDP has been created.
        UserSession().SID = session[0].toString();
        UserSession().UsrID = session[1].toInt();
        m_mdp.reset(CreateDataModule<TMDP>(nullptr));
        m_md->SetSessionOnModules();
        m_members = std::make_unique<TFBClientDataSet>();
        m_members->SetRemoteServer(&m_mdp->shcMDP());
        m_members->SetProviderName(u"prAfiliados"_qs);
        m_adherents = std::make_unique<TFBClientDataSet>();
        m_adherents->SetRemoteServer(&m_mdp->shcMDP());
        m_adherents->SetProviderName(u"prAfiAdherentes"_qs);
    }

    // Members are destroyed in reverse order, so the folder outlives the client objects that use
    // its files, and the data sets go before the TMDP whose connection they point to.
    QTemporaryDir m_folder;
    std::unique_ptr<ServerModules> m_modules;
    sqlite3* m_raw = nullptr;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDP> m_mdp;
    std::unique_ptr<TFBClientDataSet> m_members;
    std::unique_ptr<TFBClientDataSet> m_adherents;
    Variant m_allIds;
};

// The browser's search: the members' type, a name condition when given,
// ordered by name, one packet or every row.
int openMembers(const QList<std::tuple<QString, Variant, int>>& conditions, int packet)
{
    // The data set is shared by all calls, so conditions and order are cleared first; otherwise
    // each iteration would add another copy of them. A packet of -1 loads every row.
    TFBClientDataSet& members = World::instance().members();
    members.Close();
    members.ClearConditions();
    members.ClearOrderBy();
    members.AddCondition(u"CLIENTES.CLI_TIPO_ID"_qs, 2, coEqual, false);
    for (const auto& [field, value, op] : conditions)
        members.AddCondition(field, value, quint8(op), false);
    members.AddOrderBy(u"RZ_SOC"_qs, false);
    members.SetPacketRecords(packet);
    members.Open();
    return members.RecordCount();
}

void BrowserFirstPacket(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(openMembers({}, PacketSize));
}
BENCHMARK(BrowserFirstPacket)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void RawFirstPacket(benchmark::State& state)
{
    World& world = World::instance();
    // Built before the loop, so generating the SQL is not part of the raw time.
    const SqlStatement statement =
        world.statement({world.condition(u"CLIENTES.CLI_TIPO_ID"_qs, 2, coEqual)}, PacketSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(world.runRaw(statement));
}
BENCHMARK(RawFirstPacket)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BrowserNameSearch(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(openMembers({{u"RZ_SOC"_qs, NamePrefix, coStartsWith}}, PacketSize));
}
BENCHMARK(BrowserNameSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void RawNameSearch(benchmark::State& state)
{
    World& world = World::instance();
    const SqlStatement statement = world.statement({world.condition(u"CLIENTES.CLI_TIPO_ID"_qs, 2, coEqual),
                                                    world.condition(u"RZ_SOC"_qs, NamePrefix, coStartsWith)},
                                                   PacketSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(world.runRaw(statement));
}
BENCHMARK(RawNameSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// "Obtener todos", then the ids of every member loaded, as the detail level
// collects them.
Variant everyMemberId()
{
    World& world = World::instance();
    // The full load happens once. Later calls, from either detail benchmark and its repetitions,
    // reuse the list kept in World.
    if (world.allIds().isEmptyOrNull()) {
        openMembers({}, -1);
        TFBClientDataSet& members = world.members();
        VariantArray ids;
        ids.reserve(members.RecordCount());
        for (members.First(); !members.Eof(); members.Next())
            ids.append(members.FieldByName(u"CLI_ID"_qs)->AsInteger());
        world.setAllIds(Variant(ids));
    }
    return world.allIds();
}

// The detail level as the browser refreshes it: its conditions cleared, the
// list of every member's id, opened whole.
int openAdherents(const Variant& memberIds)
{
    TFBClientDataSet& adherents = World::instance().adherents();
    adherents.Close();
    adherents.ClearConditions();
    adherents.AddCondition(u"CLI_ID"_qs, memberIds, coInList, false);
    adherents.SetPacketRecords(-1);
    adherents.Open();
    return adherents.RecordCount();
}

void BrowserDetailOfAll(benchmark::State& state)
{
    // Fetched outside the timed loop, so loading all the members is not counted as part of the
    // detail level.
    const Variant ids = everyMemberId();
    for (auto _ : state)
        benchmark::DoNotOptimize(openAdherents(ids));
}
BENCHMARK(BrowserDetailOfAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void RawDetailOfAll(benchmark::State& state)
{
    World& world = World::instance();
    const SqlStatement statement = world.adherentsStatement(everyMemberId());
    for (auto _ : state)
        benchmark::DoNotOptimize(world.runRaw(statement));
}
BENCHMARK(RawDetailOfAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchMembers

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv; whatever remains is reported as an error
    // and nothing is run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The two names must match the registered functions exactly. With a budget of 2, a raw median
    // of 3 ms allows the browser up to 6 ms.
    reporter.printRatio("members browser, first packet / same SELECT", "BrowserFirstPacket", "RawFirstPacket", 2);
    reporter.printRatio("members browser, search by name / same SELECT", "BrowserNameSearch", "RawNameSearch", 2);
    reporter.printRatio("adherents of every member loaded (one query) / same SELECT", "BrowserDetailOfAll",
                        "RawDetailOfAll", 2);
    return 0;
}
