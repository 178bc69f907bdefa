#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDBLookupComboBox;
class TDataSource;

// "Definición de Comprobantes": one more definition a book numbers, posted
// into the book dialog's list, which saves it with the book.
class TdlgTalonarioCbtes : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgTalonarioCbtes(QWidget* owner = nullptr);

    TDataSource* const dsTalonarioCbte;
    TDataSource* const dsCbtesClasif;
    TDBLookupComboBox* const cbCbteDef;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;
    void PostData() override;
};
