#pragma once

#include "common/Currency.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class QLabel;
class QVBoxLayout;
class TClientDataSet;
class TDataSource;
class TFBClientDataSet;

// The inventory card of an article in a deposit: its batches with stock
// left, valued by the system's "StkMetodo" (1 and 2 at each batch's unit
// cost, 2 newest first; any other at its average cost), and their total.
// Parameters [ART_ID, DEP_ID]. Only shows.
class TdlgCustomArtInventario : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCustomArtInventario(QWidget* owner = nullptr);

    // A batch's value under the method: SALDO x PR_UNIT, or x PR_PROM.
    static Currency BatchValue(int StkMetodo, double Saldo, Currency PrUnit, Currency PrProm);
    // The fields of "prStockVal" and the currency SubTotal, each batch valued
    // by the method.
    static void DeclareStockValFields(TClientDataSet& Batches, int StkMetodo);

    int ArtID() const { return m_artID; }
    int DepID() const { return m_depID; }
    Currency StockValorizado() const { return m_total; }

    TFBClientDataSet* const tbStockVal;
    TDataSource* const dsStockVal;
    QLabel* lbStockValorizado = nullptr;
    GridTableView* tvStockVal = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    // Where descendants put what goes above the batches.
    QVBoxLayout* MainLayout() const { return m_layout; }

private:
    TSharedConnection m_shcMDO;
    QVBoxLayout* m_layout = nullptr;
    int m_artID = -1;
    int m_depID = 0;
    Currency m_total;
};
