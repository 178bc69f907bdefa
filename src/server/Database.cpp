/*
 * Runs SQL for one thread over one connection, either SQLite or PostgreSQL, and turns the engine's
 * failures into EStorageError after logging them. On PostgreSQL statements go through QtSql, with
 * a cache of prepared queries. On SQLite QtSql opens the connection and runs statements without
 * binds given to exec(), while the rest goes straight to the sqlite3 API through stepSqlite(),
 * which has its own cache. A set m_sqlite selects that second path. Transactions do not nest: an
 * inner call joins the outer one through m_inTransaction. Row handlers may run further statements,
 * so both caches take care not to reuse one that is still being read.
 */
#include "server/Database.h"

#include "common/Exceptions.h"
#include "common/QntrAssert.h"
#include "server/SqliteRowQuery.h"
#include "server/StorageError.h"
#include "server/TextFold.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringEncoder>
#include <QThread>
#include <QtDebug>

#include <sqlite3.h>

#include <atomic>
#include <utility>

namespace DatabaseDetail {

// Retries after the first attempt, so a transaction's work runs at most four times.
constexpr int MaxConflictRetries = 3;
// Prepared statements kept per connection; requests build their SQL from a
// small set of shapes, so a modest cache serves them all.
constexpr int MaxCachedStatements = 128;

// QtSql registers connections by name for the whole process, so two Database objects must not
// share one. The counter is atomic because connections are opened on several threads.
QString nextConnectionName()
{
    static std::atomic<quint64> counter{0};
    return u"qntr-db-%1"_qs.arg(++counter);
}

// SQLite's primary result code of a busy database file.
constexpr int SqliteBusy = 5;

// SQLite may report an extended code, which keeps the primary code in its low byte: 517 & 0xFF is
// 5, so it counts as busy as well. A native code that is not a number is not busy.
bool isBusy(const EStorageError& error)
{
    bool ok = false;
    const int code = error.nativeCode().toInt(&ok);
    return ok && (code & 0xFF) == SqliteBusy;
}

// What QtSql's SQLite driver binds as NULL: no value, or a null text, bytes, date or time.
bool isNullValue(const QVariant& value)
{
    // The types are checked one by one because QVariant::isNull() in Qt 6 does not look into the
    // value: a variant holding a null QString is not null to it. The values are read in place,
    // without a copy.
    switch (value.typeId()) {
    case QMetaType::UnknownType: return true;
    case QMetaType::QString: return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(value.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime*>(value.constData())->isNull();
    default: return value.isNull();
    }
}

// The UTF-8 bytes die when this returns, so SQLITE_TRANSIENT makes SQLite take its own copy.
int bindText(sqlite3_stmt* statement, int position, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text64(statement, position, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

} // namespace DatabaseDetail

using namespace DatabaseDetail;

// Returns SQLite's result code instead of throwing, so that stepSqlite() can release the statement
// first. Positions count from 1. With NullText::AsEmpty only an invalid variant becomes NULL, and
// a null QString is bound as a text of length zero.
int Database::bindSqlite(sqlite3_stmt* statement, int position, const QVariant& value, NullText nullText,
                         BoundTexts& texts)
{
    if (!value.isValid() || (nullText == NullText::AsNull && isNullValue(value)))
        return sqlite3_bind_null(statement, position);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    case QMetaType::QString: {
        // Writes the text after those already in the shared buffer and binds it by address with
        // SQLITE_STATIC. The buffer must therefore be large enough beforehand, since the encoder
        // checks no bounds, and must not be resized or freed while the statement is bound to it.
        char* const begin = texts.data() + texts.used;
        QStringEncoder toUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        char* const end = toUtf8.appendToBuffer(begin, *static_cast<const QString*>(value.constData()));
        texts.used = end - texts.data();
        return sqlite3_bind_text64(statement, position, begin, sqlite3_uint64(end - begin), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }
    // Times are stored as fixed-width text, so they sort in time order: five past eight becomes
    // 08:05:00.000. A QDate takes the default branch, where QVariant turns it into ISO text.
    case QMetaType::QDateTime:
        return bindText(statement, position, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindText(statement, position, value.toTime().toString(u"hh:mm:ss.zzz"_qs));
    default:
        return bindText(statement, position, value.toString());
    }
}

DatabaseSettings DatabaseSettings::sqlite(const QString& path)
{
    DatabaseSettings settings;
    settings.backend = SqlBackend::SQLite;
    settings.path = path;
    return settings;
}

// Reads space-separated key=value items. Values cannot contain spaces, because the split comes
// first. Only the first equals sign separates, so "user=a=b" gives the value "a=b". Keys match in
// any case, and an unknown one throws rather than being ignored.
DatabaseSettings DatabaseSettings::postgres(const QString& connectionString)
{
    DatabaseSettings settings;
    settings.backend = SqlBackend::PostgreSQL;
    const QStringList items = connectionString.split(u' ', Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const qsizetype equals = item.indexOf(u'=');
        // For an item without an equals sign the index is -1, and left(-1) returns the whole item,
        // which is then the key with an empty value.
        const QString key = item.left(equals).trimmed().toLower();
        const QString value = equals < 0 ? QString() : item.mid(equals + 1).trimmed();
        if (key == u"host")
            settings.host = value;
        else if (key == u"port")
            settings.port = value.toInt();
        else if (key == u"dbname")
            settings.name = value;
        else if (key == u"user")
            settings.user = value;
        else if (key == u"password")
            settings.password = value;
        else
            throw EDatabaseError(u"Parámetro de conexión desconocido: \"%1\"."_qs.arg(key));
    }
    return settings;
}

// If anything here throws, the destructor does not run, so each failure path removes the
// connection from QtSql's registry itself.
Database::Database(const DatabaseSettings& settings)
    : m_settings(settings), m_dialect(settings.backend), m_connectionName(nextConnectionName()),
      m_thread(QThread::currentThread())
{
    const bool pg = settings.backend == SqlBackend::PostgreSQL;
    m_connection = QSqlDatabase::addDatabase(pg ? u"QPSQL"_qs : u"QSQLITE"_qs, m_connectionName);
    if (pg) {
        m_connection.setHostName(settings.host);
        m_connection.setPort(settings.port);
        m_connection.setDatabaseName(settings.name);
        m_connection.setUserName(settings.user);
        m_connection.setPassword(settings.password);
        // A database that does not answer must not hold a clerk's request forever.
        m_connection.setConnectOptions(u"connect_timeout=10"_qs);
    } else {
        m_connection.setDatabaseName(settings.path);
        // Set at open, so that switching the file to WAL below already waits for other writers.
        m_connection.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_qs.arg(settings.busyTimeoutMs));
    }
    if (!m_connection.open()) {
        // The error is copied while the connection still exists. m_connection must be reset before
        // removeDatabase(), which otherwise finds the connection still in use.
        const QSqlError error = m_connection.lastError();
        m_connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        qWarning("Database: cannot open: %s", qPrintable(error.text()));
        throw EStorageError(u"No se pudo abrir la base de datos."_qs, error.nativeErrorCode(), error.text());
    }
    try {
        // These statements have no binds, so exec() sends them through QtSql and does not need
        // m_sqlite, which is set only at the end of the SQLite branch.
        if (pg) {
            exec(u"SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ COMMITTED"_qs);
            // Notices ("... does not exist, skipping") are noise in the server's log.
            exec(u"SET client_min_messages = warning"_qs);
            // The LIKE patterns escape with a plain backslash.
            exec(u"SET standard_conforming_strings = on"_qs);
        } else {
            // Servers opening a new file together race to switch it to WAL, and
            // the loser is told the file is locked at once, whatever the busy
            // timeout: it tries again within that timeout.
            QDeadlineTimer deadline(settings.busyTimeoutMs);
            for (;;) {
                try {
                    exec(u"PRAGMA journal_mode=WAL"_qs);
                    break;
                } catch (const EStorageError& error) {
                    // An error other than busy will not pass with time and is thrown at once.
                    if (!isBusy(error) || deadline.hasExpired())
                        throw;
                }
                QThread::msleep(5);
            }
            // SQLite keeps this setting per connection and has it off by default, so every
            // connection must switch it on for references to be enforced.
            exec(u"PRAGMA foreign_keys=ON"_qs);
            // In WAL mode this skips a sync at each commit: a power cut may lose the last commits
            // but does not corrupt the file.
            exec(u"PRAGMA synchronous=NORMAL"_qs);
            registerSqliteFold(m_connection);
            // The variant holds a sqlite3 pointer, so constData() gives the address of that
            // pointer. The handle belongs to QtSql's driver; it is not closed here and is valid
            // only until m_connection is closed.
            const QVariant handle = m_connection.driver()->handle();
            m_sqlite = *static_cast<sqlite3* const*>(handle.constData());
        }
    } catch (...) {
        m_statements.clear();
        m_connection.close();
        m_connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

// The order matters: row queries and statements go before the connection, because sqlite3_close()
// refuses to close while statements are not finalized. An open transaction is rolled back, not
// committed.
Database::~Database()
{
    checkThread();
    m_rowQueries.clear();
    finalizeSqliteStatements();
    m_statements.clear();
    if (m_inTransaction)
        rollbackQuietly();
    m_connection.close();
    m_connection = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::checkThread() const
{
    QNTR_ASSERT(QThread::currentThread() == m_thread, "a database connection used by another thread");
}

// Refuses writes for as long as the object lives. The earlier text is kept and put back by the
// destructor, so guards can be nested as long as they end in reverse order. The guard must not
// outlive the database.
Database::WritesRefused::WritesRefused(Database& database, QString what)
    : m_database(database), m_previous(std::exchange(database.m_writesRefusedFor, std::move(what)))
{
}

Database::WritesRefused::~WritesRefused() { m_database.m_writesRefusedFor = m_previous; }

void Database::checkWriteAllowed(const QString& sql) const
{
    if (m_writesRefusedFor.isEmpty())
        return;
    static const QLatin1StringView allowed[] = {QLatin1StringView("SELECT"), QLatin1StringView("BEGIN"),
                                                QLatin1StringView("COMMIT"), QLatin1StringView("ROLLBACK"),
                                                QLatin1StringView("SAVEPOINT"), QLatin1StringView("RELEASE"),
                                                // the read-only runner's settings, which end with the transaction
                                                QLatin1StringView("SET LOCAL ")};
    const QStringView statement = QStringView(sql).trimmed();
    for (const QLatin1StringView word : allowed)
        if (statement.startsWith(word, Qt::CaseInsensitive))
            return;
    // A query with a WITH clause reads, unless it changes rows inside it.
    static const QRegularExpression changes(u"\\b(INSERT|UPDATE|DELETE)\\b"_qs, QRegularExpression::CaseInsensitiveOption);
    // The search covers the whole text, so a quoted 'delete' is also refused. A column such as
    // LAST_UPDATE is not, because the underscore counts as part of the word and \b does not match
    // there.
    if (statement.startsWith(QLatin1StringView("WITH"), Qt::CaseInsensitive) && !changes.match(statement).hasMatch())
        return;
    throw Exception(u"%1 no declara quién puede modificar datos: no se guardó nada."_qs.arg(m_writesRefusedFor));
}

// Callers share ownership of the query, so if a row handler's statement empties the full cache,
// the one still being read stays alive.
std::shared_ptr<QSqlQuery> Database::prepared(const QString& sql)
{
    checkThread();
    checkWriteAllowed(sql);
    const auto found = m_statements.constFind(sql);
    // A statement still being read (the same SQL run from inside its own row
    // handler) cannot be run again; that use gets a statement of its own.
    if (found != m_statements.constEnd() && !(*found)->isActive())
        return *found;
    auto query = std::make_shared<QSqlQuery>(m_connection);
    // PostgreSQL's driver reads forward-only results row by row from the
    // server, and loses them when another statement runs meanwhile; it takes
    // the whole result at once otherwise, as a request needs it anyway.
    query->setForwardOnly(!m_dialect.isPostgres());
    // Decimals arrive as text instead of double, so amounts are not rounded on the way.
    query->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query->prepare(sql))
        fail(query->lastError(), sql);
    // Only the first query for a text is cached. The extra one made while that query is active
    // goes away with its caller.
    if (found == m_statements.constEnd()) {
        if (m_statements.size() >= MaxCachedStatements)
            m_statements.clear();
        m_statements.insert(sql, query);
    }
    return query;
}

void Database::run(QSqlQuery& query, const QString& sql, const QVariantList& binds)
{
    for (int i = 0; i < binds.size(); ++i)
        query.bindValue(i, binds[i]);
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        // The query may stay in the cache, so it is finished before fail() throws; left active, it
        // could not be reused.
        query.finish();
    fail(error, sql);
    }
}

// Always throws. The caller gets a general message, with the engine's code and text beside it, and
// the log gets at most 500 characters of the SQL.
void Database::fail(const QSqlError& error, const QString& sql) const
{
    qWarning("Database: %s [%s] in: %s", qPrintable(error.text()), qPrintable(error.nativeErrorCode()),
             qPrintable(sql.left(500)));
    throw EStorageError(u"La base de datos rechazó la operación."_qs, error.nativeErrorCode(),
                        error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

// Returns the number of rows affected. Without binds the statement is run directly and always
// counted in m_writes, even if it only reads.
int Database::exec(const QString& sql, const QVariantList& binds)
{
    if (binds.isEmpty()) {
        // Schema and transaction statements: PostgreSQL cannot PREPARE them.
        checkThread();
        checkWriteAllowed(sql);
        ++m_writes;
        QSqlQuery direct(m_connection);
        direct.setForwardOnly(true);
        if (!direct.exec(sql))
            fail(direct.lastError(), sql);
        const int affected = direct.numRowsAffected();
        direct.finish();
        return affected;
    }
    if (m_sqlite) {
        checkWriteAllowed(sql);
        stepSqlite(sql, binds, NullText::AsNull, {});
        // SQLite keeps the count of the last INSERT, UPDATE or DELETE on the connection, so the
        // result means something only after one of those.
        return sqlite3_changes(m_sqlite);
    }
    ++m_writes;
    const std::shared_ptr<QSqlQuery> statement = prepared(sql);
    QSqlQuery& query = *statement;
    run(query, sql, binds);
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

// Gives each nesting level its own row object: the outer select() uses index 0, and one run from
// its handler uses index 1. They are held by unique_ptr, so growing the vector does not move an
// object an outer select() still refers to.
SqliteRowQuery& Database::rowQuery()
{
    if (m_selectDepth >= qsizetype(m_rowQueries.size()))
        m_rowQueries.push_back(std::make_unique<SqliteRowQuery>(m_connection.driver()));
    return *m_rowQueries[size_t(m_selectDepth)];
}

// Calls onRow once for each row; the query passed is valid only during that call. Exceptions from
// the handler pass through after the statement has been released.
void Database::select(const QString& sql, const QVariantList& binds,
                      const std::function<void(const QSqlQuery&)>& onRow)
{
    if (m_sqlite) {
        checkWriteAllowed(sql);
        // A row handler that selects again is given a query of the next depth.
        SqliteRowQuery& row = rowQuery();
        ++m_selectDepth;
        // Runs on exceptions too. Otherwise the depth would stay raised and later selects would
        // take the wrong row object.
        const auto done = qScopeGuard([&] {
            row.clear();
            --m_selectDepth;
        });
        bool shown = false;
        // show() is called once, on the first row, and advance() on every row before the handler
        // sees it.
        stepSqlite(sql, binds, NullText::AsNull, [&](sqlite3_stmt* statement) {
            if (!shown)
                row.show(statement);
            shown = true;
            row.advance();
            onRow(row.query());
        });
        return;
    }
    // Anything not starting with SELECT counts as a write, so a WITH query that only reads is
    // counted too.
    if (!QStringView(sql).trimmed().startsWith(QLatin1StringView("SELECT"), Qt::CaseInsensitive))
        ++m_writes;
    const std::shared_ptr<QSqlQuery> statement = prepared(sql);
    QSqlQuery& query = *statement;
    run(query, sql, binds);
    try {
        while (query.next())
            onRow(query);
    } catch (...) {
        query.finish();
        throw;
    }
    // next() returns false both at the end and on a failure halfway, so the error is checked here;
    // without this a cut-off result would look complete.
    if (query.lastError().isValid()) {
        const QSqlError error = query.lastError();
        query.finish();
        fail(error, sql);
    }
    query.finish();
}

// Returns the first column of the first row, or an invalid QVariant when there is none, so toInt()
// on it gives 0. Later rows are still read and ignored.
QVariant Database::scalar(const QString& sql, const QVariantList& binds)
{
    QVariant result;
    bool first = true;
    if (m_sqlite) {
        checkWriteAllowed(sql);
        stepSqlite(sql, binds, NullText::AsNull, [&](sqlite3_stmt* statement) {
            if (first)
                result = SqliteRowQuery::value(statement, 0);
            first = false;
        });
        return result;
    }
    select(sql, binds, [&](const QSqlQuery& row) {
        if (first)
            result = row.value(0);
        first = false;
    });
    return result;
}

// On PostgreSQL the clause is appended to the text, so the SQL must not end in a semicolon or have
// a RETURNING of its own. SQLite does not use keyColumn.
QVariant Database::insertReturning(const QString& sql, const QVariantList& binds, const QString& keyColumn)
{
    if (m_dialect.isPostgres())
        return scalar(sql + u" RETURNING "_qs + keyColumn, binds);
    // SQLite's RETURNING costs an extra table per statement; a {KEY} column
    // is the rowid, which the insert leaves at hand.
    checkWriteAllowed(sql);
    stepSqlite(sql, binds, NullText::AsNull, {});
    // The rowid is kept per connection, so inserts made by other connections do not change it.
    return QVariant(qlonglong(sqlite3_last_insert_rowid(m_sqlite)));
}

// Used while another exception is on its way and in the destructor, so it must not throw: it runs
// its own query and ignores the result instead of calling exec(). SQLite may already have rolled
// back by itself, and then this statement fails harmlessly.
void Database::rollbackQuietly()
{
    m_inTransaction = false;
    QSqlQuery rollback(m_connection);
    rollback.exec(u"ROLLBACK"_qs);
}

void Database::transactionStatement(const QString& sql)
{
    if (!m_sqlite) {
        exec(sql);
        return;
    }
    // Every request begins and commits: SQLite keeps those statements
    // prepared rather than parsing them each time.
    ++m_writes;
    // The count above is needed because SQLite reports COMMIT as read-only, and stepSqlite() would
    // leave it out.
    stepSqlite(sql, {}, NullText::AsNull, {});
}

// BEGIN IMMEDIATE takes SQLite's write lock at the start. With a plain BEGIN, a transaction that
// reads first and writes later can be refused halfway because another connection wrote in between.
// Unless the wait is UntilFree, a busy database throws after one busy timeout.
void Database::beginWrite(WriteLockWait wait)
{
    if (m_dialect.isPostgres()) {
        transactionStatement(u"BEGIN ISOLATION LEVEL READ COMMITTED"_qs);
        return;
    }
    for (;;) {
        try {
            transactionStatement(u"BEGIN IMMEDIATE"_qs);
            return;
        } catch (const EStorageError& error) {
            // The busy timeout has passed once more: ask again.
            if (wait != WriteLockWait::UntilFree || !isBusy(error))
                throw;
        }
    }
}

// The work may run several times on PostgreSQL, so it should have no effects outside the database
// that cannot be repeated.
void Database::writeTransaction(const std::function<void()>& work, WriteLockWait wait)
{
    checkThread();
    // An inner call joins the open transaction: its changes are committed or rolled back with the
    // outer one, and its own wait is not used.
    if (m_inTransaction) {
        work();
        return;
    }
    const bool pg = m_dialect.isPostgres();
    for (int attempt = 0;; ++attempt) {
        // Stands outside the try, so if BEGIN fails there is nothing to roll back and
        // m_inTransaction is still false.
        beginWrite(wait);
        m_inTransaction = true;
        m_rollbackRequested = false;
        try {
            work();
            // A requested rollback discards the changes but returns normally. A COMMIT that fails
            // lands in the handler below like an error from the work, and can be retried.
            transactionStatement(m_rollbackRequested ? u"ROLLBACK"_qs : u"COMMIT"_qs);
            m_inTransaction = false;
            return;
        } catch (const EStorageError& error) {
            rollbackQuietly();
            // Attempts 0, 1 and 2 may be repeated; a conflict on attempt 3 is thrown to the
            // caller.
            if (!(pg && error.isRetryableConflict() && attempt < MaxConflictRetries))
                throw;
            qWarning("Database: transaction retried after a conflict (%s)", qPrintable(error.nativeCode()));
        } catch (...) {
            rollbackQuietly();
            throw;
        }
    }
}

// Gives the work one consistent view across several queries. PostgreSQL needs REPEATABLE READ for
// that, while in SQLite's WAL mode the first read fixes the view. Inside an open transaction the
// work simply joins it, and conflicts are not retried here.
void Database::readTransaction(const std::function<void()>& work)
{
    checkThread();
    if (m_inTransaction) {
        work();
        return;
    }
    transactionStatement(m_dialect.isPostgres() ? u"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"_qs : u"BEGIN"_qs);
    m_inTransaction = true;
    try {
        work();
        transactionStatement(u"COMMIT"_qs);
        m_inTransaction = false;
    } catch (...) {
        rollbackQuietly();
        throw;
    }
}

void Database::finalizeSqliteStatements()
{
    for (sqlite3_stmt* statement : std::as_const(m_sqliteStatements))
        sqlite3_finalize(statement);
    m_sqliteStatements.clear();
}

// Reads the connection's last message, so it must be called before anything else on the connection
// replaces it.
void Database::failSqlite(int code, const QString& sql) const
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_sqlite));
    qWarning("Database: %s [%d] in: %s", qPrintable(text), code, qPrintable(sql.left(500)));
    throw EStorageError(u"La base de datos rechazó la operación."_qs, QString::number(code), text);
}

// On return, cached tells the caller who owns the statement: true means the cache does and it must
// only be reset, false means the caller must finalize it.
sqlite3_stmt* Database::prepareSqlite(const QString& sql, bool& cached)
{
    const auto found = m_sqliteStatements.constFind(sql);
    // A statement still being stepped (its own row handler runs it again)
    // gets a twin that lives for that one use.
    cached = found == m_sqliteStatements.constEnd() || !sqlite3_stmt_busy(*found);
    if (found != m_sqliteStatements.constEnd() && cached)
        return *found;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v3(m_sqlite, utf8.constData(), int(utf8.size()),
                                        cached ? SQLITE_PREPARE_PERSISTENT : 0, &statement, &tail);
    if (code != SQLITE_OK) {
        // After a failed prepare the pointer is null and finalizing it does nothing, so the
        // message read next is still the one from the prepare.
        sqlite3_finalize(statement);
        failSqlite(code, sql);
    }
    // One statement a call, as QtSql runs them: a second one would be left unrun.
    if (tail && !QByteArrayView(tail).trimmed().isEmpty()) {
        sqlite3_finalize(statement);
        qWarning("Database: several statements at once in: %s", qPrintable(sql.left(500)));
        throw EStorageError(u"La base de datos rechazó la operación."_qs, QString::number(SQLITE_MISUSE),
                            u"several statements at once"_qs);
    }
    if (cached) {
        // When 128 are held, all idle statements go at once. Finalizing one that is being stepped
        // would leave the outer loop with a dangling pointer.
        if (m_sqliteStatements.size() >= MaxCachedStatements) {
            // Statements an outer handler is still stepping stay.
            for (auto it = m_sqliteStatements.begin(); it != m_sqliteStatements.end();) {
                if (sqlite3_stmt_busy(*it)) {
                    ++it;
                } else {
                    sqlite3_finalize(*it);
                    it = m_sqliteStatements.erase(it);
                }
            }
        }
        m_sqliteStatements.insert(sql, statement);
    }
    return statement;
}

// Differs from select() in two ways: a null text is bound as an empty one, and the handler gets
// the raw statement, whose columns are valid only until the next step.
void Database::selectSqlite(const QString& sql, const QVariantList& binds,
                            const std::function<void(sqlite3_stmt*)>& onRow)
{
    stepSqlite(sql, binds, NullText::AsEmpty, onRow);
}

// Every path out of here must release the statement, by reset for a cached one or by finalize for
// a twin.
void Database::stepSqlite(const QString& sql, const QVariantList& binds, NullText nullText,
                          const std::function<void(sqlite3_stmt*)>& onRow)
{
    checkThread();
    QNTR_ASSERT(m_sqlite, "a SQLite statement on a connection that is not SQLite");
    bool cached = true;
    sqlite3_stmt* statement = prepareSqlite(sql, cached);
    // Counted before the statement runs, so one that fails is counted as well.
    if (!sqlite3_stmt_readonly(statement))
        ++m_writes;
    const auto release = [&] {
        if (cached) {
            sqlite3_reset(statement);
            // The bindings hold addresses in the texts buffer, which is gone once this function
            // returns, so a cached statement must not keep them.
            sqlite3_clear_bindings(statement);
        } else {
            sqlite3_finalize(statement);
        }
    };
    // Texts are bound where they stand in this buffer, which outlives the
    // step: SQLite need not copy each one under its allocator's lock.
    BoundTexts texts;
    qsizetype room = 0;
    for (const QVariant& bind : binds)
        if (bind.typeId() == QMetaType::QString)
            room += static_cast<const QString*>(bind.constData())->size() * 3;
    // The extra byte gives even an empty text a real address, since SQLite binds a null pointer as
    // NULL. This is the only resize, and it comes before the first bind.
    texts.resize(room + 1);
    int code = SQLITE_OK;
    for (int i = 0; i < binds.size() && code == SQLITE_OK; ++i)
        code = bindSqlite(statement, i + 1, binds[i], nullText, texts);
    const auto failAfterRelease = [&](int failure) {
        // The message belongs to the connection until the next call on it.
        const QString text = QString::fromUtf8(sqlite3_errmsg(m_sqlite));
        release();
        qWarning("Database: %s [%d] in: %s", qPrintable(text), failure, qPrintable(sql.left(500)));
        throw EStorageError(u"La base de datos rechazó la operación."_qs, QString::number(failure), text);
    };
    if (code != SQLITE_OK)
        failAfterRelease(code);
    try {
        // Steps to the end even without a handler, as exec() needs: a statement that changes rows
        // is complete only at SQLITE_DONE. The handler may run other statements on this connection
        // meanwhile.
        while ((code = sqlite3_step(statement)) == SQLITE_ROW)
            if (onRow)
                onRow(statement);
    } catch (...) {
        // Without this a throwing handler would leave the cached statement busy, and later uses of
        // the same SQL would each prepare a twin.
        release();
        throw;
    }
    if (code != SQLITE_DONE)
        failAfterRelease(code);
    release();
}
