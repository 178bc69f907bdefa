#pragma once

// What the client core asks of the report module to print a voucher. The
// report module installs itself; with none installed nothing prints.
class IReportServices
{
public:
    virtual ~IReportServices() = default;
    // Prints the voucher with every default template of the voucher book of
    // the user and computer (a fiscal book goes to the fiscal printer only
    // when AllowFiscal); True when something was printed.
    virtual bool PrintCbteReports(int CbteId, bool AllowFiscal) = 0;
    // Prints one voucher report with its default template, the voucher in the
    // report variable "CBTES" and the due-date record in "CBTE_VENC_ID".
    virtual void PrintCbteSysReport(int RepSysId, int CbteId, int CbteDefId, int CbteVencId) = 0;
    // Prints the withholding certificates of a payment order, asking first when Ask.
    virtual void PrintOrdenPagoRetenciones(int CbteId, bool Ask) = 0;
};

IReportServices* ReportServices();
// Returns the services replaced.
IReportServices* SetReportServices(IReportServices* Services);
