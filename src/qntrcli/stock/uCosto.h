#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBMemo;
class TDBTextEdit;

// "Costo": a cost concept that articles add to their purchase price, saved
// by itself.
class TdlgCosto : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCosto(QWidget* owner = nullptr);

    TDataSource* const dsCosto;
    TDBTextEdit* edCodCosto = nullptr;
    TDBTextEdit* edCostoDscr = nullptr;
    TDBMemo* edDscrFull = nullptr;

protected:
    void FormCreate() override;
};
