#pragma once

#include "server/SqlDialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class QSqlError;
class QThread;
class SqliteRowQuery;
struct sqlite3;
struct sqlite3_stmt;

struct DatabaseSettings
{
    SqlBackend backend = SqlBackend::SQLite;
    QString path; // the SQLite file
    QString host = u"127.0.0.1"_qs;
    int port = 5432;
    QString name;
    QString user;
    QString password;
    int busyTimeoutMs = 10000;

    static DatabaseSettings sqlite(const QString& path);
    // libpq's keyword form: "host=127.0.0.1 port=5433 dbname=qntr user=qntr
    // password=secret". Raises EDatabaseError for an unknown keyword.
    static DatabaseSettings postgres(const QString& connectionString);
};

// One connection of one thread: opened by the constructor and closed by the
// destructor, both on the thread that uses it, under a name no other thread
// shares. Every statement is finished before the call that ran it returns,
// so nothing stays open between requests; a row handler of select() may run
// statements of its own.
class Database
{
public:
    explicit Database(const DatabaseSettings& settings);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const SqlDialect& dialect() const { return m_dialect; }
    const DatabaseSettings& settings() const { return m_settings; }
    QSqlDatabase& connection() { return m_connection; }

    // Runs a statement; returns the rows it changed.
    int exec(const QString& sql, const QVariantList& binds = {});
    // Runs a query and hands every row to onRow, in order (on SQLite
    // through SQLite's own interface, the values typed as QtSql types them).
    void select(const QString& sql, const QVariantList& binds, const std::function<void(const QSqlQuery&)>& onRow);
    // On SQLite only: the rows of a query through SQLite's own interface, for
    // the packet reader (QtSql turns every cell into a UTF-16 QVariant first,
    // which doubles the cost of a packet). onRow reads the current row of
    // the statement it is given.
    void selectSqlite(const QString& sql, const QVariantList& binds, const std::function<void(sqlite3_stmt*)>& onRow);
    // The first column of the first row; an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // Runs an INSERT and returns the value the database gave keyColumn, a
    // {KEY} column (on SQLite, the rowid).
    QVariant insertReturning(const QString& sql, const QVariantList& binds, const QString& keyColumn);

    // Runs work in one write transaction: BEGIN IMMEDIATE on SQLite (a
    // deferred BEGIN lets two writers deadlock on the upgrade to a write
    // lock), READ COMMITTED on PostgreSQL, where a serialization failure or
    // deadlock runs the whole of work again, up to three more times. Commits
    // when work returns, rolls back when it throws and rethrows. Inside
    // another write transaction it simply runs work.
    // UntilFree waits on SQLite for as long as another connection holds the
    // write lock, as PostgreSQL's advisory lock waits: servers starting
    // together on a new file wait for the first one's migration, however
    // long its demo passwords take to hash.
    enum class WriteLockWait { BusyTimeout, UntilFree };
    void writeTransaction(const std::function<void()>& work, WriteLockWait wait = WriteLockWait::BusyTimeout);
    // Runs work in one snapshot, so that a packet's master and detail rows
    // agree; inside another transaction it simply runs work.
    void readTransaction(const std::function<void()>& work);
    // Rolls the current write transaction back when work asks for it without
    // throwing (an apply that rejected rows reports them and keeps nothing).
    void requestRollback() { m_rollbackRequested = true; }
    bool inTransaction() const { return m_inTransaction; }
    // How many statements that may have changed rows this connection ran
    // (on SQLite exactly those that are not read-only; on PostgreSQL every
    // one but a SELECT): what was read before it moved may be stale.
    quint64 writes() const { return m_writes; }

    // While one lives, the connection runs reads and the statements of
    // transactions only; anything else is refused in Spanish, naming what
    // runs (a numbered call that declares no right to write).
    class WritesRefused
    {
    public:
        WritesRefused(Database& database, QString what);
        ~WritesRefused();
        WritesRefused(const WritesRefused&) = delete;
        WritesRefused& operator=(const WritesRefused&) = delete;

    private:
        Database& m_database;
        QString m_previous;
    };

private:
    std::shared_ptr<QSqlQuery> prepared(const QString& sql);
    void run(QSqlQuery& query, const QString& sql, const QVariantList& binds);
    [[noreturn]] void fail(const QSqlError& error, const QString& sql) const;
    void checkThread() const;
    void checkWriteAllowed(const QString& sql) const;
    void rollbackQuietly();
    void transactionStatement(const QString& sql);
    void beginWrite(WriteLockWait wait);
    sqlite3_stmt* prepareSqlite(const QString& sql, bool& cached);
    // Reads (the packet reader) have always bound a null text as an empty one.
    enum class NullText { AsNull, AsEmpty };
    struct BoundTexts : QVarLengthArray<char, 1024> {
        qsizetype used = 0;
    };
    static int bindSqlite(sqlite3_stmt* statement, int position, const QVariant& value, NullText nullText,
                          BoundTexts& texts);
    // Runs a statement through SQLite's own interface, handing each row to
    // onRow when there is one; QtSql's binding alone costs more than a short
    // UPDATE does.
    void stepSqlite(const QString& sql, const QVariantList& binds, NullText nullText,
                    const std::function<void(sqlite3_stmt*)>& onRow);
    [[noreturn]] void failSqlite(int code, const QString& sql) const;
    void finalizeSqliteStatements();
    // The query a row handler of select() is given at nesting depth m_selectDepth.
    SqliteRowQuery& rowQuery();

    DatabaseSettings m_settings;
    SqlDialect m_dialect;
    QString m_connectionName;
    QSqlDatabase m_connection;
    // Shared, so that a statement running while another is prepared (a row
    // handler that queries) survives the cache making room.
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    sqlite3* m_sqlite = nullptr; // the SQLite connection under QtSql's, for selectSqlite
    QHash<QString, sqlite3_stmt*> m_sqliteStatements;
    std::vector<std::unique_ptr<SqliteRowQuery>> m_rowQueries; // one per nesting depth of select()
    qsizetype m_selectDepth = 0;
    QThread* m_thread = nullptr;
    bool m_inTransaction = false;
    bool m_rollbackRequested = false;
    quint64 m_writes = 0;
    QString m_writesRefusedFor; // empty while writes are allowed
};
