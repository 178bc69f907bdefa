#pragma once

#include "qntrcli/stockcbtes/uCustomCbteStockMov.h"

// "Ajustes de Stock": corrects what a deposit holds (process 42).
class TdlgCbteStockAjuste : public TdlgCustomCbteStockMov
{
    Q_OBJECT

public:
    explicit TdlgCbteStockAjuste(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
};
