#pragma once

#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/services/RentSettlementLines.h"

class GridTableView;
class TAction;
class TDBLookupComboBox;
class TFBClientDataSet;
class TTextEdit;

// "Editar Liquidación de servicios": a saved service liquidation while it is
// a draft (state 11): its lines' amounts and taxes corrected, lines dropped,
// and the liquidation saved again as a draft or made final (12), header and
// lines with their taxes in one apply.
class TdlgEmpCbteLiqSrvEdit : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqSrvEdit(QWidget* owner = nullptr);

    static int EditCbte(int CBTE_ID);

    int CbteID = -1;
    TFBClientDataSet* const tbCbteDatos;
    TFBClientDataSet* const tbCbteEstados;
    TTextEdit* edEmpresa = nullptr;
    TTextEdit* edPeriodo = nullptr;
    TTextEdit* edFecha = nullptr;
    TTextEdit* edFecVenc = nullptr;
    TTextEdit* edBuscar = nullptr;
    TDBLookupComboBox* cbEstado = nullptr;
    GridTableView* tvCbtesLiqSrv = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;

    // The lines' totals, taxes included, into the footer's row and the header's amounts.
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
