#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TAction;
class TDBCheckBox;
class TDBCurrencyEdit;
class TDBLookupComboBox;
class TDataSource;
class TPageControl;
class TTabSheet;
class TfrmArticulo;
class TfrmBzoCbl;

// "Conceptos": one concept of the credit line being edited, with its ledger
// accounts, kept in the line's nested rows until the line is saved. A concept
// is either charged by an action or issued as a voucher of its own; the
// classes the loan computation depends on stay locked, and so does a concept
// of a line that vouchers already use.
class TdlgLineaCptos : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgLineaCptos(QWidget* owner = nullptr);

    TDataSource* const dsLineaArt;
    TDataSource* const dsLineaArtCblBzo;
    TPageControl* pcConcepto = nullptr;
    TTabSheet* tsDatos = nullptr;
    TTabSheet* tsCuentas = nullptr;
    TfrmArticulo* frmArt = nullptr;
    TDBLookupComboBox* cbAccion = nullptr;
    TDBLookupComboBox* cbCbte = nullptr;
    TDBLookupComboBox* cbRelacion = nullptr;
    TDBLookupComboBox* cbCancela = nullptr;
    TDBLookupComboBox* cbFuncion = nullptr;
    TDBCurrencyEdit* edMaxDto = nullptr;
    TDBCheckBox* chkEnabled = nullptr;
    TDBCheckBox* chkRequerido = nullptr;
    TDBCheckBox* chkCancelaEmision = nullptr;
    TfrmBzoCbl* frmLineaArtCbl = nullptr;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;

    bool Bloqueado() const { return m_locked; }

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    void CancelData() override;
    bool IsDataModified() override;

private:
    void ArtChange(bool Valid);
    void SetRetencion(bool Withholding);
    void SetBloqueo(bool Locked);
    bool ExisteCpto(int ArtID) const;
    // The ledger frame told which concept its rows belong to.
    void prepareLedger();
    bool onLedgerTab() const;

    bool m_locked = false;
};
