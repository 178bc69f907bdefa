#pragma once

#include "common/Variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class Database;

struct ReadOnlyRows
{
    QStringList columns;
    QList<VariantArray> rows;
};

// Runs SQL that users keep in the database (lookups, record sets, script
// functions, stored queries, alerts): one SELECT, its named parameters bound,
// under limits the database itself enforces, so that a stored text can
// neither change data nor read credentials (password hashes, the system
// parameters that hold a password), whatever it says. On SQLite a
// read-only connection of its own whose authorizer lets through reads of
// business tables only; on PostgreSQL the SELECT-only role of
// ReaderRoleName, in a read-only transaction with a statement timeout.
//
// Every refusal raises EDatabaseError in Spanish and leaves the database as
// it was.
class ReadOnlyRunner
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeLimit{10000};

    explicit ReadOnlyRunner(Database& database, std::chrono::milliseconds timeLimit = DefaultTimeLimit);
    ~ReadOnlyRunner();
    ReadOnlyRunner(const ReadOnlyRunner&) = delete;
    ReadOnlyRunner& operator=(const ReadOnlyRunner&) = delete;

    // parameters by name, without the colon, in upper case; every named
    // parameter the text uses must have one.
    ReadOnlyRows select(const QString& sql, const QHash<QString, Variant>& parameters = {});
    // The same, refusing in Spanish a result of more than maxRows rows.
    ReadOnlyRows select(const QString& sql, const QHash<QString, Variant>& parameters, qsizetype maxRows);
    // The first column of the first row; Unassigned when there is no row.
    Variant scalar(const QString& sql, const QHash<QString, Variant>& parameters = {});

    // The distinct ":NAME" parameters of a text, in upper case and in order
    // of first use; quotes, comments and PostgreSQL's "::" casts are skipped.
    static QStringList parameterNames(const QString& sql);

    static QString refusal(const QString& reason);
    // Raises the Spanish refusal unless the text is one SELECT (a stored
    // statement checked when it is saved, before it ever runs).
    static void checkSingleSelect(const QString& sql);

    // On PostgreSQL: creates the role of ReaderRoleName when the cluster
    // lacks it, lets it read every table of this database but the
    // restricted ones, and lets the connection's user take it.
    static void createReaderRole(Database& database);
    // On PostgreSQL: keeps from the reader role the rows no stored SQL sees
    // (the system parameters that hold a password), which SQLite hides in
    // the runner's own connection.
    static void hideRowsFromReader(Database& database);

private:
    class Backend;
    class SqliteBackend;
    class PostgresBackend;
    std::unique_ptr<Backend> m_backend;
};

// The PostgreSQL role stored SQL runs as; it may only read business tables.
inline constexpr char16_t ReaderRoleName[] = u"qntr_lectura";
