#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QList>

#include <memory>

class GridTableView;
class TCbteSaldos;
class TComboBox;
class TDateEdit;
class TfrmCliente;
class TSpinEdit;

// "Selección de comprobantes a liquidar": one member's pending balances up
// to the end of a month, imputed whole by the clerk, added as rows to a
// saved customer liquidation that the caller keeps open in
// TMDC.tbCbteLiquidacion. Saves nothing itself. Opened with [liquidation
// CBTE_ID, member, liquidation date]; answers [whether it added a row].
class TdlgCliCbteLiqSelect : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliCbteLiqSelect(QWidget* owner = nullptr);
    ~TdlgCliCbteLiqSelect() override;

    int CbteLiqID = -1;
    int CliID = -1;
    TDateTime FecLiq;
    std::unique_ptr<TCbteSaldos> Saldos;
    bool CbtesAgregados = false;

    TfrmCliente* const frmCliente;
    TDateEdit* const edFecEmision;
    TComboBox* const cbMeses;
    TSpinEdit* const seAnos;
    TButton* const btnQuery;
    GridTableView* const tvCbtes;

    TAction* const acQuery;
    TAction* const acImputAll;
    TAction* const acDesImputAll;
    TAction* const acDelRecargos;

    TDateTime GetFecPeriodo() const;
    TDateTime GetFecPeriodoFin() const;
    void SetFecPeriodo(TDateTime Fecha);

    void QuerySaldos();
    void SetImput(bool Imputar);
    void ImputAll(bool Imputar);
    void DelRecargosSelected();
    void DelRecargo();
    void AddCbtesLiquidacion();
    Currency GetTotalImput();
    Currency GetTotalRgo();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void GetResult(Variant& Result) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void createActions();
    bool hasRows() const;
    // The date box's month, or the liquidation's when the box is empty.
    void edFecEmisionChanged();
};
