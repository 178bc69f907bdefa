#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class TAction;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TTabSheet;

// The stock browsers: the stock of each article in each deposit ("Datos",
// the session's user and a price list set before every search), dates
// "Desde :" and "Hasta :" (from the first day of the working month to the
// working day), and the "Stock Valorizado" page, whose batches "Consultar"
// loads for the focused article, each valued at its unit cost.
class TwndCustomArtStock : public TSearchBrowser
{
    Q_OBJECT

public:
    TwndCustomArtStock(QWidget* owner, const QString& Caption);

    TFBClientDataSet* const tbStkArticulos;
    TDataSource* const dsStkArticulos;
    TFBClientDataSet* const tbStockVal;
    TDataSource* const dsStockVal;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TAction* const acConsultar;
    TTabSheet* tsStockVal = nullptr;
    GridTableView* tvStockVal = nullptr;

    // Loads the active page for the focused article.
    virtual void Consultar();
    bool HasArticle() const;
    int ArtID() const;
    // The focused row's deposit; 0 for none.
    int DepID() const;
    // The typed dates, or the open range's ends when empty.
    TDateTime Desde() const;
    TDateTime Hasta() const;

protected:
    void FormCreate() override;
    void BeforeSearch() override;
    void AfterSearch() override;
    // The batches of the article between the dates, in the deposit when given.
    void OpenStockVal(int DepID);
    // A data page of the browser with its grid over source.
    GridTableView* AddPageGrid(TTabSheet* Page, const QString& Name, TDataSource* Source,
                               std::initializer_list<std::pair<const char*, const char*>> Columns);
};
