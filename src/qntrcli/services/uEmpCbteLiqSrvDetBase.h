#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "vcl/grid/GridColumn.h"

#include <QList>

class GridTableView;
class TAction;
class TClientDataSet;
class TDBCurrencyEdit;
class TDBTextEdit;
class TDataSource;
class TLabel;
class TTextEdit;

// "Editar concepto": a service liquidation's current line (MDC.tbCbteLiqSrv)
// with its tax rows, posted in place: OK posts the line and keeps the taxes
// as edited, Cancel undoes both. The automatic-VAT and manual-VAT dialogs
// differ in how a tax amount comes and in their check on OK.
class TdlgEmpCbteLiqSrvDetBase : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqSrvDetBase(QWidget* owner = nullptr);

    TDataSource* const dsCbteLiqSrv;
    TDataSource* const dsCbteLiqSrvImpto;
    TLabel* const lbBanner;
    TDBTextEdit* edTexto = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    GridTableView* tvImptos = nullptr;
    TTextEdit* edMontoImptos = nullptr;
    TTextEdit* edTotal = nullptr;
    TAction* acInsert = nullptr;
    TAction* acDelete = nullptr;

    // "Monto Imptos :" the tax rows' sum, "Total :" that sum and the amount.
    void UpdateTotales();
    // A tax picked in TdlgSelectImptos ([IMPTO_ID, IMPUESTO, ALICUOTA,
    // MONTO_IMPTO, flag, IMPTOCLASIF_ID, AFIP_PARENT_ID]) added to the line.
    void AddImpuesto(const Variant& Picked);

    // A VAT row: its tax agency class hangs from the VAT class.
    static bool IsIva(const TClientDataSet& Tax);

protected:
    // The tax grid's columns; its rows go by tax name.
    void SetImptosColumns(const QList<GridColumn>& Columns);

    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    void CancelData() override;
    void AfterShow() override;

    // The refusal of the line's taxes on OK (raises).
    virtual void CheckImpuestos() = 0;
    // A new tax row's amount when it is a rate's.
    virtual void NewRateAmount(TClientDataSet& Tax) = 0;
    // After a tax row edited in the grid was posted.
    virtual void ImpuestoEdited(TClientDataSet& Tax) = 0;
    // After the line's amount changed.
    virtual void ImporteChanged() = 0;
    Currency importe() const;

    // Keeps the dialog's own changes to the tax rows from reacting to themselves.
    int m_quiet = 0;

private:
    int m_savePoint = 0;
};
