#pragma once

#include "common/Currency.h"
#include "common/Variant.h"
#include "qntrcli/core/uSearchBrowser.h"

class QLabel;
class TAction;
class TComboBox;
class TCurrencyEdit;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;
class TTabSheet;
class TfrmValTiposSaldos;

// "Movimientos de cuentas": one cash account's movements between two dates
// by the date chosen, with the balance before the first day, the running
// balance of each row and the closing balance; a second tab with what the
// account holds per value type, and from there the values of one type; the
// account reports of process 8.
class TwndCtasMov : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCtasMov(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCtasMov;
    TDataSource* const dsCtasMov;
    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TAction* const acQryExec;
    TAction* const acCtaSelect;
    TAction* const acPrint;
    TDateEdit* const edFecIni;
    TDateEdit* const edFecFin;
    TDateEdit* const edFecDesde;
    TDateEdit* const edFecHasta;
    TComboBox* cbConsulta = nullptr;
    TLookupComboBox* cbReportes = nullptr;
    QLabel* lbCta = nullptr;
    TCurrencyEdit* edSaldoIni = nullptr;
    TCurrencyEdit* edSaldoFin = nullptr;
    TTabSheet* tsTotales = nullptr;
    TfrmValTiposSaldos* frmValTiposSaldos = nullptr;

    // The chosen account; -1 for none.
    int CtaID = -1;
    Currency SaldoIni;
    // The accounts chosen for the multi-account cash report.
    Variant CtasID;

    void SetCuenta(int ID, const QString& Caption);
    void SelectCuenta();
    void Consultar();
    void ShowTotales();
    // The held values of the current holdings row's type.
    void ViewValTipo();
    void Print();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
};
