/*
 * Runs the closings on the printer's control: each closing hands RunJob a member pointer, and
 * RunJob wraps that call in one start, cleanup and finish sequence.
 */
#include "qntrcli/fiscal/uIFHasar.h"

#include "qntrcli/fiscal/uHasarFiscal.h"

#include <utility>

TIFHasar::TIFHasar(std::unique_ptr<IHasarFiscal> Control)
    : m_control(std::move(Control))
{
}

TIFHasar::~TIFHasar() = default;

void TIFHasar::RunJob(void (IHasarFiscal::*Job)())
{
    IHasarFiscal& control = *m_control;
    control.SetModelo(Modelo);
    control.SetPuerto(Puerto);
    // Start stays outside the try, so Finish is not called when Start itself throws.
    control.Start();
    try {
        if (control.PendingState())
            control.Recover();
        control.Cancel();
        (control.*Job)();
    } catch (...) {
        // The job's own failure is the one the clerk must read.
        try {
            control.Finish();
        } catch (...) {
        }
        throw;
    }
    control.Finish();
}

void TIFHasar::CierreX()
{
    RunJob(&IHasarFiscal::ReportX);
}

void TIFHasar::CierreZ()
{
    RunJob(&IHasarFiscal::ReportZ);
}
