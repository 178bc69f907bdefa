#pragma once

#include "qntrcli/persons/uClientes.h"

class GridTableView;
class TDataSource;
class TTabSheet;

// "Afiliados": the members (type 2), the clients browser's twin, with the
// current member's risk matrices and transactional profiles on pages of their
// own.
class TwndAfiliados : public TwndClientes
{
    Q_OBJECT

public:
    explicit TwndAfiliados(QWidget* owner = nullptr);

    // The current member's consolidated position (also a double click).
    TAction* const acCliPosConsol;
    // The risk matrices come with the fiscal-compliance windows.
    TAction* const acInsUifMatriz;
    TFBClientDataSet* const tbCliUifMatrices;
    TDataSource* const dsCliUifMatrices;
    TTabSheet* const tsCliMatrices;
    TFBClientDataSet* const tbPersonasPerfiles;
    TDataSource* const dsPersonasPerfiles;
    TTabSheet* const tsCliPerfiles;
    GridTableView* tvMatrices() const { return m_tvMatrices; }
    GridTableView* tvPerfiles() const { return m_tvPerfiles; }

    // The current member's matrices and profiles (none without a member).
    void LoadMatrices();
    void LoadPerfiles();

protected:
    void FormCreate() override;
    void InsertRecord() override;
    void EditRecord() override;

private:
    void showPosConsol();
    void addMatricesPage();
    void addProfilesPage();
    // Showing a page opens its list; the data page closes the others.
    void pageShown();

    GridTableView* m_tvMatrices = nullptr;
    GridTableView* m_tvPerfiles = nullptr;
};

class TFBClientDataSet;

// A new member in the member dialog; the list is not refreshed.
void InsertAfiliado();
// The member of List's current row in the member dialog; on OK List is read
// again whole. True when the dialog returned OK.
bool EditAfiliado(TFBClientDataSet& List);
