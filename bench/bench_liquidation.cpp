// The customer liquidation on the in-process server, ratios of medians
// measured side by side in one run:
//  - loading an agreement's balances for 100,000 members into the new
//    liquidation's list and imputing them all costs at most 2x the raw
//    balance query plus a plain walk of its rows;
//  - imputing by voucher type is linear: 100,000 rows cost at most 12x
//    10,000;
//  - saving a liquidation of 100,000 rows (the dialog's OK: rows made from
//    the imputed list, one multi-dataset request, the server's checks) costs
//    at most 2x a batched insert of the same rows on the server, and holds
//    at most 1.2x the bytes per row of a 10,000-row one;
//  - scheduling 20,000 automatic debits holds at most 1.2x the bytes per
//    debit of 2,000 (the log and the memo grow by the row, nothing more).
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/services/LiqImputation.h"
#include "qntrcli/services/uCliCbteLiquidacion.h"
#include "qntrcli/services/uCliPagoService.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "server/Database.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Memos.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace BenchLiquidation {

constexpr int LiquidationProcess = 53;
constexpr int FeeDefinition = 9;

QString databasePath(const QTemporaryDir& folder) { return folder.filePath(u"qntr.sqlite"_qs); }

// An agreement of digital payment, without member filters, whose Members
// members each owe one fee of 5,000.00 due in August 2024 and have a bank
// account key of their own; its CONV_ID.
int insertAgreement(Database& database, int Number, int Members)
{
    int agreement = 0;
    database.writeTransaction([&] {
        const QString tag = u"LIQ%1"_qs.arg(Number);
        database.exec(u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, DOC_TIPO_ID, NRO_DOC, CUIT, SEXO_ID, "
                      "IVA_CLASIF_ID, PAIS_ID) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                      "WHERE i < ?) SELECT ?, 'SOCIO ' || i, ? || ' SOCIO ' || i, 1, ? + i, printf('20%09d', ? + i), "
                      "2, 4, 1 FROM n"_qs,
                      {Members, tag, tag, Number * 1000000, Number * 1000000});
        database.exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA, CLI_EST_ID, SUC_ID) "
                      "SELECT PER_ID, 2, printf('L%08d', PER_ID), 2, '2023-03-01', 1, 1 FROM PERSONAS "
                      "WHERE APELLIDO = ?"_qs,
                      {tag});
        agreement = database
                        .insertReturning(
                            u"INSERT INTO CONVENIOS (CONV_NRO, CONV_DSCR, CONV_TIPO_ID, BZO_ID, ID, CTA_ID, FEC_INI, "
                            "FEC_FIN, CONVGRUPO_ID, DIAS_VENC, CALC_RGOS, IMPUT_AGRUPADA, LIQ_FILTER_ENABLED, "
                            "PAGO_DIGITAL) SELECT (SELECT MAX(CONV_NRO) + 1 FROM CONVENIOS), ?, CONV_TIPO_ID, BZO_ID, ID, "
                            "CTA_ID, FEC_INI, FEC_FIN, CONVGRUPO_ID, DIAS_VENC, 'N', 'S', 'N', 'S' FROM CONVENIOS "
                            "WHERE CONV_DSCR LIKE 'Consejo de Educación%'"_qs,
                            {tag}, u"CONV_ID"_qs)
                        .toInt();
        const QVariant code = database.insertReturning(
            u"INSERT INTO CONV_CODIGOS (CONV_ID, COD_NAME, COD_REQ, COD_LONG, DEFECTO) VALUES (?, 'CBU', 'S', 22, 'S')"_qs,
            {agreement}, u"CONV_COD_ID"_qs);
        database.exec(u"INSERT INTO CLI_CONVENIOS (CLI_ID, CONV_ID, FEC_ALTA, DEFECTO, CONV_DSCR) SELECT C.CLI_ID, ?, "
                      "'2023-03-01', 'S', ? FROM CLIENTES C JOIN PERSONAS P ON P.PER_ID = C.PER_ID WHERE P.APELLIDO = ?"_qs,
                      {agreement, tag, tag});
        database.exec(u"INSERT INTO CLI_CONV_COD (CLI_CONV_ID, CONV_COD_ID, COD_CONV, DEFECTO) SELECT CLI_CONV_ID, ?, "
                      "printf('%022d', CLI_ID), 'S' FROM CLI_CONVENIOS WHERE CONV_ID = ?"_qs,
                      {code, agreement});
        database.exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
                      "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, CONV_CLI_ID, COND_VTA_ID, USR_ID, FEC_ALTA) "
                      "SELECT D.CBTEDEF_ID, D.CBTETIPO_ID, 1, CC.CLI_ID, '2024-08-01', '2024-08-01', '2024-08-10', 14, "
                      "CC.CLI_ID, 'X', 5000, 5000, ?, 2, (SELECT MIN(USR_ID) FROM USUARIOS), '2024-08-01 09:00:00.000' "
                      "FROM CLI_CONVENIOS CC CROSS JOIN CBTE_DEF D WHERE CC.CONV_ID = ? AND D.CBTEDEF_ID = ?"_qs,
                      {agreement, agreement, FeeDefinition});
        database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT) SELECT C.CBTE_ID, P.RZ_SOC, P.CUIT FROM CBTES C "
                      "JOIN CLIENTES L ON L.CLI_ID = C.ID JOIN PERSONAS P ON P.PER_ID = L.PER_ID "
                      "WHERE C.CONV_CLI_ID = ?"_qs,
                      {agreement});
    });
    return agreement;
}

// A saved liquidation of the agreement asking its first Members members for
// their fees; its CBTE_ID.
int insertLiquidation(Database& database, int Agreement, int Members)
{
    int id = 0;
    database.writeTransaction([&] {
        id = database
                 .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, "
                                  "CONV_CLI_ID, USR_ID) SELECT 48, 5, 11, ID, '2024-08-20', 0, CONV_ID, "
                                  "(SELECT MIN(USR_ID) FROM USUARIOS) FROM CONVENIOS WHERE CONV_ID = ?"_qs,
                                  {Agreement}, u"CBTE_ID"_qs)
                 .toInt();
        database.exec(u"INSERT INTO CBTE_LIQ (CBTE_ID, CBTE_CANCEL_ID, SALDO_CBTE, IMPORTE) SELECT ?, CBTE_ID, SALDO, "
                      "SALDO FROM CBTES WHERE CONV_CLI_ID = ? AND CBTEDEF_ID = ? ORDER BY CBTE_ID LIMIT ?"_qs,
                      {id, Agreement, FeeDefinition, Members});
    });
    return id;
}

// The clerk says yes to every question; what a box tells goes to the log.
class AnsweringBoxes : public IMessageBoxes
{
public:
    int Show(const QString& text, const QString&, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        if (type != TMsgDlgType::mtConfirmation)
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
    }
};

// The new liquidation's dialog shown without its own modal loop.
class OpenLiquidacion : public TdlgCliCbteLiquidacion
{
public:
    using TdlgCliCbteLiquidacion::TdlgCliCbteLiquidacion;

    void open(int Agreement)
    {
        SetModalResult(mrNone);
        SetParams(Variant::arrayOf({int(dmInsert), 0, LiquidationProcess}));
        InitForm();
        BeforeShow();
        cbConvCli->SetEditValue(Agreement);
        cbConvCliPropertiesEditValueChanged();
        SetFecPeriodo(TDateTime::encodeDate(2024, 8, 1));
    }
    void finish() { AfterShow(); }
    // OK, then the close that saves; true when the liquidation was saved.
    bool ok()
    {
        acOk()->Execute();
        if (ModalResult() != mrOk)
            return false;
        done(mrOk);
        return ModalResult() == mrOk && MDC().tbCbte->FieldByName(u"CBTE_ID"_qs)->AsInteger() > 0;
    }
};

class World
{
public:
    static World& instance()
    {
        if (!slot())
            slot().reset(new World);
        return *slot();
    }
    // Before the application goes: the dialog and the modules are widgets' and objects' of it.
    static void shutdown() { slot().reset(); }

    int agreement(int Members) const { return m_agreements.at(Members); }
    const QString& database() const { return m_database; }
    OpenLiquidacion& dialog() { return *m_dialog; }

private:
    static std::unique_ptr<World>& slot()
    {
        static std::unique_ptr<World> world;
        return world;
    }

    World()
    {
        m_database = databasePath(m_folder);
        {
            Database database(DatabaseSettings::sqlite(m_database));
            MigrateServerDatabase(database, [](const QString&) { return BenchPassword; });
            for (const int members : {10000, 100000})
                m_agreements[members] = insertAgreement(database, members / 1000, members);
            // The save is measured, not the preview of its print.
            database.exec(u"DELETE FROM PCUSRTAL_REPSYS WHERE PC_USR_TAL_ID IN "
                          "(SELECT PC_USR_TAL_ID FROM PC_USR_TAL WHERE CBTEDEF_ID = 48)"_qs);
        }
        m_md.reset(LoginBenchClient(m_folder, m_database));
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        UserSession().WorkDate = TDateTime::encodeDate(2024, 8, 20);
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdg.reset(CreateDataModule<TMDG>(nullptr));
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_mdr.reset(CreateDataModule<TMDR>(nullptr));
        m_md->SetSessionOnModules();
        m_md->LoadSysParams();
        ParamSys().ApiPagoDigitalID = 2;
        SetMessageBoxes(&m_boxes);
        m_dialog = CreateUnownedForm<OpenLiquidacion>();
    }

public:
    ~World() { SetMessageBoxes(nullptr); }

private:

    AnsweringBoxes m_boxes;
    QTemporaryDir m_folder;
    QString m_database;
    std::map<int, int> m_agreements;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDG> m_mdg;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDQ> m_mdq;
    std::unique_ptr<TMDR> m_mdr;
    TFormPtr<OpenLiquidacion> m_dialog;
};

// The dialog's query of the agreement's balances into its list, then "Imputar todo".
void LoadAndImputAll(benchmark::State& state)
{
    World& world = World::instance();
    OpenLiquidacion& dialog = world.dialog();
    dialog.open(world.agreement(int(state.range(0))));
    for (auto _ : state) {
        dialog.acQueryExecute();
        dialog.ImputAll(true);
    }
    if (dialog.GetTotalImput() != Currency::fromInt(5000) * state.range(0))
        std::abort();
    dialog.finish();
}
BENCHMARK(LoadAndImputAll)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The same balances straight from the server into the balance list, each
// row read once.
void RawQueryWalk(benchmark::State& state)
{
    World& world = World::instance();
    TCbteSaldos saldos(LiquidationProcess);
    saldos.BzoID = 1;
    saldos.Fecha = TDateTime::encodeDate(2024, 8, 1);
    saldos.FecField = 2;
    saldos.Periodo = TDateTime::encodeDate(2024, 8, 31);
    saldos.ConvID = world.agreement(int(state.range(0)));
    saldos.CalcRgoVto = false;
    saldos.CalcDtoLinea = false;
    saldos.OrderBy = u"CBTES_SALDOS.ID, CBTES_SALDOS.CBTE_PARENT_DEF_ID, CBTES_SALDOS.CBTE_PARENT_ID, "
                     "CBTES_SALDOS.CBTEDEF_ID, CBTES_SALDOS.FEC_VENC, CBTES_SALDOS.SALDO"_qs;
    for (auto _ : state) {
        saldos.Open();
        TFBClientDataSet& rows = *MDC().tbCbteSaldos;
        const TField* id = rows.FieldByName(u"CBTE_ID"_qs);
        const TField* balance = rows.FieldByName(u"SALDO"_qs);
        Currency total;
        qint64 ids = 0;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            ids += id->AsInteger();
            total += balance->AsCurrency();
        }
        benchmark::DoNotOptimize(ids);
        if (total != Currency::fromInt(5000) * state.range(0))
            std::abort();
    }
    saldos.Close();
}
BENCHMARK(RawQueryWalk)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Imputing by voucher type over the loaded list, unimputed between rounds.
void ImputByCbteDef(benchmark::State& state)
{
    World& world = World::instance();
    OpenLiquidacion& dialog = world.dialog();
    dialog.open(world.agreement(int(state.range(0))));
    dialog.acQueryExecute();
    for (auto _ : state) {
        state.PauseTiming();
        // Each round starts from the list as loaded, without earlier rounds' versions.
        LiqImputation::ImputAll(*dialog.tbCbteSaldosAux, false);
        dialog.tbCbteSaldosAux->MergeChangeLog();
        state.ResumeTiming();
        LiqImputation::ImputByCbteDef(*dialog.tbCbteSaldosAux, FeeDefinition, 0, 1);
    }
    if (LiqImputation::TotalImput(*dialog.tbCbteSaldosAux) != Currency::fromInt(5000) * state.range(0))
        std::abort();
    dialog.finish();
}
BENCHMARK(ImputByCbteDef)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The dialog's OK over every balance imputed: the rows made, the voucher and
// its rows saved in one request. Counts the bytes the client holds after it
// per row.
void SaveLiquidation(benchmark::State& state)
{
    World& world = World::instance();
    const int members = int(state.range(0));
    OpenLiquidacion& dialog = world.dialog();
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dialog.open(world.agreement(members));
        dialog.acQueryExecute();
        dialog.ImputAll(true);
        const size_t before = HeapHeldAfterTrim();
        state.ResumeTiming();
        if (!dialog.ok())
            std::abort();
        state.PauseTiming();
        bytes = double(HeapHeldAfterTrim()) - double(before);
        dialog.finish();
        state.ResumeTiming();
    }
    state.counters["bytes_per_row"] = bytes / members;
}
BENCHMARK(SaveLiquidation)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The physical floor of the save: the same rows inserted on the server in
// one transaction by one prepared statement.
void BatchedInsert(benchmark::State& state)
{
    World& world = World::instance();
    const int members = int(state.range(0));
    Database database(DatabaseSettings::sqlite(world.database()));
    for (auto _ : state) {
        state.PauseTiming();
        const int liquidation = insertLiquidation(database, world.agreement(members), 0);
        QList<QVariantList> rows;
        database.select(u"SELECT CBTE_ID, SALDO, CBTE_NRO FROM CBTES WHERE CONV_CLI_ID = ? AND CBTEDEF_ID = ?"_qs,
                        {world.agreement(members), FeeDefinition}, [&](const QSqlQuery& row) {
                            rows.append({liquidation, row.value(0), row.value(1), 0, 0, row.value(1), 0, 0, u"N"_qs, 0,
                                         row.value(2)});
                        });
        state.ResumeTiming();
        database.writeTransaction([&] {
            for (const QVariantList& row : rows)
                database.exec(u"INSERT INTO CBTE_LIQ (CBTE_ID, CBTE_CANCEL_ID, SALDO_CBTE, IMP_DTO, IMP_RGO, IMPORTE, "
                              "MONTO_IMPUT, MONTO_APLIC, APLICAR, IMPUT_GUARDADA, NRO_CUOTA) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                              row);
        });
    }
}
BENCHMARK(BatchedInsert)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Scheduling the debits of a liquidation of N members, each round on a
// date of its own; counts the bytes held after the run per debit, with the
// run's answer and its memo kept.
void ScheduleDebits(benchmark::State& state)
{
    World& world = World::instance();
    const int members = int(state.range(0));
    int liquidation = 0;
    {
        Database database(DatabaseSettings::sqlite(world.database()));
        liquidation = insertLiquidation(database, world.agreement(100000), members);
    }
    TDateTime day = TDateTime::encodeDate(2030, 3, 1);
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        day = day.addDays(1);
        TMemo memo;
        QProgressBar bar;
        Variant result;
        const size_t before = HeapHeldAfterTrim();
        state.ResumeTiming();
        TCliPagoService(2, liquidation).AgendarDebitos(&memo, &bar, result, day);
        state.PauseTiming();
        if (result[1].toInt() != members)
            std::abort();
        bytes = double(HeapHeldAfterTrim()) - double(before);
        state.ResumeTiming();
    }
    state.counters["bytes_per_debit"] = bytes / members;
}
BENCHMARK(ScheduleDebits)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace BenchLiquidation

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("balances of 100,000 members loaded and imputed / the raw query and a walk",
                        "LoadAndImputAll/100000", "RawQueryWalk/100000", 2);
    reporter.printRatio("imputed by voucher type, 100,000 / 10,000 rows", "ImputByCbteDef/100000",
                        "ImputByCbteDef/10000", 12);
    reporter.printRatio("liquidation of 100,000 rows saved / a batched insert of its rows", "SaveLiquidation/100000",
                        "BatchedInsert/100000", 2);
    const double small = reporter.median("SaveLiquidation/10000:bytes_per_row");
    if (small > 0)
        std::printf("bytes held per row by the save, 100,000 / 10,000 rows: %.4f (budget 1.2)\n",
                    reporter.median("SaveLiquidation/100000:bytes_per_row") / small);
    const double few = reporter.median("ScheduleDebits/2000:bytes_per_debit");
    if (few > 0)
        std::printf("bytes held per debit scheduled, 20,000 / 2,000 debits: %.4f (budget 1.2)\n",
                    reporter.median("ScheduleDebits/20000:bytes_per_debit") / few);
    BenchLiquidation::World::shutdown();
    return 0;
}
