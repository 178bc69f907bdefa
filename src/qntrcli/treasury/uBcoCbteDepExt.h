#pragma once

#include "qntrcli/treasury/uBcoCbteCta.h"
#include "qntrcli/treasury/uValoresActions.h"

class QEvent;
class QObject;
class QToolBar;
class TDBDateEdit;

// A deposit into (process 30) or an extraction from (31) a bank account,
// paid with values. A deposited received cheque waits in the bank account
// for its crediting.
class TdlgBcoCbteDepExt : public TdlgBcoCbteCta
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteDepExt(QWidget* owner = nullptr);

    TDBDateEdit* edFecImput = nullptr;
    TfrmValores* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    TValoresActions ValoresActions;

    bool IsDeposito() const;
    void BuildCbtePie();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool confirmChequesAnticipados();
    void markChequesDepositados();
};
