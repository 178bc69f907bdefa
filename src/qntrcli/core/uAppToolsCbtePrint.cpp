/*
 * Chooses how a saved voucher is printed and holds back an overdue one that has no payment stub.
 * PrintCbte takes the definition's own report or else the voucher book's templates; only the first
 * route calls CheckCbteVencVEP, whose result goes on to the report when it is 0 or more.
 */
#include "qntrcli/core/uAppToolsCbtePrint.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uReportServices.h"
#include "vcl/MessageDialogs.h"

namespace AppToolsCbtePrintUnit {

// Raises instead of returning null, so callers use the reference without a check.
IReportServices& services()
{
    IReportServices* services = ReportServices();
    if (!services)
        throw Exception(u"La impresión de comprobantes no está disponible."_qs);
    return *services;
}

constexpr int ClientsBzoID = 1;
constexpr int PaymentOrderDefID = 47;

} // namespace AppToolsCbtePrintUnit

int CheckCbteVencVEP(int CbteID)
{
    using namespace AppToolsCbtePrintUnit;
    IReportServices& reports = services();
    const TCbteVencState voucher = reports.GetCbteVencState(CbteID);
    if (!voucher.Found)
        return -1;
    // These vouchers need no due-date check and print with 0.
    if (voucher.BzoID != ClientsBzoID || voucher.Saldo <= Currency() || voucher.Anulado || !voucher.HasFecVenc)
        return 0;
    // Whole days are compared, so a voucher due today is not yet overdue.
    if (MD().GetServerDate().datePart() > voucher.FecVenc.datePart()) {
        TCbteVencVEPDialog dialog = CbteVencVEPDialog();
        if (!dialog)
            return -1;
        bool accepted = false;
        const int stub = dialog(CbteID, voucher.FecVenc, accepted);
        // The stub's key counts only if the dialog was accepted; a cancelled dialog stops the
        // print.
        return accepted ? stub : -1;
    }
    // Reached only by vouchers that are not overdue, since the branch above always returns.
    if (voucher.TasaIntVar && !reports.IsTasasActualizadas(CbteID, voucher.FecVenc))
        RaiseCliError(u"No se ha efectuado el proceso de actualización de tasas en el periodo."_qs);
    return 0;
}

void PrintCbte(int CbteID, int TalID, int CbteDefID)
{
    using namespace AppToolsCbtePrintUnit;
    if (CbteID < 0)
        return;
    IReportServices& reports = services();
    // Must come before the report lookup, which needs the definition's key.
    if (CbteDefID <= 0)
        CbteDefID = reports.GetCbteDefId(CbteID);
    const int repSysId = reports.GetCbteDefRepSysId(CbteDefID);
    if (repSysId > 0) {
        const int due = CheckCbteVencVEP(CbteID);
        // A negative result ends the print here without a message.
        if (due >= 0)
            reports.PrintCbteSysReport(repSysId, CbteID, CbteDefID, due);
    } else if (TalID > 0) {
        if (reports.GetCbteImprFiscalId(TalID) > 0)
            MsgInfo(u"El comprobante fue emitido con un talonario fiscal."_qs);
        else if (reports.PrintCbteReports(CbteID, false) && CbteDefID == PaymentOrderDefID)
            reports.PrintOrdenPagoRetenciones(CbteID, true);
    } else {
        MsgInfo(u"El comprobante no está asociado a un talonario."_qs);
    }
}
