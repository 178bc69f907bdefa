#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

// What a voucher's due-date check reads of it (the objects module's voucher).
struct TCbteVencState
{
    bool Found = false;
    int BzoID = 0;
    Currency Saldo;
    bool Anulado = false;
    bool HasFecVenc = false;
    TDateTime FecVenc;
    bool TasaIntVar = false;
};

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

    // The voucher's definition, from the server.
    virtual int GetCbteDefId(int CbteId) = 0;
    // The system report a voucher definition prints with (its property 40); -1 none.
    virtual int GetCbteDefRepSysId(int CbteDefId) = 0;
    // > 0: the book prints on a fiscal printer.
    virtual int GetCbteImprFiscalId(int TalId) = 0;
    virtual TCbteVencState GetCbteVencState(int CbteId) = 0;
    virtual bool IsTasasActualizadas(int CbteId, TDateTime Fecha) = 0;
};

IReportServices* ReportServices();
// Returns the services replaced.
IReportServices* SetReportServices(IReportServices* Services);

// The payment-stub dialog ("Volante de Pago") of the voucher engine: the
// stub's key, or -1 when none was registered; Accepted tells whether the
// clerk confirmed. The voucher engine installs it.
using TCbteVencVEPDialog = int (*)(int CbteId, TDateTime FecVenc, bool& Accepted);
TCbteVencVEPDialog CbteVencVEPDialog();
TCbteVencVEPDialog SetCbteVencVEPDialog(TCbteVencVEPDialog Dialog);
