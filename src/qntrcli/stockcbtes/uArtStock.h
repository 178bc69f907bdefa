#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/stock/uCustomArtStock.h"

class QActionGroup;
class QLabel;
class TLookupComboBox;
class TTextEdit;

// "Consulta de stock": the stock of each article in each deposit (only rows
// with existence shown), and for the focused one its movements between the
// dates with their running balance, its valued batches, its serial numbers,
// and the search of a serial number among every movement; the system reports
// of process 43 over the report dates.
class TwndArtStock : public TwndCustomArtStock
{
    Q_OBJECT

public:
    explicit TwndArtStock(QWidget* owner = nullptr);

    TFBClientDataSet* const tbStockMov;
    TDataSource* const dsStockMov;
    TFBClientDataSet* const tbArtSeriales;
    TDataSource* const dsArtSeriales;
    TFBClientDataSet* const tbStockMovBySerial;
    TDataSource* const dsStockMovBySerial;
    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TAction* const acVistaPrevia;
    TAction* const acBuscarSerie;
    TTabSheet* tsMovimientos = nullptr;
    TTabSheet* tsSeriales = nullptr;
    TTabSheet* tsBusqueda = nullptr;
    GridTableView* tvStockMov = nullptr;
    GridTableView* tvArtSeriales = nullptr;
    GridTableView* tvStockMovBySerial = nullptr;
    QLabel* lbStockAnterior = nullptr;
    QLabel* lbStockActual = nullptr;
    TTextEdit* edBuscarSerie = nullptr;
    TLookupComboBox* cbReportes = nullptr;
    TDateEdit* edRepDesde = nullptr;
    TDateEdit* edRepHasta = nullptr;
    QActionGroup* agSearchMode = nullptr;

    void Consultar() override;
    void BuscarSerie();
    void VistaPrevia();
    double StockAnterior() const { return m_stockAnterior; }
    double StockActual() const { return m_stockActual; }

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void AfterSearch() override;

private:
    void openMovements();
    void openSerials();
    void editCurrent();
    void viewCurrent();
    bool hasStockParameters() const;
    int searchMode() const;

    TSharedConnection m_shcMDR;
    double m_stockAnterior = 0;
    double m_stockActual = 0;
    bool m_stockFilterSet = false;
};
