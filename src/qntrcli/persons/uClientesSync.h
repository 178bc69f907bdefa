#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uBaseDialog.h"

class QProgressBar;
class TAction;
class TButton;

// Puts the clients the opener chose into the server's synchronisation
// queue, one call per client, with a progress bar. View only.
class TdlgClientesSync : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgClientesSync(QWidget* owner = nullptr);

    // The CLI_ID values to schedule, set before the dialog is shown.
    void SetIds(const VariantArray& Ids) { m_ids = Ids; }
    TAction* acAgendarCliSync() const { return m_acAgendarCliSync; }
    QProgressBar* pbProgress() const { return m_pbProgress; }

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void schedule();
    void setBusy(bool busy);

    VariantArray m_ids;
    bool m_busy = false;
    QProgressBar* m_pbProgress = nullptr;
    TButton* m_btnProcesar = nullptr;
    TAction* m_acAgendarCliSync = nullptr;
};
