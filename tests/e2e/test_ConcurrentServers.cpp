/*
 * Runs several qntrsvr processes on one shared database and checks that vouchers saved through
 * them at the same moment are all taken and numbered without gaps. A voucher is built as a delta
 * against the provider's declaration, encoded into a Variant, and sent by threads that each open a
 * connection, log in and apply it. The fixture makes the database, then the settings file, then
 * the servers, and only then reads the demo rows, because the servers create them. The last test
 * starts the servers inside its threads instead, so that start-up is concurrent too. PostgreSQL is
 * used when QNTR_TEST_PG is set; only the last test also runs on SQLite.
 */
#include "common/Exceptions.h"
#include "local/QntrsvrProcess.h"
#include "midas/RemoteAppServer.h"
#include "midas/SocketConnection.h"
#include "packet/ApplyResult.h"
#include "server/AppServerModules.h"
#include "server/AppServerTestSupport.h"
#include "server/Database.h"
#include "server/ServerModules.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMutex>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <latch>
#include <memory>

// Two qntrsvr processes serving one PostgreSQL database, as at two branches:
// their clerks save vouchers of one book at the same moment.

namespace ConcurrentServersTest {

using namespace AppServerTestSupport;

// The demo's book "Facturas A", numbered by the server, and its definition.
constexpr int InvoicesA = 1;
constexpr int InvoiceDefinition = 1;
constexpr int ServersCount = 2;
constexpr int ClerksPerServer = 2;
// Together with the two counts above this gives 2 * 2 * 15 = 60 vouchers, the number of rows the
// test expects after the last demo number.
constexpr int SavesEach = 15;

// A database of its own in the throw-away cluster, dropped at the end.
class ScratchPostgres
{
public:
    // The name ends in the first 12 hex digits of a UUID written without braces or dashes, so it
    // can stand unquoted in the SQL below, and parallel runs on one cluster do not collide.
    ScratchPostgres()
        : m_name(u"qntr_servers_%1"_qs.arg(QUuid::createUuid().toString(QUuid::Id128).left(12)))
    {
        // A database name cannot be a bound parameter, hence the arg(). Copying template0 lets the
        // encoding be UTF8 whatever the cluster's default is.
        Database admin(DatabaseSettings::postgres(qEnvironmentVariable("QNTR_TEST_PG")));
        admin.exec(u"CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'"_qs.arg(m_name));
    }
    ~ScratchPostgres()
    {
        // PostgreSQL does not drop the database a session is connected to, so this connects with
        // the variable's own settings. FORCE ends sessions still open on the scratch database,
        // which would otherwise block the drop.
        Database admin(DatabaseSettings::postgres(qEnvironmentVariable("QNTR_TEST_PG")));
        admin.exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_qs.arg(m_name));
    }
    // The database name is appended as one more key=value pair, so the variable has to hold a
    // connection string of that form.
    QString connection() const { return qEnvironmentVariable("QNTR_TEST_PG") + u" dbname="_qs + m_name; }
    DatabaseSettings settings() const { return DatabaseSettings::postgres(connection()); }

private:
    QString m_name;
};

// The rows of a nested level named by its parent's field.
int nestedLevel(const ProviderDelta& delta, int parent, const QString& field)
{
    const DataPacket& packet = delta.packet;
    // Starts at 1 because level 0 is the root, which has no parent field to compare.
    for (int i = 1; i < packet.levels.size(); ++i)
        if (packet.levels[i].parentLevel == parent
            && packet.levels[parent].store.field(packet.levels[i].parentField).name == field)
            return i;
    // ADD_FAILURE marks the test as failed without returning, so it can be used in a function that
    // returns a value.
    ADD_FAILURE() << "no nested " << field.toStdString();
    return -1;
}

// A new invoice of one line of 10 (21% VAT) in the book, as the invoice
// window sends it.
Variant invoiceDelta(const ServerModules& modules, int client, int clerk)
{
    const ProviderDecl& provider = modules.find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs);
    ProviderDelta delta(provider);
    const Currency amount = Currency::fromInt(10);
    // The same packet is sent many times over, so it carries no real keys or number: ids go as -1
    // and CBTE_NRO as 0. What add() returns is handed to the detail rows as their parent.
    const auto header = delta.add(
        0, rsInserted,
        {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, InvoiceDefinition}, {u"CBTE_EST_ID"_qs, -1}, {u"ID"_qs, client},
         {u"FEC_EMISION"_qs, TDateTime::encodeDate(2026, 5, 4)}, {u"TAL_ID"_qs, InvoicesA}, {u"CBTE_PTOVTA"_qs, 0},
         {u"CBTE_NRO"_qs, 0}, {u"CBTE_LETRA"_qs, u"A"_qs}, {u"IMPORTE"_qs, amount}, {u"SALDO"_qs, amount},
         {u"USR_ID"_qs, clerk}, {u"DISCRIMINA_IVA"_qs, u"N"_qs}, {u"REGISTRO_FISCAL"_qs, u"N"_qs},
         {u"CBTE_ELECTR"_qs, u"N"_qs}});
    // The level is looked up by field name, so the test does not depend on the order in which the
    // provider lists its details.
    const int lines = nestedLevel(delta, 0, u"qrCbteDet"_qs);
    const auto line = delta.add(lines, rsInserted,
                                {{u"CBTEDET_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"ART_ID"_qs, 5},
                                 {u"COD_ART"_qs, u"ART-5"_qs}, {u"DESCRIPCION"_qs, u"Cuota social"_qs},
                                 {u"CANT"_qs, Currency::fromInt(1)}, {u"IMPORTE"_qs, amount}, {u"SALDO"_qs, amount},
                                 {u"ART_CLASIF_ID"_qs, 1}},
                                header);
    // The tax row hangs from the line, not from the header, so its level is searched under the
    // line's level. The amount is 10 * 21 / 100 = 2.1.
    delta.add(nestedLevel(delta, lines, u"qrCbteDetImpto"_qs), rsInserted,
              {{u"CBTEDETIMPTO_ID"_qs, -1}, {u"CBTEDET_ID"_qs, -1}, {u"IMPTO_ID"_qs, 1},
               {u"ALICUOTA"_qs, Currency::fromInt(21)}, {u"BASE_IMPONIBLE"_qs, amount},
               {u"MONTO_IMPTO"_qs, Currency::parse(u"2.1")}},
              line);
    delta.add(nestedLevel(delta, 0, u"qrCbtePie"_qs), rsInserted,
              {{u"CBTEPIE_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"NRO_ORDEN"_qs, 0}, {u"TEXTO"_qs, u"Total"_qs},
               {u"IMPORTE"_qs, amount}},
              header);
    return Variant(encodePacket(delta.packet));
}

// The demo client and clerk the invoices are made for and by.
struct InvoiceParties
{
    int client = 0;
    int clerk = 0;
};

// Reads the database directly, so it must run after a server has come up on it: a scratch database
// has no tables before that.
InvoiceParties invoiceParties(const DatabaseSettings& settings)
{
    Database database(settings);
    return {database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt(),
            database.scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = ?"_qs, {QString::fromUtf16(DemoClerkUser)})
                .toInt()};
}

// The demo clerk logs in on the server at port and saves the invoice saves
// times; empty when every save was taken, else why the first was not.
QString saveInvoices(quint16 port, const Variant& delta, int saves)
{
    try {
        SocketConnection connection;
        connection.SetPort(port);
        VariantArray login = LoginArguments(QString::fromUtf16(DemoClerkUser), QntrsvrProcess::ClerkPassword);
        // The first element of the login's answer is the session, which goes into the envelope of
        // each save below.
        const QString session = connection.GetServer().Call(1, login)[0].toString();
        RemoteAppServer vouchers(connection, u"rdmMDC"_qs);
        for (int i = 0; i < saves; ++i) {
            // The error count and the envelope are made anew for each save, so nothing left in
            // them by one call reaches the next.
            int errorCount = 0;
            Variant envelope = SessionEnvelope(session, Variant(VariantArray(12)));
            const ApplyResult result =
                ApplyResult::fromVariant(vouchers.AS_ApplyUpdates(u"prCbte"_qs, delta, 0, errorCount, envelope));
            // A refusal can show in any of these three ways. One without a message gets a text of
            // its own, since an empty result means success to the caller.
            if (errorCount > 0 || result.rolledBack || !result.errors.isEmpty())
                return result.errors.isEmpty() ? u"rechazado sin mensaje"_qs : result.errors.front().message;
        }
        return QString();
    } catch (const Exception& error) {
        // The callers run this in a QThread, where an escaping exception would end the whole test
        // process, so the error goes back as text.
        return error.message();
    }
}

class ConcurrentServers : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body is not run. TearDown still is, and then
        // finds no servers and a null database.
        if (qEnvironmentVariable("QNTR_TEST_PG").isEmpty())
            GTEST_SKIP() << "sin PostgreSQL (QNTR_TEST_PG)";
        m_database = std::make_unique<ScratchPostgres>();
        const QString settings = m_folder.filePath(u"qntrsvr.ini"_qs);
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The connection string contains spaces and equals signs, so it is written in quotes. The
        // file is closed before the first server starts, so that its contents are on disk by then.
        file.write(u"[server]\naddress=127.0.0.1\n[database]\npostgres=\"%1\"\n"_qs.arg(m_database->connection())
                       .toUtf8());
        file.close();
        for (int s = 0; s < ServersCount; ++s) {
            m_servers.push_back(std::make_unique<QntrsvrProcess>(
                QString(), QntrsvrProcess::DemoPasswords{QntrsvrProcess::AdminPassword, QntrsvrProcess::ClerkPassword},
                settings));
            // Port 0 means that the server did not start. As this is checked inside the loop, the
            // second server starts on a database the first has already set up.
            ASSERT_NE(m_servers.back()->port(), 0) << m_servers.back()->errors().toStdString();
        }
        const InvoiceParties parties = invoiceParties(m_database->settings());
        m_invoice = invoiceDelta(*MakeAppServerModules(), parties.client, parties.clerk);
    }

    void TearDown() override
    {
        // The servers stop before the database is dropped. EXPECT rather than ASSERT lets the loop
        // go on after a failed stop, so the other server and the database are still cleaned up.
        for (auto& server : m_servers)
            EXPECT_TRUE(server->stop()) << server->errors().toStdString();
        m_servers.clear();
        m_database.reset();
    }

    quint16 port(int server) const { return m_servers[size_t(server)]->port(); }
    const Variant& invoice() const { return m_invoice; }
    DatabaseSettings databaseSettings() const { return m_database->settings(); }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ScratchPostgres> m_database;
    std::vector<std::unique_ptr<QntrsvrProcess>> m_servers;
    Variant m_invoice;
};

// Every clerk of both servers saves at once: each save is answered, none
// fails, and the book's numbers run on with no number taken twice or skipped.
TEST_F(ConcurrentServers, InvoicesOfOneBookSavedThroughTwoServersAtOnceTakeEachNumberOnce)
{
    Database database(databaseSettings());
    // The demo's invoices the book holds leave gaps of their own: the run's
    // numbers follow the last of them.
    const int last = database.scalar(u"SELECT COALESCE(MAX(CBTE_NRO), 0) FROM CBTES WHERE TAL_ID = ?"_qs, {InvoicesA})
                         .toInt();
    const Variant& delta = invoice();
    QMutex lock;
    QStringList failures;
    QList<QThread*> clerks;
    // Clerks 0 and 2 go to server 0, clerks 1 and 3 to server 1. c is captured by value because
    // the loop has moved on when the thread runs; the rest is captured by reference and outlives
    // the threads, which are waited for below.
    for (int c = 0; c < ServersCount * ClerksPerServer; ++c)
        clerks.append(QThread::create([&, c] {
            const QString failure = saveInvoices(port(c % ServersCount), delta, SavesEach);
            if (!failure.isEmpty()) {
                QMutexLocker locked(&lock);
                failures.append(failure);
            }
        }));
    // Started in a loop of their own, after all are created, so that their saves overlap as much
    // as possible.
    for (QThread* clerk : clerks)
        clerk->start();
    for (QThread* clerk : clerks) {
        // A QThread must not be deleted while it runs. Once all have been waited for, failures can
        // be read without the lock.
        clerk->wait();
        delete clerk;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u"; "_qs).toStdString();

    QList<int> numbers;
    database.select(u"SELECT CBTE_NRO FROM CBTES WHERE TAL_ID = ? AND CBTE_NRO > ? ORDER BY CBTE_NRO"_qs,
                    {InvoicesA, last}, [&](const QSqlQuery& row) { numbers.append(row.value(0).toInt()); });
    // A wrong count ends the test here, so front() is not called on an empty list. If the last
    // demo number were 7, the run would have to give 8 to 67: a repeated number shows below as a
    // step of 0, a skipped one as a step of 2.
    ASSERT_EQ(numbers.size(), ServersCount * ClerksPerServer * SavesEach);
    EXPECT_EQ(numbers.front(), last + 1);
    for (int n = 1; n < numbers.size(); ++n)
        EXPECT_EQ(numbers[n], numbers[n - 1] + 1) << "after number " << numbers[n - 1];
}

// Servers started at the same moment on one database, a new one and then
// the same one migrated: each comes up, and its clerk logs in and saves.
// The demo rows are made once.
TEST(ServersStartedTogether, AllServeOnANewAndOnAMigratedDatabase)
{
    const std::shared_ptr<const ServerModules> modules = MakeAppServerModules();
    QList<SqlBackend> backends{SqlBackend::SQLite};
    if (!qEnvironmentVariable("QNTR_TEST_PG").isEmpty())
        backends.append(SqlBackend::PostgreSQL);
    // Each pair of backend and server count gets its own folder and database, which both passes of
    // the state loop share.
    for (const SqlBackend backend : backends)
        for (const int servers : {2, 3}) {
            const QTemporaryDir folder;
            std::unique_ptr<ScratchPostgres> postgres;
            QString databaseFile;
            const QString settingsFile = folder.filePath(u"qntrsvr.ini"_qs);
            if (backend == SqlBackend::PostgreSQL) {
                postgres = std::make_unique<ScratchPostgres>();
                QFile file(settingsFile);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(u"[server]\naddress=127.0.0.1\n[database]\npostgres=\"%1\"\n"_qs.arg(postgres->connection())
                               .toUtf8());
            } else {
                // SQLite needs no settings file here: the servers get the database as a path. With
                // PostgreSQL that path stays empty and the file names the database.
                databaseFile = folder.filePath(u"compartida.db"_qs);
            }
            const DatabaseSettings database =
                postgres ? postgres->settings() : DatabaseSettings::sqlite(databaseFile);
            // The second pass starts new servers on what the first one left, which is what makes
            // the database a migrated one.
            for (const char* state : {"new", "migrated"}) {
                QMutex lock;
                QStringList failures;
                // A latch cannot be reset, so both are made anew for each pass. The first releases
                // the threads together, so that the servers start at the same moment.
                std::latch started(servers);
                std::latch served(servers);
                QList<QThread*> threads;
                for (int s = 0; s < servers; ++s)
                    threads.append(QThread::create([&] {
                        QString failure;
                        started.arrive_and_wait();
                        // Its own thread starts and stops it: the server goes with the thread that started it.
                        QntrsvrProcess server(databaseFile,
                                              {QntrsvrProcess::AdminPassword, QntrsvrProcess::ClerkPassword},
                                              settingsFile);
                        if (server.port() == 0) {
                            failure = u"no arrancó: "_qs + server.errors();
                        } else {
                            const InvoiceParties parties = invoiceParties(database);
                            failure = saveInvoices(server.port(), invoiceDelta(*modules, parties.client, parties.clerk), 1);
                        }
                        // No server stops until all have been tried, so none serves alone. A
                        // thread whose server failed to start must get here as well, or the others
                        // would wait for ever; that is why failures are kept in a string instead
                        // of returning early.
                        served.arrive_and_wait();
                        if (server.port() != 0 && !server.stop())
                            failure += u" no se detuvo: "_qs + server.errors();
                        if (!failure.isEmpty()) {
                            QMutexLocker locked(&lock);
                            failures.append(failure);
                        }
                    }));
                for (QThread* thread : threads)
                    thread->start();
                for (QThread* thread : threads) {
                    thread->wait();
                    delete thread;
                }
                EXPECT_TRUE(failures.isEmpty()) << (backend == SqlBackend::PostgreSQL ? "PostgreSQL, " : "SQLite, ")
                                                << servers << " servers, " << state << " database: "
                                                << failures.join(u"; "_qs).toStdString();
            }
            // Checked after both passes: with 3 servers that is six starts, which must leave a
            // single demo clerk.
            Database check(database);
            EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM USUARIOS WHERE USR_NAME = ?"_qs,
                                   {QString::fromUtf16(DemoClerkUser)})
                          .toInt(),
                      1);
        }
}

} // namespace ConcurrentServersTest
