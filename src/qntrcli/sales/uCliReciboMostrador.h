#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <memory>

class GridTableView;
class IValoresFrame;
class QToolBar;
class TAction;
class TCbteSaldos;
class TCurrencyEdit;
class TDataSource;
class TPageControl;
class TTabSheet;
class TfrmPersonal;

// The counter receipt: the clerk types what the client hands over and how
// much of the client's credit to use, and the receipt imputes that total
// over the owed vouchers, oldest due date first, with the favour vouchers
// paying their part; the money is taken as values. Surcharges and discounts
// are worked out at the month's last day unless "CalcRgosByFecEmision".
class TdlgCliReciboMostrador : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliReciboMostrador(QWidget* owner = nullptr);
    ~TdlgCliReciboMostrador() override;

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliReciboMostrador>(PRC_ID); }

    TfrmPersonal* frmPersonal = nullptr;
    TPageControl* pcImput = nullptr;
    TTabSheet* tsInformacion = nullptr;
    TTabSheet* tsCbtes = nullptr;
    TCurrencyEdit* edSaldoFavor = nullptr;
    TCurrencyEdit* edSaldoVencido = nullptr;
    TCurrencyEdit* edRecargo = nullptr;
    TCurrencyEdit* edSubtotalVencido = nullptr;
    TCurrencyEdit* edSaldoAVencer = nullptr;
    TCurrencyEdit* edDescuento = nullptr;
    TCurrencyEdit* edSaldoTotal = nullptr;
    TCurrencyEdit* edImputFavor = nullptr;
    TCurrencyEdit* edEntrega = nullptr;
    TCurrencyEdit* edTotalImputar = nullptr;
    TDataSource* dsCbteSaldos = nullptr;
    TDataSource* dsCbteSaldosImput = nullptr;
    GridTableView* tvCbtes = nullptr;
    GridTableView* tvCbtesFavor = nullptr;
    TTabSheet* tsValores = nullptr;
    TTabSheet* tsCbtesFavor = nullptr;
    // Null while the treasury lends no values frame.
    IValoresFrame* frmValores = nullptr;
    QToolBar* tbValores = nullptr;
    TCurrencyEdit* edTotalImputado = nullptr;
    TCurrencyEdit* edSaldo = nullptr;
    TCurrencyEdit* edTotal = nullptr;

    TAction* acImputAutomatic = nullptr;
    TAction* acEditImput = nullptr;
    TAction* acInsertVal = nullptr;
    TAction* acEditVal = nullptr;
    TAction* acDelVal = nullptr;
    TAction* acInsEfvo = nullptr;
    TAction* acViewCbtesVenc = nullptr;
    TAction* acViewCbtesPorVenc = nullptr;
    TAction* acValFocus = nullptr;
    TAction* acValView = nullptr;
    TAction* acViewNavBar = nullptr;

    // The date balances, surcharges and discounts are worked out at.
    TDateTime GetFechaCalc() const;
    Currency GetEntrega() const;
    Currency GetMontoFavor() const;
    Currency GetTotalImputar() const { return m_totalImputar; }
    Currency GetTotalSaldo() const;
    Currency GetTotalImput() const;
    Currency GetTotalImputFavor() const;
    Currency GetTotalSaldoFavor() const;
    Currency GetTotalDisponible() const;
    bool EfvoHabilitado() const { return m_efvoHabilitado; }

    void ClienteChange();
    void FecEmisionChange();
    void OpenSaldos();
    void OpenSaldosFavor();
    void ResetTotales();
    void RecalcTotales();
    // A typed "Entrega :" or "Imput. Saldo a Favor :" becomes the total to impute.
    void MontosChange(TCurrencyEdit* Box);
    void ImputAutomatic();
    void EditImput();
    void SetupValores();
    void CheckTotales();

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool IsDataModified() override;
    void CheckPagoTotal(bool Skip) override;

private:
    void createInformacion();
    void showTotalImputar();
    void createCbtes();
    void createFooter();
    void createActions();
    void showInformacion();
    void clearImputFavor();
    void imputFavor(Currency Importe);
    bool hasCliente() const;
    bool hasValores() const;
    void closeLists();

    std::unique_ptr<TCbteSaldos> m_cbteSaldos;
    Currency m_totalImputar;
    bool m_efvoHabilitado = false;
    TDateTime m_fecEmision;
};
