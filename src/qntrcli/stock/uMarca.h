#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBMemo;
class TDBTextEdit;

// "Marca": a brand of goods, saved by itself.
class TdlgMarca : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgMarca(QWidget* owner = nullptr);

    TDataSource* const dsMarca;
    TDBTextEdit* edMarca = nullptr;
    TDBMemo* edNotas = nullptr;

protected:
    void FormCreate() override;
};
