#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/services/LiqEditHeaderDialog.h"

class GridTableView;
class TAction;
class TButton;
class TMemo;
class TPageControl;
class TTextEdit;

// "Carga de pagos a proveedor": a provider liquidation saved as a draft,
// opened again to load what is paid of each voucher it lists ("A Pagar")
// and finally to confirm it. Kept as a draft, only its rows are saved; made
// final, the server confirms the payments on the payments date with the
// commission, and the liquidation can no longer be edited. Opened with
// [2 (edit), 1, CBTE_ID].
class TdlgProvCbteLiqEdit : public TLiqEditHeaderDialog
{
    Q_OBJECT

public:
    explicit TdlgProvCbteLiqEdit(QWidget* owner = nullptr);

    static int EditCbte(int CbteID);

    int CbteID = -1;
    int ComisionArtID = -1;

    TPageControl* const pcCbteDet;
    GridTableView* const tvCbteDet;
    GridTableView* const tvCbtePie;
    TMemo* const meInfo;
    TTextEdit* const edComision;
    TButton* const btnComision;
    TAction* const acComision;

    void CalcComision();
    Currency GetTotalImput();
    Currency GetImpComision() const { return m_comision; }
    void ClearNegativos();
    void ConfirmarPagos();
    void cbCbteEstPropertiesEditValueChanged();
    void acComisionExecute();
    // The payments date typed, 0 when none.
    TDateTime FecPagos() const;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool IsDataModified() override;

private:
    int chosenState() const;
    void setComision(Currency Comision);

    Currency m_comision;
};
