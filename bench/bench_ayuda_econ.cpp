// The economic-aid dialog on the in-process server over the migrated demo
// (member A000002, the personal loan line 2 with its concepts and rate),
// ratios measured side by side in one run:
//  - computing an aid of 120 instalments after its capital changed costs at
//    most 12x one of 12: one plan request, the concepts priced once;
//  - a continued series of 100 aids in one dialog holds, after the 100th, at
//    most 1.2x the heap it held after the 10th (allocator statistics): the
//    voucher set and the plan of a saved aid may not stay behind.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/credit/uCliCbteAyudaEcon.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace BenchAyudaEcon {

constexpr int LoanLine = 2;

class TdlgBenchAyuda : public TdlgCliCbteAyudaEcon
{
public:
    using TdlgCliCbteAyudaEcon::TdlgCliCbteAyudaEcon;
    using TdlgCliCbteAyudaEcon::ApplyData;
    using TdlgCliCbteAyudaEcon::BeforeShow;
    using TdlgCliCbteAyudaEcon::InitForm;
    using TdlgCliCbteAyudaEcon::PostData;
    using TdlgCliCbteAyudaEcon::SetParams;
};

// The clerk confirms every question; the print failure of each save is kept.
class ConfirmingBoxes : public IMessageBoxes
{
public:
    int Show(const QString& text, const QString&, TMsgDlgType, TMsgDlgButtons buttons) override
    {
        if (buttons != TMsgDlgButtons::mbYesNo && otherTexts.size() < 3)
            otherTexts.append(text);
        return buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
    }
    QStringList otherTexts;
};

class Aid
{
public:
    static Aid& instance()
    {
        static Aid aid;
        return aid;
    }

    // A new aid of the series for the member on the line, of Cuotas instalments.
    void prepare(int cuotas)
    {
        m_dialog->BeforeShow();
        m_dialog->frmCliente->SetCliID(m_member);
        m_dialog->cbLineas->SetEditValue(LoanLine);
        emit m_dialog->cbLineas->activated(m_dialog->cbLineas->currentIndex());
        TFBClientDataSet& cbte = *m_mdc->tbCbte;
        cbte.FieldByName(u"IMP_SOLICITADO"_qs)->SetAsCurrency(Currency::fromInt(100000));
        cbte.FieldByName(u"CUOTAS"_qs)->SetAsInteger(cuotas);
        m_dialog->Calcular();
    }

    // The clerk changes the capital and computes again.
    void recalc(int step)
    {
        m_mdc->tbCbte->FieldByName(u"IMP_SOLICITADO"_qs)->SetAsCurrency(Currency::fromInt(100000 + step));
        m_dialog->Calcular();
    }

    void save()
    {
        m_dialog->PostData();
        bool handled = false;
        m_dialog->ApplyData(handled);
        if (m_mdc->tbCbte->FieldByName(u"CBTE_ID"_qs)->AsInteger() <= 0)
            std::abort();
    }

    const QStringList& shownTexts() const { return m_boxes.otherTexts; }

    void release()
    {
        delete m_dialog;
        m_dialog = nullptr;
        m_mdq.reset();
        m_mds.reset();
        m_mdo.reset();
        m_mdc.reset();
        m_mda.reset();
        m_mdl.reset();
        m_md.reset();
    }

private:
    Aid()
    {
        SetMessageBoxes(&m_boxes);
        m_md.reset(OpenBenchClient(m_folder));
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mds.reset(CreateDataModule<TMDS>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_md->SetSessionOnModules();
        RegisterTreasuryServices();
        m_dialog = CreateForm<TdlgBenchAyuda>(nullptr);
        m_dialog->SetParams(Variant::arrayOf({int(dmInsert), 1, 5, -1}));
        m_dialog->InitForm();
    }

    ConfirmingBoxes m_boxes;
    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDA> m_mda;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDS> m_mds;
    std::unique_ptr<TMDQ> m_mdq;
    TdlgBenchAyuda* m_dialog = nullptr;
    // The demo's member A000002, who has a current account.
    const int m_member = 2;
};

void RecalcularAyuda(benchmark::State& state)
{
    Aid& aid = Aid::instance();
    aid.prepare(int(state.range(0)));
    int step = 0;
    for (auto _ : state)
        aid.recalc(++step);
}
BENCHMARK(RecalcularAyuda)->Arg(12)->Arg(120)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Heap bytes in use after count more aids of the series.
size_t HeldAfter(int count)
{
    Aid& aid = Aid::instance();
    for (int n = 0; n < count; ++n) {
        aid.prepare(12);
        aid.save();
    }
    return HeapHeldAfterTrim();
}

} // namespace BenchAyudaEcon

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("aid computed again after a capital change, 120 / 12 instalments (medians)",
                        "RecalcularAyuda/120", "RecalcularAyuda/12", 12);
    const size_t tenth = BenchAyudaEcon::HeldAfter(10);
    const size_t last = BenchAyudaEcon::HeldAfter(90);
    std::printf("heap held after the 100th / the 10th aid of a series: %.4f (budget 1.2; %zu and %zu bytes)\n",
                double(last) / double(tenth), last, tenth);
    for (const QString& text : BenchAyudaEcon::Aid::instance().shownTexts())
        std::printf("shown while saving: %s\n", qPrintable(text));
    BenchAyudaEcon::Aid::instance().release();
    return 0;
}
