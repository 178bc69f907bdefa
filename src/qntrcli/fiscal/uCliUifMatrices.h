#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class TAction;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TTabSheet;

// "Matrices de asociados": the members' matrices in force, searched by member
// or by date, and the history of the member of the current row; a member is
// rated (insert), a matrix viewed or printed again.
class TwndCliUifMatrices : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCliUifMatrices(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCliUifMatrices;
    TDataSource* const dsCliUifMatrices;
    TFBClientDataSet* const tbCliUifMatricesHist;
    TDataSource* const dsCliUifMatricesHist;
    TTabSheet* tsHistorial = nullptr;
    GridTableView* tvHistorial = nullptr;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TAction* const acConsulta;
    TAction* const acRePrint;

    void Consulta();
    void RePrint();
    void LoadHistorial();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void BeforeSearch() override;
    void AfterSearch() override;

private:
    void addHistoryTab();
    void addNavGroups();
    bool historyShown() const;
    TFBClientDataSet* activeDataSet() const;
    void showVigentes();
};
