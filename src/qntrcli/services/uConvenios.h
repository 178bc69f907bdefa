#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QLabel;
class TAction;
class TCheckBox;
class TDataSource;
class TFBClientDataSet;
class TTabSheet;

// "Convenios": the agreements, in force today unless the clerk asks for all,
// with the clients, credit lines and instalment grids of the one chosen;
// each detail page loads when it is shown. Grids are added to provider
// agreements financed by the provider's grids.
class TwndConvenios : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndConvenios(QWidget* owner = nullptr);

    TFBClientDataSet* const tbConvenios;
    TDataSource* const dsConvenios;
    TFBClientDataSet* const tbConvClientes;
    TDataSource* const dsConvClientes;
    TFBClientDataSet* const tbLineas;
    TDataSource* const dsLineas;
    TFBClientDataSet* const tbConvGrillas;
    TDataSource* const dsConvGrillas;
    TAction* const acGrillaAgregar;
    TAction* const acGrillaEditar;
    TAction* const acGrillaConsultar;
    TCheckBox* chkVigentes = nullptr;
    TTabSheet* tsClientes = nullptr;
    TTabSheet* tsLineas = nullptr;
    TTabSheet* tsGrillas = nullptr;
    GridTableView* grdClientes = nullptr;
    GridTableView* grdLineas = nullptr;
    GridTableView* grdGrillas = nullptr;

    void InsertConvenio();
    void EditConvenio();

protected:
    void FormCreate() override;
    void BeforeSearch() override;

private:
    TTabSheet* detailPage(const char* name, const char* caption, const char* gridName, TDataSource* source,
                          GridTableView*& grid);
    void showPage();
    int currentID(const char* field) const;
    // Runs the grid dialog on GridID (-1: a new one) in Mode; true on OK.
    bool runGrid(int GridID, int Mode);

    QList<QLabel*> m_bands;
};
