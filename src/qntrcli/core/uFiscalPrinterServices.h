#pragma once

class TClientDataSet;

// What the report module asks of the fiscal printer driver, which lives in
// the taxes subsystem above it. The taxes subsystem installs itself at start.
class IFiscalPrinterServices
{
public:
    virtual ~IFiscalPrinterServices() = default;
    // Prints the voucher as a ticket on the printer whose row (MARCA, PUERTO,
    // MODELO and the lengths) is current in ImprFiscal, and returns the
    // number the printer gave it. Failures of the printer raise.
    virtual int ImprimirCbte(TClientDataSet& ImprFiscal, TClientDataSet& Cbte, TClientDataSet& CbteDatos,
                             TClientDataSet& CbteDet, TClientDataSet& CbtePie, TClientDataSet& CbteVal) = 0;
};

// Raises when the program installed none.
IFiscalPrinterServices& FiscalPrinterServices();
// Returns the services replaced.
IFiscalPrinterServices* SetFiscalPrinterServices(IFiscalPrinterServices* Services);
