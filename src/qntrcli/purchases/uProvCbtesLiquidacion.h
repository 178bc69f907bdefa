#pragma once

#include "qntrcli/services/uCustomCbtesLiquidacion.h"

class TAction;
class TDataSource;
class TFBClientDataSet;

// "Comprobantes de liquidación": the provider liquidations issued in a range
// of dates, with their commission and surcharges; the entry to issuing a new
// one, to loading the payments of a draft, and to annulling and reprinting.
class TwndProvCbtesLiquidacion : public TwndCustomCbtesLiquidacion
{
    Q_OBJECT

public:
    explicit TwndProvCbtesLiquidacion(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbtesProv;
    TDataSource* const dsCbtesProv;
    TAction* const acRePrint;

    void acInsertExecute();
    void acEditExecute();
    void acCbteAnularExecute();
    void acRePrintExecute();

protected:
    void BeforeQuery() override;
};
