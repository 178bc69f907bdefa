#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uBaseDialog.h"

class QProgressBar;
class TDateEdit;
class TMemo;

// Schedules, or cancels, the automatic debits of one customer liquidation
// of a digital-payment agreement: the clerk checks the debit date, runs it
// row by row and sees each row's outcome; the overall result is told and
// kept by the server. Opened with [CBTE_ID, cancel, scheduled date (0: none)].
class TdlgCliCbtesLiqDebAut : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliCbtesLiqDebAut(QWidget* owner = nullptr);

    int FApiID = -1;
    int FLiqID = -1;
    bool FCancelar = false;
    TDateTime FFecDebito;

    QWidget* const pnlFecha;
    TDateEdit* const edFecDeb;
    TButton* const btnGenerar;
    TMemo* const meLog;
    QProgressBar* const pbGenDebAut;
    TAction* const acProcessDeb;

    void acProcessDebExecute();
    void acDebGenExecute();
    void acDebCancelExecute();
    void SetProcesando(bool On);
    bool Procesando() const { return m_procesando; }
    // The date in the box; empty when it holds none.
    TDateTime FecDebito() const;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& Action) override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;

private:
    bool m_procesando = false;
};
