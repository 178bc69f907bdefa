/*
 * Copies the newest voucher's rows into memory once, then replays them as often as asked through
 * prepared INSERT statements on its own SQLite connection. Construction opens the connection,
 * reads the rows and prepares one statement per table; from then on the source rows are not read
 * again. Each replayed voucher writes its header first, and the rowid SQLite gives it becomes the
 * CBTE_ID of the detail rows. The connection and the running voucher number are shared by all
 * inserts, so numbering continues from one call to the next.
 */
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

// The rows the last voucher saved wrote (header, lines, footer, account
// movements), inserted again under new keys through SQLite's C API: the
// physical floor of storing the same vouchers.
class VoucherRows
{
public:
    explicit VoucherRows(const QString& Database)
    {
        if (sqlite3_open(Database.toUtf8().constData(), &m_db) != SQLITE_OK)
            std::abort();
        // A lock held by another connection is waited for up to 10 seconds before a statement
        // fails as busy.
        sqlite3_busy_timeout(m_db, 10000);
        // The server's connection settings, so that a commit here costs what
        // it costs the server.
        if (sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL", nullptr,
                         nullptr, nullptr)
            != SQLITE_OK)
            std::abort();
        // The id is fixed here, before anything is inserted, so the header and its details are
        // copied from the same voucher.
        const qint64 last = integer("SELECT MAX(CBTE_ID) FROM CBTES");
        // Far above what the books number meanwhile.
        m_number = 1000000000 + integer("SELECT MAX(CBTE_NRO) FROM CBTES");
        m_header = copyOf("CBTES", "CBTE_ID = " + QByteArray::number(last));
        for (const char* table : {"CBTE_DET", "CBTE_PIE", "CTASMOV"})
            m_details.push_back(copyOf(table, "CBTE_ID = " + QByteArray::number(last)));
    }
    ~VoucherRows()
    {
        // Statements go before the connection: sqlite3_close refuses to close while a prepared
        // statement is still open.
        for (Table* table : tables())
            sqlite3_finalize(table->insert);
        sqlite3_close(m_db);
    }

    // Count vouchers in transactions of Size.
    void insert(int Count, int Size)
    {
        for (int done = 0; done < Count; done += Size)
            insert(std::min(Size, Count - done));
    }
    // Count vouchers in one transaction.
    void insert(int Count)
    {
        // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here
        // and not at the first insert.
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int voucher = 0; voucher < Count; ++voucher) {
            // The header must exist before its details, since foreign keys are enforced. Passing 0
            // means there is no parent id to substitute.
            const qint64 id = insertRows(m_header, 0);
            for (Table& table : m_details)
                insertRows(table, id);
        }
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    struct Table
    {
        std::vector<std::vector<QByteArray>> rows; // values as text, a null as a null QByteArray
        std::vector<int> types;
        int cbteColumn = -1;
        int numberColumn = -1;
        int keyColumn = -1;
        // Table has no destructor, so it can be returned and moved by value with the statement
        // still open; ~VoucherRows finalizes it.
        sqlite3_stmt* insert = nullptr;
    };

    std::vector<Table*> tables()
    {
        // These pointers reach into the members and hold only while m_details does not grow.
        std::vector<Table*> all{&m_header};
        for (Table& table : m_details)
            all.push_back(&table);
        return all;
    }

    // First column of the first row. No row gives 0, and so does MAX over an empty table, whose
    // NULL SQLite converts to 0.
    qint64 integer(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        sqlite3_finalize(statement);
        return value;
    }

    // Every column but the table's own key, from the rows Where picks.
    Table copyOf(const QByteArray& Name, const QByteArray& Where)
    {
        Table table;
        sqlite3_stmt* select = nullptr;
        const QByteArray sql = "SELECT * FROM " + Name + " WHERE " + Where;
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &select, nullptr);
        // Names are copied because SQLite's own strings die with the select, which is finalized
        // before the INSERT is built.
        QByteArrayList columns;
        const int count = sqlite3_column_count(select);
        for (int column = 0; column < count; ++column)
            columns.append(sqlite3_column_name(select, column));
        table.keyColumn = 0; // each table's key is its first column
        table.cbteColumn = int(columns.indexOf("CBTE_ID"));
        table.numberColumn = Name == "CBTES" ? int(columns.indexOf("CBTE_NRO")) : -1;
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::vector<QByteArray> values;
            table.types.clear();
            for (int column = 0; column < count; ++column) {
                // The type is asked before the text: sqlite3_column_text may convert the value,
                // after which its type is undefined.
                table.types.push_back(sqlite3_column_type(select, column));
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
                // The bytes are copied, as SQLite's buffer lasts only until the next step. An
                // empty string stays non-null, so it is not written back as NULL.
                values.push_back(text ? QByteArray(text) : QByteArray());
            }
            table.rows.push_back(values);
        }
        sqlite3_finalize(select);
        QByteArray names, marks;
        // Leaving out column 0 lets SQLite assign a new key. Columns K, A, B give "A,B" and "?,?".
        for (int column = 1; column < count; ++column) {
            names += (column > 1 ? "," : "") + columns[column];
            marks += column > 1 ? ",?" : "?";
        }
        const QByteArray insert = "INSERT INTO " + Name + " (" + names + ") VALUES (" + marks + ")";
        sqlite3_prepare_v2(m_db, insert.constData(), -1, &table.insert, nullptr);
        return table;
    }

    qint64 insertRows(Table& table, qint64 CbteID)
    {
        for (const std::vector<QByteArray>& row : table.rows) {
            // A statement that has been stepped must be reset before its parameters can be bound
            // again.
            sqlite3_reset(table.insert);
            for (int column = 1; column < int(row.size()); ++column) {
                // SQLite numbers parameters from 1 and the key at column 0 is skipped, so the
                // column index already is the parameter number.
                const int parameter = column;
                // The substitutions come before the copied value. A column that was not found is
                // -1 and never matches. Text is bound without a copy, which holds because
                // table.rows outlives the step.
                if (column == table.cbteColumn && CbteID > 0)
                    sqlite3_bind_int64(table.insert, parameter, CbteID);
                else if (column == table.numberColumn)
                    sqlite3_bind_int64(table.insert, parameter, m_number++);
                else if (row[size_t(column)].isNull())
                    sqlite3_bind_null(table.insert, parameter);
                else if (table.types[size_t(column)] == SQLITE_INTEGER)
                    sqlite3_bind_int64(table.insert, parameter, row[size_t(column)].toLongLong());
                else if (table.types[size_t(column)] == SQLITE_FLOAT)
                    sqlite3_bind_double(table.insert, parameter, row[size_t(column)].toDouble());
                else
                    sqlite3_bind_text(table.insert, parameter, row[size_t(column)].constData(),
                                      int(row[size_t(column)].size()), SQLITE_STATIC);
            }
            if (sqlite3_step(table.insert) != SQLITE_DONE)
                std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(m_db));
        }
        // Meaningful for the header, whose new id the caller passes on; for the detail tables the
        // result is ignored.
        return sqlite3_last_insert_rowid(m_db);
    }

    sqlite3* m_db = nullptr;
    Table m_header;
    std::vector<Table> m_details;
    // Next CBTE_NRO to hand out: with a highest number of 523, the first copy gets 1000000523 and
    // the second 1000000524.
    qint64 m_number = 0;
};
