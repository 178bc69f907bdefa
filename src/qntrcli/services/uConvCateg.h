#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDBMemo;
class TDBTextEdit;
class TDataSource;

// "Categorías": a category members of the agreement may be placed in.
// Posts into the agreement's list.
class TdlgConvCateg : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgConvCateg(QWidget* owner = nullptr);

    TDataSource* const dsConvCateg;
    TDBTextEdit* edCategNombre = nullptr;
    TDBMemo* edNota = nullptr;

protected:
    void FormCreate() override;
};
