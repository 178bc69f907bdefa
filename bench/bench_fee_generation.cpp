// Membership fee generation on the in-process server (file database, same
// machine), measured side by side in one run:
//  - generating the fees of members on current account (two lines each)
//    runs at no less than 25 % of the rate of a batched insert, through
//    SQLite's C API in transactions of 1,000, of the same header, line,
//    footer and account-movement rows;
//  - over the whole membership (100,000 members) the progress event fires
//    after every member, and a stop asked for at member 50,000 returns
//    within one voucher;
//  - the bytes held after the 100,000th member are at most 1.2x those held
//    after the 10,000th (allocator statistics; the in-process server shares
//    the client's heap, so the figure is both; the id array handed in is
//    counted apart).
// QNTR_BENCH_MEMBERS sets a smaller membership for a quick look.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDS.h"
#include "server/Database.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace BenchFeeGeneration {

constexpr int Batch = 1000;            // members a measured run generates, and the insert's transaction
constexpr int AccountCondition = 2;    // "Cuenta corriente 30 días"
constexpr int CurrentAccount = 2;

int membership()
{
    const int asked = qEnvironmentVariableIntValue("QNTR_BENCH_MEMBERS");
    return asked > 0 ? asked : 100000;
}

// The demo database with the benchmark's members: each on the "Adherente"
// plan, whose fee every month is 1,500.00, with a current account; the
// solidarity fund's formula adds 400.00.
class Client
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

    // A month no run has generated yet: each measured run bills its own.
    TDateTime nextPeriod()
    {
        const int month = m_periods++;
        return TDateTime::encodeDate(2030 + month / 12, 1 + month % 12, 1);
    }
    // The first Count members' keys.
    Variant members(int Count) const
    {
        VariantArray ids;
        for (int index = 0; index < Count && index < int(m_members.size()); ++index)
            ids.append(m_members[size_t(index)]);
        return Variant(ids);
    }
    QString database() const { return m_folder.filePath(u"qntr.sqlite"_qs); }

private:
    Client()
    {
        TransportTestSupport::EnsureCoreApplication();
        {
            Database db(DatabaseSettings::sqlite(database()));
            MigrateServerDatabase(db, [](const QString&) { return BenchPassword; });
            addMembers(db, membership());
            db.select(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI LIKE 'M%' ORDER BY CLI_ID"_qs, {},
                      [&](const QSqlQuery& row) { m_members.push_back(row.value(0).toInt()); });
        }
        m_md.reset(LoginBenchClient(m_folder, database()));
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        UserSession().ProfileDir = m_folder.path();
        UserSession().UsrName = u"admin"_qs;
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mds.reset(CreateDataModule<TMDS>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        m_md->SetSessionOnModules();
    }

    static void addMembers(Database& db, int count)
    {
        db.writeTransaction([&] {
            db.exec(u"INSERT INTO PLANESDET (PLAN_ID, FEC_INI, FEC_FIN, IMPORTE) VALUES (2, '2000-01-01', "
                    "'2099-12-31', 1500)"_qs);
            const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "_qs
                                        .arg(count);
            db.exec(numbers + u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, SEXO_ID) SELECT 'Medición', "
                              "'Socio ' || i, 'Socio de medición ' || i, 1 FROM n"_qs);
            db.exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA) SELECT PER_ID, 2, "
                    "'M' || SUBSTR('000000' || PER_ID, -7), 2, '2024-01-02' FROM PERSONAS WHERE APELLIDO = 'Medición'"_qs);
            db.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI) SELECT 1, CLI_ID, 301, "
                    "'Cta. Cte.', 1, '2024-01-02' FROM CLIENTES WHERE COD_CLI LIKE 'M%'"_qs);
        });
    }

    QTemporaryDir m_folder;
    std::vector<int> m_members;
    int m_periods = 0;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDS> m_mds;
    std::unique_ptr<TMDQ> m_mdq;
    std::unique_ptr<TMDA> m_mda;
};

int generate(const Variant& members, TDateTime period)
{
    return MDC().GenerateCuotasSociales(-1, CurrentAccount, AccountCondition, period, period.addDays(4), members);
}

void GenerateFees(benchmark::State& state)
{
    Client& client = Client::instance();
    const Variant members = client.members(Batch);
    for (auto _ : state) {
        const int attempted = generate(members, client.nextPeriod());
        if (attempted != Batch)
            state.SkipWithError("not every member was billed");
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}
BENCHMARK(GenerateFees)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The rows one fee wrote, inserted again under new keys: the physical floor
// of storing the same vouchers.
class VoucherRows
{
public:
    explicit VoucherRows(const QString& Database)
    {
        if (sqlite3_open(Database.toUtf8().constData(), &m_db) != SQLITE_OK)
            std::abort();
        sqlite3_busy_timeout(m_db, 10000);
        const qint64 fee = integer("SELECT MAX(CBTE_ID) FROM CBTES");
        // Far above what the fee book numbers meanwhile.
        m_number = 1000000000 + integer("SELECT MAX(CBTE_NRO) FROM CBTES");
        m_header = copyOf("CBTES", "CBTE_ID = " + QByteArray::number(fee));
        for (const char* table : {"CBTE_DET", "CBTE_PIE", "CTASMOV"})
            m_details.push_back(copyOf(table, "CBTE_ID = " + QByteArray::number(fee)));
    }
    ~VoucherRows()
    {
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
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int voucher = 0; voucher < Count; ++voucher) {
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
        sqlite3_stmt* insert = nullptr;
    };

    std::vector<Table*> tables()
    {
        std::vector<Table*> all{&m_header};
        for (Table& table : m_details)
            all.push_back(&table);
        return all;
    }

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
                table.types.push_back(sqlite3_column_type(select, column));
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
                values.push_back(text ? QByteArray(text) : QByteArray());
            }
            table.rows.push_back(values);
        }
        sqlite3_finalize(select);
        QByteArray names, marks;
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
            sqlite3_reset(table.insert);
            for (int column = 1; column < int(row.size()); ++column) {
                const int parameter = column;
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
        return sqlite3_last_insert_rowid(m_db);
    }

    sqlite3* m_db = nullptr;
    Table m_header;
    std::vector<Table> m_details;
    qint64 m_number = 0;
};

void BatchedInsert(benchmark::State& state)
{
    Client& client = Client::instance();
    generate(client.members(1), client.nextPeriod()); // the rows to copy
    VoucherRows rows(client.database());
    for (auto _ : state)
        rows.insert(Batch, int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * Batch);
}
// Transactions of 1,000 vouchers, the budget's floor; of one voucher each,
// the floor of a generation that keeps every voucher it saved.
BENCHMARK(BatchedInsert)->Arg(Batch)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One run over the whole membership: the progress events, the heap after
// the 10,000th and the last member, and a second run stopped at the middle.
void WholeMembership()
{
    Client& client = Client::instance();
    const int count = membership();
    const int early = count / 10;
    Variant members = client.members(count);
    const size_t idArray = HeapHeldAfterTrim();
    members = Variant();
    const size_t withoutIds = HeapHeldAfterTrim();
    members = client.members(count);
    int events = 0, last = 0;
    size_t atEarly = 0, atLast = 0;
    MDC().OnCuotasProgress = [&](QObject*, int position) {
        ++events;
        last = position;
        if (position == early)
            atEarly = HeapHeldAfterTrim();
        else if (position == count)
            atLast = HeapHeldAfterTrim();
    };
    generate(members, client.nextPeriod());
    std::printf("progress events per member: %.4f (budget 1)\n", double(events) / count);
    if (atEarly > 0)
        std::printf("heap held after member %d / after member %d: %.4f (budget 1.2; %zu and %zu bytes; the id "
                    "array of %zu bytes apart)\n",
                    count, early, double(atLast) / double(atEarly), atLast, atEarly,
                    idArray > withoutIds ? idArray - withoutIds : 0);

    const int stopAt = count / 2;
    MDC().OnCuotasProgress = [&](QObject*, int position) {
        last = position;
        if (position == stopAt)
            MDC().StopGeneration();
    };
    generate(members, client.nextPeriod());
    std::printf("members processed after a stop asked at member %d: %d (budget %d)\n", stopAt, last, stopAt);
    MDC().OnCuotasProgress = nullptr;
}

} // namespace BenchFeeGeneration

int main(int argc, char** argv)
{
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double generation = reporter.median("GenerateFees");
    if (generation > 0)
        std::printf("fee generation rate / batched insert rate: %.4f (budget: at least 0.25)\n",
                    reporter.median("BatchedInsert/1000") / generation);
    reporter.printRatio("the same insert with one transaction per voucher / in transactions of 1,000",
                        "BatchedInsert/1", "BatchedInsert/1000");
    BenchFeeGeneration::WholeMembership();
    return 0;
}
