/*
 * Exercises Database on the test storage of each backend: transactions, repeated attempts after
 * conflicts, error reporting, nested statements, value types and threads. The transaction tests
 * count rows in a notes table before and after, so a lost or surplus write shows as a difference.
 * Two tests concern SQLite's own interface and skip on PostgreSQL. The type test reads the same
 * rows once through select and once through a plain QSqlQuery and compares them column by column.
 * Threaded tests open a separate Database in each worker. Connection string parsing is tested
 * apart, without a database.
 */
#include "server/Database.h"

#include "ServerTestDatabase.h"
#include "server/StorageError.h"

#include <QDate>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <atomic>

namespace DatabaseTests {

class DatabaseTest : public StorageTest
{
protected:
    int notes() { return db().scalar(u"SELECT COUNT(*) FROM PRUEBA_CLI_NOTAS"_qs).toInt(); }
    // MIN(CLI_ID) supplies a client that exists, since a note for an unknown client is refused,
    // and the aggregate makes each call add a single row.
    void addNote() { db().exec(u"INSERT INTO PRUEBA_CLI_NOTAS (CLI_ID, TEXTO) SELECT MIN(CLI_ID), ? FROM PRUEBA_CLIENTES"_qs, {u"n"_qs}); }
};

TEST_P(DatabaseTest, WriteTransactionKeepsAllOrNothing)
{
    const int before = notes();
    db().writeTransaction([&] { addNote(); });
    EXPECT_EQ(notes(), before + 1);

    // The exception does two things here: it undoes the note already written and still reaches the
    // caller.
    EXPECT_THROW(db().writeTransaction([&] {
        addNote();
        throw EDatabaseError(u"no"_qs);
    }),
                 EDatabaseError);
    EXPECT_EQ(notes(), before + 1);

    db().writeTransaction([&] {
        addNote();
        // Inside a transaction a nested one is part of it.
        db().writeTransaction([&] { addNote(); });
        // The request undoes the outer note and the nested one together, although the nested call
        // had already returned. No exception is raised, so the call itself ends normally.
        db().requestRollback();
    });
    EXPECT_EQ(notes(), before + 1);
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(DatabaseTest, OnlyPostgresConflictsRunTheTransactionAgainAtMostThreeTimes)
{
    // One conflict needs one repeat and three need three, which is the limit. With four the last
    // permitted attempt fails too, and the error reaches the caller.
    for (const int conflicts : {1, 3, 4}) {
        int attempts = 0;
        const int before = notes();
        const auto work = [&] {
            // The counter lives outside the database, so it keeps its value when an attempt is
            // rolled back.
            ++attempts;
            addNote();
            // The error comes after the write on purpose: if a failed attempt were not rolled
            // back, its note would show up in the count. The second text, 40001, is the SQLSTATE
            // for a serialization failure.
            if (attempts <= conflicts)
                throw EStorageError(u"conflicto"_qs, u"40001"_qs, u"could not serialize access"_qs);
        };
        const bool retried = isPostgres() && conflicts <= 3;
        if (retried) {
            db().writeTransaction(work);
            EXPECT_EQ(attempts, conflicts + 1);
            EXPECT_EQ(notes(), before + 1);
        } else {
            EXPECT_THROW(db().writeTransaction(work), EStorageError);
            // Four is the first run plus three repeats. SQLite runs the work once and passes the
            // error on.
            EXPECT_EQ(attempts, isPostgres() ? 4 : 1);
            EXPECT_EQ(notes(), before);
        }
    }
}

TEST_P(DatabaseTest, RefusedStatementsRaiseASpanishErrorWithTheDatabaseCode)
{
    try {
        // No client has the id -5, so the foreign key refuses the row.
        db().exec(u"INSERT INTO PRUEBA_CLI_NOTAS (CLI_ID, TEXTO) VALUES (?, ?)"_qs, {-5, u"huérfana"_qs});
        ADD_FAILURE();
    } catch (const EStorageError& error) {
        EXPECT_EQ(error.message(), u"La base de datos rechazó la operación."_qs);
        EXPECT_FALSE(error.nativeCode().isEmpty());
    }
    // The connection stays usable.
    EXPECT_GT(db().scalar(u"SELECT COUNT(*) FROM PRUEBA_CLIENTES"_qs).toInt(), 0);
}

TEST_P(DatabaseTest, ARowHandlerMayRunStatementsItselfEvenTheSameOne)
{
    const QString sql = u"SELECT CLI_ID FROM PRUEBA_CLIENTES WHERE CATEGORIA = ? ORDER BY CLI_ID"_qs;
    int outer = 0, inner = 0;
    // Two clients have category 3. The handler runs the same SQL inside each of the two outer
    // rows, which gives 2 x 2 = 4 inner rows. A statement shared between both levels would lose
    // the outer position and change these counts.
    db().select(sql, {3}, [&](const QSqlQuery&) {
        ++outer;
        db().select(sql, {3}, [&](const QSqlQuery&) { ++inner; });
        // Enough other statements to make the cache start again.
        for (int i = 0; i < 200; ++i)
            db().scalar(u"SELECT %1 FROM PRUEBA_CLIENTES WHERE CLI_ID = ?"_qs.arg(i), {1});
    });
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 4);
}

TEST_P(DatabaseTest, SqliteRowHandlersMayRunTheirOwnQueryAgain)
{
    if (isPostgres())
        GTEST_SKIP() << "SQLite's own interface";
    const QString sql = u"SELECT CLI_ID FROM PRUEBA_CLIENTES WHERE CATEGORIA = ? ORDER BY CLI_ID"_qs;
    int outer = 0, inner = 0;
    db().selectSqlite(sql, {3}, [&](sqlite3_stmt*) {
        ++outer;
        db().selectSqlite(sql, {3}, [&](sqlite3_stmt*) { ++inner; });
        // Enough other statements to make the cache start again.
        for (int i = 0; i < 200; ++i)
            db().selectSqlite(u"SELECT %1 FROM PRUEBA_CLIENTES WHERE CLI_ID = ?"_qs.arg(i), {1}, [](sqlite3_stmt*) {});
    });
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 4);
    EXPECT_THROW(db().selectSqlite(u"SELECT NADA FROM PRUEBA_CLIENTES"_qs, {}, [](sqlite3_stmt*) {}), EStorageError);
    // The handler fails on the first of two rows, leaving the statement halfway. The exception
    // must come out unchanged, and the next run must see both rows, not just the remaining one.
    EXPECT_THROW(db().selectSqlite(sql, {3}, [](sqlite3_stmt*) { throw EDatabaseError(u"corte"_qs); }),
                 EDatabaseError);
    // A statement left by a failing handler runs again from its start.
    int again = 0;
    db().selectSqlite(sql, {3}, [&](sqlite3_stmt*) { ++again; });
    EXPECT_EQ(again, 2);
}

// What a row handler sees on SQLite, where select() reads through SQLite's
// own interface, is what QtSql's driver shows of the same row.
TEST_P(DatabaseTest, SqliteRowsComeOutAsQtSqlTypesThem)
{
    if (isPostgres())
        GTEST_SKIP() << "SQLite's own interface";
    struct Case
    {
        QString sql;
        QVariantList binds;
    };
    // The cases cover literals, bound values, table columns with a declared type and computed
    // columns without one, because the type of a value can depend on where it comes from. Null,
    // empty text and an empty blob are there as values that are easily confused.
    const QList<Case> cases{
        {u"SELECT NULL, 7, -2.5, 'Ñandú', '', X'00FF41', X'', 9223372036854775807"_qs, {}},
        {u"SELECT ? AS A, ? AS B, ? AS C, ? AS D, ? AS E, ? AS F, ? AS G, ? AS H"_qs,
         {QVariant(), QString(), u"texto"_qs, QDate(2024, 5, 31), true, 1.25, qlonglong(1) << 40, QByteArray("\x01\x02")}},
        {u"SELECT CLI_ID, NOMBRE, SALDO, FEC_ALTA, ULT_MOV, LOC_ID, COUNT(*) AS CUANTOS FROM PRUEBA_CLIENTES "
         "WHERE CATEGORIA = ? GROUP BY CLI_ID, NOMBRE, SALDO, FEC_ALTA, ULT_MOV, LOC_ID ORDER BY CLI_ID"_qs,
         {3}},
        {u"SELECT CAST(SALDO AS VARCHAR(40)), SALDO * 2 FROM PRUEBA_CLIENTES WHERE NOMBRE = ?"_qs, {u"Fechas"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // This query is the reference. It is prepared directly on the same connection and receives
        // the same binds.
        QSqlQuery qt(db().connection());
        qt.setForwardOnly(true);
        qt.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ASSERT_TRUE(qt.prepare(c.sql));
        for (int i = 0; i < c.binds.size(); ++i)
            qt.bindValue(i, c.binds[i]);
        ASSERT_TRUE(qt.exec());
        int rows = 0;
        db().select(c.sql, c.binds, [&](const QSqlQuery& row) {
            ++rows;
            // The reference moves one row for each row the handler gets, so both stand on the same
            // row during the comparison.
            ASSERT_TRUE(qt.next());
            const QSqlRecord expected = qt.record(), seen = row.record();
            ASSERT_EQ(seen.count(), expected.count());
            for (int column = 0; column < expected.count(); ++column) {
                SCOPED_TRACE(column);
                EXPECT_EQ(row.value(column).typeId(), qt.value(column).typeId());
                EXPECT_EQ(row.value(column), qt.value(column));
                EXPECT_EQ(row.isNull(column), qt.isNull(column));
                // The null flag of the column and that of the QVariant are separate answers, so
                // both are compared.
                EXPECT_EQ(row.value(column).isNull(), qt.value(column).isNull());
                EXPECT_EQ(seen.fieldName(column), expected.fieldName(column));
                EXPECT_EQ(seen.field(column).metaType(), expected.field(column).metaType());
            }
            // One column past the end must behave alike too.
            EXPECT_EQ(row.value(expected.count()).isValid(), qt.value(expected.count()).isValid());
            // A query the handler runs leaves this row as it was.
            const QVariant before = row.value(0);
            db().select(c.sql, c.binds, [](const QSqlQuery&) {});
            EXPECT_EQ(row.value(0), before);
        });
        EXPECT_GT(rows, 0);
        // Nothing may be left in the reference, otherwise select delivered too few rows.
        EXPECT_FALSE(qt.next());
        qt.finish();
        // The reference is already past its last row, so a fresh query has to supply the type of
        // the first value.
        EXPECT_EQ(db().scalar(c.sql, c.binds).typeId(), [&] {
            QSqlQuery first(db().connection());
            first.prepare(c.sql);
            for (int i = 0; i < c.binds.size(); ++i)
                first.bindValue(i, c.binds[i]);
            first.exec();
            first.next();
            return first.value(0).typeId();
        }());
    }
    // No row: no value at all.
    EXPECT_FALSE(db().scalar(u"SELECT CLI_ID FROM PRUEBA_CLIENTES WHERE CLI_ID < 0"_qs).isValid());
}

TEST_P(DatabaseTest, EachThreadHasItsOwnConnection)
{
    // A count is never -1, so a worker that stored no result cannot pass the comparison by
    // accident.
    std::atomic<int> seen{-1};
    QThread* worker = QThread::create([&] {
        DatabaseSettings settings = db().settings();
        // A QtSql connection may be used only in the thread that created it, so the worker builds
        // its own from the settings and does not touch the one of db().
        Database own(settings);
        seen = own.scalar(u"SELECT COUNT(*) FROM PRUEBA_CLIENTES"_qs).toInt();
    });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_EQ(seen, db().scalar(u"SELECT COUNT(*) FROM PRUEBA_CLIENTES"_qs).toInt());
}

TEST_P(DatabaseTest, ConcurrentWritersWaitForEachOtherInsteadOfFailing)
{
    const int before = notes();
    constexpr int Threads = 4;
    constexpr int Transactions = 25;
    std::atomic<int> failures{0};
    QList<QThread*> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.append(QThread::create([&] {
            // An exception leaving the thread's function would end the whole process, so it is
            // caught here and counted.
            try {
                Database own(db().settings());
                for (int i = 0; i < Transactions; ++i)
                    own.writeTransaction([&] {
                        // A read before the write: with a deferred BEGIN two
                        // writers deadlock upgrading their locks.
                        own.scalar(u"SELECT COUNT(*) FROM PRUEBA_CLI_NOTAS"_qs);
                        own.exec(u"INSERT INTO PRUEBA_CLI_NOTAS (CLI_ID, TEXTO) SELECT MIN(CLI_ID), ? FROM PRUEBA_CLIENTES"_qs,
                                 {u"n"_qs});
                    });
            } catch (const std::exception&) {
                ++failures;
            }
        }));
        workers.last()->start();
    }
    for (QThread* worker : workers) {
        // A QThread must have finished before it is deleted.
        worker->wait();
        delete worker;
    }
    EXPECT_EQ(failures, 0);
    // 4 threads with 25 transactions each must leave exactly 100 new notes.
    EXPECT_EQ(notes(), before + Threads * Transactions);
}

TEST(DatabaseSettings, ReadsLibpqConnectionStrings)
{
    const DatabaseSettings settings =
        DatabaseSettings::postgres(u"host=10.0.0.5 port=5433 dbname=qntr user=svc password=s3cr3t"_qs);
    EXPECT_EQ(settings.backend, SqlBackend::PostgreSQL);
    EXPECT_EQ(settings.host, u"10.0.0.5"_qs);
    EXPECT_EQ(settings.port, 5433);
    EXPECT_EQ(settings.name, u"qntr"_qs);
    EXPECT_EQ(settings.user, u"svc"_qs);
    EXPECT_EQ(settings.password, u"s3cr3t"_qs);
    // A string that names sslmode is refused, so the caller learns that the setting was not taken.
    EXPECT_THROW(DatabaseSettings::postgres(u"host=x sslmode=require"_qs), EDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace DatabaseTests
