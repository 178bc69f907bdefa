// The provider-agreement aid financed by the optics grid, on the in-process
// server over the migrated demo (member A000002, the optics agreement and its
// line), ratios measured side by side in one run: an aid of 120 instalments
// (its local plan, and a voucher set with 120 instalment and 120 provider
// vouchers) costs at most 12x one of 12 to compute and at most 15x to save:
// each instalment adds its rows once, never a pass over the others.
#include "BenchClient.h"
#include "MedianReporter.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/credit/uCliCbteAyudaEconProv.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/core/uConvenioFrameServices.h"
#include "qntrcli/services/ConvenioFrameServices.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace BenchAyudaProv {

// Handed to the dialog as the text "2", through the same entry a typed number takes.
constexpr int OpticsAgreementNumber = 2;

// The using-declarations make these members callable from Aid, which runs the dialog's steps
// itself in place of a modal loop. Calcular is missing from the list because the base class
// already lets callers reach it.
class TdlgBenchAyudaProv : public TdlgCliCbteAyudaEconProv
{
public:
    using TdlgCliCbteAyudaEconProv::TdlgCliCbteAyudaEconProv;
    using TdlgCliCbteAyudaEconProv::ApplyData;
    using TdlgCliCbteAyudaEconProv::BeforeShow;
    using TdlgCliCbteAyudaEconProv::InitForm;
    using TdlgCliCbteAyudaEconProv::PostData;
    using TdlgCliCbteAyudaEconProv::SetParams;
};

// The clerk confirms every question; other texts (the print failure) are kept.
class ConfirmingBoxes : public IMessageBoxes
{
public:
    int Show(const QString& text, const QString&, TMsgDlgType, TMsgDlgButtons buttons) override
    {
        // Only the first three texts are kept. The save benchmark alone makes 30 saves (2 sizes, 5
        // repetitions, 3 iterations), so a message repeated on each one would otherwise fill the
        // report.
        if (buttons != TMsgDlgButtons::mbYesNo && otherTexts.size() < 3)
            otherTexts.append(text);
        return buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
    }
    QStringList otherTexts;
};

// Both benchmarks share this one dialog and its modules. For each aid the order is prepare,
// compute, save; compute may be repeated on the same prepared aid.
class Aid
{
public:
    static Aid& instance()
    {
        // Built on the first call, which has to come after main has created the QApplication,
        // since the constructor creates a form.
        static Aid aid;
        return aid;
    }

    // A new aid for the member under the optics agreement, of Cuotas instalments.
    void prepare(int cuotas)
    {
        m_dialog->BeforeShow();
        m_dialog->frmCliente->SetCliID(m_member);
        m_dialog->frmConvProv->EnterNro(QString::number(OpticsAgreementNumber));
        TFBClientDataSet& cbte = *m_mdc->tbCbte;
        // The capital is the same for 12 and 120 instalments, so the compared runs differ only in
        // CUOTAS.
        cbte.FieldByName(u"IMP_SOLICITADO"_qs)->SetAsCurrency(Currency::fromInt(120000));
        cbte.FieldByName(u"CUOTAS"_qs)->SetAsInteger(cuotas);
    }

    void compute()
    {
        m_dialog->Calcular();
        // Calcular has to replace the plan, not add to it: a second run over 12 instalments that
        // kept the old rows would hold 24 and stop here.
        if (m_mdc->tbAyudasDet->RecordCount() != m_mdc->tbCbte->FieldByName(u"CUOTAS"_qs)->AsInteger())
            std::abort();
    }

    void save()
    {
        m_dialog->PostData();
        bool handled = false;
        m_dialog->ApplyData(handled);
        // Success is judged by the voucher's key, not by the handled flag; a save that left no
        // positive key ends the run, so its time is never reported.
        if (m_mdc->tbCbte->FieldByName(u"CBTE_ID"_qs)->AsInteger() <= 0)
            std::abort();
    }

    const QStringList& shownTexts() const { return m_boxes.otherTexts; }

    // Frees everything in the reverse order of creation: the dialog first, because it works on the
    // modules, and the client last. The instance can't prepare or save after this.
    void release()
    {
        delete m_dialog;
        m_dialog = nullptr;
        m_mdq.reset();
        m_mds.reset();
        m_mdg.reset();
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
        m_mdg.reset(CreateDataModule<TMDG>(nullptr));
        m_mds.reset(CreateDataModule<TMDS>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_md->SetSessionOnModules();
        RegisterTreasuryServices();
        RegisterConvenioFrameServices();
        m_dialog = CreateForm<TdlgBenchAyudaProv>(nullptr);
        m_dialog->SetParams(Variant::arrayOf({int(dmInsert), 1, 46}));
        m_dialog->InitForm();
    }

    // The boxes and the folder are declared before the client and the modules, so they are
    // destroyed after them.
    ConfirmingBoxes m_boxes;
    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDA> m_mda;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDG> m_mdg;
    std::unique_ptr<TMDS> m_mds;
    std::unique_ptr<TMDQ> m_mdq;
    // A plain owning pointer: release() is the only place that deletes it.
    TdlgBenchAyudaProv* m_dialog = nullptr;
    // The demo's member A000002, who has a current account.
    const int m_member = 2;
};

void CalcularAyudaProv(benchmark::State& state)
{
    Aid& aid = Aid::instance();
    aid.prepare(int(state.range(0)));
    for (auto _ : state)
        aid.compute();
}
BENCHMARK(CalcularAyudaProv)->Arg(12)->Arg(120)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each iteration needs a fresh aid, so preparing and computing it happen with the clock stopped
// and only the save is timed.
void GuardarAyudaProv(benchmark::State& state)
{
    Aid& aid = Aid::instance();
    for (auto _ : state) {
        state.PauseTiming();
        aid.prepare(int(state.range(0)));
        aid.compute();
        state.ResumeTiming();
        aid.save();
    }
}
// The fixed iteration count makes both sizes save the same number of aids; left to the library,
// the faster size would write more vouchers to the shared database.
BENCHMARK(GuardarAyudaProv)->Arg(12)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchAyudaProv

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first; no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ten times the instalments may cost ten times as much; the limit of 12 leaves a fifth on top
    // for noise.
    reporter.printRatio("grid-financed provider aid computed, 120 / 12 instalments (medians)", "CalcularAyudaProv/120",
                        "CalcularAyudaProv/12", 12);
    reporter.printRatio("grid-financed provider aid saved with its set, 120 / 12 instalments (medians)",
                        "GuardarAyudaProv/120", "GuardarAyudaProv/12", 15);
    for (const QString& text : BenchAyudaProv::Aid::instance().shownTexts())
        std::printf("shown while saving: %s\n", qPrintable(text));
    // The static instance would otherwise outlive the application object, which is destroyed when
    // main returns, and take its form down too late.
    BenchAyudaProv::Aid::instance().release();
    return 0;
}
