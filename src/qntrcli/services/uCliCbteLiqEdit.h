#pragma once

#include "common/Currency.h"
#include "midas/ClientDataSet.h"
#include "qntrcli/services/LiqEditDialog.h"

class QToolBar;
class TComboBox;

// A saved customer liquidation worked member by member, for agreements that
// impute grouped and for liquidations without agreement: each member gets a
// new amount for its social quota and one for its services, typed, keyed,
// loaded from the party's returned-payments file or from the results of the
// automatic debits, and every post of a member row spreads its total over
// its vouchers. The member sheet (tbCbteLiqEdit) is built by the server and
// never saved: the voucher rows are.
class TdlgCliCbteLiqEdit : public TLiqEditDialog
{
    Q_OBJECT

public:
    explicit TdlgCliCbteLiqEdit(QWidget* owner = nullptr);

    // Edit mode on the liquidation; the modal result.
    static int EditCbte(int CBTE_ID);

    bool FImputEditable = false;
    bool FRecalcImput = false;

    TFBClientDataSet* const tbCbteLiqEdit;
    GridTableView* const tvCbtes;
    GridTableView* const tvCbteDet;
    TTabSheet* const tsDetalle;
    TLabel* const lbCta;
    TCheckBox* const chkPagoDigital;
    TComboBox* const rgOpciones;
    TCheckBox* const chkAcumula;

    TAction* const acImputAll;
    TAction* const acUnImputAll;
    TAction* const acDelImputGuardAll;
    TAction* const acDelImputGuard;
    TAction* const acDelCbtesSelec;
    TAction* const acInsertCbtes;
    TAction* const acDeleteCbtes;
    TAction* const acEditMode;
    TAction* const acEditImput;

    Currency GetTotalImputacion();
    Currency GetTotalImporte();
    Currency GetTotalImputGuardada();
    Currency GetSocioImporte();
    Currency GetSocioImput();
    void UpdateTotales();
    void DeleteSocioCbtes(int ID);

    // Re-spreads the current member's total over its vouchers.
    void ImputarSocio();
    void UpdateImputParcial();
    bool HasImputParcial();
    void SetImputEditable(bool Editable);
    // The "+" (1) and "-" (-1) keys on the current member.
    void ImputKey(int Key);

    void acImputAllExecute();
    void acUnImputAllExecute();
    void acDelImputGuardExecute();
    void acDelImputGuardAllExecute();
    void acInsertCbtesExecute();
    void acDeleteCbtesExecute();
    void acDelCbtesSelecExecute();
    void acEditImputExecute();
    void acImportarExecute();
    void LoadDebitosAut();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostPendingRows() override;
    bool ConfirmImputParcial() override;
    Currency TotalImputacion() override { return GetTotalImputacion(); }
    void AfterFinalSave() override;
    void BeforeImportRows() override;
    void AfterImportRows() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void declareMemberFields();
    void createActions();
    void pageChanged();
    int memberID() const;
    bool onDetalle() const;
    bool hasMembers() const;
    // Posts a member row without spreading it again.
    void postQuietly();
    void setImputParcial(bool Parcial);
    Currency sumMembers(const char* Field);

    TBookmark m_importMember;
};
