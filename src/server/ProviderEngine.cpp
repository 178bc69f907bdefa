#include "server/ProviderEngine.h"

#include "server/ApplyEngine.h"
#include "server/ApplyReads.h"
#include "server/ComputedRowsProvider.h"
#include "server/Database.h"
#include "common/DateTime.h"
#include "packet/PacketCodec.h"
#include "packet/PacketRowWriter.h"
#include "server/ProviderDecl.h"
#include "server/ProviderError.h"
#include "server/PageCursors.h"
#include "server/ProviderPacket.h"
#include "server/ProviderSql.h"
#include "common/QntrAssert.h"
#include "server/RecordsRequest.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/StorageError.h"

#include <QHash>
#include <QSqlQuery>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

namespace ProviderEngineDetail {

// Keys of master rows asked for in one detail query.
constexpr int DetailKeysPerQuery = 500;
constexpr int ReservedPacketRows = 1000;

void storeCell(RecordStore& store, RecordStore::RowId row, int field, const QVariant& value,
               const ProviderColumn& column, const SqlDialect& dialect)
{
    if (value.isNull()) {
        store.setNull(row, field);
        return;
    }
    if (IsFoldedTextType(column.type)) {
        store.setString(row, field, value.toString());
        return;
    }
    if (IsIntegerFieldType(column.type)) {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        if (ok) {
            store.setInt(row, field, number);
            return;
        }
    }
    store.setValue(row, field, dialect.fromSqlValue(value, column.type, column.name));
}

// Days from 1899-12-30 (day 0 of a TDateTime) to a date of the proleptic
// Gregorian calendar, by arithmetic: eras of 400 years, years from March.
inline qint64 daysSinceDayZero(int year, int month, int day)
{
    constexpr qint64 DayZeroFromCivilEpoch = 693899; // 0000-03-01 to 1899-12-30
    const int marchYear = month <= 2 ? year - 1 : year;
    const int era = marchYear / 400; // years 1-9999: never negative
    const int yearOfEra = marchYear - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - DayZeroFromCivilEpoch;
}

inline int daysInMonth(int year, int month)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Days[month - 1];
}

// A date as SQLite stores it, "YYYY-MM-DD", read without the general
// parser's detour through QString and QDate: most dates of a packet are
// whole days.
inline bool readStoredDate(std::string_view text, qint64& msecs)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    const auto digit = [&](size_t i) { return unsigned(static_cast<unsigned char>(text[i])) - unsigned('0'); };
    const unsigned y1 = digit(0), y2 = digit(1), y3 = digit(2), y4 = digit(3);
    const unsigned m1 = digit(5), m2 = digit(6), d1 = digit(8), d2 = digit(9);
    // One test for all eight: a byte below '0' wraps to a large number.
    if (std::max({y1, y2, y3, y4, m1, m2, d1, d2}) > 9)
        return false;
    const int year = int(y1 * 1000 + y2 * 100 + y3 * 10 + y4);
    const int month = int(m1 * 10 + m2);
    const int day = int(d1 * 10 + d2);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    msecs = daysSinceDayZero(year, month, day) * TDateTime::MSecsPerDay;
    return true;
}

// An amount SQLite keeps as a double, in ten-thousandths. Below 2^44 the
// product is off by less than 2^-9, so away from a half the rounding is
// plain; near one (and for larger amounts) Currency decides, in the wider
// arithmetic it rounds every amount with.
inline Currency amountOf(double value)
{
    const double scaled = value * double(Currency::Scale);
    if (std::fabs(scaled) < 0x1p44) {
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (fraction < 0.4375)
            return Currency::fromRaw(qint64(whole));
        if (fraction > 0.5625)
            return Currency::fromRaw(qint64(whole) + 1);
    }
    return Currency::fromDouble(value);
}

// Where a row's cells go: a row of a store, for packets that are worked on
// before they travel.
struct StoreCells
{
    RecordStore& store;
    RecordStore::RowId row;

    void null(int field) { store.setNull(row, field); }
    void slot(int field, quint64 raw) { store.setSlot(row, field, raw); }
    void bytes(int field, std::string_view value) { store.setBytes(row, field, value); }
    void value(int field, const Variant& value) { store.setValue(row, field, value); }
};

// One row of a packet's fields, made when first needed: most packets that
// go straight into bytes need none.
class ScratchRow
{
public:
    explicit ScratchRow(const FieldDescs& fields) : m_fields(fields) {}

    RecordStore& store()
    {
        if (!m_store) {
            m_store.emplace(m_fields);
            m_store->reserve(1);
            m_store->appendRow();
        }
        return *m_store;
    }

private:
    const FieldDescs& m_fields;
    std::optional<RecordStore> m_store;
};

// Or straight into the packet's bytes. A value that needs converting passes
// through a row of its own, which checks it as a store would.
struct WireCells
{
    PacketRowWriter& writer;
    ScratchRow& scratchRow;

    void null(int field) { writer.null(field); }
    void slot(int field, quint64 raw) { writer.slot(field, raw); }
    void bytes(int field, std::string_view value) { writer.bytes(field, value); }
    void value(int field, const Variant& value)
    {
        RecordStore& scratch = scratchRow.store();
        scratch.setValue(0, field, value);
        if (scratch.isNull(0, field))
            writer.null(field);
        else if (CellKindOf(scratch.field(field).type) == CellKind::Bytes)
            writer.bytes(field, scratch.bytesView(0, field));
        else
            writer.slot(field, scratch.slot(0, field));
    }
};

// How a column's cells are read through SQLite's interface, decided once a
// statement rather than on every cell.
enum class SqliteRead : quint8 { Text, Integer, Amount, Date, Other };

SqliteRead sqliteReadOf(const ProviderColumn& column)
{
    if (IsFoldedTextType(column.type))
        return SqliteRead::Text;
    if (IsIntegerFieldType(column.type))
        return SqliteRead::Integer;
    if (IsAmountType(column.type))
        return SqliteRead::Amount;
    if (column.type == ftDate || column.type == ftDateTime)
        return SqliteRead::Date;
    return SqliteRead::Other;
}

QVarLengthArray<SqliteRead, 32> sqliteReadsOf(const ProviderDecl& provider)
{
    QVarLengthArray<SqliteRead, 32> reads;
    for (const ProviderColumn& column : provider.columns)
        reads.append(sqliteReadOf(column));
    return reads;
}

// A cell no shortcut reads, through the dialect's general conversion.
template <class Cells>
void readConvertedCell(Cells& cells, int field, sqlite3_value* cell, int storage, const ProviderColumn& column,
                       const SqlDialect& dialect)
{
    QVariant value;
    switch (storage) {
    case SQLITE_INTEGER:
        value = QVariant(qint64(sqlite3_value_int64(cell)));
        break;
    case SQLITE_FLOAT:
        value = QVariant(sqlite3_value_double(cell));
        break;
    case SQLITE_BLOB:
        value = QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(cell)), sqlite3_value_bytes(cell)));
        break;
    default: {
        // The text first, then its length: the call that converts comes first.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
        value = QVariant(QString::fromUtf8(text, qsizetype(sqlite3_value_bytes(cell))));
        break;
    }
    }
    cells.value(field, dialect.fromSqlValue(value, column.type, column.name));
}

// The cell of a row read through SQLite's interface: texts go as the UTF-8
// SQLite keeps, numbers without a detour through QVariant.
template <class Cells>
Q_ALWAYS_INLINE void readSqliteCell(Cells& cells, int field, sqlite3_stmt* statement, const ProviderColumn& column,
                                    SqliteRead read, const SqlDialect& dialect)
{
    // The cell's value, read without the checks each sqlite3_column_ call repeats.
    sqlite3_value* cell = sqlite3_column_value(statement, field);
    const int storage = sqlite3_value_type(cell);
    if (storage == SQLITE_NULL) {
        cells.null(field);
        return;
    }
    const auto text = [cell] {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(cell));
        return std::string_view(bytes, size_t(sqlite3_value_bytes(cell)));
    };
    switch (read) {
    case SqliteRead::Text:
        cells.bytes(field, text());
        return;
    case SqliteRead::Integer:
        if (storage == SQLITE_INTEGER) {
            cells.slot(field, quint64(sqlite3_value_int64(cell)));
            return;
        }
        break;
    case SqliteRead::Amount:
        if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
            cells.slot(field, quint64(amountOf(sqlite3_value_double(cell)).raw()));
            return;
        }
        break;
    case SqliteRead::Date:
        if (storage == SQLITE_TEXT) {
            qint64 msecs = 0;
            if (readStoredDate(text(), msecs)) {
                cells.slot(field, quint64(msecs));
                return;
            }
        }
        break;
    case SqliteRead::Other:
        break;
    }
    readConvertedCell(cells, field, cell, storage, column, dialect);
}

// Master and detail key columns may differ in integer width; their text agrees.
QString keyText(const RecordStore& store, RecordStore::RowId row, const QList<int>& fields)
{
    QString text;
    for (int field : fields)
        text += (store.isNull(row, field) ? u"\x1e"_qs : store.value(row, field).toString()) + u'\x1f';
    return text;
}

QList<int> columnIndexes(const ProviderDecl& provider, const QStringList& names)
{
    QList<int> indexes;
    for (const QString& name : names) {
        const int index = FindProviderColumn(provider, name);
        if (index < 0)
            throw EProviderError(u"El campo de enlace \"%1\" no existe en %2."_qs.arg(name, provider.name));
        indexes.append(index);
    }
    return indexes;
}

// The running total of a provider's column, kept while one statement's rows
// are read (see ProviderColumn::runningFrom).
class RunningTotal
{
public:
    RunningTotal(const ProviderDecl& provider, const Variant& params, bool fromFirstRow)
    {
        for (int c = 0; c < provider.columns.size(); ++c)
            if (!provider.columns[c].runningFrom.isEmpty())
                m_column = c;
        if (m_column < 0 || !fromFirstRow)
            return;
        const Variant opening = RequestParamValue(params, provider.columns[m_column].runningFrom);
        m_running = !opening.isEmptyOrNull();
        if (m_running)
            m_total = opening.toCurrency();
    }

    bool isColumn(int c) const { return c == m_column; }

    template <class Cells>
    void writeSqlite(Cells& cells, sqlite3_stmt* statement)
    {
        sqlite3_value* cell = sqlite3_column_value(statement, m_column);
        const bool moves = sqlite3_value_type(cell) != SQLITE_NULL;
        write(cells, moves ? amountOf(sqlite3_value_double(cell)) : Currency(), moves);
    }

    void writeConverted(StoreCells& cells, const QVariant& value, const ProviderColumn& column, const SqlDialect& dialect)
    {
        const bool moves = !value.isNull();
        write(cells, moves ? dialect.fromSqlValue(value, column.type, column.name).toCurrency() : Currency(), moves);
    }

private:
    // The row's cell from its change; moves is false for a row that changes nothing.
    template <class Cells>
    void write(Cells& cells, Currency change, bool moves)
    {
        if (!m_running || !moves) {
            cells.slot(m_column, quint64(Currency().raw()));
            return;
        }
        m_total += change;
        cells.slot(m_column, quint64(m_total.raw()));
    }

    int m_column = -1;
    bool m_running = false;
    Currency m_total;
};

class PacketReader
{
public:
    PacketReader(Database& database, const Variant& params, const SessionUser* reader)
        : m_database(database), m_params(params), m_reader(reader)
    {
    }

    // The rows read start at the first of the whole list, so a running total
    // can start from its opening amount.
    void readFromFirstRow() { m_fromFirstRow = true; }

    // Appends the rows of a statement to a level; returns how many it read,
    // stopping after limit rows (-1 every row).
    int readRows(const ProviderDecl& provider, const SqlStatement& statement, RecordStore& store, int limit,
                 const std::function<RecordStore::RowId(const RecordStore&, RecordStore::RowId)>& parentOf)
    {
        int read = 0;
        // The client names the packet size: reserve no more than a screenful ahead.
        if (limit > 0)
            store.reserve(store.rowCount() + std::min(limit, ReservedPacketRows));
        const SqlDialect& dialect = m_database.dialect();
        const int columnCount = int(provider.columns.size());
        QList<int> revealed;
        for (int c = 0; c < columnCount; ++c)
            if (provider.columns[c].reveal)
                revealed.append(c);
        const auto nextRow = [&]() -> RecordStore::RowId {
            ++read;
            return limit >= 0 && read > limit ? RecordStore::NoRow : store.appendRow();
        };
        // Values kept in another form are sent as the client reads them;
        // then the row hangs from its master.
        const auto finishRow = [&](RecordStore::RowId row) {
            for (const int c : revealed)
                if (!store.isNull(row, c))
                    store.setValue(row, c, provider.columns[c].reveal(m_database, store.value(row, c)));
            if (provider.withhold)
                provider.withhold(store, row, m_reader);
            if (!parentOf)
                return;
            const RecordStore::RowId parent = parentOf(store, row);
            QNTR_ASSERT(parent != RecordStore::NoRow, "a detail row read without its master");
            store.setParent(row, parent);
        };
        RunningTotal running(provider, m_params, m_fromFirstRow);
        if (dialect.isPostgres()) {
            m_database.select(statement.sql, statement.binds, [&](const QSqlQuery& query) {
                const RecordStore::RowId row = nextRow();
                if (row == RecordStore::NoRow)
                    return;
                StoreCells cells{store, row};
                for (int c = 0; c < columnCount; ++c) {
                    if (running.isColumn(c))
                        running.writeConverted(cells, query.value(c), provider.columns[c], dialect);
                    else
                        storeCell(store, row, c, query.value(c), provider.columns[c], dialect);
                }
                finishRow(row);
            });
        } else {
            const auto reads = sqliteReadsOf(provider);
            m_database.selectSqlite(statement.sql, statement.binds, [&](sqlite3_stmt* query) {
                const RecordStore::RowId row = nextRow();
                if (row == RecordStore::NoRow)
                    return;
                StoreCells cells{store, row};
                for (int c = 0; c < columnCount; ++c) {
                    if (running.isColumn(c))
                        running.writeSqlite(cells, query);
                    else
                        readSqliteCell(cells, c, query, provider.columns[c], reads[c], dialect);
                }
                finishRow(row);
            });
        }
        return read;
    }

    // Writes the rows of a statement straight into a packet of one level,
    // stopping after limit rows (-1 every row); returns how many it read.
    // rowValues ends with the cells of the last row written in the columns
    // named (and whatever other cells needed converting).
    int writeRows(const ProviderDecl& provider, const SqlStatement& statement, PacketRowWriter& writer, int limit,
                  ScratchRow& rowValues, const QList<int>& keptColumns)
    {
        int read = 0;
        const SqlDialect& dialect = m_database.dialect();
        const int columnCount = int(provider.columns.size());
        WireCells cells{writer, rowValues};
        const auto reads = sqliteReadsOf(provider);
        RunningTotal running(provider, m_params, m_fromFirstRow);
        m_database.selectSqlite(statement.sql, statement.binds, [&](sqlite3_stmt* query) {
            if (limit >= 0 && ++read > limit)
                return;
            writer.beginRow();
            for (int c = 0; c < columnCount; ++c) {
                if (running.isColumn(c))
                    running.writeSqlite(cells, query);
                else
                    readSqliteCell(cells, c, query, provider.columns[c], reads[c], dialect);
            }
            for (const int c : keptColumns) {
                StoreCells kept{rowValues.store(), 0};
                readSqliteCell(kept, c, query, provider.columns[c], reads[c], dialect);
            }
        });
        return limit >= 0 ? read : writer.rowCount();
    }

    // Reads the rows of every nested level for the rows already in its parent level.
    void readDetails(DataPacket& packet, const QList<ProviderLevel>& levels)
    {
        for (int i = 1; i < levels.size(); ++i) {
            const ProviderLevel& level = levels[i];
            const ProviderDecl& master = *levels[level.parentLevel].provider;
            const ProviderDetail& detail = master.details[level.detailIndex];
            const ProviderDecl& provider = *detail.provider;
            const RecordStore& parentStore = packet.levels[level.parentLevel].store;
            RecordStore& store = packet.levels[i].store;
            const QList<int> masterFields = columnIndexes(master, detail.masterKeys);
            const QList<int> detailFields = columnIndexes(provider, detail.detailKeys);
            if (masterFields.size() != detailFields.size() || masterFields.isEmpty())
                throw EProviderError(u"El enlace de %1 con %2 no es válido."_qs.arg(provider.name, master.name));

            QHash<QString, RecordStore::RowId> parentByKey;
            for (int r = 0; r < parentStore.rowCount(); ++r)
                parentByKey.insert(keyText(parentStore, RecordStore::RowId(r), masterFields), RecordStore::RowId(r));
            const auto parentOf = [&](const RecordStore& rows, RecordStore::RowId row) {
                return parentByKey.value(keyText(rows, row, detailFields), RecordStore::NoRow);
            };
            const auto readMatching = [&](const QList<RecordCondition>& conditions) {
                readRows(provider, BuildProviderSelect(provider, m_database.dialect(), m_params, conditions, {}, 0, -1),
                         store, -1, parentOf);
            };
            if (masterFields.size() == 1) {
                VariantArray keys;
                for (int r = 0; r < parentStore.rowCount(); ++r) {
                    if (!parentStore.isNull(RecordStore::RowId(r), masterFields[0]))
                        keys.append(parentStore.value(RecordStore::RowId(r), masterFields[0]));
                    if (keys.size() == DetailKeysPerQuery || (r + 1 == parentStore.rowCount() && !keys.isEmpty())) {
                        readMatching({RecordCondition{detailFields[0], Variant(keys), opInList}});
                        keys.clear();
                    }
                }
            } else {
                for (int r = 0; r < parentStore.rowCount(); ++r) {
                    QList<RecordCondition> conditions;
                    for (int k = 0; k < masterFields.size(); ++k)
                        conditions.append(
                            {detailFields[k], parentStore.value(RecordStore::RowId(r), masterFields[k]), opEqual});
                    readMatching(conditions);
                }
            }
        }
    }

private:
    Database& m_database;
    const Variant& m_params;
    const SessionUser* m_reader;
    bool m_fromFirstRow = false;
};

// Another connection's save held SQLite's single writer lock beyond the busy
// time-out: nothing of this one was written, and trying again will do.
bool isSqliteBusy(const Database& database, const EStorageError& error)
{
    if (database.dialect().isPostgres())
        return false;
    bool ok = false;
    const int code = error.nativeCode().toInt(&ok) & 0xFF;
    return ok && (code == SQLITE_BUSY || code == SQLITE_LOCKED);
}

// The metadata of a provider of one level, as its packets carry it.
struct PacketHead
{
    FieldDescs fields;
    QByteArray bytes;
};

// A provider of one level with no value to reveal, read from SQLite: its
// cells go straight into the packet's bytes.
bool writesStraight(const ProviderDecl& provider, const Database& database)
{
    return provider.details.isEmpty() && !database.dialect().isPostgres() && !provider.withhold
        && std::none_of(provider.columns.begin(), provider.columns.end(),
                        [](const ProviderColumn& column) { return bool(column.reveal); });
}

std::shared_ptr<const PacketHead> packetHead(const ProviderDecl& provider)
{
    return provider.readCache.get<PacketHead>(provider, ProviderReadCache::PacketHead, [&] {
        FieldDescs fields = EmptyProviderPacket(ProviderLevels(provider)).levels[0].store.fields();
        QByteArray bytes = encodePacketHead(fields);
        return PacketHead{std::move(fields), std::move(bytes)};
    });
}

// The request's parameters with those the server fills replaced: the
// session's user (a list never shows another user's rows on request) and
// the caller's single value.
Variant withServerParams(const ProviderDecl& provider, const Variant& params, const SessionUser* reader,
                         const Variant& ownerData)
{
    if (provider.sessionUserParam.isEmpty() && provider.callerDataParam.isEmpty()
        && provider.sessionGroupParam.isEmpty() && provider.sessionComputerParam.isEmpty())
        return params;
    const auto isFilled = [&provider](const QString& name) {
        const auto named = [&name](const QString& filled) {
            return !filled.isEmpty() && name.compare(filled, Qt::CaseInsensitive) == 0;
        };
        return named(provider.sessionUserParam) || named(provider.callerDataParam)
               || named(provider.sessionGroupParam) || named(provider.sessionComputerParam);
    };
    VariantArray items;
    if (params.isArray())
        for (const Variant& item : params.array())
            if (!(item.isArray() && item.count() >= 1 && item[0].isString() && isFilled(item[0].toString())))
                items.append(item);
    if (!provider.sessionUserParam.isEmpty())
        items.append(Variant::arrayOf({provider.sessionUserParam, reader ? reader->userId : 0}));
    if (!provider.sessionComputerParam.isEmpty())
        items.append(Variant::arrayOf({provider.sessionComputerParam, reader ? reader->computerName : QString()}));
    if (!provider.sessionGroupParam.isEmpty())
        items.append(Variant::arrayOf(
            {provider.sessionGroupParam, reader && reader->inGroup(provider.sessionGroup) ? 1 : 0}));
    if (!provider.callerDataParam.isEmpty()) {
        const Variant caller = CallerData(ownerData);
        const bool single = !caller.isArray() && !caller.isUnassigned() && !caller.isEmptyOrNull();
        Variant value = single ? caller : Variant::null();
        if (single && caller.type() == VarType::Boolean)
            value = caller.toBool() ? 1 : 0;
        items.append(Variant::arrayOf({provider.callerDataParam, value}));
    }
    return Variant(items);
}

} // namespace ProviderEngineDetail

using namespace ProviderEngineDetail;

RecordsReply ProviderEngine::getRecords(const ProviderDecl& provider, int count, const Variant& requestParams,
                                        const Variant& ownerData)
{
    const Variant params = withServerParams(provider, requestParams, m_reader, ownerData);
    const RecordsRequest request = RecordsRequest::read(provider, ownerData);
    if (provider.computedRows)
        return ComputedRecords(provider, m_database, params, request, count, m_reader);
    const int wanted = request.paged ? request.packetSize : (count < 0 ? -1 : count);
    const int offset = request.paged ? request.offset : 0;
    RecordsReply reply;
    PacketReader reader(m_database, params, m_reader);
    // A total order (one that ends in a key) lets a read continue from the
    // last row sent; the rows are the ones OFFSET would give.
    // A merged row's key may be an aggregate, which a where cannot compare.
    const bool seekable =
        m_cursors && request.paged && wanted > 0 && ProviderHasKey(provider) && provider.groupBy.isEmpty();
    const QByteArray readKey = seekable ? PageCursors::readKey(provider, params, request) : QByteArray();
    const PageCursors::Cursor* cursor = seekable ? m_cursors->find(readKey, offset) : nullptr;
    const QList<Variant> seekAfter = cursor ? cursor->lastRow : QList<Variant>();
    if (offset == 0 && seekAfter.isEmpty())
        reader.readFromFirstRow();
    // One row more than wanted tells whether another packet follows.
    const auto select = [&] {
        return BuildProviderSelect(provider, m_database.dialect(), params, request.conditions, request.orders, offset,
                                   wanted < 0 ? -1 : qint64(wanted) + 1, seekAfter);
    };
    QList<int> termColumns;
    if (!readKey.isEmpty())
        for (const RecordOrder& term : ProviderOrderTerms(provider, request.orders))
            termColumns.append(term.column);
    // The order values of the last row sent, for the next packet to seek past.
    const auto rememberLastRow = [&](const RecordStore& rows, RecordStore::RowId last) {
        if (readKey.isEmpty() || reply.recsOut == 0)
            return;
        PageCursors::Cursor next{offset + reply.recsOut, {}};
        for (const int column : termColumns)
            next.lastRow.append(rows.isNull(last, column) ? Variant::null() : rows.value(last, column));
        m_cursors->remember(readKey, std::move(next));
    };
    if (writesStraight(provider, m_database)) {
        const std::shared_ptr<const PacketHead> head = packetHead(provider);
        PacketRowWriter writer(head->fields, head->bytes);
        ScratchRow rowValues(head->fields);
        const int read = reader.writeRows(provider, select(), writer, wanted, rowValues, termColumns);
        reply.hasMore = wanted >= 0 && read > wanted;
        reply.recsOut = writer.rowCount();
        if (!termColumns.isEmpty())
            rememberLastRow(rowValues.store(), 0);
        reply.packet = writer.finish();
        reply.ownerData = request.replyEnvelope();
        return reply;
    }
    const QList<ProviderLevel> levels = ProviderLevels(provider);
    DataPacket packet = EmptyProviderPacket(levels);
    const auto readPacket = [&] {
        const int read = reader.readRows(provider, select(), packet.levels[0].store, wanted, {});
        reply.hasMore = wanted >= 0 && read > wanted;
        reader.readDetails(packet, levels);
    };
    // One statement sees one state of the database already; masters and
    // details need a snapshot to agree.
    if (levels.size() > 1)
        m_database.readTransaction(readPacket);
    else
        readPacket();
    reply.recsOut = packet.levels[0].store.rowCount();
    rememberLastRow(packet.levels[0].store, RecordStore::RowId(reply.recsOut - 1));
    reply.packet = encodePacket(packet);
    reply.ownerData = request.replyEnvelope();
    return reply;
}

Variant ProviderEngine::getParams(const ProviderDecl& provider)
{
    VariantArray searchable;
    for (const ProviderColumn& column : provider.columns)
        if (column.searchable)
            searchable.append(Variant::arrayOf({column.caption, column.name, column.editMask}));
    return Variant(searchable);
}

QByteArray ProviderEngine::refreshRow(const ProviderDecl& provider, const DataPacket& row, const Variant& requestParams)
{
    const Variant params = withServerParams(provider, requestParams, m_reader, Variant());
    if (row.levels.isEmpty() || row.levels[0].store.rowCount() == 0)
        throw EProviderError(u"La solicitud no indica el registro a leer."_qs);
    const RecordStore& given = row.levels[0].store;
    QList<RecordCondition> conditions;
    for (int c = 0; c < provider.columns.size(); ++c) {
        if (!provider.columns[c].key)
            continue;
        const int field = given.indexOf(provider.columns[c].name);
        if (field < 0 || given.isNull(0, field))
            throw EProviderError(u"La solicitud no trae la clave \"%1\" del registro."_qs.arg(provider.columns[c].name));
        conditions.append({c, given.value(0, field), opEqual});
    }
    if (conditions.isEmpty())
        throw EProviderError(u"%1 no declara una clave."_qs.arg(provider.name));
    const QList<ProviderLevel> levels = ProviderLevels(provider);
    DataPacket packet = EmptyProviderPacket(levels);
    PacketReader reader(m_database, params, m_reader);
    m_database.readTransaction([&] {
        reader.readRows(provider, BuildProviderSelect(provider, m_database.dialect(), params, conditions, {}, 0, 1),
                        packet.levels[0].store, 1, {});
        reader.readDetails(packet, levels);
    });
    return encodePacket(packet);
}

ApplyResult ProviderEngine::applyUpdates(const ProviderDecl& provider, const DataPacket& delta, int maxErrors,
                                         const ApplyRequest& request)
{
    return applyMany({DatasetDelta{&provider, &delta}}, maxErrors, request).front();
}

QList<ApplyResult> ProviderEngine::applyMany(const QList<DatasetDelta>& deltas, int maxErrors,
                                             const ApplyRequest& request)
{
    try {
        return applyManyOnce(deltas, maxErrors, request);
    } catch (const EStorageError& error) {
        // A conflict that outlived its retries, or SQLite's writer lock held
        // beyond the busy time-out: nothing was written, and trying again
        // later will do.
        if (!error.isRetryableConflict() && !ProviderEngineDetail::isSqliteBusy(m_database, error))
            throw;
        // SQLite's one writer may be saving anything: only a conflict on
        // rows a rule locked says what it collided on.
        if (error.isRetryableConflict() && !error.conflictRefusal().isEmpty())
            throw EProviderError(error.conflictRefusal());
        throw EProviderError(u"El servidor está ocupado grabando otra operación; intente nuevamente."_qs);
    }
}

QList<ApplyResult> ProviderEngine::applyManyOnce(const QList<DatasetDelta>& deltas, int maxErrors,
                                                 const ApplyRequest& request)
{
    QList<ApplyResult> outcomes;
    m_database.writeTransaction([&] {
        // A retried transaction starts its outcomes and its reads again.
        outcomes = QList<ApplyResult>(deltas.size());
        const ApplyReads reads(m_database);
        TemporaryKeys temporaryKeys;
        bool failed = false;
        for (int i = 0; i < deltas.size() && !failed; ++i) {
            if (!deltas[i].delta)
                continue;
            if (!deltas[i].provider)
                throw EProviderError(u"Falta el proveedor del conjunto de datos %1."_qs.arg(i + 1));
            ApplyEngine engine(m_database, *deltas[i].provider, *deltas[i].delta, maxErrors, temporaryKeys, request,
                               deltas[i].decoded);
            outcomes[i] = engine.apply();
            failed = !outcomes[i].errors.isEmpty();
        }
        if (!failed)
            return;
        m_database.requestRollback();
        for (ApplyResult& outcome : outcomes) {
            outcome.rolledBack = true;
            outcome.changedValues.clear();
        }
    });
    return outcomes;
}
