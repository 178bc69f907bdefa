#pragma once

#include "qntrcli/stockcbtes/uCustomCbteStockMov.h"

// "Stock Inicial": the existence a deposit starts with (process 40).
class TdlgCbteStockInicial : public TdlgCustomCbteStockMov
{
    Q_OBJECT

public:
    explicit TdlgCbteStockInicial(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
};
