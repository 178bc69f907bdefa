#pragma once

#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class TClientDataSet;
class TDataSource;
class TFBClientDataSet;

// "Selección de Comprobantes": the legalization sheets sold to a notary and
// not yet legalized, one row per sheet with the invoice that sold it.
// Parameters [CLI_ID, DEP_ID, USR_ID, ART_ID]; on OK the result is
// [CBTE_ID, NUMERO_SERIE] of the chosen sheet.
class TdlgCliCbteLegSelect : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliCbteLegSelect(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCliFactLeg;
    TDataSource* const dsCliFactLeg;
    GridTableView* const tvCliFactLeg;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;
    void GetResult(Variant& Result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void confirm();
    void calcFields(TClientDataSet& Rows);
    int m_cliID = -1;
    int m_depID = -1;
    int m_usrID = -1;
    int m_artID = -1;
};
