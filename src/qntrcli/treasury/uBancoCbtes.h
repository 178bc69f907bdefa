#pragma once

#include "qntrcli/treasury/uCustomBcoCbtes.h"

// "Comprobantes de Banco": the bank vouchers of a period, viewed, annulled,
// and their journal entries generated or deleted.
class TwndBancoCbtes : public TwndCustomBcoCbtes
{
    Q_OBJECT

public:
    explicit TwndBancoCbtes(QWidget* owner = nullptr);

    TAction* const acGenCblAsiento;
    TAction* const acDelCblAsiento;

protected:
    void FormCreate() override;
};
