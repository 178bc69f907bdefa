#pragma once

#include "qntrcli/fiscal/uImpresoraFiscal.h"

#include <memory>

class IHasarFiscal;

// The driver of the Hasar printers, through the printer's control.
class TIFHasar : public TImpresoraFiscal
{
public:
    explicit TIFHasar(std::unique_ptr<IHasarFiscal> Control);
    ~TIFHasar() override;

    void CierreX() override;
    void CierreZ() override;

private:
    // Opens the communication, clears a pending state and cancels any
    // document an earlier job left open; then runs Job and finishes, also
    // when something failed after the start.
    void RunJob(void (IHasarFiscal::*Job)());

    std::unique_ptr<IHasarFiscal> m_control;
};
