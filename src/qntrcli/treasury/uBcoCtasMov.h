#pragma once

#include "qntrcli/core/uSearchBrowser.h"

#include <memory>

class QLabel;
class TAction;
class TCheckBox;
class TComboBox;
class TCuentas;
class TCurrencyEdit;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;

// "Movimientos de cuentas banco": one bank account's movements over a
// period by the date chosen, with the balance before it, the running
// balance and what is still to be credited; it also starts the account's
// opening balance.
class TwndBcoCtasMov : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndBcoCtasMov(QWidget* owner = nullptr);
    ~TwndBcoCtasMov() override;

    TFBClientDataSet* const tbCtasMovDet;
    TDataSource* const dsCtasMovDet;
    TAction* const acQryExec;
    TAction* const acCtaSelect;
    TAction* const acCbteSaldoIni;
    TDateEdit* const edFecIni;
    TDateEdit* const edFecFin;
    TComboBox* cbConsulta = nullptr;
    TCheckBox* chkAnulados = nullptr;
    TCheckBox* chkPendientes = nullptr;
    QLabel* lbCuenta = nullptr;
    QLabel* lbNroCta = nullptr;
    QLabel* lbEstado = nullptr;
    QLabel* lbTipo = nullptr;
    QLabel* lbVigencia = nullptr;
    QLabel* lbSaldoIni = nullptr;
    TCurrencyEdit* edSaldoIni = nullptr;
    TCurrencyEdit* edSaldoFin = nullptr;
    TCurrencyEdit* edSaldoPend = nullptr;

    int CtaID = 0;

    void SetCuenta(int ID);
    void Consultar();
    void SelectCuenta();

protected:
    void FormCreate() override;

private:
    std::unique_ptr<TCuentas> m_cuenta;
};
