// The fiscal receipt's own pricing, ratios measured side by side in one run:
//  - turning the imputed instalments into priced receipt lines, one
//    instalment after another as the clerk imputes them: 600 instalments of
//    10 lines (6,000 cancelled lines) cost at most 12x 60 instalments (600
//    lines), the two sizes taking turns and each keeping its best time;
//  - the bytes the receipt's lines and their taxes hold: at most 12x
//    (the taxes come from memory, so what is measured is the client's work);
//  - the server's save of a financial credit note imputing 500 owed vouchers
//    costs at most 12x one imputing 50.
#include "server/AppServerTestSupport.h"
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "PacketLevels.h"
#include "ProcessCpuTime.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"
#include "qntrcli/sales/ReciboFiscalLines.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "packet/ApplyResult.h"
#include "server/AppServerModules.h"
#include "server/Database.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace BenchFiscalReceipt {

// Goes to TCbteSaldos to load the instalments. openReceipt writes the same 104 as a literal into
// CBTEDEF_ID, so the two must change together.
constexpr int ReciboFiscal = 104;
constexpr int InstalmentDefinition = 2;
// Ten lines of 10.00 add up to the 100 that insertOwed stores as each voucher's IMPORTE and SALDO.
// Another count needs other amounts there.
constexpr int LinesEach = 10;
// Clients of the benchmark's own, absent from the demo.
constexpr int OwingFew = 930060;
constexpr int OwingMany = 930600;
constexpr int PayingFew = 930050;
constexpr int PayingMany = 930500;

// Holds for the two owing clients only: any id other than OwingFew gives 600.
int instalmentsOf(int entity) { return entity == OwingFew ? 60 : 600; }

// A client owing instalments of 100.00 not yet due, each of ten untaxed lines of 10.00.
void insertOwed(Database& database, int entity)
{
    // One transaction for the client, its vouchers and their lines. For OwingMany that is 1 + 600
    // + 6,000 inserts, which SQLite would otherwise commit one by one.
    database.writeTransaction([&] {
        // The new client borrows the PER_ID of the first client on file, so no person has to be
        // inserted. With CLIENTES empty the SELECT gives no row and no client is added.
        database.exec(u"INSERT INTO CLIENTES (CLI_ID, PER_ID, CLI_TIPO_ID, COD_CLI, FEC_ALTA) "
                      "SELECT ?, PER_ID, 1, ?, '2024-01-15' FROM CLIENTES ORDER BY CLI_ID LIMIT 1"_qs,
                      {entity, u"F%1"_qs.arg(entity)});
        for (int n = 1; n <= instalmentsOf(entity); ++n) {
            // The generated CBTE_ID comes back because the ten lines below hang from it. FEC_VENC,
            // 2027-01-10, lies after the receipt's date of 2026-06-01, which is what keeps the
            // instalments not yet due.
            const QVariant voucher = database.insertReturning(
                u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, CBTE_PTOVTA, "
                "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, DISCRIMINA_IVA) VALUES (?, 1, ?, '2026-01-05', "
                "'2026-01-05', '2027-01-10', 3, ?, 'A', 100, 100, (SELECT MIN(USR_ID) FROM USUARIOS), 'N')"_qs,
                {InstalmentDefinition, entity, n}, u"CBTE_ID"_qs);
            // INSERT ... SELECT adds one line per article found: without a GTOADM article the
            // vouchers would have no lines, and the line count checked in BuildLinesInTurns would
            // not be reached.
            for (int line = 0; line < LinesEach; ++line)
                database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, "
                              "PR_NETO_DR, PR_FINAL_DR, PR_NETO_DET_DR, PR_FINAL_DET_DR, SALDO, IMPORTE, ART_CLASIF_ID) "
                              "SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, 8.26, 10, 8.26, 10, 8.26, 10, 10, 10, "
                              "ART_CLASIF_ID FROM ARTICULOS WHERE COD_ART = 'GTOADM'"_qs,
                              {voucher});
        }
    });
}

// A client owing vouchers of 1,000.00 without lines, paid whole by voucher.
void insertOwedWhole(Database& database, int entity, int count)
{
    database.writeTransaction([&] {
        database.exec(u"INSERT INTO CLIENTES (CLI_ID, PER_ID, CLI_TIPO_ID, COD_CLI, FEC_ALTA) "
                      "SELECT ?, PER_ID, 1, ?, '2024-01-15' FROM CLIENTES ORDER BY CLI_ID LIMIT 1"_qs,
                      {entity, u"F%1"_qs.arg(entity)});
        // CBTEDEF_ID 1 is what Server::owed filters on to find these vouchers again, so both must
        // name the same definition.
        for (int n = 1; n <= count; ++n)
            database.exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
                          "VALUES (1, 1, ?, '2026-03-02', 1000, 1000, (SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
                          {entity});
    });
}

// One database and one set of data modules for the whole run, built on first use. Server opens the
// same database, so the owed vouchers of all four clients are inserted once.
class Client
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

    // Must name the database OpenBenchClient leaves in the folder: the constructor inserts into
    // its existing tables and Server opens it as well.
    QString databasePath() const { return m_folder.filePath(u"qntr.sqlite"_qs); }

private:
    Client()
    {
        // main creates no QCoreApplication of its own, so this comes before anything that opens a
        // connection.
        TransportTestSupport::EnsureCoreApplication();
        m_md.reset(OpenBenchClient(m_folder));
        {
            // The inner block closes this direct connection once the rows are in, before the data
            // modules are created.
            Database database(DatabaseSettings::sqlite(databasePath()));
            insertOwed(database, OwingFew);
            insertOwed(database, OwingMany);
            insertOwedWhole(database, PayingFew, 50);
            insertOwedWhole(database, PayingMany, 500);
        }
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        // Called after the three modules exist, so that they are there to receive the session.
        m_md->SetSessionOnModules();
        ParamSys().CurrencyDecimals = 2;
    }

    // Declared first and so destroyed last: the modules are gone before QTemporaryDir deletes the
    // database's folder.
    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDA> m_mda;
    std::unique_ptr<TMDO> m_mdo;
};

ReciboFiscalLines::TBuildContext pricingContext()
{
    using namespace ReciboFiscalLines;
    TBuildContext context;
    context.CantDec = 2;
    context.Letra = u"B"_qs;
    const TLineImpto vat{21, u"IVA"_qs, Currency::fromInt(21), {}, {}, {}};
    // Answers the same 21 % for whatever article is asked, with no query. The tax is captured by
    // value because the context outlives this function.
    context.Sources.ArtImptos = [vat](int) { return QList<TLineImpto>{vat}; };
    context.Sources.CancelImptos = [](int) { return QList<TLineImpto>(); };
    context.Sources.NoGravImptos = [] { return QList<TLineImpto>(); };
    return context;
}

// The client's instalments loaded, and an empty receipt to build.
void openReceipt(int entity)
{
    TMDC& mdc = MDC();
    TCbteSaldos saldos(ReciboFiscal);
    saldos.BzoID = 1;
    saldos.ID = entity;
    // The receipt's header gets this same date below.
    saldos.Fecha = TDateTime::encodeDate(2026, 6, 1);
    saldos.CalcDtoLinea = false;
    saldos.Execute();
    // Static because the link must still be there after this function returns, while imputeEach
    // posts lines. The lambda asks the module for its header dataset at each call instead of
    // keeping a pointer to it.
    static TCbteLinesHeaderLink linesLink;
    linesLink.Attach(*mdc.tbCbteDet, [&mdc] { return mdc.tbCbte; });
    mdc.tbCbte->Close();
    // No stored voucher has the key -1, so the dataset opens empty. The appended header then takes
    // -1 as its provisional CBTE_ID.
    mdc.tbCbte->Params().ParamByName(u"CBTE_ID"_qs).SetValue(-1);
    mdc.tbCbte->Open();
    mdc.tbCbte->Append();
    // The header a new receipt gets from its dialog, enough for lines to be posted under it.
    TFBClientDataSet& header = *mdc.tbCbte;
    for (const auto& [name, value] : {std::pair{u"CBTE_ID"_qs, -1}, std::pair{u"CBTEDEF_ID"_qs, 104},
                                      std::pair{u"CBTE_EST_ID"_qs, 1}, std::pair{u"ID"_qs, entity},
                                      std::pair{u"USR_ID"_qs, UserSession().UsrID}})
        header.FieldByName(name)->SetAsInteger(value);
    header.FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(TDateTime::encodeDate(2026, 6, 1));
    header.Post();
}

// Plus on every instalment in turn: imputed whole, then priced into lines.
void imputeEach(const ReciboFiscalLines::TBuildContext& context)
{
    TMDC& mdc = MDC();
    TFBClientDataSet& owed = *mdc.tbCbteSaldos;
    // The builder runs after every instalment, not once at the end, so 600 instalments mean 600
    // calls. If each call went over all the lines built so far, ten times the instalments would
    // cost nearer 100x than 10x and break the budget of 12.
    for (owed.First(); !owed.Eof(); owed.Next()) {
        const Currency saldoFinal = owed.FieldByName(u"SALDO_FINAL"_qs)->AsCurrency();
        owed.Edit();
        // MONTO_IMPUT takes the amount SpreadCbteImputDet returns, not saldoFinal itself. The row
        // is posted before BuildDetFromImput runs, so the lines are priced with this imputation
        // already in place.
        owed.FieldByName(u"MONTO_IMPUT"_qs)->SetAsCurrency(mdc.SpreadCbteImputDet(saldoFinal));
        owed.Post();
        ReciboFiscalLines::BuildDetFromImput(true, context);
    }
}

// Nothing is sent to the server before closing, so the owed balances stay as inserted and the next
// openReceipt finds the same instalments.
void closeReceipt()
{
    TMDC& mdc = MDC();
    mdc.tbCbte->Close();
    mdc.tbCbteSaldos->Close();
}

// Each iteration builds both sizes, so the time the library reports is their sum with opening and
// closing included. The figures to read are the counters.
void BuildLinesInTurns(benchmark::State& state)
{
    // Creates the modules behind MDC() before the loop, which keeps the inserts out of the
    // timings.
    Client::instance();
    const ReciboFiscalLines::TBuildContext context = pricingContext();
    struct Best
    {
        // Larger than any real time, so the first turn always replaces it.
        double cpuMs = 1e300;
        qsizetype lines = 0;
    };
    // Only imputeEach lies between the two CPU readings; loading the instalments and closing are
    // left out. The line count has to be read before closeReceipt closes the receipt.
    const auto timed = [&](int entity, Best& best) {
        openReceipt(entity);
        const double cpu = processCpuMs();
        imputeEach(context);
        best.cpuMs = std::min(best.cpuMs, processCpuMs() - cpu);
        best.lines = MDC().tbCbteDet->RecordCount();
        closeReceipt();
    };
    Best few, many;
    // The order flips at each iteration: few, many; many, few; few, many; many, few. Over four
    // iterations each size goes first twice, so neither gains from always running second.
    bool fewFirst = true;
    for (auto _ : state) {
        if (fewFirst)
            timed(OwingFew, few);
        timed(OwingMany, many);
        if (!fewFirst)
            timed(OwingFew, few);
        fewFirst = !fewFirst;
    }
    // Expects 600 and 6,000 lines. A ratio between receipts with lines missing would mean nothing,
    // so the run is reported as an error before any counter is set.
    if (few.lines != 60 * LinesEach || many.lines != 600 * LinesEach) {
        state.SkipWithError("the receipt did not get one line per cancelled line");
        return;
    }
    state.counters["few_ms"] = few.cpuMs;
    state.counters["many_ms"] = many.cpuMs;
    // main prints this counter as BuildLinesInTurns:ratio, so the name must stay the same in both
    // places. With 5 ms against 55 ms it would be 11, within the budget.
    state.counters["ratio"] = many.cpuMs / few.cpuMs;
}
// The iteration count is fixed and even, so that the alternating order balances. Each of the three
// repetitions starts with fresh best times and yields a ratio of its own.
BENCHMARK(BuildLinesInTurns)->Iterations(4)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Heap bytes the receipt's lines and taxes hold once built, the instalment
// list loaded on both sides of the measure.
size_t BuiltLinesBytes(int entity)
{
    // Relies on the client already being built, since it uses MDC() without calling
    // Client::instance(); main calls it after the benchmarks. The context and the open receipt
    // come before the first reading, so neither counts as growth.
    const ReciboFiscalLines::TBuildContext context = pricingContext();
    openReceipt(entity);
    const size_t before = HeapHeldAfterTrim();
    imputeEach(context);
    const size_t after = HeapHeldAfterTrim();
    closeReceipt();
    // size_t is unsigned: if the heap shrank, the subtraction would wrap to a huge number, so 0 is
    // returned. main prints no ratio when the small receipt gives 0.
    return after > before ? after - before : 0;
}

// ---- the credit note's save

class Server
{
public:
    static Server& instance()
    {
        static Server server;
        return server;
    }

    Database& database() { return m_database; }
    const ProviderDecl& vouchers() const { return m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs); }
    const ProviderDecl& imputations() const
    {
        return m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte_Imput"_qs);
    }
    int user() const { return m_user; }
    int definition() const { return m_definition; }
    int book() const { return m_book; }

    // The client's vouchers as insertOwedWhole wrote them: 50 for PayingFew, 500 for PayingMany.
    QList<qint64> owed(int entity)
    {
        QList<qint64> vouchers;
        m_database.select(u"SELECT CBTE_ID FROM CBTES WHERE ID = ? AND CBTEDEF_ID = 1 ORDER BY CBTE_ID"_qs, {entity},
                          [&](const QSqlQuery& row) { vouchers.append(row.value(0).toLongLong()); });
        return vouchers;
    }

private:
    // Asking Client for the path builds the database first. It also means Client is complete
    // before Server, so at exit Server's connection is closed before the folder is deleted.
    Server()
        : m_database(DatabaseSettings::sqlite(Client::instance().databasePath()))
    {
        m_user = m_database.scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        m_definition = m_database.scalar(u"SELECT CBTEDEF_ID FROM CBTE_DEF WHERE PRC_ID = 72"_qs).toInt();
        m_book = m_database
                     .scalar(u"SELECT TAL_ID FROM TALONARIOS WHERE CBTETIPO_ID = 3 AND LETRA_CBTE = 'A' "
                             "AND PTO_VTA = 3"_qs)
                     .toInt();
    }

    Database m_database;
    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_user = 0;
    int m_definition = 0;
    int m_book = 0;
};

// A credit note of one concept line with its 21 % for what it imputes.
DataPacket creditNote(Server& server, int entity, Currency total)
{
    using AppServerTestSupport::ProviderDelta;
    // The keys of -1 are provisional and tie the delta together: line and footer repeat the
    // header's CBTE_ID, the tax repeats the line's CBTEDET_ID.
    ProviderDelta delta(server.vouchers());
    const auto header = delta.add(
        0, rsInserted,
        {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, server.definition()}, {u"CBTE_EST_ID"_qs, -1}, {u"ID"_qs, entity},
         {u"FEC_EMISION"_qs, TDateTime::encodeDate(2026, 5, 4)}, {u"TAL_ID"_qs, server.book()},
         {u"CBTE_PTOVTA"_qs, 0}, {u"CBTE_NRO"_qs, 0}, {u"CBTE_LETRA"_qs, u"Z"_qs}, {u"IMPORTE"_qs, total},
         {u"SALDO"_qs, Currency()}, {u"USR_ID"_qs, server.user()}, {u"DISCRIMINA_IVA"_qs, u"N"_qs},
         {u"REGISTRO_FISCAL"_qs, u"N"_qs}, {u"CBTE_ELECTR"_qs, u"N"_qs}});
    // Levels are found by name under their parent: lines and footer below the header at level 0,
    // taxes below the lines.
    const int lines = levelOf(delta.packet, 0, u"qrCbteDet"_qs);
    const int taxes = levelOf(delta.packet, lines, u"qrCbteDetImpto"_qs);
    const int footer = levelOf(delta.packet, 0, u"qrCbtePie"_qs);
    const auto line = delta.add(lines, rsInserted,
                                {{u"CBTEDET_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"ART_ID"_qs, 5},
                                 {u"COD_ART"_qs, u"ART-5"_qs}, {u"DESCRIPCION"_qs, u"Bonificación"_qs},
                                 {u"CANT"_qs, Currency::fromInt(1)}, {u"IMPORTE"_qs, total},
                                 {u"SALDO"_qs, Currency()}, {u"ART_CLASIF_ID"_qs, 1}},
                                header);
    // For 50 vouchers the total is 50.00 and the tax 10.50; for 500, 500.00 and 105.00. The number
    // of rows in the delta is the same, so only the imputations grow.
    delta.add(taxes, rsInserted,
              {{u"CBTEDETIMPTO_ID"_qs, -1}, {u"CBTEDET_ID"_qs, -1}, {u"IMPTO_ID"_qs, 1},
               {u"ALICUOTA"_qs, Currency::fromInt(21)}, {u"BASE_IMPONIBLE"_qs, total},
               {u"MONTO_IMPTO"_qs, total * Currency::parse(u"0.21"_qs)}},
              line);
    delta.add(footer, rsInserted,
              {{u"CBTEPIE_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"NRO_ORDEN"_qs, 0}, {u"TEXTO"_qs, u"Total"_qs},
               {u"IMPORTE"_qs, total}},
              header);
    return delta.packet;
}

// The save's caller data: 1.00 of each owed voucher imputed.
Variant imputationEnvelope(Server& server, const QList<qint64>& owed)
{
    AppServerTestSupport::ProviderDelta rows(server.imputations());
    // The imputations travel as plain rows, not as changes, which is why the row states are also
    // cleared once the rows are in.
    rows.packet.isDelta = false;
    // Counts down to give each row its own provisional key: -1, -2, -3. CBTE_APLIC_ID stays at -1,
    // the provisional key of the credit note's header.
    int key = 0;
    for (const qint64 voucher : owed)
        rows.add(0, rsUnmodified,
                 {{u"CBTEIMPUT_ID"_qs, --key}, {u"CBTE_CANCEL_ID"_qs, voucher}, {u"CBTE_APLIC_ID"_qs, -1},
                  {u"MONTO_IMPUT"_qs, Currency::fromInt(1)}});
    rows.packet.levels[0].rowStates.clear();
    VariantArray envelope(12);
    // Only slot 5 of the twelve is filled; the others keep their default value.
    envelope[5] = Variant(encodePacket(rows.packet));
    return Variant(envelope);
}

void SaveCreditNote(benchmark::State& state)
{
    Server& server = Server::instance();
    const int entity = state.range(0) == 50 ? PayingFew : PayingMany;
    const QList<qint64> owed = server.owed(entity);
    // 1.00 per voucher, the same amount imputationEnvelope imputes to each, so the note's total
    // equals the sum of its imputations.
    const DataPacket delta = creditNote(server, entity, Currency::fromInt(1) * qint64(owed.size()));
    const Variant envelope = imputationEnvelope(server, owed);
    // Delta and envelope are built once outside the loop, so what is timed is the engine's work.
    // Every pass is a real save that inserts another credit note.
    for (auto _ : state) {
        ProviderEngine engine(server.database());
        const ApplyResult outcome =
            engine.applyUpdates(server.vouchers(), delta, -1, ApplyRequest{server.user(), envelope, u"PC-CAJA-1"_qs});
        if (!outcome.errors.isEmpty()) {
            state.SkipWithError(outcome.errors.front().message.toStdString().c_str());
            return;
        }
    }
}
// 100 saves of each size: every voucher keeps a balance for all of them.
BENCHMARK(SaveCreditNote)->Arg(50)->Arg(500)->Iterations(20)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace BenchFiscalReceipt

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratio was already worked out turn by turn inside the benchmark, so a counter is printed
    // instead of dividing two benchmarks' times.
    reporter.printCounter("fiscal receipt lines built, 600 / 60 instalments of 10 lines, best of turns",
                          "BuildLinesInTurns:ratio", 12);
    using namespace BenchFiscalReceipt;
    BuiltLinesBytes(OwingFew); // warms the fields and caches
    const size_t small = BuiltLinesBytes(OwingFew);
    const size_t large = BuiltLinesBytes(OwingMany);
    if (small > 0)
        std::printf("fiscal receipt line bytes, 600 / 60 instalments: %.2f (budget 12; %zu and %zu bytes)\n",
                    double(large) / double(small), large, small);
    reporter.printRatio("credit note saved on the server, 500 / 50 imputations", "SaveCreditNote/500",
                        "SaveCreditNote/50", 12);
    return 0;
}
