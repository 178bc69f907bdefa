/*
 * Runs lists of schema steps against a real database of each backend and checks what stays behind:
 * the recorded version, the tables and the rows. A test fills MigrationStep values, registers them
 * under a module name with add, calls run and then reads the database back. Separate Migrations
 * objects play successive releases of a server over one database. The two tests about servers
 * starting together give each thread its own connection, and latches fix the order of events.
 * BusyWarnings is static state shared by the log handler and those threads, so its counters are
 * reset before use.
 */
#include "server/Migrations.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/TableDecl.h"
#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/TextFold.h"

#include <QMutex>
#include <QScopeGuard>
#include <QWaitCondition>

#include <latch>
#include <optional>
#include <thread>
#include <vector>

namespace MigrationsTests {

class MigrationsTest : public StorageTest
{
protected:
    // Fills only the version, one statement and an empty code callback; the declared tables and
    // added columns keep their defaults.
    static MigrationStep step(int version, const QString& sql) { return {version, {sql}, {}}; }
    // The failed query is itself the answer, which needs no catalogue lookup that differs by
    // backend. The name is pasted into the SQL, so it must be a plain identifier.
    bool tableExists(const QString& table)
    {
        try {
            db().scalar(u"SELECT COUNT(*) FROM "_qs + table);
            return true;
        } catch (const EDatabaseError&) {
            return false;
        }
    }
};

TEST_P(MigrationsTest, RunsEachStepOnceAndRecordsTheVersion)
{
    int codeRuns = 0;
    Migrations migrations;
    // Names in braces are not SQL: they have to be turned into the backend's own column types
    // before the statement runs.
    migrations.add(u"demo"_qs, {step(1, u"CREATE TABLE DEMO (ID {KEY}, DOC {BLOB}, MONTO {AMOUNT})"_qs),
                                {2, {u"INSERT INTO DEMO (MONTO) VALUES (10.5)"_qs}, [&](Database&) { ++codeRuns; }}});
    migrations.run(db());
    // With version 2 on record this run must skip both steps; repeated, step 1 would fail on the
    // existing table and step 2 would add a second row.
    migrations.run(db());
    EXPECT_EQ(Migrations::currentVersion(db(), u"demo"_qs), 2);
    // No module called test is registered here: its version 2 comes with the fixture's database,
    // and a run must leave it alone.
    EXPECT_EQ(Migrations::currentVersion(db(), u"test"_qs), 2);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM DEMO"_qs).toInt(), 1);
    EXPECT_EQ(codeRuns, 1);

    Migrations later;
    // Steps 1 and 2 differ from the ones already applied, but only versions are compared: demo
    // stands at 2, so just step 3 runs. Running step 1 would fail, since DEMO exists.
    later.add(u"demo"_qs, {step(1, u"CREATE TABLE DEMO (ID {KEY})"_qs), step(2, u"SELECT 1"_qs),
                           step(3, u"ALTER TABLE DEMO ADD COLUMN NOTA VARCHAR(20)"_qs)});
    later.run(db());
    EXPECT_EQ(Migrations::currentVersion(db(), u"demo"_qs), 3);
    EXPECT_EQ(db().exec(u"UPDATE DEMO SET NOTA = ?"_qs, {u"ok"_qs}), 1);
}

// A column a later step adds to a declared table, referencing a table that
// step creates, reaches both a database that had the table and a new one.
TEST_P(MigrationsTest, AColumnAddedByALaterStepReachesOldAndNewDatabases)
{
    using namespace TableColumns;
    // The steps keep the addresses of these declarations, so they have to outlive every run below.
    static const TableDecl kinds{u"KINDS", {GivenKey(u"KIND_ID", ftSmallint), Text(u"KIND", 20)}};
    static const TableDecl items{u"ITEMS", {Key(u"ITEM_ID"), Text(u"ITEM", 20), Smallint(u"KIND_ID").references(kinds)}};
    // What the table was before the column was declared.
    static const TableDecl oldItems{u"ITEMS", {Key(u"ITEM_ID"), Text(u"ITEM", 20)}};
    MigrationStep old;
    old.version = 1;
    old.tables = {&oldItems};
    old.statements = {u"INSERT INTO ITEMS (ITEM) VALUES ('viejo')"_qs};
    MigrationStep created;
    created.version = 1;
    created.tables = {&items};
    created.statements = {u"INSERT INTO ITEMS (ITEM) VALUES ('viejo')"_qs};
    MigrationStep added;
    added.version = 2;
    added.tables = {&kinds};
    // Only the table and the column name are given; the type and the reference to KINDS come from
    // the declaration.
    added.addedColumns = {{&items, u"KIND_ID"_qs}};
    // Kind 1 goes in first, because the row in ITEMS can point to it only once it exists.
    added.statements = {u"INSERT INTO KINDS (KIND_ID, KIND) VALUES (1, 'uno')"_qs, u"UPDATE ITEMS SET KIND_ID = 1"_qs};

    Migrations first;
    first.add(u"items"_qs, {old});
    first.run(db());
    Migrations second;
    // The database is at version 1 from the old step, so created is skipped and added alone brings
    // KIND_ID to the existing row.
    second.add(u"items"_qs, {created, added});
    second.run(db());
    EXPECT_EQ(db().scalar(u"SELECT KIND_ID FROM ITEMS WHERE ITEM = 'viejo'"_qs).toInt(), 1);

    Migrations fresh;
    // Module items is already at version 2. A new module name starts from 0, so both steps run, as
    // on a new database.
    fresh.add(u"items2"_qs, {created, added});
    // ITEMS goes first because it references KINDS.
    db().exec(u"DROP TABLE ITEMS"_qs);
    db().exec(u"DROP TABLE KINDS"_qs);
    fresh.run(db());
    EXPECT_EQ(db().scalar(u"SELECT KIND_ID FROM ITEMS WHERE ITEM = 'viejo'"_qs).toInt(), 1);
    // Only kind 1 exists, so refusing 7 shows that the foreign key was created along with the
    // column.
    EXPECT_THROW(db().exec(u"INSERT INTO ITEMS (ITEM, KIND_ID) VALUES ('roto', 7)"_qs), EDatabaseError);
}

// A module may add a column to a table another module creates: a new database
// gets it once, from the module that adds it.
TEST_P(MigrationsTest, AColumnAnotherModuleAddsIsCreatedOnce)
{
    using namespace TableColumns;
    static const TableDecl notes{u"NOTES_OWNED", {Key(u"NOTE_ID"), Text(u"TITLE", 20), Memo(u"NOTA")}};
    MigrationStep created;
    created.version = 1;
    created.tables = {&notes};
    MigrationStep added;
    // Versions are counted per module, so this 1 does not clash with the owner's 1.
    added.version = 1;
    added.addedColumns = {{&notes, u"NOTA"_qs}};

    Migrations migrations;
    migrations.add(u"owner"_qs, {created});
    migrations.add(u"extender"_qs, {added});
    migrations.run(db());
    EXPECT_EQ(db().exec(u"INSERT INTO NOTES_OWNED (TITLE, NOTA) VALUES ('a', 'b')"_qs), 1);
}

TEST_P(MigrationsTest, AFailingStepLeavesNoPartOfTheRun)
{
    Migrations migrations;
    // Step 1 is valid and step 2 is broken SQL. The version must be 0 afterwards, not 1, and DEMO
    // must be gone: the steps of a run are kept or undone together.
    migrations.add(u"demo"_qs, {step(1, u"CREATE TABLE DEMO (ID {KEY})"_qs), step(2, u"CREATE TABLE ROTA ("_qs)});
    EXPECT_THROW(migrations.run(db()), EDatabaseError);
    EXPECT_EQ(Migrations::currentVersion(db(), u"demo"_qs), 0);
    EXPECT_FALSE(tableExists(u"DEMO"_qs));
}

TEST_P(MigrationsTest, ADatabaseNewerThanTheServerIsRefused)
{
    Migrations older;
    // The fixture's database has module test at version 2, while this list ends at 1.
    older.add(u"test"_qs, {step(1, u"SELECT 1"_qs)});
    EXPECT_THROW(older.run(db()), EDatabaseError);
}

TEST(Migrations, VersionsMustGrowAndModulesRegisterOnce)
{
    Migrations migrations;
    EXPECT_THROW(migrations.add(u"a"_qs, {{2, {}, {}}, {2, {}, {}}}), EDatabaseError);
    // Zero is what currentVersion gives for a module with nothing applied, so no step may use it.
    EXPECT_THROW(migrations.add(u"a"_qs, {{0, {}, {}}}), EDatabaseError);
    // The refused calls registered nothing, so the name is still free. The next call shows that
    // names are compared without regard to case.
    migrations.add(u"a"_qs, {{1, {}, {}}});
    EXPECT_THROW(migrations.add(u"A"_qs, {{1, {}, {}}}), EDatabaseError);
}

// Servers started at the same moment, each migrating on its own connection:
// every one of them must come up, on a new database and on one already
// migrated, and the demo rows must be there once.
TEST_P(MigrationsTest, ServersStartingTogetherAllComeUp)
{
    // Both rounds share this database: the two servers of the first find it new, the three of the
    // second find it migrated.
    const EmptyDatabase empty(GetParam());
    for (const int servers : {2, 3}) {
        // Sized before the threads start, with one slot for each, so they write without a lock;
        // the slots are read only after the joins.
        std::vector<QString> failures(static_cast<size_t>(servers), QString());
        std::latch start(servers);
        std::vector<std::thread> threads;
        for (int i = 0; i < servers; ++i)
            threads.emplace_back([&, i] {
                std::optional<Database> database;
                try {
                    database.emplace(empty.settings());
                } catch (const Exception& error) {
                    failures[size_t(i)] = u"al abrir: "_qs + error.message();
                }
                // A server that could not open still arrives, or the others would wait for it forever.
                start.arrive_and_wait();
                if (!database)
                    return;
                try {
                    AppServerTestSupport::MigrateCore(*database);
                    // The fold done in SQL must agree with the C++ one on letters beyond ASCII, on
                    // every server's connection.
                    if (database->scalar(u"SELECT qfold('Ñandú')"_qs).toString() != qfold(u"Ñandú"))
                        failures[size_t(i)] = u"qfold"_qs;
                } catch (const Exception& error) {
                    failures[size_t(i)] = error.message();
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        for (const QString& failure : failures)
            EXPECT_TRUE(failure.isEmpty()) << servers << " servers: " << failure.toStdString();
    }
    Database database(empty.settings());
    // Five starts in all, two and then three, must leave a single demo user.
    EXPECT_EQ(database.scalar(u"SELECT COUNT(*) FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt(), 1);
}

// What a second server reports each time its busy timeout passes while the
// first holds the write lock.
struct BusyWarnings
{
    // Guards seen and waiterDone. Everything is static because a Qt message handler is a plain
    // function and carries no object.
    static inline QMutex mutex;
    static inline QWaitCondition changed;
    static inline int seen = 0;
    static inline bool waiterDone = false;
    static inline QtMessageHandler previous = nullptr;

    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Only refusals to begin a write transaction are counted, and they are kept out of the
        // log; other messages go to the previous handler.
        if (message.contains(u"database is locked") && message.contains(u"BEGIN IMMEDIATE")) {
            QMutexLocker locked(&mutex);
            ++seen;
            changed.wakeAll();
            return;
        }
        previous(type, context, message);
    }
    // Without this call, a second server that ended before enough refusals would leave waitFor
    // blocked for good.
    static void finish()
    {
        QMutexLocker locked(&mutex);
        waiterDone = true;
        changed.wakeAll();
    }
    // Returns once the waiter was refused the lock count times, or ended.
    static void waitFor(int count)
    {
        QMutexLocker locked(&mutex);
        while (seen < count && !waiterDone)
            changed.wait(&mutex);
    }
};

// Hashing the demo passwords makes a first migration outlast the busy
// timeout; a server that started with it waits for it all the same.
TEST_P(MigrationsTest, AServerWaitsPastItsBusyTimeoutForAnotherServersMigration)
{
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL's advisory lock waits by itself";
    const EmptyDatabase empty(GetParam());
    DatabaseSettings settings = empty.settings();
    // Short, so that two refusals take some tens of milliseconds.
    settings.busyTimeoutMs = 20;
    Database first(settings);
    BusyWarnings::seen = 0;
    BusyWarnings::waiterDone = false;
    BusyWarnings::previous = qInstallMessageHandler(BusyWarnings::handler);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(BusyWarnings::previous); });
    // opened makes sure the second connection exists before the first takes the write lock; go
    // lets it migrate only once that lock is held.
    std::latch opened(1), go(1);
    QString failure;
    std::thread second([&] {
        std::optional<Database> database;
        try {
            database.emplace(settings);
        } catch (const Exception& error) {
            failure = u"al abrir: "_qs + error.message();
        }
        // Reached after a failed open too, or the main thread would wait forever.
        opened.count_down();
        if (database) {
            go.wait();
            try {
                AppServerTestSupport::MigrateCore(*database);
            } catch (const Exception& error) {
                failure = error.message();
            }
        }
        BusyWarnings::finish();
    });
    opened.wait();
    // The lock is held until this callback returns, so waiting here for two refusals keeps it past
    // the busy timeout.
    first.writeTransaction([&] {
        go.count_down();
        BusyWarnings::waitFor(2);
    });
    second.join();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    // More than two are possible, as the second may be refused again before the first commits.
    EXPECT_GE(BusyWarnings::seen, 2);
    EXPECT_EQ(first.scalar(u"SELECT COUNT(*) FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt(), 1);
}

TEST_P(MigrationsTest, ADifferentFoldFunctionIsReplacedAndAnEqualOneKept)
{
    if (!isPostgres())
        GTEST_SKIP() << "the function is PostgreSQL's";
    const auto functionOid = [&] {
        return db().scalar(u"SELECT CAST(oid AS BIGINT) FROM pg_proc WHERE proname = 'qfold'"_qs).toLongLong();
    };
    // No modules are registered, yet a run still puts qfold in place: the function does not belong
    // to any step.
    Migrations none;
    none.run(db());
    const qint64 kept = functionOid();
    none.run(db());
    // PostgreSQL gives a new oid to a function that is dropped and created again, so an equal one
    // shows it was not.
    EXPECT_EQ(functionOid(), kept);
    db().exec(u"CREATE OR REPLACE FUNCTION qfold(value TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE STRICT "
              "AS $$ SELECT lower(value) $$"_qs);
    none.run(db());
    EXPECT_EQ(db().scalar(u"SELECT qfold('Ñandú')"_qs).toString(), qfold(u"Ñandú"));
}

INSTANTIATE_TEST_SUITE_P(Backends, MigrationsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace MigrationsTests
