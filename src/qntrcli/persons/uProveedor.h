#pragma once

#include "qntrcli/persons/uRolPersona.h"

class GridTableView;
class QWidget;
class TButtonEdit;
class TCheckBox;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TTabSheet;
class TfrmCustomBzoCta;

// "Proveedor": a provider with its withholdings and, when the system asks
// for it, the one current account every new provider gets.
class TdlgProveedor : public TdlgRolPersona
{
    Q_OBJECT

public:
    explicit TdlgProveedor(QWidget* owner = nullptr);

    // 0 at creation, 1 a new provider row, 2 an existing one.
    int ProvMode() const { return m_provMode; }

    TDataSource* const dsProveedor;
    TDataSource* const dsProvRet;
    TTabSheet* tsProvDatos = nullptr;
    TTabSheet* tsProvRet = nullptr;
    // The accounts page; hidden while the treasury is not available.
    TTabSheet* tsCuentas = nullptr;
    TfrmCustomBzoCta* frmProvCtas = nullptr;
    TDBTextEdit* edCodProv = nullptr;
    TDBTextEdit* edNomFantasia = nullptr;
    TDBLookupComboBox* cbProvTipo = nullptr;
    TDBCheckBox* chkRegistroFiscal = nullptr;
    GridTableView* grdProvRet = nullptr;
    // "Cheques propios": the person the provider's own cheques name.
    TCheckBox* chkBenefChq = nullptr;
    TButtonEdit* edBenefChq = nullptr;

    // The beneficiary edit's buttons: [0] choose a person, [1] clear.
    void BenefChqButtonClick(int Index);

protected:
    void FormCreate() override;
    void RolOpened() override;
    void RolPosted() override;
    TFBClientDataSets ExtraApplyDataSets() const override;
    bool IsDataModified() override;

private:
    void showBeneficiary();
    // The accounts of the provider in their page, once.
    void openAccounts();
    void benefChqToggled();
    int benefChqID() const;
    void setBenefChq(int PerID, const QString& Name);
    // The provider's current account "COD/1" in the base currency, unless it has one.
    void createCurrentAccount();

    int m_provMode = 0;
};

int NewProveedor();
int EditProveedor(int ProvID);
