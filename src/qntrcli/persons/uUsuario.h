#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QToolButton;
class QWidget;
class TAction;
class TDBCheckBox;
class TDBDateEdit;
class TDBImage;
class TDBSpinEdit;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TPageControl;
class TTabSheet;
class TTextEdit;

// "Usuario": a user with his groups, branches, and the accounts, voucher
// books, deposits and alerts he works with at each computer, and his photo,
// all saved in one call. An existing user's password changes only by a user
// administrator's reset, which is a call of its own.
class TdlgUsuario : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgUsuario(QWidget* owner = nullptr);

    TDataSource* const dsUsuario;
    TDataSource* const dsUsrSuc;
    TDataSource* const dsPcUsrCta;
    TDataSource* const dsPcUsrTal;
    TDataSource* const dsPcUsrDep;
    TDataSource* const dsPcUsrAlert;
    TDataSource* const dsGrupos;
    TDataSource* const dsUsrImagen;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;
    TAction* const acChgPsw;

    TDBTextEdit* edUsrName = nullptr;
    TDBTextEdit* edPassword = nullptr;
    TTextEdit* edConfirm = nullptr;
    TDBTextEdit* edApellido = nullptr;
    QToolButton* btnChgUsrPsw = nullptr;
    TPageControl* pcUsuario = nullptr;
    TTabSheet* tsDatos = nullptr;
    TTabSheet* tsSucursales = nullptr;
    TTabSheet* tsCuentas = nullptr;
    TTabSheet* tsTalonarios = nullptr;
    TTabSheet* tsDepositos = nullptr;
    TTabSheet* tsAlertas = nullptr;
    TTabSheet* tsGrupos = nullptr;
    TDBImage* imgFoto = nullptr;
    GridTableView* grdSucursales = nullptr;
    GridTableView* grdCuentas = nullptr;
    GridTableView* grdTalonarios = nullptr;
    GridTableView* grdDepositos = nullptr;
    GridTableView* grdAlertas = nullptr;
    GridTableView* grdGrupos = nullptr;

    // Engages the password reset (acChgPsw).
    void ResetPassword();

protected:
    void FormCreate() override;
    // [mode, continue inserting, 1 to engage the password reset]
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool IsDataModified() override;

private:
    void buildDataPage();
    GridTableView* addListPage(TTabSheet*& page, const QString& name, const QString& caption, TDataSource* source,
                               std::initializer_list<std::pair<const char*, const char*>> columns);
    // The dataset of the active assignment tab; null on the others.
    TFBClientDataSet* activeRows() const;
    void insertRow();
    void editRow();
    void deleteRow();
    void deleteAccount();
    void openPhoto();
    void storeGroups();
    void storePhoto();

    int m_usrID = -1;
    bool m_resetPassword = false;
};

// Runs the user dialog on UsrID (-1 for a new one) in Mode; the modal result.
// ResetPassword engages the reset before it shows.
int RunUsuario(int UsrID, TDataDialogMode Mode, bool ResetPassword = false);
