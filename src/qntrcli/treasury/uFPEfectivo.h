#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uDataBaseDialog.h"

class QFormLayout;
class QWidget;
class TDBCurrencyEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDataSource;
class TfrmCuenta;

// Appends the destination (cashier) account to the current value's account
// rows, coming in, unless the value already names it so.
void AddFPCtaDestino(int CtaDstID);

// "Efectivo": one cash value of the voucher being entered, a row of the
// voucher module's values. Nothing is saved here: the row goes to the server
// with the voucher. Parameters after the mode and the continued insertion:
// [2] process, [3] the value type's account type, [4] the amount proposed
// for a value without one, [5] the destination account (0 or less: none).
// The other value dialogs are made on this one.
class TdlgFPEfectivo : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgFPEfectivo(QWidget* owner = nullptr);

    TDataSource* const dsFPValores;
    TfrmCuenta* const frmCta;
    TDBCurrencyEdit* const edImporte;
    TDBLookupComboBox* const cbMoneda;
    TDBMemo* const mmNota;

    int PrcID() const { return m_prcID; }
    int CtaTipoID() const { return m_ctaTipoID; }
    Currency Importe() const { return m_importe; }
    int CtaDstID() const { return m_ctaDstID; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void BeforeSave() override;
    void PostData() override;

    // The rows of the dialog's controls, for the members that add their own.
    QFormLayout* Rows() const { return m_rows; }
    // The panel that holds them, alone in the client area.
    QWidget* pnlRows() const { return m_pnlRows; }
    // Shows the value's account: on insertion the user's of the type here.
    virtual void ShowCta();
    // A fixed account (1 or more) shown read-only on insertion, else the
    // user's account of the type; an edited value's account read-only.
    void ShowCtaFija(int CtaFija);
    // Whether the value takes the destination account and its row.
    virtual bool CarriesDestination() const { return true; }
    // Parameters that may come Null (the frame passes Null for a default).
    static int IntParam(const Variant& Params, int Index, int Default);
    static Currency CurrencyParam(const Variant& Params, int Index);
    static QString TextParam(const Variant& Params, int Index);
    // Hides a row of the form with its label.
    void HideRow(QWidget* Control);

    // What the parameter list kept; members whose list differs set them.
    int m_prcID = 0;
    int m_ctaTipoID = 0;
    Currency m_importe;
    int m_ctaDstID = 0;

private:
    QWidget* m_pnlRows = nullptr;
    QFormLayout* m_rows = nullptr;
};
