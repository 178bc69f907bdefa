#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class TDBCurrencyEdit;
class TDataSource;
class TFBClientDataSet;
class TLabel;
class TTextEdit;
class TfrmArticulo;

// "Asignación de Artículos": one article of the price list being edited, in
// its nested rows until the list is saved. Margin and net price follow each
// other over the article's cost; the final price carries the article's sale
// taxes.
class TdlgLstPrecioArt : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgLstPrecioArt(QWidget* owner = nullptr);

    TDataSource* const dsLstPrecioArt;
    TFBClientDataSet* const tbArtImpto;
    TDataSource* const dsArtImpto;
    TfrmArticulo* frmArt = nullptr;
    TTextEdit* edFamilia = nullptr;
    TTextEdit* edMarca = nullptr;
    TTextEdit* edCosto = nullptr;
    TDBCurrencyEdit* edMargen = nullptr;
    TDBCurrencyEdit* edNeto = nullptr;
    TDBCurrencyEdit* edFinal = nullptr;
    TTextEdit* edImpuestos = nullptr;
    TTextEdit* edMoneda = nullptr;
    GridTableView* grdImpuestos = nullptr;

    Currency Cost() const { return m_cost; }

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    void articleChanged(bool Valid);
    bool recomputing() const;
    void netFromMargin();
    void marginFromNet();
    void finalPrice();

    TSharedConnection m_shcMDO;
    Currency m_cost;
    bool m_inRecompute = false;
};
