#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class TAction;
class TDBCurrencyEdit;
class TDBLookupComboBox;
class TDataSource;
class TTextEdit;

// "Precios": the list price, cascade and purchase price of one provider
// article, kept until the provider's prices are saved. A new list price or a
// changed cascade recomputes the purchase price.
class TdlgArtProvPrecio : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgArtProvPrecio(QWidget* owner = nullptr);

    TDataSource* const dsArtProv;
    TDataSource* const dsDtoRgo;
    TDataSource* const dsMonedas;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;
    TTextEdit* edArticulo = nullptr;
    TTextEdit* edFamilia = nullptr;
    TTextEdit* edMarca = nullptr;
    TDBCurrencyEdit* edPrLista = nullptr;
    TDBCurrencyEdit* edDtoRgo = nullptr;
    TDBCurrencyEdit* edPrCpra = nullptr;
    TDBLookupComboBox* cbMoneda = nullptr;
    GridTableView* grdDtoRgo = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    bool IsDataModified() override;

private:
    void cascadeChanged();
};
