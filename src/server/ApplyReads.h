#pragma once

#include <QHash>
#include <QString>

#include <any>
#include <optional>
#include <utility>

class Database;

// What the rules of one apply read of a settings row (a voucher's book, its
// definition), read once however many rules and rows ask: kept from the
// first read to the end of the apply's transaction and never beyond it, so no
// rule reads a row as another transaction left it. A row the apply itself
// writes through a provider is read again afterwards; a column a rule writes
// directly (a book's counter) must never be read through here.
class ApplyReads
{
public:
    // Opened by the provider engine inside each apply's transaction (a
    // retried transaction opens a new one).
    explicit ApplyReads(Database& database);
    ~ApplyReads();
    ApplyReads(const ApplyReads&) = delete;
    ApplyReads& operator=(const ApplyReads&) = delete;

    // What read() makes of the row of table with key, kept under what (one
    // name for each kind of read of that table); outside an apply on
    // database, read() runs every time.
    template <class T, class Read>
    static T once(Database& database, const QString& table, const QString& what, qint64 key, Read read)
    {
        return kept<T>(database, {table, what, key}, false, read);
    }
    // The same for a row rules write directly too (a saved voucher's state
    // or amount): kept only until the connection runs a statement that
    // writes, whatever its table.
    template <class T, class Read>
    static T untilWritten(Database& database, const QString& table, const QString& what, qint64 key, Read read)
    {
        return kept<T>(database, {table, what, key}, true, read);
    }
    // The apply wrote a row of table: what was kept of it is read again.
    static void forget(Database& database, const QString& table);

private:
    struct Key
    {
        QString table, what;
        qint64 key = 0;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.table, key.what, key.key); }
    };

    struct Kept
    {
        std::any value;
        // The connection's writes when it was read; none when any write leaves it as it is.
        std::optional<quint64> writes;
    };

    template <class T, class Read>
    static T kept(Database& database, const Key& key, bool untilWritten, Read read)
    {
        ApplyReads* reads = current(database);
        if (!reads)
            return read();
        const std::optional<quint64> writes = untilWritten ? std::optional(writesOf(database)) : std::nullopt;
        const auto found = reads->m_kept.constFind(key);
        if (found != reads->m_kept.constEnd() && found->writes == writes)
            return std::any_cast<const T&>(found->value);
        T made = read();
        reads->m_kept.insert(key, {made, writes});
        return made;
    }
    static ApplyReads* current(Database& database);
    static quint64 writesOf(const Database& database);

    Database& m_database;
    QHash<Key, Kept> m_kept;
    ApplyReads* m_outer;
};
