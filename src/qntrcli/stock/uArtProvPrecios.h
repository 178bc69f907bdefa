#pragma once

#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class QAction;
class TComboBox;
class TDataSource;
class TLabel;
class TTextEdit;
class TfrmProveedor;

// "Admin. precios compra": the purchase prices of one provider's articles,
// found by code or description, edited one by one and saved together with
// their cascades when the window is accepted.
class TdlgArtProvPrecios : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgArtProvPrecios(QWidget* owner = nullptr);

    TDataSource* const dsArtProv;
    TAction* const acBuscar;
    TAction* const acEdit;
    TfrmProveedor* frmProveedor = nullptr;
    TComboBox* cbBuscar = nullptr;
    TTextEdit* edBuscar = nullptr;
    TLabel* lbEncontrado = nullptr;
    // "Comenzando con..." (7), "Que contenga" (9), "Valor exacto" (1).
    QAction* acModoComienza = nullptr;
    QAction* acModoContiene = nullptr;
    QAction* acModoExacto = nullptr;
    GridTableView* grdArtProv = nullptr;

    // Locates the search text in the field and mode chosen; true when found.
    bool Search();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void done(int result) override;

private:
    void providerChanged();
    bool hasRows() const;
};
