#pragma once

#include "common/Currency.h"
#include "common/Variant.h"
#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QComboBox;
class QLabel;
class TAction;
class TCheckBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TPageControl;
class TTabSheet;
class TTransferFileGroup;
class TfrmValTiposSaldos;

// "Cajero": the payment orders waiting for the cashier (paid with the
// cashier's payment voucher), the movements of a cash account with their
// balances, the payments the user issued and the transfers they handed out.
class TwndCajero : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCajero(QWidget* owner = nullptr);

    // Pays the order on the first tab's current row.
    void Pagar();
    // The query group's dates on the active tab.
    void Consultar();
    void SelectCuenta();
    void ConsultarMovimientos();
    void AnularCbte();
    // The transfers tab: exported ones made exportable again, one corrected.
    void Exportable();
    void EditTransf();
    // The cheque of the current movement, while it may still be corrected.
    bool CanEditCheque() const;
    void EditCheque();
    // The account's holdings per value type over the movements' period.
    void ShowTotales();
    void SetCuenta(int ID, const QString& Caption);
    int CuentaID() const { return m_ctaID; }
    const Variant& EstadosCajero() const { return m_states; }

    TFBClientDataSet* const tbComprobantes;
    TDataSource* const dsComprobantes;
    TFBClientDataSet* const tbCtasMov;
    TDataSource* const dsCtasMov;
    TFBClientDataSet* const tbCbtesCajero;
    TDataSource* const dsCbtesCajero;
    TFBClientDataSet* const tbCajeroTrfs;
    TDataSource* const dsCajeroTrfs;
    TTabSheet* tsCtasMov = nullptr;
    TTabSheet* tsCbtesCajero = nullptr;
    TTabSheet* tsCajeroTrf = nullptr;
    TPageControl* pcCtasMov = nullptr;
    TTabSheet* tsCtasMovData = nullptr;
    TTabSheet* tsCtasMovTotales = nullptr;
    TfrmValTiposSaldos* frmValTiposSaldos = nullptr;
    TTransferFileGroup* Archivo = nullptr;
    GridTableView* tvCtasMov = nullptr;
    GridTableView* tvCbtesCajero = nullptr;
    GridTableView* tvCajeroTrfs = nullptr;
    QLabel* lbCta = nullptr;
    QLabel* lbSaldoAnterior = nullptr;
    QLabel* lbSaldoFinal = nullptr;
    QLabel* lbUltimaConsulta = nullptr;
    TDateEdit* edMovDesde = nullptr;
    TDateEdit* edMovHasta = nullptr;
    TDateEdit* edDesde = nullptr;
    TDateEdit* edHasta = nullptr;
    QComboBox* rgBuscarPor = nullptr;
    TCheckBox* chkIncAnulados = nullptr;
    TCheckBox* chkSoloExportados = nullptr;
    TAction* acCbteCajero = nullptr;
    TAction* acCbteAnular = nullptr;
    TAction* acPrint = nullptr;
    TAction* acCtaSelect = nullptr;
    TAction* acQryExec = nullptr;
    TAction* acConsultar = nullptr;
    TAction* acExportable = nullptr;
    TAction* acEditTransf = nullptr;
    TAction* acEditChq = nullptr;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void BeforeSearch() override;

private:
    void openComprobantes();
    void addPayableConditions();
    void firstVisit();
    void showRange(TDateTime From, TDateTime To, const QString& Field);
    bool listed(const TFBClientDataSet& DataSet) const;
    bool onMovementsData() const;

    int m_ctaID = -1;
    Variant m_states;
};
