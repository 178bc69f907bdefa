/*
 * Runs SQL texts kept as data, with parameters given by name, so that they can read but not write.
 * Each text is first scanned for emptiness, a second statement and its :names; then a backend
 * picked by the database's dialect prepares, binds and fetches. SQLite uses a separate read-only
 * connection with an authorizer, PostgreSQL a check of the function calls, a reader role and a
 * savepoint that is rolled back. Both follow the same lists of restricted columns and hidden
 * parameters. createReaderRole and hideRowsFromReader prepare the PostgreSQL side and must have
 * run before a query there.
 */
#include "server/ReadOnlyRunner.h"

#include "server/Database.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "common/QntrAssert.h"
#include "server/ServerLog.h"
#include "server/SqlDialect.h"
#include "server/StoredSqlFunctions.h"
#include "server/core/SecretParameters.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <QtDebug>

#include <sqlite3.h>

namespace ReadOnlyRunnerDetail {

// What stored SQL may never read, whatever the grants of other tables: the
// password hashes and the migrations' bookkeeping. An empty column means the
// whole table.
struct RestrictedRead
{
    const char16_t* table;
    const char16_t* column;
};
// authorizeRead compares these ignoring case; createReaderRole lower-cases them for PostgreSQL. A
// new entry works on SQLite at once, but on PostgreSQL only after createReaderRole runs again, and
// its table must exist there or the REVOKE fails.
constexpr RestrictedRead RestrictedReads[] = {
    {u"USUARIOS", u"PSW"},
    {u"SCHEMA_VERSION", u""},
};

// Rows of a table stored SQL never sees, given by the condition the rows it
// may see meet: the system parameters that hold a password.
struct HiddenRows
{
    QString table;
    QString visible;
};

// One condition serves both databases: the view made in hideRows and the policy made in
// hideRowsFromReader. With names A and B it reads UPPER(TRIM(PARAM)) NOT IN ('A', 'B'), so a PARAM
// stored as ' a' is hidden too. A null PARAM is also hidden, because the condition is then not
// true.
HiddenRows hiddenParameters()
{
    QStringList names;
    for (const QString& name : SecretParameters::Names())
        names.append(u"'%1'"_qs.arg(name.toUpper())); // our own names, never a user's text
    return {u"PARAM_SYS"_qs, u"UPPER(TRIM(PARAM)) NOT IN (%1)"_qs.arg(names.join(u", "_qs))};
}

// Large enough for any lookup, small enough that randomblob() or a string
// doubled in a loop cannot take the server's memory.
constexpr int MaxValueBytes = 16 * 1024 * 1024;
// Virtual-machine steps between two looks at the clock.
constexpr int ProgressSteps = 4000;

// The result of one pass over a text. It records what was found and refuses nothing; checkedText
// turns empty and severalStatements into errors.
struct ScannedText
{
    // Upper-cased, without duplicates and in order of first use: a text with :Cod and :COD gives
    // the one name COD here and both forms in spellings.
    QStringList parameterNames;
    QStringList spellings; // each parameter as the text writes it, for drivers that match names exactly
    bool severalStatements = false;
    bool empty = true;
};

bool isNameCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Takes the position of the opening quote and returns the position after the closing one. For
// 'it''s' starting at 0, the pair at 3 and 4 is stepped over and the result is 7. A quote left
// open gives the size of the text, which ends the scan.
qsizetype skipQuoted(const QString& sql, qsizetype i, QChar quote)
{
    for (++i; i < sql.size(); ++i) {
        if (sql[i] != quote)
            continue;
        if (i + 1 < sql.size() && sql[i + 1] == quote)
            ++i; // a doubled quote stands for itself
        else
            return i + 1;
    }
    return i;
}

// Comments and quoted parts are jumped over whole, so a colon or a semicolon inside them counts
// neither as a parameter nor as the end of a statement.
ScannedText scan(const QString& sql)
{
    ScannedText text;
    bool afterSemicolon = false;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            // Stops at the line break itself, which the next turn skips as a space.
            while (i < sql.size() && sql[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(u"*/"_qs, i + 2);
            // A comment left open reaches to the end of the text.
            i = end < 0 ? sql.size() : end + 2;
            continue;
        }
        if (c == u';') {
            // A semicolon alone is no second statement; what follows it decides. 'SELECT 1;'
            // passes, also with blanks or a comment behind it, while 'SELECT 1; SELECT 2' is
            // marked at the second SELECT. A text of semicolons alone stays empty.
            afterSemicolon = true;
            ++i;
            continue;
        }
        if (afterSemicolon)
            text.severalStatements = true;
        text.empty = false;
        if (c == u'\'' || c == u'"') {
            i = skipQuoted(sql, i, c);
        } else if (c == u':' && i + 1 < sql.size() && sql[i + 1] == u':') {
            // Both colons are consumed together and before the parameter branch is tried: stepping
            // over one would leave ':int' of 'x::int' to be read as a parameter named INT.
            i += 2; // a PostgreSQL cast
        } else if (c == u':' && i + 1 < sql.size() && isNameCharacter(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNameCharacter(sql[end]))
                ++end;
            const QString spelling = sql.mid(i + 1, end - i - 1);
            if (!text.spellings.contains(spelling))
                text.spellings.append(spelling);
            if (!text.parameterNames.contains(spelling.toUpper()))
                text.parameterNames.append(spelling.toUpper());
            i = end;
        } else {
            ++i;
        }
    }
    return text;
}

// The checks both databases share, before the text reaches either.
ScannedText checkedText(const QString& sql)
{
    ScannedText text = scan(sql);
    if (text.empty)
        throw EDatabaseError(ReadOnlyRunner::refusal(u"no contiene ninguna sentencia."_qs));
    if (text.severalStatements)
        throw EDatabaseError(ReadOnlyRunner::refusal(u"contiene más de una sentencia."_qs));
    return text;
}

// The name is upper-cased before the lookup, so the keys of the hash must be in upper case: :Cod
// finds "COD", and a key "Cod" would not be found. The reference points into the hash and holds as
// long as the caller leaves that unchanged. A missing name is an error, not a null.
const Variant& parameterValue(const QHash<QString, Variant>& parameters, const QString& name)
{
    const auto found = parameters.constFind(name.toUpper());
    if (found == parameters.constEnd())
        throw EDatabaseError(u"La consulta usa el parámetro %1, que no tiene valor."_qs.arg(name));
    return *found;
}

QString timeLimitMessage(std::chrono::milliseconds limit)
{
    return u"La consulta superó el tiempo permitido (%1 ms)."_qs.arg(limit.count());
}

// The database's own text may quote the values it choked on: it goes to the
// server's log, never to the client.
[[noreturn]] void failInvalid(const QString& databaseText)
{
    ServerLog(u"Consulta guardada rechazada por la base de datos: %1"_qs.arg(databaseText));
    throw EDatabaseError(u"La consulta no es válida o la base de datos no pudo ejecutarla. El detalle quedó en el "
                         "registro del servidor."_qs);
}

QString functionRefusal(const QString& name)
{
    return u"usa la función %1, que no está permitida."_qs.arg(name);
}

// PostgreSQL's own grants cannot keep a role from calling what PUBLIC may
// call unless the server logs in as a superuser, so the text is read here
// first: a single read whose every call is allowed.
void checkPostgresText(const QString& sql)
{
    static const QStringList readingWords{u"SELECT"_qs, u"WITH"_qs, u"VALUES"_qs, u"TABLE"_qs, u"("_qs};
    // The first word is a first sieve, not the whole rule: a WITH can also lead to a write, which
    // the read-only transaction set in PostgresBackend::select then refuses.
    const PostgresStatementWords words = ScanPostgresStatement(sql);
    if (!readingWords.contains(words.firstWord))
        throw EDatabaseError(ReadOnlyRunner::refusal(u"solo puede leer datos."_qs));
    for (const QString& call : words.calls) {
        if (!IsAllowedStoredSqlFunction(call))
            throw EDatabaseError(ReadOnlyRunner::refusal(functionRefusal(call)));
    }
}

// A moment at exactly midnight is written as a date alone, any other with its time: 10:30 leaves a
// remainder of 37,800,000 ms and so takes the longer form. SQLite compares such values as text, so
// the form matters there.
QString dateTimeParameterText(TDateTime value)
{
    return value.toMSecs() % TDateTime::MSecsPerDay == 0 ? SqlDialect::dateText(value)
                                                         : SqlDialect::dateTimeText(value);
}

} // namespace ReadOnlyRunnerDetail

// What the two databases have in common for the runner: text that checkedText has passed goes in,
// column names and rows come out. Implementations report failures as EDatabaseError.
class ReadOnlyRunner::Backend
{
public:
    virtual ~Backend() = default;
    // maxRows: -1 for every row.
    virtual ReadOnlyRows select(const QString& sql, const ReadOnlyRunnerDetail::ScannedText& text,
                                const QHash<QString, Variant>& parameters, qsizetype maxRows) = 0;
};

// A connection of its own, opened read-only, whose authorizer decides on
// every table and column a statement touches while it is prepared.
class ReadOnlyRunner::SqliteBackend : public ReadOnlyRunner::Backend
{
public:
    // The order matters. The limits come first, then the hidden rows, and the authorizer after
    // them, because it would refuse both the look into sqlite_master and the CREATE VIEW that
    // hideRows needs.
    SqliteBackend(const Database& database, std::chrono::milliseconds timeLimit) : m_timeLimit(timeLimit)
    {
        // NOMUTEX leaves out SQLite's own locking of the connection, so a runner must not be used
        // by two threads at once.
        const int opened = sqlite3_open_v2(database.settings().path.toUtf8().constData(), &m_connection,
                                           SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (opened != SQLITE_OK) {
            const QString text = m_connection ? QString::fromUtf8(sqlite3_errmsg(m_connection)) : QString();
            // SQLite may hand out a connection even when opening fails. It is closed here because
            // the destructor does not run for an object whose constructor throws; closing a null
            // one does nothing.
            sqlite3_close(m_connection);
            qWarning("ReadOnlyRunner: cannot open: %s", qPrintable(text));
            throw EDatabaseError(u"No se pudo abrir la base de datos para las consultas guardadas."_qs);
        }
        sqlite3_busy_timeout(m_connection, database.settings().busyTimeoutMs);
        // From here on the connection is narrowed before a stored text reaches it: values are
        // capped in size, no other database can be attached, extensions cannot be loaded, and the
        // schema's own views and triggers get no extra confidence in the functions they call.
        sqlite3_limit(m_connection, SQLITE_LIMIT_LENGTH, ReadOnlyRunnerDetail::MaxValueBytes);
        sqlite3_limit(m_connection, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_db_config(m_connection, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_db_config(m_connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(m_connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        hideRows(ReadOnlyRunnerDetail::hiddenParameters());
        sqlite3_set_authorizer(m_connection, &SqliteBackend::authorize, this);
        sqlite3_progress_handler(m_connection, ReadOnlyRunnerDetail::ProgressSteps, &SqliteBackend::progress, this);
    }

    ~SqliteBackend() override { sqlite3_close(m_connection); }

    ReadOnlyRows select(const QString& sql, const ReadOnlyRunnerDetail::ScannedText&,
                        const QHash<QString, Variant>& parameters, qsizetype maxRows) override
    {
        // Both belong to a single run: a reason left from an earlier query would make fail()
        // report a refusal for an unrelated error, and the deadline counts from this call,
        // preparation included.
        m_deniedReason.clear();
        m_deadline = std::chrono::steady_clock::now() + m_timeLimit;
        // Kept in a variable because tail points into these bytes until checkNothingFollows has
        // used it.
        const QByteArray utf8 = sql.toUtf8();
        const char* tail = nullptr;
        sqlite3_stmt* raw = nullptr;
        const int prepared = sqlite3_prepare_v2(m_connection, utf8.constData(), int(utf8.size()), &raw, &tail);
        // Owns the statement from here, so it is finalized on the exceptions below as well.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
        if (prepared != SQLITE_OK)
            fail(prepared);
        if (!statement)
            throw EDatabaseError(ReadOnlyRunner::refusal(u"no contiene ninguna sentencia."_qs));
        checkNothingFollows(utf8, tail);
        // A second test after the authorizer's: SQLite itself says whether the prepared statement
        // would change the database.
        if (!sqlite3_stmt_readonly(statement.get()))
            throw EDatabaseError(ReadOnlyRunner::refusal(u"solo puede leer datos."_qs));
        bind(statement.get(), parameters);

        ReadOnlyRows result;
        const int columns = sqlite3_column_count(statement.get());
        for (int column = 0; column < columns; ++column)
            result.columns.append(QString::fromUtf8(sqlite3_column_name(statement.get(), column)));
        // The starting value covers a maxRows of 0, where no step is made and nothing has failed.
        int stepped = SQLITE_DONE;
        // A maxRows of -1 never equals the size, so the loop runs to the last row. With a limit of
        // 1 it stops after the first row, without stepping again.
        while (result.rows.size() != maxRows && (stepped = sqlite3_step(statement.get())) == SQLITE_ROW) {
            VariantArray row;
            row.reserve(columns);
            for (int column = 0; column < columns; ++column)
                row.append(value(statement.get(), column));
            result.rows.append(std::move(row));
        }
        // SQLITE_ROW is what remains when the row limit ended the loop, so it is as good an end as
        // SQLITE_DONE. Other codes are failures, including the interruption by progress().
        if (stepped != SQLITE_DONE && stepped != SQLITE_ROW)
            fail(stepped);
        return result;
    }

private:
    // A view of the temporary schema, which names without a schema reach
    // first, stands for the table; the authorizer lets the table be read
    // through it only.
    void hideRows(const ReadOnlyRunnerDetail::HiddenRows& hidden)
    {
        // Without this look a database that lacks the table would fail at the view; here it is
        // left as it is and m_hiddenTable stays empty.
        const QByteArray exists = u"SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = '%1' COLLATE NOCASE"_qs
                                      .arg(hidden.table)
                                      .toUtf8();
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(m_connection, exists.constData(), int(exists.size()), &raw, nullptr);
        const bool present = raw && sqlite3_step(raw) == SQLITE_ROW;
        sqlite3_finalize(raw);
        if (!present)
            return;
        // The schema name main makes the view read the table; a bare name would lead back to the
        // view itself. The connection is read-only, yet the temporary schema can still be written.
        const QByteArray view =
            u"CREATE TEMP VIEW %1 AS SELECT * FROM main.%1 WHERE %2"_qs.arg(hidden.table, hidden.visible).toUtf8();
        if (sqlite3_exec(m_connection, view.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            qWarning("ReadOnlyRunner: cannot hide rows: %s", sqlite3_errmsg(m_connection));
            throw EDatabaseError(u"No se pudo abrir la base de datos para las consultas guardadas."_qs);
        }
        m_hiddenTable = hidden.table;
    }

    // Called by SQLite for each access while a statement is prepared. For a read, first is the
    // table and second the column; for a function, second is its name. view names the view the
    // access comes from and is null when the statement itself makes it.
    static int authorize(void* self, int action, const char* first, const char* second, const char* database,
                         const char* view)
    {
        auto* backend = static_cast<SqliteBackend*>(self);
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_READ:
            // PARAM_SYS resolves to the temporary view, whose own read of main arrives with view
            // set and goes on to authorizeRead. A stored text that writes main.PARAM_SYS arrives
            // without one and is refused, as it would see the hidden rows.
            if (!view && qstrcmp(database, "main") == 0 && backend->m_hiddenTable.compare(QString::fromUtf8(first), Qt::CaseInsensitive) == 0)
                return backend->deny(u"solo puede leer %1 por su nombre."_qs.arg(backend->m_hiddenTable));
            return backend->authorizeRead(QString::fromUtf8(first), QString::fromUtf8(second));
        case SQLITE_FUNCTION:
            if (!second || !IsAllowedStoredSqlFunction(QString::fromUtf8(second)))
                return backend->deny(ReadOnlyRunnerDetail::functionRefusal(QString::fromUtf8(second)));
            return SQLITE_OK;
        default:
            return backend->deny(u"solo puede leer datos."_qs);
        }
    }

    // With the list above, USUARIOS.USR_NAME passes, USUARIOS.PSW is refused, and so is every
    // column of SCHEMA_VERSION, whose entry has no column. SQLite passes an empty column name when
    // a statement uses a table without reading a column, as COUNT(*) does; that still matches a
    // whole-table entry.
    int authorizeRead(const QString& table, const QString& column)
    {
        if (table.startsWith(u"sqlite_"_qs, Qt::CaseInsensitive))
            return deny(u"no puede leer %1."_qs.arg(table));
        for (const ReadOnlyRunnerDetail::RestrictedRead& restricted : ReadOnlyRunnerDetail::RestrictedReads) {
            const QString restrictedColumn = QString::fromUtf16(restricted.column);
            if (table.compare(QString::fromUtf16(restricted.table), Qt::CaseInsensitive) == 0 &&
                (restrictedColumn.isEmpty() || column.compare(restrictedColumn, Qt::CaseInsensitive) == 0))
                return deny(u"no puede leer %1."_qs.arg(restrictedColumn.isEmpty() ? table : table + u'.' + column));
        }
        return SQLITE_OK;
    }

    int deny(const QString& reason)
    {
        // The first reason is kept for the message. SQLITE_DENY makes the preparation fail, and
        // fail() then reads the reason from here.
        if (m_deniedReason.isEmpty())
            m_deniedReason = reason;
        return SQLITE_DENY;
    }

    // Runs every ProgressSteps steps of a statement. Returning 1 makes SQLite stop with
    // SQLITE_INTERRUPT, which fail() turns into the message about the time limit.
    static int progress(void* self)
    {
        const auto* backend = static_cast<const SqliteBackend*>(self);
        return std::chrono::steady_clock::now() > backend->m_deadline ? 1 : 0;
    }

    // The scan before already refused a second statement; this is the
    // database's own word on it, in case the two ever read a text differently.
    void checkNothingFollows(const QByteArray& utf8, const char* tail)
    {
        // Blanks and comments after the statement prepare without error and give no statement, so
        // the loop moves on; a statement or an error means there was more text. The loop ends at
        // the end of the bytes or when a pass makes no progress.
        const char* end = utf8.constData() + utf8.size();
        while (tail && tail < end) {
            sqlite3_stmt* next = nullptr;
            const char* nextTail = nullptr;
            const int prepared = sqlite3_prepare_v2(m_connection, tail, int(end - tail), &next, &nextTail);
            sqlite3_finalize(next);
            if (prepared != SQLITE_OK || next)
                throw EDatabaseError(ReadOnlyRunner::refusal(u"contiene más de una sentencia."_qs));
            if (nextTail == tail)
                break;
            tail = nextTail;
        }
    }

    void bind(sqlite3_stmt* statement, const QHash<QString, Variant>& parameters)
    {
        const int count = sqlite3_bind_parameter_count(statement);
        // SQLite numbers parameters from 1. The reported name includes its leading sign, which
        // rawName + 1 drops before the lookup; a bare ? has no name and is refused.
        for (int index = 1; index <= count; ++index) {
            const char* rawName = sqlite3_bind_parameter_name(statement, index);
            if (!rawName)
                throw EDatabaseError(u"La consulta usa un parámetro sin nombre."_qs);
            const Variant& value = ReadOnlyRunnerDetail::parameterValue(parameters, QString::fromUtf8(rawName + 1));
            bindValue(statement, index, value);
        }
    }

    static void bindValue(sqlite3_stmt* statement, int index, const Variant& value)
    {
        switch (value.type()) {
        case VarType::Unassigned:
        case VarType::Null:
            sqlite3_bind_null(statement, index);
            break;
        case VarType::Boolean:
        case VarType::Integer:
        case VarType::Int64:
            sqlite3_bind_int64(statement, index, value.toInt64());
            break;
        case VarType::Double:
        case VarType::Currency:
            sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case VarType::DateTime: {
            const QByteArray text = ReadOnlyRunnerDetail::dateTimeParameterText(value.toDateTime()).toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because text is gone at the
            // end of this case while the statement runs later. The blob and the default case do
            // the same.
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case VarType::Bytes: {
            const QByteArray bytes = value.toBytes();
            sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }

    static Variant value(sqlite3_stmt* statement, int column)
    {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: {
            const qint64 number = sqlite3_column_int64(statement, column);
            // A number that survives the trip through int is returned as one, others as 64 bits: 5
            // stays int, while 3000000000 would come back as -1294967296 and so becomes long long.
            return number == qint64(int(number)) ? Variant(int(number)) : Variant(static_cast<long long>(number));
        }
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                     sqlite3_column_bytes(statement, column));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                              sqlite3_column_bytes(statement, column));
        default:
            return Variant::null();
        }
    }

    // The order decides the message. An interruption is the time limit; a reason noted by deny()
    // comes next, whatever code SQLite gave; what is left goes to the log through failInvalid.
    [[noreturn]] void fail(int code)
    {
        if (code == SQLITE_INTERRUPT)
            throw EDatabaseError(ReadOnlyRunnerDetail::timeLimitMessage(m_timeLimit));
        if (code == SQLITE_AUTH || !m_deniedReason.isEmpty())
            throw EDatabaseError(ReadOnlyRunner::refusal(m_deniedReason));
        if (code == SQLITE_READONLY)
            throw EDatabaseError(ReadOnlyRunner::refusal(u"solo puede leer datos."_qs));
        ReadOnlyRunnerDetail::failInvalid(QString::fromUtf8(sqlite3_errmsg(m_connection)));
    }

    sqlite3* m_connection = nullptr;
    std::chrono::milliseconds m_timeLimit;
    // Set at the start of each select and read by progress(), which gets this object through its
    // untyped pointer.
    std::chrono::steady_clock::time_point m_deadline;
    QString m_deniedReason;
    QString m_hiddenTable; // empty when the database has no such table
};

// The caller's own connection, inside a savepoint that is always rolled
// back, as the reader role and with a statement timeout; both settings end
// with the savepoint.
class ReadOnlyRunner::PostgresBackend : public ReadOnlyRunner::Backend
{
public:
    PostgresBackend(Database& database, std::chrono::milliseconds timeLimit)
        : m_database(database), m_timeLimit(timeLimit)
    {
    }

    ReadOnlyRows select(const QString& sql, const ReadOnlyRunnerDetail::ScannedText& text,
                        const QHash<QString, Variant>& parameters, qsizetype maxRows) override
    {
        // Done before the savepoint, so a text refused here costs no round trip to the server.
        ReadOnlyRunnerDetail::checkPostgresText(sql);
        ReadOnlyRows result;
        // Inside a save's transaction the query sees the rows that save has already written,
        // because it runs on the same connection.
        m_database.readTransaction([&] {
            m_database.exec(u"SAVEPOINT qntr_consulta_guardada"_qs);
            // Outlives the rollback: the driver frees the statement it
            // prepared, which an aborted transaction would refuse.
            QSqlQuery query(m_database.connection());
            try {
                // Read-only even inside a save's transaction; the savepoint's
                // rollback ends it with the query.
                m_database.exec(u"SET LOCAL transaction_read_only = on"_qs);
                // The text was read with backslashes as plain characters.
                m_database.exec(u"SET LOCAL standard_conforming_strings = on"_qs);
                // From here the reader role's grants and row policies decide what can be read. The
                // login can switch to it because createReaderRole made it a member.
                m_database.exec(u"SET LOCAL ROLE %1"_qs.arg(QString::fromUtf16(ReaderRoleName)));
                // PostgreSQL reads a plain number here as milliseconds.
                m_database.exec(u"SET LOCAL statement_timeout = %1"_qs.arg(m_timeLimit.count()));
                result = run(query, sql, text, parameters, maxRows);
            } catch (...) {
                // After an error PostgreSQL refuses further statements until a rollback. Going
                // back to the savepoint makes the caller's transaction usable again and restores
                // its role and settings; the exception then goes on.
                m_database.exec(u"ROLLBACK TO SAVEPOINT qntr_consulta_guardada"_qs);
                throw;
            }
            // Rolled back after success too: releasing alone would leave the reader role, the
            // read-only mode and the timeout in force for the rest of the caller's transaction.
            // The rows are already copied into result.
            m_database.exec(u"ROLLBACK TO SAVEPOINT qntr_consulta_guardada"_qs);
            m_database.exec(u"RELEASE SAVEPOINT qntr_consulta_guardada"_qs);
        });
        return result;
    }

private:
    ReadOnlyRows run(QSqlQuery& query, const QString& sql, const ReadOnlyRunnerDetail::ScannedText& text,
                     const QHash<QString, Variant>& parameters, qsizetype maxRows)
    {
        // Forward-only has to be set before the query is prepared. The precision policy makes
        // NUMERIC values arrive as exact text, which value() depends on.
        query.setForwardOnly(true);
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!query.prepare(sql))
            fail(query.lastError());
        // The driver matches placeholders exactly, so :Cod and :COD are bound one by one, though
        // parameterValue finds the same value for both.
        for (const QString& spelling : text.spellings)
            query.bindValue(u':' + spelling, sqlValue(ReadOnlyRunnerDetail::parameterValue(parameters, spelling)));
        if (!query.exec())
            fail(query.lastError());
        ReadOnlyRows result;
        const QSqlRecord record = query.record();
        // PostgreSQL folds unquoted names to lower case; upper case gives callers the same names
        // whichever way the text spelled them.
        for (int column = 0; column < record.count(); ++column)
            result.columns.append(record.fieldName(column).toUpper());
        while (result.rows.size() != maxRows && query.next()) {
            VariantArray row;
            row.reserve(record.count());
            for (int column = 0; column < record.count(); ++column)
                row.append(value(query.value(column), record.field(column).metaType()));
            result.rows.append(std::move(row));
        }
        query.finish();
        return result;
    }

    // An amount is sent as its decimal text so that it does not pass through a double. An
    // unassigned or null value becomes an empty QVariant, which is bound as NULL.
    static QVariant sqlValue(const Variant& value)
    {
        switch (value.type()) {
        case VarType::Unassigned:
        case VarType::Null:
            return QVariant();
        case VarType::Boolean:
        case VarType::Integer:
        case VarType::Int64:
            return QVariant(qlonglong(value.toInt64()));
        case VarType::Double:
            return value.toDouble();
        case VarType::Currency:
            return value.toCurrency().toString();
        case VarType::DateTime:
            return ReadOnlyRunnerDetail::dateTimeParameterText(value.toDateTime());
        case VarType::Bytes:
            return value.toBytes();
        default:
            return value.toString();
        }
    }

    // NUMERIC columns report Double and, read at high precision, arrive as
    // exact text: amounts become Currency, other decimals double.
    static Variant value(const QVariant& value, QMetaType columnType)
    {
        // A text value in a column that reports Double marks a NUMERIC read at high precision. A
        // real double column arrives as a double and is handled further down.
        if (columnType.id() == QMetaType::Double && value.typeId() == QMetaType::QString) {
            Currency amount;
            if (Currency::tryParse(value.toString(), amount))
                return amount;
            return value.toDouble();
        }
        if (value.isNull())
            return Variant::null();
        switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Int:
            return value.toInt();
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return static_cast<long long>(value.toLongLong());
        case QMetaType::Double:
            return value.toDouble();
        case QMetaType::QDate:
            return TDateTime::fromQDate(value.toDate());
        case QMetaType::QTime:
            return TDateTime::fromQTime(value.toTime());
        case QMetaType::QDateTime:
            return TDateTime::fromQDateTime(value.toDateTime());
        case QMetaType::QByteArray:
            return value.toByteArray();
        default:
            return value.toString();
        }
    }

    // The SQLSTATE picks the message, since the server's own text changes with its language. The
    // three states tested get a fixed answer; the rest is logged by failInvalid.
    [[noreturn]] void fail(const QSqlError& error) const
    {
        const QString state = error.nativeErrorCode();
        if (state == u"57014")
            throw EDatabaseError(ReadOnlyRunnerDetail::timeLimitMessage(m_timeLimit));
        if (state == u"42501")
            throw EDatabaseError(ReadOnlyRunner::refusal(u"usa datos o funciones reservados."_qs));
        if (state == u"25006")
            throw EDatabaseError(ReadOnlyRunner::refusal(u"solo puede leer datos."_qs));
        ReadOnlyRunnerDetail::failInvalid(error.databaseText().isEmpty() ? error.text() : error.databaseText());
    }

    // Held by reference: the Database must outlive the runner.
    Database& m_database;
    std::chrono::milliseconds m_timeLimit;
};

// The choice also decides what a query sees: the separate SQLite connection reads committed data,
// while on PostgreSQL the caller's uncommitted changes are visible.
ReadOnlyRunner::ReadOnlyRunner(Database& database, std::chrono::milliseconds timeLimit)
{
    if (database.dialect().isPostgres())
        m_backend = std::make_unique<PostgresBackend>(database, timeLimit);
    else
        m_backend = std::make_unique<SqliteBackend>(database, timeLimit);
}

// Defined here because destroying the backend needs its complete type, which the header's users do
// not have.
ReadOnlyRunner::~ReadOnlyRunner() = default;

ReadOnlyRows ReadOnlyRunner::select(const QString& sql, const QHash<QString, Variant>& parameters)
{
    return m_backend->select(sql, ReadOnlyRunnerDetail::checkedText(sql), parameters, -1);
}

// Too many rows are an error, never a shortened result.
ReadOnlyRows ReadOnlyRunner::select(const QString& sql, const QHash<QString, Variant>& parameters, qsizetype maxRows)
{
    // One row more than allowed is requested, which is enough to notice an excess: with a limit of
    // 100 up to 101 rows are read, 100 are returned and 101 are refused.
    ReadOnlyRows result = m_backend->select(sql, ReadOnlyRunnerDetail::checkedText(sql), parameters, maxRows + 1);
    if (result.rows.size() > maxRows)
        throw EDatabaseError(u"La consulta devuelve más de %1 filas."_qs.arg(maxRows));
    return result;
}

Variant ReadOnlyRunner::scalar(const QString& sql, const QHash<QString, Variant>& parameters)
{
    // A stored lookup over a large table is not read to its end for its first value.
    const ReadOnlyRows result = m_backend->select(sql, ReadOnlyRunnerDetail::checkedText(sql), parameters, 1);
    // No row gives an unassigned Variant rather than an error.
    if (result.rows.isEmpty() || result.rows.first().isEmpty())
        return Variant();
    return result.rows.first().first();
}

// Works on the text alone, without a database and without refusing it: an empty text gives an
// empty list.
QStringList ReadOnlyRunner::parameterNames(const QString& sql)
{
    return ReadOnlyRunnerDetail::scan(sql).parameterNames;
}

// Checks a text without running it. The rule is narrower than the one applied when a query runs on
// PostgreSQL: a text starting with VALUES or TABLE is refused here. Functions and tables are not
// looked at.
void ReadOnlyRunner::checkSingleSelect(const QString& sql)
{
    ReadOnlyRunnerDetail::checkedText(sql);
    static const QStringList readingWords{u"SELECT"_qs, u"WITH"_qs, u"("_qs};
    if (!readingWords.contains(ScanPostgresStatement(sql).firstWord))
        throw EDatabaseError(refusal(u"debe ser una sola sentencia SELECT."_qs));
}

QString ReadOnlyRunner::refusal(const QString& reason)
{
    return u"La consulta no está permitida: %1"_qs.arg(reason);
}

// Can be repeated, as the grants and revocations settle in the same state. The broad SELECT grant
// must come before the loop over RestrictedReads, which takes part of it back; in the other order
// it would open those tables again.
void ReadOnlyRunner::createReaderRole(Database& database)
{
    QNTR_ASSERT(database.dialect().isPostgres(), "the reader role exists on PostgreSQL only");
    const QString role = QString::fromUtf16(ReaderRoleName);
    // Roles belong to the cluster, so another database may have made it already.
    database.exec(u"DO $$ BEGIN "
                  "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN CREATE ROLE %1 NOLOGIN; END IF; "
                  "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$"_qs.arg(role));
    // Servers migrating other databases of the cluster may grant it at the same moment.
    database.exec(u"DO $$ BEGIN EXECUTE format('GRANT %1 TO %I', current_user); "
                  "EXCEPTION WHEN unique_violation THEN NULL; END $$"_qs.arg(role));
    // Without USAGE on the schema the grants on its tables would have no effect.
    database.exec(u"GRANT USAGE ON SCHEMA public TO %1"_qs.arg(role));
    database.exec(u"GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1"_qs.arg(role));
    // Tables of later migrations, made by the same owner, are readable too.
    database.exec(u"ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO %1"_qs.arg(role));
    for (const ReadOnlyRunnerDetail::RestrictedRead& restricted : ReadOnlyRunnerDetail::RestrictedReads) {
        const QString table = QString::fromUtf16(restricted.table).toLower();
        const QString column = QString::fromUtf16(restricted.column).toLower();
        // The whole table is revoked even when one column is meant: in PostgreSQL a grant on the
        // table covers all its columns, and revoking a single column would not narrow it.
        database.exec(u"REVOKE SELECT ON %1 FROM %2"_qs.arg(table, role));
        // A whole-table entry is finished here. For the others the remaining columns are granted
        // back by name, so a column added to such a table later stays closed to the reader until
        // this runs again.
        if (column.isEmpty())
            continue;
        // Every other column stays readable (user names for lookups and reports).
        database.exec(u"DO $$ DECLARE c text; BEGIN "
                      "FOR c IN SELECT column_name FROM information_schema.columns "
                      "WHERE table_schema = 'public' AND table_name = '%1' AND column_name <> '%2' LOOP "
                      "EXECUTE format('GRANT SELECT (%I) ON %1 TO %3', c); END LOOP; END $$"_qs.arg(table, column,
                                                                                                 role));
    }
    // The login role may take any role it belongs to back from inside a
    // query (set_config('role', ...)), query_to_xml runs a text of its own and
    // advisory locks outlive the query: none is the reader's to call. Only a
    // superuser may revoke them from PUBLIC (the application calls none);
    // whatever the login, the runner refuses every function it does not list.
    database.exec(u"DO $$ DECLARE f regprocedure; BEGIN "
                  "IF NOT (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN RETURN; END IF; "
                  "FOR f IN SELECT CAST(p.oid AS regprocedure) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                  "WHERE n.nspname = 'pg_catalog' AND (p.proname IN ('set_config', "
                  "'query_to_xml', 'query_to_xmlschema', 'query_to_xml_and_xmlschema', 'pg_read_file', "
                  "'pg_read_binary_file', 'pg_ls_dir', 'pg_stat_file') OR p.proname LIKE 'pg\\_advisory\\_%' "
                  "OR p.proname LIKE 'pg\\_try\\_advisory\\_%' OR p.proname LIKE 'lo\\_%') LOOP "
                  "EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f); END LOOP; END $$"_qs);
}

// Needs the role from createReaderRole and the hidden table to exist. It gives PostgreSQL the
// effect hideRows has on SQLite.
void ReadOnlyRunner::hideRowsFromReader(Database& database)
{
    QNTR_ASSERT(database.dialect().isPostgres(), "the reader role exists on PostgreSQL only");
    const ReadOnlyRunnerDetail::HiddenRows hidden = ReadOnlyRunnerDetail::hiddenParameters();
    const QString table = hidden.table.toLower();
    // Row security binds every role but the table's owner: every other role
    // keeps every row, the reader loses the hidden ones.
    database.exec(u"ALTER TABLE %1 ENABLE ROW LEVEL SECURITY"_qs.arg(table));
    // With row security on, a role that no policy admits sees no rows, so the first policy admits
    // everyone to everything. The second is restrictive and is therefore combined with it by AND,
    // for the reader's SELECT alone. Policies that already exist are left as they were created.
    database.exec(u"DO $$ BEGIN "
                  "IF NOT EXISTS (SELECT 1 FROM pg_policies WHERE schemaname = current_schema() AND tablename = '%1' AND policyname = '%1_todos') THEN "
                  "CREATE POLICY %1_todos ON %1 USING (true) WITH CHECK (true); END IF; "
                  "IF NOT EXISTS (SELECT 1 FROM pg_policies WHERE schemaname = current_schema() AND tablename = '%1' AND policyname = '%1_lector') THEN "
                  "CREATE POLICY %1_lector ON %1 AS RESTRICTIVE FOR SELECT TO %2 USING (%3); END IF; END $$"_qs.arg(
                      table, QString::fromUtf16(ReaderRoleName), hidden.visible));
}
