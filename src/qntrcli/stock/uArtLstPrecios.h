#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class TCurrencyEdit;
class TDataSource;
class TFBClientDataSet;
class TRadioButton;
class TTabSheet;

// "Listas de precios": the sale price lists and, on "Artículos", the articles
// of the focused list, whose prices change in bulk by a percentage.
class TwndArtLstPrecios : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndArtLstPrecios(QWidget* owner = nullptr);

    TFBClientDataSet* const tbLstPrecios;
    TDataSource* const dsLstPrecios;
    TFBClientDataSet* const tbLstPrArticulos;
    TDataSource* const dsLstPrArticulos;
    TAction* const acAplicar;
    TTabSheet* tsArticulos = nullptr;
    GridTableView* grdArticulos = nullptr;
    // " Opciones ": 0 margin, 1 net price, 2 purchase price.
    TRadioButton* rbOpcion[3] = {};
    TCurrencyEdit* edPorcentaje = nullptr;

    // The bulk percentage change over the selected articles of the list.
    void ApplyPercentage();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void BeforeSearch() override;

private:
    void addArticlesPage();
    bool onArticlesPage() const;
    int focusedListID() const;
    void openArticles();
    void deleteList();
    void editList(bool View);

    TSharedConnection m_shcMDL;
    TSharedConnection m_shcMDQ;
};
