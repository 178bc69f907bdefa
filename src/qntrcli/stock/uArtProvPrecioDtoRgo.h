#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDBCurrencyEdit;
class TDBSpinEdit;
class TDataSource;

// "Dtos./Rgos.": one step of a provider article's cascade, a discount
// (negative) or a surcharge (positive), kept until the prices are saved.
class TdlgArtProvPrecioDtoRgo : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgArtProvPrecioDtoRgo(QWidget* owner = nullptr);

    TDataSource* const dsDtoRgo;
    TDBCurrencyEdit* edPorcentaje = nullptr;
    TDBCurrencyEdit* edOrden = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
