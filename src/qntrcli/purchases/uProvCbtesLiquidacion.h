#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class TAction;
class TCheckBox;
class TClientDataSet;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;

// "Comprobantes de liquidación": the provider liquidations issued in a range
// of dates, with their commission and surcharges; the entry to issuing a new
// one, to loading the payments of a draft, and to annulling and reprinting.
class TwndProvCbtesLiquidacion : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndProvCbtesLiquidacion(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbtesProv;
    TDataSource* const dsCbtesProv;
    TDateEdit* const edFecDesde;
    TDateEdit* const edFecHasta;
    TCheckBox* const chkIncAnulados;

    TAction* const acConsultar;
    TAction* const acCbteAnular;
    TAction* const acRePrint;

    void acConsultarExecute();
    void acInsertExecute();
    void acEditExecute();
    void acCbteAnularExecute();
    void acRePrintExecute();

    // The current liquidation as questions name it: "%s %s-%s-%s".
    QString CbteDscrNro() const;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& Action) override;

private:
    void tbCbtesProvCalcFields(TClientDataSet& DataSet);
    int rowInt(const char* Field) const;
    bool hasRows() const;
};
