#pragma once

#include <QSqlQuery>
#include <QVariant>

class QSqlDriver;
struct sqlite3_stmt;

// The row a SQLite statement stands on, seen through QSqlQuery as QtSql's
// SQLite driver would show it (the same value types, the same record), for
// the row handlers of Database::select: QtSql's driver copies every cell of
// every row into a cache first, which costs more than a short query does.
class SqliteRowQuery
{
public:
    explicit SqliteRowQuery(const QSqlDriver* driver);

    // The statement whose rows the query shows from now on, before its first.
    void show(sqlite3_stmt* statement);
    // The statement stands on its next row.
    void advance();
    // The statement is done with; the query shows no row.
    void clear();

    const QSqlQuery& query() const { return m_query; }

    // A cell as QtSql's SQLite driver reads it: a 64-bit integer, a double,
    // a text, bytes, or a null text.
    static QVariant value(sqlite3_stmt* statement, int column);

private:
    class Result;
    Result* m_result; // owned by m_query
    QSqlQuery m_query;
};
