#pragma once

#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class QWidget;
class TAction;
class TDataSource;
class TFBClientDataSet;

// "Selección de Cuentas": the clerk ticks several accounts of a type for a
// report or a batch. Parameters: [1] type filter (0 all types, a root type
// below 100, else one type; [0] is not read). Result: the CTA_ID of every
// ticked row, in grid order.
class TdlgSelectCtas : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgSelectCtas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCtas;
    TDataSource* const dsCtas;
    GridTableView* const grdCtas;
    TAction* acSelectAll = nullptr;
    TAction* acUnSelecAll = nullptr;

    // Every row ticked but the account of the "CtaChqID" parameter.
    void SelectAll();
    void UnSelectAll();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void GetResult(Variant& Result) override;

private:
    void accept();
    // Writes every row's tick; the current row stays.
    template <class Tick>
    void tickAll(Tick tick);
    VariantArray tickedIDs();

    int m_ctaTipoFilter = 0;
};
