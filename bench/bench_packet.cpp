// Loading a packet of 100,000 rows x 12 fields and walking every cell with the
// typed accessors, side by side with SQLite's C API reading the same rows from
// a file database with a prepared SELECT and a warm cache, opened without its
// connection mutex. The budget is a ratio of medians no greater than 1.0.
#include "packet/PacketCodec.h"

#include "MedianReporter.h"
#include "ProviderRows.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace BenchPacket {

constexpr int RowCount = 100000;

const QByteArray& encodedPacket()
{
    static const QByteArray bytes = encodePacket(ProviderRows::packet(RowCount));
    return bytes;
}

// The walk a grid or a report makes: every cell once, through the accessor of
// its type, folded into a checksum so that nothing is optimized away.
qint64 walk(const RecordStore& store)
{
    qint64 sum = 0;
    for (int r = 0; r < store.rowCount(); ++r) {
        const auto row = RecordStore::RowId(r);
        for (int f = 0; f < store.fieldCount(); ++f) {
            if (store.isNull(row, f))
                continue;
            switch (store.field(f).type) {
            case ftString: sum += qint64(store.bytesView(row, f).size()); break;
            case ftCurrency: sum += store.currencyValue(row, f).raw(); break;
            case ftFloat: sum += qint64(store.floatValue(row, f)); break;
            case ftDate:
            case ftDateTime: sum += store.msecsValue(row, f); break;
            case ftBoolean: sum += store.boolValue(row, f) ? 1 : 0; break;
            default: sum += store.intValue(row, f); break;
            }
        }
    }
    return sum;
}

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::abort();
    }
}

// The same rows in a SQLite file, with the storage types the server uses:
// amounts REAL, dates as fixed-width text.
class SqliteRows
{
public:
    SqliteRows()
    {
        const std::string path = (m_dir.path() + QStringLiteral("/bench.db")).toStdString();
        // One thread reads: the connection mutex would only slow SQLite down,
        // and the packet's store has no lock either.
        check(sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr),
              m_db, "open");
        exec("PRAGMA journal_mode=WAL");
        exec("CREATE TABLE CLIENTES (CLI_ID INTEGER PRIMARY KEY, TIPO INTEGER, NOMBRE TEXT, DOMICILIO TEXT, "
             "IMPORTE REAL, SALDO REAL, TASA REAL, FECHA TEXT, FEC_ALTA TEXT, ACTIVO INTEGER, NRO_DOC INTEGER, "
             "OBSERVACION TEXT)");
        exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(m_db, "INSERT INTO CLIENTES VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr),
              m_db, "prepare insert");
        const DataPacket packet = decodePacket(encodedPacket());
        const RecordStore& store = packet.levels[0].store;
        for (int r = 0; r < store.rowCount(); ++r) {
            const auto row = RecordStore::RowId(r);
            sqlite3_reset(insert);
            for (int f = 0; f < store.fieldCount(); ++f) {
                const int column = f + 1;
                if (store.isNull(row, f)) {
                    sqlite3_bind_null(insert, column);
                    continue;
                }
                switch (store.field(f).type) {
                case ftString: {
                    const std::string_view text = store.bytesView(row, f);
                    sqlite3_bind_text(insert, column, text.data(), int(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                case ftCurrency: sqlite3_bind_double(insert, column, store.currencyValue(row, f).toDouble()); break;
                case ftFloat: sqlite3_bind_double(insert, column, store.floatValue(row, f)); break;
                case ftDate:
                case ftDateTime: {
                    const std::string text = store.dateTimeValue(row, f)
                                                 .toQDateTime()
                                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                                 .toStdString();
                    sqlite3_bind_text(insert, column, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: sqlite3_bind_int64(insert, column, store.intValue(row, f)); break;
                }
            }
            check(sqlite3_step(insert), m_db, "insert");
        }
        sqlite3_finalize(insert);
        exec("COMMIT");
        check(sqlite3_prepare_v2(m_db, "SELECT * FROM CLIENTES", -1, &m_select, nullptr), m_db, "prepare select");
    }
    ~SqliteRows()
    {
        sqlite3_finalize(m_select);
        sqlite3_close(m_db);
    }

    // Reads every column of every row with the call of its storage type.
    qint64 readAll()
    {
        static constexpr bool isText[12] = {false, false, true, true, false, false, false, true, true, false, false, true};
        static constexpr bool isReal[12] = {false, false, false, false, true, true, true, false, false, false, false, false};
        qint64 sum = 0;
        sqlite3_reset(m_select);
        while (sqlite3_step(m_select) == SQLITE_ROW) {
            for (int c = 0; c < 12; ++c) {
                if (sqlite3_column_type(m_select, c) == SQLITE_NULL)
                    continue;
                if (isText[c]) {
                    sqlite3_column_text(m_select, c);
                    sum += sqlite3_column_bytes(m_select, c);
                } else if (isReal[c]) {
                    sum += qint64(sqlite3_column_double(m_select, c));
                } else {
                    sum += sqlite3_column_int64(m_select, c);
                }
            }
        }
        return sum;
    }

private:
    void exec(const char* sql) { check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db, sql); }

    QTemporaryDir m_dir;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
};

void DecodePacketAndWalk(benchmark::State& state)
{
    const QByteArray& bytes = encodedPacket();
    for (auto _ : state) {
        const DataPacket packet = decodePacket(bytes);
        benchmark::DoNotOptimize(walk(packet.levels[0].store));
    }
    state.counters["bytes_per_cell"] = double(bytes.size()) / (RowCount * 12.0);
}

void SqliteSelectAll(benchmark::State& state)
{
    static SqliteRows rows;
    rows.readAll(); // warms the page cache
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.readAll());
}

BENCHMARK(DecodePacketAndWalk)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SqliteSelectAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchPacket

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("packet / SQLite (medians)", "DecodePacketAndWalk", "SqliteSelectAll", 1.0);
    benchmark::Shutdown();
    return 0;
}
