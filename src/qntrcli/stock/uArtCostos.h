#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBCurrencyEdit;
class TfrmCosto;

// "Asignación de Costos": one cost of the article, a percentage of the
// purchase price or an amount, posted into the article's costs.
class TdlgArtCostos : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgArtCostos(QWidget* owner = nullptr);

    TDataSource* const dsArtCostos;
    TfrmCosto* frmCosto = nullptr;
    TDBCurrencyEdit* edPorcCto = nullptr;
    TDBCurrencyEdit* edImpCto = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
