#pragma once

#include "qntrcli/services/uCustomEmpCbteLiq.h"

// "Liquidación de servicios": the service liquidations (process 120),
// issued, edited while drafts, annulled and, once final, invoiced one
// voucher per client (process 121) with the definition and group they name.
class TwndEmpCbteLiqSrv : public TCustomEmpCbteLiq
{
    Q_OBJECT

public:
    explicit TwndEmpCbteLiqSrv(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void FormDestroy() override;
    int NewLiquidacion() override;
    int EditLiquidacion(int CbteID) override;
    TInvoicingRun InvoicingRun(int CbteID) override;
    void Facturar(int CbteID, int CbteDefID, int CbteGrpID, int PtoVta, int TasaID, Currency TasaPorc,
                  TDateTime Periodo, TDateTime FecEmision, TDateTime FecVenc) override;
};
