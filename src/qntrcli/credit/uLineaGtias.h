#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TLabel;

// "Garantías": how many guarantees of one group a loan of the line needs,
// kept in the line's nested rows until the line is saved; a group once.
class TdlgLineaGtias : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgLineaGtias(QWidget* owner = nullptr);

    TDataSource* const dsLineaGtias;
    TLabel* lbGarantia = nullptr;
    TDBLookupComboBox* cbGarantia = nullptr;
    TDBTextEdit* edCantidad = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
