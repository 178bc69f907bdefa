#pragma once

#include "qntrcli/services/uCustomEmpCbteLiq.h"

// "Liquidación de alquileres": the rental liquidations (process 97), issued,
// edited while drafts, annulled and, once final, invoiced rent by rent
// (process 100).
class TwndEmpCbteLiqAlq : public TCustomEmpCbteLiq
{
    Q_OBJECT

public:
    explicit TwndEmpCbteLiqAlq(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void FormDestroy() override;
    int NewLiquidacion() override;
    int EditLiquidacion(int CbteID) override;
    TInvoicingRun InvoicingRun(int CbteID) override;
    void Facturar(int CbteID, int CbteDefID, int CbteGrpID, int PtoVta, int TasaID, Currency TasaPorc,
                  TDateTime Periodo, TDateTime FecEmision, TDateTime FecVenc) override;
};
