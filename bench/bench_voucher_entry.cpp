// The voucher entry dialog on the in-process server, ratios measured side by
// side in one run:
//  - a voucher of 200 lines through PostData and the save, with every
//    after-save action off, costs at most 12x one of 20 lines;
//  - a continued series of 200 vouchers in one dialog holds, after the
//    200th, at most 1.2x the heap it held after the 10th (allocator
//    statistics): nothing of a saved voucher may stay behind.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCustomCbte.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>


#include <cstdio>
#include <cstdlib>
#include <memory>

namespace BenchVoucherEntry {

// The entry dialog with its mail left unsent and nothing shown: the demo's
// credit invoices have no electronic book and make no entry at saving, so no
// after-save action runs.
class TdlgBenchCbte : public TdlgCustomCbte
{
public:
    using TdlgCustomCbte::TdlgCustomCbte;
    using TdlgCustomCbte::ApplyData;
    using TdlgCustomCbte::BeforeShow;
    using TdlgCustomCbte::CheckTalonario;
    using TdlgCustomCbte::InitForm;
    using TdlgCustomCbte::PostData;
    using TdlgCustomCbte::SetParams;

protected:
    Variant SendCbteMail(int) override { return Variant::arrayOf({false, QString(), QString()}); }
};

// The clerk confirms every question; what the boxes said is kept to report.
class ConfirmingBoxes : public IMessageBoxes
{
public:
    int Show(const QString& text, const QString&, TMsgDlgType, TMsgDlgButtons buttons) override
    {
        if (buttons != TMsgDlgButtons::mbYesNo)
            otherTexts.append(text);
        return buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
    }
    QStringList otherTexts;
};

class Entry
{
public:
    static Entry& instance()
    {
        static Entry entry;
        return entry;
    }

    // The next voucher of the series: a fresh one in the same dialog, as
    // continued insertion prepares it, with its header and lines.
    void prepare(int lines)
    {
        m_dialog->BeforeShow();
        m_dialog->SetCbteLetra(u"A"_qs);
        m_dialog->CheckTalonario();
        m_dialog->EntidadID = 1;
        m_dialog->CtaID = 1;
        auto& header = *m_mdc->tbCbte;
        header.FieldByName(u"FEC_EMISION"_qs)->SetValue(m_issued);
        m_dialog->RecalcVencimientos(m_issued);
        header.FieldByName(u"COND_VTA_ID"_qs)->SetValue(3);
        header.FieldByName(u"F_PAGO_ID"_qs)->SetValue(2);
        header.FieldByName(u"IMPORTE"_qs)->SetValue(Currency::fromInt(10) * qint64(lines));
        // The lines post the header under them: it needs what PostData would fill.
        header.FieldByName(u"CBTEDEF_ID"_qs)->SetValue(m_dialog->CbteDef->CbteDefID);
        header.FieldByName(u"ID"_qs)->SetValue(1);
        auto& detail = *m_mdc->tbCbteDet;
        for (int line = 0; line < lines; ++line) {
            detail.Append();
            detail.FieldByName(u"CBTE_ID"_qs)->SetValue(header.FieldByName(u"CBTE_ID"_qs)->Value());
            detail.FieldByName(u"ART_ID"_qs)->SetValue(5);
            detail.FieldByName(u"COD_ART"_qs)->SetValue(u"ART-5"_qs);
            detail.FieldByName(u"DESCRIPCION"_qs)->SetValue(u"Cuota social %1"_qs.arg(line));
            detail.FieldByName(u"IMPORTE"_qs)->SetValue(Currency::fromInt(10));
            detail.FieldByName(u"SALDO"_qs)->SetValue(Currency::fromInt(10));
            detail.Post();
        }
        // The first line posted the header; the clerk's OK finds it in edit.
        if (header.State() != dsInsert && header.State() != dsEdit)
            header.Edit();
    }

    const QStringList& shownTexts() const { return m_boxes.otherTexts; }

    void save()
    {
        m_dialog->PostData();
        bool handled = false;
        m_dialog->ApplyData(handled);
        if (m_mdc->tbCbte->FieldByName(u"CBTE_ID"_qs)->AsInteger() <= 0)
            std::abort();
    }

    void release()
    {
        delete m_dialog;
        m_dialog = nullptr;
        m_mdo.reset();
        m_mdc.reset();
        m_mda.reset();
        m_mdl.reset();
        m_md.reset();
    }

private:
    Entry()
    {
        SetMessageBoxes(&m_boxes);
        m_md.reset(OpenBenchClient(m_folder));
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_md->SetSessionOnModules();
        m_mdc->tbCbte->Open();
        m_dialog = CreateForm<TdlgBenchCbte>(nullptr);
        m_dialog->SetDataSet(m_mdc->tbCbte);
        m_dialog->SetParams(Variant::arrayOf({int(dmInsert), 1, GetCbteService().GetCbteDefPrcId(107)}));
        m_dialog->InitForm();
    }

    ConfirmingBoxes m_boxes;
    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDA> m_mda;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDO> m_mdo;
    TdlgBenchCbte* m_dialog = nullptr;
    const TDateTime m_issued = TDateTime::encodeDate(2026, 5, 4);
};

void SaveVoucher(benchmark::State& state)
{
    Entry& entry = Entry::instance();
    for (auto _ : state) {
        state.PauseTiming();
        entry.prepare(int(state.range(0)));
        state.ResumeTiming();
        entry.save();
    }
}
BENCHMARK(SaveVoucher)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Heap bytes in use after count more vouchers of the series.
size_t HeldAfter(int count)
{
    Entry& entry = Entry::instance();
    for (int n = 0; n < count; ++n) {
        entry.prepare(20);
        entry.save();
    }
    return HeapHeldAfterTrim();
}

} // namespace BenchVoucherEntry

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("voucher through PostData and the save, 200 lines / 20 lines (medians)", "SaveVoucher/200",
                        "SaveVoucher/20", 12);
    const size_t tenth = BenchVoucherEntry::HeldAfter(10);
    const size_t last = BenchVoucherEntry::HeldAfter(190);
    std::printf("heap held after the 200th / the 10th voucher of a series: %.4f (budget 1.2; %zu and %zu bytes)\n",
                double(last) / double(tenth), last, tenth);
    for (const QString& text : BenchVoucherEntry::Entry::instance().shownTexts().mid(0, 3))
        std::printf("shown while saving: %s\n", qPrintable(text));
    BenchVoucherEntry::Entry::instance().release();
    return 0;
}
