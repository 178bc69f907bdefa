#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QLabel;
class TAction;
class TCheckBox;
class TDataSource;
class TFBClientDataSet;
class TTabSheet;
class TfrmCtaCteReportes;

// "Cuenta Corriente": the clients with a balance, the pending lines of one
// ("Detalle") or of several chosen ones ("Conceptos"), their statements and
// period reports and a client's consolidated position. It only reads.
class TwndCliCtaCte : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCliCtaCte(QWidget* owner = nullptr);

    TFBClientDataSet* const tbClientes;
    TDataSource* const dsClientes;
    TFBClientDataSet* const tbCtaCteDet;
    TDataSource* const dsCtaCteDet;
    TFBClientDataSet* const tbCtaCteDetAll;
    TDataSource* const dsCtaCteDetAll;
    TTabSheet* const tsDetalle;
    TTabSheet* const tsConceptos;
    QLabel* const lbCliente;
    GridTableView* const tvCtaCteDet;
    GridTableView* const tvCtaCteDetAll;
    TfrmCtaCteReportes* const frmReportes;
    TCheckBox* const chkTotDeuda;
    TAction* const acQryExec;
    TAction* const acCliPosConsol;

    // The grid of the active tab.
    GridTableView* CurrentGrid() const { return m_currentGrid; }
    // "Consultar": the pending lines of the clients selected in the list.
    void QryExec();
    // "Personalizar": the client filter's conditions replace the list's.
    void CustomSearch();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void declareClientList();
    void declareDetail(GridTableView* Grid, TFBClientDataSet* DataSet, bool WithClient);
    void tabChanged();
    void viewCurrent();
    int currentCliID() const;
    // The pending lines' date: all the debt, or what is due by the working day.
    TDateTime debtDate() const;

    GridTableView* m_currentGrid = nullptr;
};
