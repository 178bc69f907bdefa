// A loan's arithmetic over the in-process server on a migrated demo
// database (the personal loan line with six concepts: capital, a taxed
// service rate, insurance and dues charged in the instalments, granting
// expenses financed, a stamp tax issued as a voucher of its own), ratios of
// medians measured side by side in one run:
//  - the server's plan (rdmMDQ 11) for 240 instalments costs at most 15x the
//    plan for 12: linear in the rows, one query for the line;
//  - building the voucher set for 240 instalments costs at most 30x the set
//    for 12;
//  - after building, the heap held beyond the set itself (a copy of the set
//    loaded from its packet) is at most 1.2x at 240 what it is at 12: the
//    generator keeps no copies of superseded rows;
//  - saving a loan with its set of 240 instalment vouchers costs at most 30x
//    saving one with 12.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/credit/uCbteAux.h"
#include "qntrcli/credit/uCbteConceptos.h"
#include "qntrcli/credit/uSysCalcProvider.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDS.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchLoanSet {

constexpr int LoanLine = 2;
constexpr int LoanDefinition = 33;
constexpr int InstalmentDefinition = 34;
constexpr int ReceiptDefinition = 4; // numbered from the demo's book 3

class Client
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

    // A new loan of 100,000 at 36.5 % in the given instalments, its concepts
    // priced and its plan from the server; the set not yet built.
    void prepareLoan(int instalments)
    {
        TFBClientDataSet& cbte = *m_mdc->tbCbte;
        cbte.Close();
        cbte.Params().ParamByName(u"CBTE_ID"_qs).SetAsInteger(-1);
        cbte.Open();
        cbte.Append();
        cbte.FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(LoanDefinition);
        cbte.FieldByName(u"CBTE_EST_ID"_qs)->SetAsInteger(1);
        cbte.FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(TDateTime::encodeDate(2025, 3, 10));
        cbte.FieldByName(u"FEC_VENC"_qs)->SetAsDateTime(TDateTime::encodeDate(2025, 4, 10));
        cbte.FieldByName(u"LN_CRED_ID"_qs)->SetAsInteger(LoanLine);
        cbte.FieldByName(u"COND_VTA_ID"_qs)->SetAsInteger(2);
        cbte.FieldByName(u"ID"_qs)->SetAsInteger(m_client);
        cbte.FieldByName(u"CUOTAS"_qs)->SetAsInteger(instalments);
        cbte.FieldByName(u"IMP_SOLICITADO"_qs)->SetAsCurrency(Capital);
        cbte.Post();
        cbte.Edit();

        m_concepts.Conceptos = m_mdc->tbCbteDet;
        m_concepts.Impuestos = m_mdc->tbCbteDetImpto;
        m_concepts.LnCredID = LoanLine;
        m_concepts.Capital = Capital;
        m_concepts.Interes = Currency();
        m_concepts.LoadConceptos();
        calculatePlan(instalments);
        Currency interest;
        TFBClientDataSet& plan = *m_mdc->tbAyudasDet;
        for (plan.First(); !plan.Eof(); plan.Next())
            interest += plan.FieldByName(u"IMP_INT"_qs)->AsCurrency();
        m_concepts.Recalc(Currency::fromInt(-1), interest, Currency::fromInt(-1));

        Currency total;
        TFBClientDataSet& lines = *m_mdc->tbCbteDet;
        for (lines.First(); !lines.Eof(); lines.Next())
            total += lines.FieldByName(u"IMPORTE"_qs)->AsCurrency();
        total -= SumBorrarItem(m_mdc->tbCbteDet, u"IMPORTE"_qs);
        cbte.FieldByName(u"IMP_DOCUMENTADO"_qs)->SetAsCurrency(m_concepts.CapitalDocumentado);
        cbte.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(total);
        cbte.FieldByName(u"SALDO"_qs)->SetAsCurrency(total);
    }

    // The plan of the prepared loan, recreated from the server.
    void calculatePlan(int instalments)
    {
        TFBClientDataSet& plan = *m_mdc->tbAyudasDet;
        plan.Close();
        plan.CreateDataSet();
        TSysCalcProvider calculator;
        calculator.DataSet = &plan;
        calculator.CapSistCalcID = 1;
        calculator.FecEmision = TDateTime::encodeDate(2025, 3, 10);
        calculator.FecPrimerVenc = TDateTime::encodeDate(2025, 4, 10);
        calculator.CapitalDocumentado = m_concepts.CapitalDocumentado;
        calculator.CptosCuota = m_concepts.CptosCuota;
        calculator.ImptosCptosCuota = m_concepts.ImptosCptosCuota;
        calculator.PorcTasa = 36.5;
        calculator.PorcImptosInteres = m_concepts.PorcImptosInteres;
        calculator.CoefCapital = (m_concepts.CapitalDocumentado / Capital).toDouble();
        calculator.Cuotas = instalments;
        calculator.LnCredID = LoanLine;
        calculator.RedondeoCuota = 2;
        calculator.CantDec = 2;
        calculator.Calculate();
    }

    void buildSet()
    {
        TCbteAux aux;
        aux.Conceptos = m_mdc->tbCbteDet;
        aux.Impuestos = m_mdc->tbCbteDetImpto;
        aux.Cbte = m_mdc->tbCbte;
        aux.EntID = m_client;
        aux.CDefCuotaID = InstalmentDefinition;
        aux.NroCbte = 1;
        aux.CptosFinanciados = m_concepts.CptosFinanciados;
        aux.Execute();
    }

    void save()
    {
        m_mdc->tbCbte->Post();
        TCbteData data;
        data[3] = m_mdc->tbCbteAux->Data();
        m_mdc->SaveCbte({m_mdc->tbCbte}, data);
    }

    TMDC& mdc() { return *m_mdc; }

private:
    static inline const Currency Capital = Currency::fromInt(100000);

    Client()
    {
        TransportTestSupport::EnsureCoreApplication();
        m_md.reset(OpenBenchClient(m_folder));
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        {
            Database db(DatabaseSettings::sqlite(m_folder.filePath(u"qntr.sqlite"_qs)));
            addStampConcept(db);
            m_client = db.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
        }
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        m_mdg.reset(CreateDataModule<TMDG>(nullptr));
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mds.reset(CreateDataModule<TMDS>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_md->SetSessionOnModules();
    }

    // The sixth concept: a stamp tax of 150.00 taxed 21 %, issued as a
    // receipt of its own.
    static void addStampConcept(Database& db)
    {
        db.exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, "
                "U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) SELECT 'SELLADO', "
                "'Impuesto de sellos', ART_GRP_ID, 3, ART_CATEG_ID, ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, "
                "0, 0, AFIP_ART_TIPO_ID, FEC_ALTA FROM ARTICULOS WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs);
        const QVariant stamp = db.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'SELLADO'"_qs);
        db.exec(u"INSERT INTO ART_IMPTO (ART_ID, IMPTO_ID, PERFIL_ID) SELECT ?, MIN(IMPTO_ID), 1 FROM IMPUESTOS "
                "WHERE IMPUESTO = 'IVA 21%'"_qs,
                {stamp});
        const QVariant formula = db.insertReturning(
            u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED) VALUES (?, 'Sellado', 1, 'S')"_qs,
            {u"var\n  Importe: Currency;\nbegin\n  Importe := 150;\nend."_qs}, u"EXT_FUNC_ID"_qs);
        db.exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, CBTEDEF_ID, CBTEREL_CLASIF_ID, REQUERIDO, "
                "ENABLED, NRO_ORDEN, EXT_FUNC_ID) VALUES (?, ?, 0, ?, 5, 'S', 'S', 6, ?)"_qs,
                {LoanLine, stamp, ReceiptDefinition, formula});
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDA> m_mda;
    std::unique_ptr<TMDG> m_mdg;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDS> m_mds;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDQ> m_mdq;
    TCbteConceptos m_concepts{5};
    int m_client = 0;
};

void CalcSimulCuotas(benchmark::State& state)
{
    Client& client = Client::instance();
    const int instalments = int(state.range(0));
    client.prepareLoan(instalments);
    for (auto _ : state)
        client.calculatePlan(instalments);
}
BENCHMARK(CalcSimulCuotas)->Arg(12)->Arg(240)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void GenerarCbtes(benchmark::State& state)
{
    Client& client = Client::instance();
    client.prepareLoan(int(state.range(0)));
    for (auto _ : state)
        client.buildSet();
}
BENCHMARK(GenerarCbtes)->Arg(12)->Arg(240)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void SaveLoanWithSet(benchmark::State& state)
{
    Client& client = Client::instance();
    const int instalments = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        client.prepareLoan(instalments);
        client.buildSet();
        state.ResumeTiming();
        client.save();
    }
}
BENCHMARK(SaveLoanWithSet)->Arg(12)->Arg(240)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// Heap bytes held once the set of a loan is built, beyond the heap a copy of
// the set loaded from its packet holds.
struct Held
{
    size_t afterBuilding = 0;
    size_t setCopy = 0;
};

Held HeldBySet(int instalments)
{
    Client& client = Client::instance();
    client.prepareLoan(instalments);
    client.buildSet(); // warms the fields and caches
    client.mdc().tbCbteAux->Close();
    const size_t before = HeapHeldAfterTrim();
    client.buildSet();
    Held held;
    const size_t built = HeapHeldAfterTrim();
    held.afterBuilding = built > before ? built - before : 0;
    const Variant packet = client.mdc().tbCbteAux->Data();
    client.mdc().tbCbteAux->Close();
    const size_t closed = HeapHeldAfterTrim();
    {
        TClientDataSet copy;
        copy.SetData(packet);
        const size_t loaded = HeapHeldAfterTrim();
        held.setCopy = loaded > closed ? loaded - closed : 0;
    }
    return held;
}

} // namespace BenchLoanSet

int main(int argc, char** argv)
{
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("plan from the server (rdmMDQ 11), 240 / 12 instalments", "CalcSimulCuotas/240",
                        "CalcSimulCuotas/12", 15);
    reporter.printRatio("voucher set built (GenerarCbtes), 240 / 12 instalments", "GenerarCbtes/240", "GenerarCbtes/12",
                        30);
    reporter.printRatio("loan saved with its voucher set, 240 / 12 instalments", "SaveLoanWithSet/240",
                        "SaveLoanWithSet/12", 30);
    const BenchLoanSet::Held small = BenchLoanSet::HeldBySet(12);
    const BenchLoanSet::Held large = BenchLoanSet::HeldBySet(240);
    const double smallBeyond = double(small.afterBuilding) - double(small.setCopy);
    const double largeBeyond = double(large.afterBuilding) - double(large.setCopy);
    if (smallBeyond > 0)
        std::printf("heap held beyond the set itself after building, 240 / 12 instalments: %.2f (budget 1.2; "
                    "%zu and %zu bytes held, sets of %zu and %zu bytes)\n",
                    largeBeyond / smallBeyond, large.afterBuilding, small.afterBuilding, large.setCopy, small.setCopy);
    return 0;
}
