#pragma once

#include "qntrcli/persons/uClientes.h"

class GridTableView;
class QMenu;
class TDataSource;
class TTabSheet;

// "Afiliados": the members (type 2), the clients browser's twin, with each
// member's adherents or family group as a detail level (as "AfiShowGrpFliar"
// says), a search by adherent, and the current member's risk matrices and
// transactional profiles on pages of their own.
class TwndAfiliados : public TwndClientes
{
    Q_OBJECT

public:
    explicit TwndAfiliados(QWidget* owner = nullptr);

    // The current member's consolidated position (also a double click).
    TAction* const acCliPosConsol;
    // The detail level: adherents (mode 1) or family group (mode 2).
    TFBClientDataSet* const tbAfiAdherentes;
    TDataSource* const dsAfiAdherentes;
    TFBClientDataSet* const tbAfiGrpFliar;
    TDataSource* const dsAfiGrpFliar;
    TAction* const acFullExpand;
    TAction* const acFullCollapse;
    // F12: the members whose adherents or family group hold a chosen person.
    TAction* const acSearchAdh;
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

    // "AfiShowGrpFliar" is 1 or 2.
    bool IsGrpFliarShown() const;
    // The detail rows of the members loaded now.
    void RefreshGrpFliar();
    // The field's integer value of every member row loaded; Null for none.
    Variant GetIDs(const QString& Field);
    void ExpandAll(bool Expand);
    // Picks a person and lists the members it is an adherent (mode 1) or a
    // family member (other modes) of.
    void SearchAdh();

protected:
    void FormCreate() override;
    void InsertRecord() override;
    void EditRecord() override;
    void AfterSearch() override;
    void CustomizeSearchMenu(QMenu* Menu) override;
    void PageShown() override;

private:
    void showPosConsol();
    void addDetailLevel();
    void addMatricesPage();
    void addProfilesPage();

    int m_grpFliarMode = 0;
    GridTableView* m_tvMatrices = nullptr;
    GridTableView* m_tvPerfiles = nullptr;
};

class TFBClientDataSet;

// A new member in the member dialog; the list is not refreshed.
void InsertAfiliado();
// The member of List's current row in the member dialog; on OK List is read
// again whole. True when the dialog returned OK.
bool EditAfiliado(TFBClientDataSet& List);
