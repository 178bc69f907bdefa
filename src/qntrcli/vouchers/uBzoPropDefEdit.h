#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class TDBLabel;
class TDataSource;

// "Propiedades de Comprobante": the property values of one voucher
// definition, over the query module's list; OK saves every changed value in
// one request. Only the value is the clerk's to change.
class TdlgBzoPropDefEdit : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgBzoPropDefEdit(QWidget* owner = nullptr);

    TDataSource* const dsBzoPropDefEdit;
    TDBLabel* const lbCbteDscrFull;
    GridTableView* const tvBzoPropDef;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    void showColumns(bool ValueEditable);
};
