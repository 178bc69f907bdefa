#pragma once

#include "qntrcli/core/uBaseDialog.h"

class TAction;
class TfrmCliCtaCte;
class TfrmCtaCteReportes;

// "Cuentas Corrientes": a client's current account, chosen in the dialog or
// given by its caller, with its statement and period reports.
class TdlgCliCuentaCte : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliCuentaCte(QWidget* owner = nullptr);

    TfrmCliCtaCte* const frmCtaCte;
    TfrmCtaCteReportes* const frmReportes;
    TAction* const acViewCliNotas;

    // Runs the dialog for the client (its frame then read-only).
    static void ShowCtaCte(int CliID);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void connectGrids();

    int m_cliID = -1;
};

// Lets the client frames of the voucher dialogs open the current account.
void RegisterCliCuentaCte();
