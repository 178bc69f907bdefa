/*
 * Shows the current row of a raw sqlite3 statement through a QSqlQuery, reading cells from the
 * statement when they are asked for. A caller attaches a statement with show, calls advance after
 * each step it makes itself, and ends with clear. Nothing here steps or finalizes the statement,
 * so it must stay alive until clear or the next show.
 */
#include "server/SqliteRowQuery.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <optional>

namespace SqliteRowQueryDetail {

// The type QtSql's SQLite driver gives a column in a record: from its
// declared type, or else from the first row's value.
QMetaType recordType(sqlite3_stmt* statement, int column, bool hasRow)
{
    const char* declared = sqlite3_column_decltype(statement, column);
    // Expressions such as COUNT(*) have no declared type and fall through to the value. Names are
    // matched whole except numeric, so "NUMERIC(19,4)" gives Double while "varchar(20)" ends as
    // QString.
    if (declared && *declared) {
        const QByteArray type = QByteArray(declared).toLower();
        if (type == "integer" || type == "int")
            return QMetaType(QMetaType::Int);
        if (type == "double" || type == "float" || type == "real" || type.startsWith("numeric"))
            return QMetaType(QMetaType::Double);
        if (type == "blob")
            return QMetaType(QMetaType::QByteArray);
        if (type == "boolean" || type == "bool")
            return QMetaType(QMetaType::Bool);
        return QMetaType(QMetaType::QString);
    }
    // SQLite defines a column's value type only while a row is current, so -1 stands in before
    // that and leads to an invalid type, as a NULL does.
    switch (hasRow ? sqlite3_column_type(statement, column) : -1) {
    case SQLITE_INTEGER: return QMetaType(QMetaType::Int);
    case SQLITE_FLOAT: return QMetaType(QMetaType::Double);
    case SQLITE_BLOB: return QMetaType(QMetaType::QByteArray);
    case SQLITE_TEXT: return QMetaType(QMetaType::QString);
    default: return QMetaType();
    }
}

QString utf8Name(const char* name) { return QString::fromUtf8(name).remove(u'"'); }

} // namespace SqliteRowQueryDetail

class SqliteRowQuery::Result final : public QSqlResult
{
public:
    explicit Result(const QSqlDriver* driver) : QSqlResult(driver)
    {
        QSqlResult::setSelect(true);
        QSqlResult::setForwardOnly(true);
    }

    void show(sqlite3_stmt* statement)
    {
        m_statement = statement;
        // The cached record describes the previous statement's columns.
        m_record.reset();
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }

    // BeforeFirstRow is negative, so the first call after show gives row 0, then 1, 2 and so on.
    void advance() { setAt(at() < 0 ? 0 : at() + 1); }

    void clear()
    {
        m_statement = nullptr;
        m_record.reset();
        setAt(QSql::BeforeFirstRow);
        setActive(false);
    }

protected:
    QVariant data(int column) override
    {
        return inRange(column) ? SqliteRowQuery::value(m_statement, column) : QVariant();
    }
    bool isNull(int column) override
    {
        return !inRange(column) || sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }
    QSqlRecord record() const override
    {
        using namespace SqliteRowQueryDetail;
        if (!m_statement)
            return {};
        // Built on first request and kept until show or clear, so a column without a declared type
        // keeps the type its value had then.
        if (!m_record) {
            QSqlRecord record;
            const int columns = sqlite3_column_count(m_statement);
            for (int column = 0; column < columns; ++column) {
                const char* table = sqlite3_column_table_name(m_statement, column);
                QSqlField field(utf8Name(sqlite3_column_name(m_statement, column)),
                                recordType(m_statement, column, at() >= 0),
                                table ? utf8Name(table) : QString());
                field.setSqlType(at() >= 0 ? sqlite3_column_type(m_statement, column) : -1);
                record.append(field);
            }
            m_record = record;
        }
        return *m_record;
    }
    // Rows are stepped by Database::select, never by the query.
    bool reset(const QString&) override { return false; }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    // -1 means the count is unknown; a row handler that needs it must count for itself.
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }

private:
    bool inRange(int column) const
    {
        // SQLite leaves reads past the last column undefined, and after clear there is no
        // statement to read.
        return m_statement && column >= 0 && column < sqlite3_column_count(m_statement);
    }

    sqlite3_stmt* m_statement = nullptr;
    mutable std::optional<QSqlRecord> m_record;
};

// m_query takes ownership of the result, so m_result must be declared, and thus initialized,
// before it.
SqliteRowQuery::SqliteRowQuery(const QSqlDriver* driver) : m_result(new Result(driver)), m_query(m_result) {}

void SqliteRowQuery::show(sqlite3_stmt* statement) { m_result->show(statement); }

void SqliteRowQuery::advance() { m_result->advance(); }

void SqliteRowQuery::clear() { m_result->clear(); }

QVariant SqliteRowQuery::value(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    // A null QString, so isNull() holds while the variant still has a type.
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default: {
        // The text is fetched before its length because the fetch may convert the value and change
        // its byte count. The QString is a copy and outlives the next step.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    }
}
