#pragma once

#include "qntrcli/persons/uCustomPersona.h"

class GridTableView;
class QWidget;
class TDataSource;
class TTabSheet;
class TfrmCustomBzoCta;

// "Banco": a bank person whose role rows are its branches. Branches added
// while the bank is new are linked to it on save; the bank, its branches and
// its accounts save in one apply.
class TdlgBanco : public TdlgCustomPersona
{
    Q_OBJECT

public:
    explicit TdlgBanco(QWidget* owner = nullptr);

    TDataSource* const dsBanco;
    TTabSheet* tsSucursales = nullptr;
    GridTableView* grdSucursales = nullptr;
    // The accounts page; hidden while the treasury is not available.
    TTabSheet* tsCuentas = nullptr;
    TfrmCustomBzoCta* frmBcoCta = nullptr;

protected:
    void FormCreate() override;
    void OpenRolData(int& Count) override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void CancelDataUpdates() override;
    bool IsDataModified() override;

private:
    void backToEdit();
    void openAccounts();
};

int NewBanco();
int EditBanco(int PerID);
