#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/purchases/uCustomCbteProv.h"

#include <memory>

class GridTableView;
class IValoresFrame;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;
class TAction;
class TCbteSaldos;
class TFBClientDataSet;
class TCurrencyEdit;
class TDataSource;
class TTabSheet;
class TfrmRetenciones;

// The order's footer: 0 "Total" (what it imputes); with withholdings also 1
// "Retenciones" (those of other types than 5), 2 "OTROS DÉBITOS" (type 5)
// and 3 "A Pagar". The rows of Pie are replaced.
void BuildOrdenPagoPie(TFBClientDataSet& Pie, Currency TotalImput, Currency TotalRetener, Currency OtrosDebitos,
                       Currency TotalPagar);

// The payment order: the provider's pending vouchers it pays ("+" and "-",
// F8), the provider's credit vouchers it applies, the withholdings computed on
// what it pays and the values that make up the net amount. It saves as a
// receipt with one concept line worth what is paid, its footer and its
// imputations, prints itself and then offers the withholding certificates.
class TdlgProvOrdenDePago : public TdlgCustomCbteProv
{
    Q_OBJECT

public:
    explicit TdlgProvOrdenDePago(QWidget* owner = nullptr);
    ~TdlgProvOrdenDePago() override;

    // [insert, ContinueInsert, PRC_ID, OrigenBzoID, OrigenID]; OrigenID > 0
    // opens with that provider chosen.
    static int NewCbte(bool ContinueInsert, int PRC_ID, int OrigenBzoID, int OrigenID);

    TTabSheet* tsTotales = nullptr;
    TTabSheet* tsRetenciones = nullptr;
    TTabSheet* tsCbtesFavor = nullptr;
    TDataSource* dsCbteSaldos = nullptr;
    TDataSource* dsCbteSaldosImput = nullptr;
    GridTableView* tvCbtes = nullptr;
    GridTableView* tvCbtesFavor = nullptr;
    // Null while the treasury lends no values frame.
    IValoresFrame* frmValores = nullptr;
    QToolBar* tbValores = nullptr;
    TfrmRetenciones* frmRetenciones = nullptr;
    QWidget* pnlTotFavor = nullptr;
    TCurrencyEdit* edTotFavor = nullptr;
    TCurrencyEdit* edTotImput = nullptr;
    TCurrencyEdit* edARetener = nullptr;
    TCurrencyEdit* edAPagar = nullptr;

    TAction* acInsert = nullptr;
    TAction* acEditVal = nullptr;
    TAction* acDelete = nullptr;
    TAction* acInsEfvo = nullptr;
    TAction* acValFocus = nullptr;
    TAction* acValView = nullptr;
    TAction* acViewNavBar = nullptr;
    TAction* acEditImput = nullptr;
    TAction* acEditImputFavor = nullptr;
    // The button beside the number: another of the candidate books.
    TAction* acTalonario = nullptr;
    QToolButton* btnTalonario = nullptr;
    // Hidden by design; it shows the provider's withholding assignments.
    QPushButton* btnRetAutom = nullptr;

    Currency GetTotalImput() const;
    Currency GetTotalRetener() const;
    Currency GetTotalPagar() const;
    Currency GetTotalFavorImput() const;
    Currency GetTotalFavorSaldo() const;
    Currency GetTotalPagado() const;
    void UpdateTotales();
    void ClearTotales();

    // "+" (true) or "-" on the focused pending voucher, and on the focused credit.
    void ImputSaldo(bool Imputar);
    void ImputSaldoFavor(bool Imputar);
    // The issue date was changed: asks before dropping imputations and values.
    void FecEmisionChange();
    bool UsaCbtesFavor() const { return m_usaCbtesFavor; }
    void acTalonarioExecute();
    void btnRetAutomClick();
    int OrigenBzoID() const { return m_origenBzoID; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool IsDataModified() override;
    void CheckPagoTotal(bool Skip) override;
    void CheckTalonario() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createBalancesGrid();
    void createFooterPages();
    void createTotalsPanel();
    void createActions();
    void createHeaderButtons();
    void ProveedorChange();
    void LoadSaldos();
    void LoadCbtesFavor();
    void OpenValores();
    void ValoresBeforeInsert();
    void editImput();
    void editImputFavor();
    void CheckTotales();
    void AppendConceptLine();
    void PrintOrden();
    bool agenteRet() const;
    bool hasImputaciones() const;
    TDateTime fecEmision() const;

    std::unique_ptr<TCbteSaldos> m_saldos;
    int m_origenBzoID = -1;
    int m_origenID = -1;
    bool m_aceptaEfectivo = false;
    bool m_usaCbtesFavor = false;
    // The issue date the balances were loaded for: No to the date question restores it.
    TDateTime m_fecEmision;
};
