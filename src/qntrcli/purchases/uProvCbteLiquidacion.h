#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/purchases/uCustomCbteProv.h"

#include <QList>
#include <QString>

#include <memory>

class GridTableView;
class QEvent;
class QObject;
class QWidget;
class TAction;
class TButton;
class TCbteSaldos;
class TComboBox;
class TDBDateEdit;
class TDBLookupComboBox;
class TFBClientDataSet;
class TLabel;
class TSpinEdit;
class TTabSheet;
class TTextEdit;
class TfrmConvenio;

// A new provider liquidation of an agreement: the provider vouchers owed
// through the agreement (or any agreement, when it works with open orders)
// up to the issue date, with late-payment interest when the agreement
// computes it; the clerk imputes them whole (or one in part through its
// imputation dialog) and saves the voucher as a draft, whose rows are
// payments pending confirmation, or as final, with its payments date and
// the commission the agreement retains.
class TdlgProvCbteLiquidacion : public TdlgCustomCbteProv
{
    Q_OBJECT

public:
    explicit TdlgProvCbteLiquidacion(QWidget* owner = nullptr);
    ~TdlgProvCbteLiquidacion() override;

    // Insert mode, never continued with a second voucher.
    static int NewCbte(int PRC_ID);

    std::unique_ptr<TCbteSaldos> Saldos;
    int ComisionArtID = -1;
    Currency ComisionPorc;
    QString ComisionArtDscr;

    TFBClientDataSet* tbCbteEstados = nullptr;
    TfrmConvenio* frmConvProv = nullptr;
    TComboBox* cbMeses = nullptr;
    TSpinEdit* seAnos = nullptr;
    TButton* btnSearchCbtes = nullptr;
    TDBLookupComboBox* cbCbteEst = nullptr;
    TDBDateEdit* edFecPagos = nullptr;
    QWidget* pnlConvCbtes = nullptr;
    TComboBox* rgComprobantes = nullptr;
    GridTableView* tvCbtes = nullptr;
    TTextEdit* edSearch = nullptr;
    TComboBox* cbSearch = nullptr;
    TLabel* lbLocate = nullptr;
    TTabSheet* tsTotales = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TTextEdit* edComision = nullptr;
    TButton* btnEditComision = nullptr;

    TAction* acQuery = nullptr;
    TAction* acImputAll = nullptr;
    TAction* acDesImputAll = nullptr;
    TAction* acImputSelec = nullptr;
    TAction* acDesImputSelec = nullptr;
    TAction* acDelRecargos = nullptr;
    TAction* acEditImput = nullptr;
    TAction* acSearch = nullptr;
    TAction* acSearchFocus = nullptr;
    TAction* acNextItemCombo = nullptr;
    TAction* acComision = nullptr;

    void ConvenioChanged(bool Found);
    void QuerySaldos();
    void CheckCbtesSinAprobar();
    void CalcRecargosMora();
    void SetImput(bool Imputar);
    void ImputAll(bool Imputar);
    void ImputSelected(bool Imputar);
    void DelRecargosSelected();
    void DelRecargo();
    void UpdateTotales();
    Currency GetTotalImput();
    Currency GetTotalRgo();
    TDateTime GetFecPeriodo() const;
    TDateTime GetFecPeriodoFin() const;
    void SetFecPeriodo(TDateTime Fecha);

    // The commission of the final state: the agreement's share of the total
    // imputed; kept in any other state.
    void CalcComision();
    Currency GetImpComision() const { return m_comision; }
    void SetImpComision(Currency Comision);
    void cbCbteEstPropertiesEditValueChanged();
    void acComisionExecute();
    void acSearchExecute();
    void acEditImputExecute();
    void acNextItemComboExecute();

    void BuildCbteLiquidacion();
    void AddCbteLiquidacion();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void createHeader();
    void createGrid();
    void createFooter();
    void createActions();
    bool balancesOpen() const;
    bool hasBalances() const;
    int chosenState() const;
    // The selected vouchers; empty (after the warning) when none is.
    QList<int> selectedCbtes(const QString& Warning);
    // Totals and commission after a change of the imputations.
    void imputationsChanged();

    Currency m_comision;
};
