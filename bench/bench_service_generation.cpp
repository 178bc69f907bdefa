// Service vouchers on the in-process server (file database, same machine),
// measured side by side in one run:
//  - generating the vouchers of members with two services each (one at
//    10 % discount) runs at no less than 25 % of the rate of a batched
//    insert, through SQLite's C API in transactions of 1,000, of the same
//    header, line, footer and account-movement rows;
//  - over the whole membership (100,000 members) the progress event fires
//    after every member, a stop asked for at the middle returns within one
//    voucher, and the bytes held after the last member are at most 1.2x
//    those held after the 10,000th (the in-process server shares the
//    client's heap, so the figure is both);
//  - importing a services file of one line per member into the preview
//    costs at most 2x reading and parsing the same file alone.
// QNTR_BENCH_MEMBERS sets a smaller membership for a quick look.
#include "BatchLoopBench.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "VoucherRowsInsert.h"
#include "qntrcli/files/uInputFile.h"
#include "qntrcli/vouchers/GenVencConfig.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>

namespace BenchServiceGeneration {

constexpr int Batch = 1000;         // members a measured run bills, and the insert's transaction
constexpr int AccountCondition = 2; // "Cuenta corriente 30 días"
constexpr int CurrentAccount = 2;
constexpr int FirstDocument = 40000000;

int membership() { return BenchRowCount("QNTR_BENCH_MEMBERS", 100000); }

// The demo database with the benchmark's members: each with a current
// account, a document and two services of the services definition, 1,000.00
// at 10 % and 500.00; and the services file naming every member.
class Client : public BatchLoopClient
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

    QString servicesFile() const { return file(u"servicios.txt"_qs); }
    int definition() const { return m_definition; }

private:
    Client()
    {
        db().writeTransaction([&] {
            AddBenchClients(db(), membership(), u"Socio"_qs, u"M"_qs, FirstDocument);
            for (const char* values : {"10, 1000", "0, 500"})
                db().exec(u"INSERT INTO CLI_SERVICIOS (CLI_ID, ART_ID, CBTEDEF_ID, PERIODO_ID, PORC_DTO, IMPORTE, "
                          "FEC_INI, FEC_FIN, TEXTO) SELECT c.CLI_ID, a.ART_ID, d.CBTEDEF_ID, 1, %1, '2000-01-01', "
                          "'2099-12-31', 'Servicio' FROM CLIENTES c, ARTICULOS a, CBTE_DEF d WHERE c.COD_CLI LIKE 'M%' "
                          "AND a.COD_ART = 'CUOTASOC' AND d.CBTEDEF_ID = (SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE "
                          "PRC_ID = 83)"_qs.arg(QString::fromLatin1(values)));
        });
        m_definition = db().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 83"_qs).toInt();
        listClients(u"M"_qs);
        writeServicesFile(membership());
        logIn();
        RegisterGenVencServices();
    }

    void writeServicesFile(int count) const
    {
        QFile file(servicesFile());
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        for (int i = 1; i <= count; ++i)
            file.write(QByteArray::number(FirstDocument + i) + ";" + QByteArray::number(100 + i % 900) + ".50\r\n");
    }

    int m_definition = 0;
};

int generate(const Variant& members, TDateTime period)
{
    return MDC().GenerateServicios(Client::instance().definition(), -1, CurrentAccount, AccountCondition, -1, -1,
                                   period, period.addDays(4), false, members);
}

void GenerateServices(benchmark::State& state)
{
    Client& client = Client::instance();
    const Variant members = client.clients(Batch);
    for (auto _ : state) {
        if (generate(members, client.nextPeriod()) != Batch)
            state.SkipWithError("not every member was billed");
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}
BENCHMARK(GenerateServices)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BatchedInsert(benchmark::State& state)
{
    Client& client = Client::instance();
    generate(client.clients(1), client.nextPeriod()); // the rows to copy
    VoucherRows rows(client.database());
    for (auto _ : state)
        rows.insert(Batch, int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * Batch);
}
BENCHMARK(BatchedInsert)->Arg(Batch)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The services file into the preview: every line's member looked up.
void ImportPreview(benchmark::State& state)
{
    Client& client = Client::instance();
    TMDS& mds = *TCustomDM::Find<TMDS>();
    for (auto _ : state) {
        TInputFileServicios import(client.servicesFile());
        import.Section.Delimitador = import.Section.DelimChar = u";"_qs;
        import.Section.SearchField = u"NRO_DOC"_qs;
        import.Section.SearchFieldPos = u"1"_qs;
        import.Section.MontoImputPos = u"2"_qs;
        import.Section.MontoImputDec = 2;
        import.Section.MontoImputDecSep = import.Section.DecSepChar = u"."_qs;
        mds.OpenCliServPreview();
        import.Preview = mds.tbCliServPreview;
        import.Execute();
        if (import.FoundCount != membership())
            state.SkipWithError("not every line found its member");
    }
    state.SetItemsProcessed(state.iterations() * membership());
}
BENCHMARK(ImportPreview)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same file read and its lines cut and parsed, and nothing more.
void ReadAndParse(benchmark::State& state)
{
    Client& client = Client::instance();
    for (auto _ : state) {
        TCustomInputFile read(client.servicesFile());
        read.Section.Delimitador = read.Section.DelimChar = u";"_qs;
        read.Section.SearchField = u"NRO_DOC"_qs;
        read.Section.SearchFieldPos = u"1"_qs;
        read.Section.MontoImputPos = u"2"_qs;
        read.Section.MontoImputDec = 2;
        read.Section.MontoImputDecSep = read.Section.DecSepChar = u"."_qs;
        read.Execute();
        if (read.ValidCount != membership())
            state.SkipWithError("a line did not parse");
    }
    state.SetItemsProcessed(state.iterations() * membership());
}
BENCHMARK(ReadAndParse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One run over the whole membership: the progress events, the heap after
// the 10,000th and the last member, and a second run stopped at the middle.
void WholeMembership()
{
    Client& client = Client::instance();
    const int count = membership();
    const Variant members = client.clients(count);
    MeasureWholeRun(MDC().OnServiciosProgress, count, "member", [&] { generate(members, client.nextPeriod()); });
}

} // namespace BenchServiceGeneration

int main(int argc, char** argv)
{
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRateOverInsert(reporter, "service generation rate / batched insert rate", "GenerateServices",
                        "BatchedInsert/1000", "budget: at least 0.25");
    reporter.printRatio("importing the services file into the preview / reading and parsing it", "ImportPreview",
                        "ReadAndParse", 2);
    BenchServiceGeneration::WholeMembership();
    return 0;
}
