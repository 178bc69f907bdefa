#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBTextEdit;

// "Parámetros de stock": the reorder point, minimum and maximum of an article
// in a deposit; the article, its code, the deposit and the existence only
// show. Saved by itself.
class TdlgStockEdit : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgStockEdit(QWidget* owner = nullptr);

    // Edits the stock row; the modal result.
    static int EditStock(int StkID);

    TDataSource* const dsStockEdit;
    TDBTextEdit* edArticulo = nullptr;
    TDBTextEdit* edCodArt = nullptr;
    TDBTextEdit* edDeposito = nullptr;
    TDBTextEdit* edCantStk = nullptr;
    TDBTextEdit* edCantPtoPed = nullptr;
    TDBTextEdit* edCantMin = nullptr;
    TDBTextEdit* edCantMax = nullptr;

protected:
    void FormCreate() override;
};
