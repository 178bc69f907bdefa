#pragma once

#include "qntrcli/core/uBaseDialog.h"

class TCheckBox;
class TMemo;

// "Reversión con nota de crédito electrónica": whether the credit invoice is
// reverted because it was rejected, and a note. Its result is [the check
// box's "S" or "N", the note].
class TdlgFCEAnul : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgFCEAnul(QWidget* owner = nullptr);

    TCheckBox* const chkCbteAnul;
    TMemo* const meNota;

    QString CbteAnulValue() const;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void GetResult(Variant& Result) override;
};
