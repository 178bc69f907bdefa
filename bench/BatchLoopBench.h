#pragma once

#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "VoucherRowsInsert.h"
#include "qntrcli/datamodules/uGenRun.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDS.h"
#include "server/Database.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the benchmarks of the voucher module's batch loops (fees, services,
// rent and service invoicing) share: the demo database with the benchmark's
// rows in a folder of its own, a client logged in on it over the in-process
// server with the modules the loops use, a month of its own for each
// measured run, and the run over every row that prints the progress, heap
// and stop figures.

// The rows to measure over: Variable's value for a quick look, else Default.
inline int BenchRowCount(const char* Variable, int Default)
{
    const int asked = qEnvironmentVariableIntValue(Variable);
    return asked > 0 ? asked : Default;
}

// Count persons of surname "Medición" named Name and a number, each a
// client coded Prefix and its person's key, with an open current account;
// with a document from FirstDocument + 1 when FirstDocument is above 0.
inline void AddBenchClients(Database& Db, int Count, const QString& Name, const QString& Prefix, int FirstDocument = 0)
{
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "_qs.arg(Count);
    if (FirstDocument > 0)
        Db.exec(numbers + u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, SEXO_ID, DOC_TIPO_ID, NRO_DOC) "
                          "SELECT 'Medición', '%1 ' || i, '%1 de medición ' || i, 1, 1, %2 + i FROM n"_qs.arg(Name)
                              .arg(FirstDocument));
    else
        Db.exec(numbers + u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, SEXO_ID) SELECT 'Medición', '%1 ' || i, "
                          "'%1 de medición ' || i, 1 FROM n"_qs.arg(Name));
    Db.exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA) SELECT PER_ID, 2, "
            "'%1' || SUBSTR('000000' || PER_ID, -7), 2, '2024-01-02' FROM PERSONAS WHERE APELLIDO = 'Medición' "
            "ORDER BY PER_ID"_qs.arg(Prefix));
    Db.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI) SELECT 1, CLI_ID, 301, "
            "'Cta. Cte.', 1, '2024-01-02' FROM CLIENTES WHERE COD_CLI LIKE '%1%'"_qs.arg(Prefix));
}

class BatchLoopClient
{
public:
    BatchLoopClient(const BatchLoopClient&) = delete;
    BatchLoopClient& operator=(const BatchLoopClient&) = delete;

    // A month no run has used yet: each measured run bills its own.
    TDateTime nextPeriod()
    {
        const int month = m_periods++;
        return TDateTime::encodeDate(2030 + month / 12, 1 + month % 12, 1);
    }
    QString database() const { return m_folder.filePath(u"qntr.sqlite"_qs); }
    QString file(const QString& Name) const { return m_folder.filePath(Name); }
    // The benchmark's own connection to the database, beside the server's.
    Database& db() { return *m_db; }
    // The keys of the first Count clients listClients found.
    Variant clients(int Count) const
    {
        VariantArray ids;
        for (int index = 0; index < Count && index < int(m_clients.size()); ++index)
            ids.append(m_clients[size_t(index)]);
        return Variant(ids);
    }

protected:
    // The demo database migrated; the benchmark adds its rows, then logs in.
    BatchLoopClient()
    {
        TransportTestSupport::EnsureCoreApplication();
        m_db = std::make_unique<Database>(DatabaseSettings::sqlite(database()));
        MigrateServerDatabase(*m_db, [](const QString&) { return BenchPassword; });
    }

    // The clients coded Prefix, in the order of their keys.
    void listClients(const QString& Prefix)
    {
        m_clients.clear();
        m_db->select(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI LIKE '%1%' ORDER BY CLI_ID"_qs.arg(Prefix), {},
                     [&](const QSqlQuery& row) { m_clients.push_back(row.value(0).toInt()); });
    }

    // "admin" at PC-CAJA-1, with the modules the loops reach.
    void logIn()
    {
        m_md.reset(LoginBenchClient(m_folder, database()));
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        UserSession().ProfileDir = m_folder.path();
        UserSession().UsrName = u"admin"_qs;
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdp.reset(CreateDataModule<TMDP>(nullptr));
        m_mds.reset(CreateDataModule<TMDS>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        m_mdn.reset(CreateDataModule<TMDN>(nullptr));
        m_md->SetSessionOnModules();
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<Database> m_db;
    std::vector<int> m_clients;
    int m_periods = 0;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDP> m_mdp;
    std::unique_ptr<TMDS> m_mds;
    std::unique_ptr<TMDQ> m_mdq;
    std::unique_ptr<TMDA> m_mda;
    std::unique_ptr<TMDN> m_mdn;
};

// Two runs of a loop over Count items (Item names one): the first prints the
// progress events per item and the bytes held after the last item over those
// after the tenth part (HeldNote adds to that line); the second, stopped at
// the middle, prints where it ended. Progress is the loop's event.
inline void MeasureWholeRun(TGenProgressEvent& Progress, int Count, const char* Item, const std::function<void()>& Run,
                            const QString& HeldNote = {})
{
    const int early = Count / 10;
    int events = 0, last = 0;
    size_t atEarly = 0, atLast = 0;
    Progress = [&](QObject*, int position) {
        ++events;
        last = position;
        if (position == early)
            atEarly = HeapHeldAfterTrim();
        else if (position == Count)
            atLast = HeapHeldAfterTrim();
    };
    Run();
    std::printf("progress events per %s: %.4f (budget 1)\n", Item, double(events) / Count);
    if (atEarly > 0)
        std::printf("heap held after %s %d / after %s %d: %.4f (budget 1.2; %zu and %zu bytes%s)\n", Item, Count, Item,
                    early, double(atLast) / double(atEarly), atLast, atEarly, qPrintable(HeldNote));

    const int stopAt = Count / 2;
    Progress = [&](QObject*, int position) {
        last = position;
        if (position == stopAt)
            MDC().StopGeneration();
    };
    Run();
    std::printf("%ss processed after a stop asked at %s %d: %d (budget %d)\n", Item, Item, stopAt, last, stopAt);
    Progress = nullptr;
}

// A final liquidation (state 12) of Period's month by the definition that
// Definition (an SQL expression) names, with the lines AddLines inserts under
// its key and the IMPORTE that Total (a query of one value, given the key
// twice) sums; its CBTE_ID.
inline int AddFinalSettlement(Database& Db, TDateTime Period, const QString& Definition,
                              const std::function<void(int Settlement)>& AddLines, const QString& Total)
{
    const QString month = Period.toQDate().toString(Qt::ISODate);
    int id = 0;
    Db.writeTransaction([&] {
        id = Db.insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, "
                                "IMPORTE, USR_ID) SELECT %1, 21, 12, 1, ?, ?, 0, ?"_qs.arg(Definition),
                                {month, month, UserSession().UsrID}, u"CBTE_ID"_qs)
                 .toInt();
        AddLines(id);
        Db.exec(u"UPDATE CBTES SET IMPORTE = (%1) WHERE CBTE_ID = ?"_qs.arg(Total), {id, id});
    });
    return id;
}

// The rate of a batch loop (the benchmark Loop) over the batched insert's
// (Insert, with its argument), on the wall clock and on the processor time
// of the whole process, client and in-process server: a loaded machine
// stretches the loop's hand-overs between the two threads on the first only.
inline void PrintRateOverInsert(const MedianReporter& Reporter, const char* Label, const std::string& Loop,
                                const std::string& Insert, const char* Budget)
{
    const double wall = Reporter.median(Loop);
    const double processor = Reporter.median(Loop + ":cpu");
    if (wall > 0)
        std::printf("%s: %.4f (%s)\n", Label, Reporter.median(Insert) / wall, Budget);
    if (processor > 0)
        std::printf("%s, on processor time: %.4f (%s)\n", Label, Reporter.median(Insert + ":cpu") / processor, Budget);
}

// The benchmarks of invoicing a liquidation (rents, services) take a Client
// whose settlement(Period, Count) makes a final liquidation of the month with
// the first Count items, and the Invoice loop, which answers the items
// invoiced.
using InvoiceLoop = int (*)(int Settlement, TDateTime Period);

// A measured run invoices a liquidation of Count items made outside the timing.
template <class Client, InvoiceLoop Invoice, int Count>
void InvoiceLiquidation(benchmark::State& state)
{
    Client& client = Client::instance();
    for (auto _ : state) {
        state.PauseTiming();
        const TDateTime period = client.nextPeriod();
        const int settlement = client.settlement(period, Count);
        state.ResumeTiming();
        if (Invoice(settlement, period) != Count)
            state.SkipWithError("not every item was invoiced");
    }
    state.SetItemsProcessed(state.iterations() * Count);
}

// The rows of one invoice, inserted again Count times in transactions of the
// benchmark's argument: of Count, the budget's floor; of one, what a save of
// its own costs at the least.
template <class Client, InvoiceLoop Invoice, int Count>
void InsertInvoiceRows(benchmark::State& state)
{
    Client& client = Client::instance();
    const TDateTime period = client.nextPeriod();
    Invoice(client.settlement(period, 1), period); // the rows to copy
    VoucherRows rows(client.database());
    for (auto _ : state)
        rows.insert(Count, int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * Count);
}

// MeasureWholeRun over a liquidation of Count items; Progress names the
// loop's event in the voucher module.
template <class Client, InvoiceLoop Invoice>
void InvoiceWholeLiquidation(TGenProgressEvent TMDC::*Progress, int Count, const char* Item)
{
    Client& client = Client::instance();
    MeasureWholeRun(MDC().*Progress, Count, Item, [&] {
        const TDateTime period = client.nextPeriod();
        Invoice(client.settlement(period, Count), period);
    });
}

// Registers the invoicing benchmark of Client's liquidations by Invoice
// under Label and the insert of the same rows, both in the same turns.
#define QNTR_INVOICING_BENCHMARKS(Client, Invoice, Count, Label)                                                         \
    BENCHMARK(InvoiceLiquidation<Client, Invoice, Count>)                                                              \
        ->Name(Label)                                                                                                  \
        ->MeasureProcessCPUTime()                                                                                      \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Repetitions(5)                                                                                               \
        ->ReportAggregatesOnly(true);                                                                                  \
    BENCHMARK(InsertInvoiceRows<Client, Invoice, Count>)                                                               \
        ->Name("BatchedInsert")                                                                                        \
        ->Arg(Count)                                                                                                   \
        ->Arg(1)                                                                                                       \
        ->MeasureProcessCPUTime()                                                                                      \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Repetitions(5)                                                                                               \
        ->ReportAggregatesOnly(true)

// The invoicing's rate over the batched insert's (budget at least 0.25) and
// over that of one transaction per invoice, each on both clocks; Invoicing
// and Insert name the benchmarks, the insert's by its name without the
// argument.
inline void PrintInvoicingRates(const MedianReporter& Reporter, const char* Label, const std::string& Invoicing,
                                const std::string& Insert, int Batch)
{
    const std::string label = std::string(Label) + " rate / ";
    PrintRateOverInsert(Reporter, (label + "batched insert rate").c_str(), Invoicing,
                        Insert + "/" + std::to_string(Batch), "budget: at least 0.25");
    PrintRateOverInsert(Reporter, (label + "insert rate of one transaction per invoice").c_str(), Invoicing,
                        Insert + "/1", "no budget");
}
