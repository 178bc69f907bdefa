#pragma once

#include "qntrcli/treasury/uFPEfectivo.h"

class TComboBox;
class TDBDateEdit;
class TDBTextEdit;

// "Cheque propio": a cheque the company writes from one of its bank
// accounts, numbered from the account's cheque book. Parameters after the
// mode and the continued insertion: [2] process, [3] account type, [4] a
// fixed account (1 or more: shown read-only), [5] amount (above 0 it always
// replaces the cheque's), [6] destination account.
class TdlgFPChqPropio : public TdlgFPEfectivo
{
    Q_OBJECT

public:
    explicit TdlgFPChqPropio(QWidget* owner = nullptr);

    TDBTextEdit* const edNroChq;
    TDBDateEdit* const edFecEmision;
    TDBDateEdit* const edFecha;
    TDBTextEdit* const edBenef;
    TComboBox* const cbALaOrden;

protected:
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;
    void ShowCta() override;

private:
    int m_ctaFija = -1;
};
