#pragma once

#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/services/RentSettlementLines.h"

class GridTableView;
class TAction;
class TDBLookupComboBox;
class TDBMemo;
class TFBClientDataSet;
class TPageControl;
class TTextEdit;

// A saved rental liquidation while it is a draft (state 11): its lines'
// texts, amounts and notes corrected, lines dropped, and the liquidation
// saved again as a draft or made final (12), header and lines in one apply.
class TdlgEmpCbteLiqAlqEdit : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqAlqEdit(QWidget* owner = nullptr);

    static int EditCbte(int CBTE_ID);

    int CbteID = -1;
    TFBClientDataSet* const tbCbteDatos;
    TFBClientDataSet* const tbCbteEstados;
    TTextEdit* edEmpresa = nullptr;
    TTextEdit* edPeriodo = nullptr;
    TTextEdit* edFecha = nullptr;
    TDBLookupComboBox* cbEstado = nullptr;
    GridTableView* tvCbtesLiqAlq = nullptr;
    TPageControl* pcFooter = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TDBMemo* mmNota = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;

    // The lines' sum into the footer's row and the header's amounts.
    void UpdateTotales();

protected:
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

private:
    bool hasLines() const;
    RentSettlementLines::TPostWatch m_watch;
};
